// A test cannot pass in silence: a message box nobody answers, a dialog nobody handles and a
// recorded box the test never looked at each fail the test function they came up in, while the
// boxes and dialogs a test expects and checks do not. Each case runs as a test function of its
// own in a process of its own (this program started again), and its verdict is read back.
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTest>

#include "platform/Messages.h"
#include "platform/Modal.h"
#include "support/TestSupport.h"

// The cases, each a test function that passes or fails by the rule under test.
class Cases : public QObject {
  Q_OBJECT
 private slots:
  void boxWithoutResponder() { platform::Messages::Info("意外的提示"); }
  void questionWithoutResponder() { QVERIFY(!platform::Messages::Ask("要删除吗？")); }
  void dialogWithoutHandler() {
    QDialog dialog;
    dialog.setWindowTitle("意外的对话框");
    QCOMPARE(platform::Modal::Exec(&dialog), 7);
  }
  void dialogWithoutHandlerAfterReset() {
    platform::Modal::SetHandler([](QDialog*) { return 6; });
    platform::Modal::Reset();
    QDialog dialog;
    dialog.setWindowTitle("重置后的对话框");
    platform::Modal::Exec(&dialog);
  }
  void boxAfterRecorderWentAway() {
    { testsupport::MessageRecorder messages; }
    platform::Messages::Show("录下之后的提示");
  }
  void recordedBoxNeverChecked() {
    testsupport::MessageRecorder messages;
    platform::Messages::Show("没有人看的提示");
  }
  void recordedBoxClearedUnchecked() {
    testsupport::MessageRecorder messages;
    platform::Messages::Show("清掉的提示");
    messages.clear();
    QCOMPARE(messages.texts(), QStringList{});
  }
  void recordedBoxesChecked() {
    testsupport::MessageRecorder messages;
    messages.answer(false);
    QVERIFY(!platform::Messages::Ask("要删除吗？"));
    platform::Messages::Info("删除成功！");
    QCOMPARE(messages.texts(), (QStringList{"要删除吗？", "删除成功！"}));
  }
  void handledDialog() {
    QDialog dialog;
    platform::Modal::Push([](QDialog* d) {
      d->accept();
      return 6;
    });
    QCOMPARE(platform::Modal::Exec(&dialog), 6);
  }
};

class TestUnexpectedDialogs : public QObject {
  Q_OBJECT

  struct Verdict {
    int exitCode = -1;
    QString output;
  };
  static Verdict run(const QString& function) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {"--cases", function});
    if (!p.waitForFinished(60000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
  }

 private slots:
  void casesFailOrPass_data() {
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("said");  // in the failure message
    QTest::newRow("a box without a responder") << "boxWithoutResponder" << true
                                               << "unexpected message box [提示] \"意外的提示\"";
    QTest::newRow("a question without a responder") << "questionWithoutResponder" << true
                                                    << "unexpected message box [询问] \"要删除吗？\"";
    QTest::newRow("a dialog without a handler") << "dialogWithoutHandler" << true
                                                << "unexpected dialog QDialog \"意外的对话框\"";
    QTest::newRow("a dialog after the handlers were reset") << "dialogWithoutHandlerAfterReset" << true
                                                            << "unexpected dialog QDialog \"重置后的对话框\"";
    QTest::newRow("a box after the recorder went away") << "boxAfterRecorderWentAway" << true
                                                        << "unexpected message box [] \"录下之后的提示\"";
    QTest::newRow("a recorded box never checked") << "recordedBoxNeverChecked" << true
                                                  << "message boxes shown but never checked by the test: \"没有人看的提示\"";
    QTest::newRow("a recorded box cleared unchecked") << "recordedBoxClearedUnchecked" << true
                                                      << "message boxes shown but never checked by the test: \"清掉的提示\"";
    QTest::newRow("recorded boxes checked") << "recordedBoxesChecked" << false << "";
    QTest::newRow("a handled dialog") << "handledDialog" << false << "";
  }
  void casesFailOrPass() {
    QFETCH(QString, function);
    QFETCH(bool, fails);
    QFETCH(QString, said);
    const Verdict v = run(function);
    QVERIFY2(v.output.contains("Totals:"), qPrintable(v.output));  // the case ran to its end
    QCOMPARE(v.exitCode, fails ? 1 : 0);
    if (fails) {
      QVERIFY2(v.output.contains("FAIL!  : Cases::" + function + "()"), qPrintable(v.output));
      QVERIFY2(v.output.contains(said), qPrintable(v.output));
    } else {
      QVERIFY2(v.output.contains("PASS   : Cases::" + function + "()"), qPrintable(v.output));
    }
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--cases") {
    Cases cases;
    return QTest::qExec(&cases, QStringList{QString::fromLocal8Bit(argv[0]), QString::fromLocal8Bit(argv[2])});
  }
  TestUnexpectedDialogs test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_unexpected_dialogs.moc"
