// Faults an office meets, through the program's windows after a real login, on both engines:
// a household looked up in the charge editor, then another workstation writes the shared
// database; the titles of the other-settings window still save, and keep saving. A list that
// cannot be read is said and logged once for each action.
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "../app/ShellFixture.h"
#include "platform/Application.h"
#include "charging/TFormxzsf.h"
#include "core/TFormqtcs.h"
#include "support/Gestures.h"
#include "support/OtherWorkstation.h"
#include "ui_TFormxzsf.h"

using shelltest::Shell;

class TestWinFailures : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    // A lock held by another workstation is waited for this long (the program waits 10 s).
    platform::SetLockWaitMilliseconds(1500);
  }

  void titlesSaveAfterALookupAndAnotherWorkstationsWrite() {
    Shell shell;
    shell.loginAndFocus("admin", "123456");
    QVERIFY(core::LoginSucceeded);
    core::dbhouse->adoacccon.exec("insert into d_khmcb (xh, hh, hm, mj) values (1, 'A101', '张三', 80)");
    testsupport::OtherWorkstation other(shell.db.params());
    QVERIFY(other.started());
    testsupport::MessageRecorder messages;

    // 收费单管理 → 新增: the household is found by its number; 返回.
    gestures::click(shell.main->findChild<QPushButton*>("spSkinButton1"));
    QWidget* list = shell.main->featureWindow("TFormdjgl");
    QVERIFY(list);
    QString found;
    testsupport::onDialog<charging::TFormxzsf>([&](charging::TFormxzsf* editor) {
      gestures::chooseItem(editor->ui()->ComboBox13, "水电费");
      gestures::typeOver(editor->ui()->Edit4, "A101");
      gestures::enter(editor->ui()->Edit4);
      found = editor->ui()->Edit6->text();
      gestures::click(editor->ui()->BitBtn6);
    });
    gestures::click(list->findChild<QPushButton*>("spSkinButton1"));
    QCOMPARE(found, QString("张三"));

    // Another workstation writes; then 其它设置 → 保存 under the titles, twice around another write.
    QCOMPARE(other.run("update d_khmcb set hm = '张三丰' where hh = 'A101'"), QString("ok"));
    shell.chooseMenu("m_jcsjgl", "其它设置");
    auto* settings = qobject_cast<core::TFormqtcs*>(shell.main->featureWindow("TFormqtcs"));
    QVERIFY(settings);
    auto* save = settings->findChild<QPushButton*>("BitBtn5");
    gestures::click(save);
    QCOMPARE(other.run("update d_khmcb set hm = '张三' where hh = 'A101'"), QString("ok"));
    gestures::click(save);
    QCOMPARE(messages.texts(), QStringList({"保存成功！", "保存成功！"}));
  }

  // Each action of the clerk that meets a failure is one message and one entry in the failure
  // log, in the clerk's language: the household list over a shared file whose pages after the
  // first ones were overwritten (SQLite), or over a table another workstation keeps locked
  // longer than a read waits (PostgreSQL). Opening the window and then 查询 each meet it once.
  void aListThatCannotBeReadIsSaidAndLoggedOncePerAction() {
    Shell shell;
    const bool sqlite = shell.db.params().engine == platform::Engine::SQLite;
    const QString file = shell.db.params().sqlitePath;
    shell.connectShared();
    platform::Connection& con = core::dbhouse->adoacccon;
    con.exec("ANALYZE");  // as the database tool leaves a database it lays out
    qint64 householdsFrom = 0;
    if (sqlite) {
      con.exec("PRAGMA wal_checkpoint(TRUNCATE)");
      householdsFrom = QFileInfo(file).size();
    }
    platform::RunTransaction(con, [&] {
      platform::Dataset q(con, "households");
      q.SetSQL("insert into d_khmcb (xh, hh, hm, mj, xqmc) values (:xh, :hh, :hm, 80, '东区')");
      for (int i = 1; i <= 3000; ++i) {
        q.SetParam("xh", i);
        q.SetParam("hh", QString("H%1").arg(i, 5, 10, QChar('0')));
        q.SetParam("hm", QString("住户%1").arg(i));
        q.QueueSQL();
      }
    });
    if (sqlite) {
      // The pages written since, the last one excepted, overwritten: the file keeps its length.
      con.close();
      const qint64 size = QFileInfo(file).size();
      QVERIFY(size > householdsFrom + 65536);
      QVERIFY(testsupport::OverwriteWithGarbage(file, householdsFrom, size - 4096));
    }
    shell.loginAndFocus("admin", "123456");
    QVERIFY(core::LoginSucceeded);
    std::unique_ptr<testsupport::OtherWorkstation> other;
    if (!sqlite) {
      other = std::make_unique<testsupport::OtherWorkstation>(shell.db.params());
      QVERIFY(other->started());
      QCOMPARE(other->run("BEGIN"), QString("ok"));
      QCOMPARE(other->run("LOCK TABLE d_khmcb IN ACCESS EXCLUSIVE MODE"), QString("ok"));
    }
    const QString said = sqlite ? QStringLiteral("数据库文件已经损坏，不能读取。请告知系统管理员。")
                                : QStringLiteral("另一工作站正在修改这条记录，请稍后再试。");
    const QString log = shell.folder.path("错误日志.txt");
    testsupport::MessageRecorder messages;

    gestures::click(shell.main->findChild<QPushButton*>("spSkinButton13"));  // 住户信息登记
    QWidget* households = shell.main->featureWindow("TFormsbyhgl");
    QVERIFY(households);
    QCOMPARE(messages.texts(), QStringList{said});
    QCOMPARE(testsupport::FailureLogEntries(log).size(), 1);
    gestures::click(households->findChild<QPushButton*>("spSkinButton4"));  // 查询
    QCOMPARE(messages.texts(), QStringList({said, said}));
    const QStringList entries = testsupport::FailureLogEntries(log);
    QCOMPARE(entries.size(), 2);
    for (const QString& entry : entries) {
      QVERIFY2(entry.contains(QStringLiteral("提示: ") + said), qPrintable(entry));
      QVERIFY2(entry.contains(sqlite ? "malformed" : "lock timeout"), qPrintable(entry));
      if (sqlite) QVERIFY2(entry.contains(file), qPrintable(entry));
    }
    if (other) QCOMPARE(other->run("ROLLBACK"), QString("ok"));
  }
};

int main(int argc, char** argv) {
  int exitCode = 0;
  if (testsupport::RunAsOtherWorkstation(argc, argv, &exitCode)) return exitCode;
  platform::Application app(argc, argv);
  TestWinFailures test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_win_failures.moc"
