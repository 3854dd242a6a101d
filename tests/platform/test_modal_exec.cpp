// Message boxes and dialogs through their real exec(), answered with keys as a clerk answers
// them. The program runs here on Qt's minimal platform, where the platform layer shows its
// boxes and dialogs for real (the other tests' offscreen platform has them answered instead);
// a timer presses the keys in whichever modal window is up, the nested ones included.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/TDialogfm.h"
#include "platform/Messages.h"
#include "platform/Modal.h"

namespace {

// One modal window expected (by class) and the keys pressed in it, in turn.
struct Answer {
  QString modalClass;
  QList<QKeyCombination> keys;
};

// Answers modal windows as they come up: records what each showed ("caption: text [buttons]" for
// a message box, "class: title" for a dialog) and presses its keys into the focused control. A
// modal window of another class than expected, or none within 10 s, ends the answers with a
// note in the record.
class KeyAnswers : public QObject {
 public:
  explicit KeyAnswers(QList<Answer> answers) : answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
    timer_.start(20);
  }
  QStringList seen;
  bool done() const { return answers_.isEmpty(); }

 private:
  void poll() {
    if (answers_.isEmpty()) return timer_.stop();
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == last_) {
      if (++idle_ > 500) {
        seen << "nothing came up for " + answers_.first().modalClass;
        answers_.clear();
      }
      return;
    }
    idle_ = 0;
    last_ = modal;
    const Answer answer = answers_.takeFirst();
    if (modal->metaObject()->className() != answer.modalClass) {
      seen << QString("unexpected %1").arg(modal->metaObject()->className());
      answers_.clear();
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QStringList buttons;
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      seen << box->windowTitle() + ": " + box->text() + " [" + buttons.join('|') + "]";
    } else {
      seen << answer.modalClass + ": " + modal->windowTitle();
    }
    // Pressed from the event loop: a key that opens another box runs its exec() there, and this
    // timer goes on answering inside it.
    QTimer::singleShot(0, this, [modal = QPointer<QWidget>(modal), keys = answer.keys] {
      for (const QKeyCombination& k : keys) {
        if (!modal || !modal->isVisible()) return;
        QWidget* focused = modal->focusWidget() ? modal->focusWidget() : modal.data();
        QTest::keyClick(focused, k.key(), k.keyboardModifiers());
      }
    });
  }

  QList<Answer> answers_;
  QPointer<QWidget> last_;
  int idle_ = 0;
  QTimer timer_;
};

const QString kBox = "QMessageBox";
const QString kYesNo = " [是(&Y)|否(&N)]";

}  // namespace

class TestModalExec : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("minimal"));
    QVERIFY(!platform::Messages::HasResponder());
    QCOMPARE(platform::Modal::Pending(), 0);
  }

  // A question: 是 by its letter or by Enter (the first button is the default), 否 by its letter,
  // by Escape, or by Tab to it and Enter.
  void questionAnsweredByKey_data() {
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Y") << QList<QKeyCombination>{Qt::Key_Y} << true;
    QTest::newRow("Enter") << QList<QKeyCombination>{Qt::Key_Return} << true;
    QTest::newRow("N") << QList<QKeyCombination>{Qt::Key_N} << false;
    QTest::newRow("Escape") << QList<QKeyCombination>{Qt::Key_Escape} << false;
    QTest::newRow("Tab, Enter") << QList<QKeyCombination>{Qt::Key_Tab, Qt::Key_Return} << false;
  }
  void questionAnsweredByKey() {
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(bool, yes);
    KeyAnswers answers({{kBox, keys}});
    QCOMPARE(platform::Messages::Ask("您确定要删除此条记录吗？"), yes);
    QVERIFY(answers.done());
    QCOMPARE(answers.seen, QStringList{"询问: 您确定要删除此条记录吗？" + kYesNo});
  }

  // A notice closes with Enter, with its caption and one button "确定".
  void noticeClosedWithEnter() {
    KeyAnswers answers({{kBox, {Qt::Key_Return}}});
    platform::Messages::Info("新增成功！");
    QCOMPARE(answers.seen, QStringList{"提示: 新增成功！ [确定]"});
  }

  // The password dialog of the operator window, run by the platform layer's Modal::Exec: a
  // letter is refused in a message box of its own (answered with Enter inside the dialog's
  // exec), the digits typed then, and Enter closes it with 6 and the password; Escape cancels
  // with 7; Enter on an empty field says nothing and leaves it open, and "确定" reached by Tab
  // says the password may not be empty.
  void passwordDialogByKeys() {
    {
      core::TDialogfm dialog(nullptr);
      KeyAnswers answers({{"core::TDialogfm", {Qt::Key_A}},
                          {kBox, {Qt::Key_Return}},
                          {"core::TDialogfm", {Qt::Key_4, Qt::Key_3, Qt::Key_2, Qt::Key_1, Qt::Key_Return}}});
      QCOMPARE(platform::Modal::Exec(&dialog), 6);
      QCOMPARE(dialog.Password(), QString("4321"));
      QCOMPARE(answers.seen.size(), 3);
      // The box without a caption of its own has the program's title.
      QCOMPARE(answers.seen[1].section(": ", 1), QString("密码为数字且最大长度为7位 [确定]"));
    }
    {
      core::TDialogfm dialog(nullptr);
      KeyAnswers answers({{"core::TDialogfm", {Qt::Key_1, Qt::Key_Escape}}});
      QCOMPARE(platform::Modal::Exec(&dialog), 7);
      QCOMPARE(answers.seen, QStringList{"core::TDialogfm: " + dialog.windowTitle()});
    }
    {
      core::TDialogfm dialog(nullptr);
      KeyAnswers answers({{"core::TDialogfm", {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Space}},
                          {kBox, {Qt::Key_Return}},
                          {"core::TDialogfm", {Qt::Key_Escape}}});
      QCOMPARE(platform::Modal::Exec(&dialog), 7);
      QCOMPARE(answers.seen.size(), 3);
      QCOMPARE(answers.seen[1], QString("提示: 密码不能为空！ [确定]"));
    }
  }
};

QTEST_MAIN(TestModalExec)
#include "test_modal_exec.moc"
