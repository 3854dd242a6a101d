// The login dialog against a real main window and a fresh database: attempts, counting,
// messages, login state, status bar and menu rights.

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QMdiArea>

#include "ShellFixture.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

using shelltest::Attempt;
using shelltest::Shell;

Q_DECLARE_METATYPE(QList<Attempt>)

class TestWinLogin : public QObject {
  Q_OBJECT
 private slots:
  // Each test below builds its own Shell, so the only shared step is this engine check, which runs
  // once before them all.
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }

  void loginAppearsAfterTheMainWindowAndAdminLogsIn();
  void attempts_data();
  void attempts();
  void grantsDecideTheEnabledEntries();
  void failedAttemptOfAnotherOperatorLeavesNoRights();
  void leavingTheDialogEndsTheProgram_data();
  void leavingTheDialogEndsTheProgram();
  void unreachableServerEndsTheProgram();
  void damagedDatabaseFileEndsTheProgram_data();
  void damagedDatabaseFileEndsTheProgram();
  void failureAfterALoginNamesTheOperator();
  void connectionFileReadableByOthersIsMadePrivateOnce();
};

void TestWinLogin::loginAppearsAfterTheMainWindowAndAdminLogsIn() {
  Shell shell;
  testsupport::MessageRecorder messages;
  bool mainShownFirst = false;
  QString serverShown, codeShown;
  bool passwordHidden = false;
  // The hook runs while the login dialog is up, so the values it captures show the state at that
  // moment: whether the main window was already visible and what the dialog offered. It returns
  // the result Enter left on the dialog.
  Shell::onLogin([&](QDialog* d) {
    mainShownFirst = shell.main->isVisible();
    serverShown = d->findChild<QLineEdit*>("Edit3")->text();
    codeShown = d->findChild<QLineEdit*>("Edit1")->text();  // strjczy, "admin" by default
    // Seven characters is the longest password the field takes, which is why the seven-digit
    // "0123456" in the attempts rows still fits.
    passwordHidden = d->findChild<QLineEdit*>("Edit2")->echoMode() == QLineEdit::Password &&
                     d->findChild<QLineEdit*>("Edit2")->maxLength() == 7;
    gestures::typeInto(d->findChild<QLineEdit*>("Edit2"), "123456");
    // Enter in the password field logs in.
    gestures::enter(d->findChild<QLineEdit*>("Edit2"));
    return d->result();
  });
  shell.show();
  // The login is not shown at once: a one-second timer starts it after the main window is shown.
  QVERIFY(shell.timer()->isActive());
  QCOMPARE(shell.timer()->interval(), 1000);
  QCOMPARE(platform::Modal::Pending(), 1);  // not yet: one second after the display
  // The one queued answer is used only when the timer fires and the dialog opens. The wait is long
  // so that a slow database start does not fail the test.
  QTRY_COMPARE_WITH_TIMEOUT(platform::Modal::Pending(), 0, 60000);
  QTRY_VERIFY(core::LoginSucceeded);

  QVERIFY(mainShownFirst);
  QCOMPARE(codeShown, QString("admin"));
  QVERIFY(passwordHidden);
  QCOMPARE(serverShown, core::GlobalSettings->server_name);
  QVERIFY(messages.messages().isEmpty());
  QVERIFY(shell.main->isVisible());
  QVERIFY(core::IsSuperUser);
  QCOMPARE(core::CurrentOperatorCode, QString("admin"));
  QCOMPARE(core::CurrentOperatorUserId, QString("001"));
  QCOMPARE(core::GlobalSettings->strall, QString("1"));
  QCOMPARE(core::GlobalSettings->strjczy, QString("admin"));
  QCOMPARE(core::GlobalSettings->strdybtr, QString("请填写抬头"));
  QCOMPARE(core::GlobalSettings->strdytzd, QString("通知单"));
  QCOMPARE(shell.main->statusPanel(0), QString("当前操作员："));
  QCOMPARE(shell.main->statusPanel(1), QString("admin"));
  QCOMPARE(shell.main->statusPanel(2), QString("日期："));
  QCOMPARE(shell.main->statusPanel(3), testsupport::Today().toString("yyyy-MM-dd"));
  // admin's grants from the first rows, plus help and exit.
  QSet<QString> expected(QSet<QString>{"N9", "N4", "n22"});
  for (const QString& g : shell.grantsOf("admin")) expected.insert(g);
  QSet<QString> enabled = shell.enabledSubItems();
  QVERIFY(enabled.contains("N13"));
  for (const QString& name : enabled) QVERIFY2(expected.contains(name), qPrintable(name));
  QVERIFY(shell.allTopLevelEnabled());
}

void TestWinLogin::attempts_data() {
  QTest::addColumn<QList<Attempt>>("attempts");
  QTest::addColumn<bool>("succeeded");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<bool>("superUser");
  QTest::addColumn<QString>("statusCode");

  const QString wrong = "口令错误!,请核对后重新输入！";
  const QString unknown = "用户或密码输入不对！";
  // The typed code is matched without regard to case, and the status bar shows the code as stored,
  // here "admin".
  QTest::newRow("code typed in capitals finds admin as stored")
      << QList<Attempt>{{"ADMIN", "123456"}} << true << QStringList{} << true << "admin";
  // Empty and non-numeric passwords give their own messages and are not counted. Only "1" (wrong
  // password) and "nobody" (unknown code) count, which is two failures, so the sixth attempt still
  // logs in.
  QTest::newRow("empty and non-numeric do not count")
      << QList<Attempt>{{"admin", ""}, {"admin", "abc"}, {"admin", "1"}, {"admin", "12a"}, {"nobody", "1"},
                        {"admin", "123456"}}
      << true << QStringList{"请输和用户名和密码", "密码为数字值", wrong, "密码为数字值", unknown} << true << "admin";
  // The leading zero gives the wrong-password message, so the password is not compared as a
  // number.
  QTest::newRow("leading zero is another password")
      << QList<Attempt>{{"admin", "0123456"}, {"admin", "123456"}} << true << QStringList{wrong} << true << "admin";
  // Counted failures are "1", "nobody" and clerk's "1"; "x" is not counted. The third counted
  // failure closes the dialog, so admin's correct password is never tried. That is four messages
  // for five attempts, and the status bar keeps clerk's code.
  QTest::newRow("third counted failure ends the program")
      << QList<Attempt>{{"admin", "1"}, {"admin", "x"}, {"nobody", "1"}, {"clerk", "1"}, {"admin", "123456"}}
      << false << QStringList{wrong, "密码为数字值", unknown, wrong} << false << "clerk";
  QTest::newRow("clerk logs in, not a super user")
      << QList<Attempt>{{"Clerk", "4321"}} << true << QStringList{} << false << "clerk";
  // The code is not trimmed: "admin " finds the separate operator added with password 777, who is
  // not a super user.
  QTest::newRow("a code that is admin with a trailing blank is another operator")
      << QList<Attempt>{{"admin ", "777"}} << true << QStringList{} << false << "admin ";
}

void TestWinLogin::attempts() {
  QFETCH(QList<Attempt>, attempts);
  QFETCH(bool, succeeded);
  QFETCH(QStringList, messages);
  QFETCH(bool, superUser);
  QFETCH(QString, statusCode);

  Shell shell;
  // These two operators exist only for the rows that name "clerk" or "admin ". The last argument
  // lists each one's grants.
  shell.addOperator("clerk", "收费员", "4321", "002", 0, {"N13"});
  shell.addOperator("admin ", "空格", "777", "003", 0, {"N13"});
  testsupport::MessageRecorder recorder;
  bool dialogClosedEarly = false;
  shell.startAndLogin(attempts, [&](QDialog* d, int n) {
    // n is the zero-based index of the attempt just made. A hidden dialog before the last index
    // means a failure ended the login early.
    if (!d->isVisible() && n < attempts.size() - 1) dialogClosedEarly = true;
  });
  // Pending events run before the state is read, so the close that follows the last attempt has
  // taken effect.
  QCoreApplication::processEvents();

  QVERIFY2(recorder.texts() == messages, qPrintable(recorder.texts().join(" | ")));
  QCOMPARE(core::LoginSucceeded, succeeded);
  QCOMPARE(shell.main->isVisible(), succeeded);
  QCOMPARE(dialogClosedEarly, !succeeded);  // the third failure closes before the last attempt
  QCOMPARE(core::IsSuperUser, superUser);
  QCOMPARE(shell.main->statusPanel(1), statusCode);
  QCOMPARE(shell.main->statusPanel(3), platform::DateToText(testsupport::Today()));
  // Help, online support and exit stay enabled whether or not the login succeeded.
  QVERIFY(shell.item("N9")->isEnabled() && shell.item("N4")->isEnabled() && shell.item("n22")->isEnabled());
}

void TestWinLogin::grantsDecideTheEnabledEntries() {
  Shell shell;
  const QStringList grants{"m_rccl", "N13", "s_sjtj", "N31", "N30"};
  shell.addOperator("op2", "张三", "2468", "002", 0, grants);
  testsupport::MessageRecorder recorder;
  shell.startAndLogin({{"op2", "2468"}});
  QVERIFY(core::LoginSucceeded);

  QSet<QString> expected{"N9", "N4", "n22"};
  for (const QString& g : grants)
    if (!g.startsWith("m_")) expected.insert(g);
  // Unlike the admin test, this is an exact match: no sub-item beyond the grants and the three
  // always-on entries may be enabled.
  QCOMPARE(shell.enabledSubItems(), expected);
  QVERIFY(shell.allTopLevelEnabled());
  QCOMPARE(core::CurrentOperatorName, QString("张三"));
  QCOMPARE(core::CurrentOperatorUserId, QString("002"));
  QCOMPARE(core::GlobalSettings->strall, QString("0"));
  QVERIFY(!core::IsSuperUser);
  // Hidden items stay hidden whatever the grants.
  QVERIFY(!shell.item("s_rccl")->isVisible());

  // The panel buttons follow the same rights.
  shell.main->findChild<QPushButton*>("spSkinButton8")->click();  // guard N18: not granted
  QCOMPARE(recorder.texts(), QStringList{"您没有此操作权限"});
  // A refused button opens no child window at all.
  QVERIFY(shell.main->mdiArea()->subWindowList().isEmpty());
  shell.main->findChild<QPushButton*>("spSkinButton1")->click();  // guard N13: granted
  // The granted button adds no message, so the count stays at the one refusal.
  QCOMPARE(recorder.texts().size(), 1);
  QVERIFY(shell.main->featureWindow("TFormdjgl") != nullptr);
}

// A wrong password of an operator with grants shows that operator's menu while the dialog is
// open; the operator who then logs in without any grant row must not keep it.
void TestWinLogin::failedAttemptOfAnotherOperatorLeavesNoRights() {
  Shell shell;
  shell.addOperator("op2", "张三", "2468", "002", 1, {"N13", "s_sjtj"});
  shell.addOperator("op3", "李四", "777", "003", 0, {});
  testsupport::MessageRecorder recorder;
  bool grantsShownWhileOpen = false;
  shell.startAndLogin({{"op2", "1"}, {"op3", "777"}}, [&](QDialog*, int n) {
    // At index 0 only op2's wrong password has been tried and the dialog is still open. The menu
    // already reflects op2's grants.
    if (n == 0) grantsShownWhileOpen = shell.item("N13")->isEnabled() && shell.item("s_sjtj")->isEnabled();
  });
  QVERIFY(grantsShownWhileOpen);
  QCOMPARE(recorder.texts(), QStringList{"口令错误!,请核对后重新输入！"});  // op2's wrong password
  QVERIFY(core::LoginSucceeded);
  QCOMPARE(core::CurrentOperatorCode, QString("op3"));
  QCOMPARE(core::GlobalSettings->strall, QString("0"));
  // Back to the design state: op3 has no grant rows, so everything op2's lookup enabled has been
  // withdrawn.
  QCOMPARE(shell.enabledSubItems(), shell.designEnabledSubItems());
  QVERIFY(shell.allTopLevelEnabled());
}

void TestWinLogin::leavingTheDialogEndsTheProgram_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("退出 button") << "quit";
  QTest::newRow("dialog closed") << "close";
  QTest::newRow("closed after a failed attempt") << "fail-then-close";
}

void TestWinLogin::leavingTheDialogEndsTheProgram() {
  QFETCH(QString, how);
  Shell shell;
  testsupport::MessageRecorder recorder;
  shell.show();
  Shell::onLogin([&](QDialog* d) {
    if (how == "quit") {
      // spSkinButton1 is the dialog's quit button. The other two ways reject the dialog, and
      // "fail-then-close" first sends a wrong password through BitBtn1.
      d->findChild<QPushButton*>("spSkinButton1")->click();
    } else {
      if (how == "fail-then-close") {
        gestures::typeInto(d->findChild<QLineEdit*>("Edit2"), "99");
        d->findChild<QPushButton*>("BitBtn1")->click();
      }
      d->reject();
    }
    return d->result();
  });
  // The timer's slot is called directly rather than waiting the one second, so the login runs at
  // once.
  shell.main->Timer1Timer();
  QCoreApplication::processEvents();
  QCOMPARE(recorder.texts(), how == "fail-then-close" ? QStringList{"口令错误!,请核对后重新输入！"} : QStringList{});
  QVERIFY(!core::LoginSucceeded);
  QVERIFY(!shell.main->isVisible());
}

void TestWinLogin::unreachableServerEndsTheProgram() {
  Shell shell;
  core::ConnectionSettings cs;
  cs.engine = "sqlite";
  // The folder does not exist, so the shared SQLite file cannot be opened.
  cs.sqliteFile = shell.folder.path("no-such-folder/khjfdb.db");
  core::SaveConnectionFile(shell.connectionFile(), cs);
  core::GlobalSettings->server_name = "old-server";
  testsupport::MessageRecorder recorder;
  shell.show();
  Shell::onLogin([&](QDialog* d) {
    d->findChild<QLineEdit*>("Edit3")->setText("elsewhere");
    gestures::typeInto(d->findChild<QLineEdit*>("Edit2"), "123456");
    d->findChild<QPushButton*>("BitBtn1")->click();
    return d->result();
  });
  shell.main->Timer1Timer();
  QCoreApplication::processEvents();
  // The login's message, and beneath it the cause; the file's path is for the administrator.
  QCOMPARE(recorder.texts(), QStringList{"SQL数据库连接不对！\n找不到数据库文件，不能读取。请告知系统管理员。"});
  QVERIFY(!core::LoginSucceeded);
  QVERIFY(!shell.main->isVisible());
  QCOMPARE(core::GlobalSettings->server_name, QString("old-server"));
  // The clerk's message leaves out the path, but the single failure-log entry carries it along
  // with the cause.
  const QStringList entries = testsupport::FailureLogEntries(shell.folder.path("错误日志.txt"));
  QCOMPARE(entries.size(), 1);
  QVERIFY2(entries[0].contains(cs.sqliteFile + ": 数据库文件不存在"), qPrintable(entries[0]));
}

// A shared SQLite file that is not a database, lost its end, is empty or is not there at all ends
// the program at the login, instead of failing at every attempt. The clerk reads the login's own
// words and what happened, in Chinese and without the file's path or the engine's English; the
// failure log in the program folder holds the file's path and the cause, in one entry, which
// names no operator: nobody is logged in yet, whatever code was typed.
void TestWinLogin::damagedDatabaseFileEndsTheProgram_data() {
  testsupport::AddFileDamageRows();
  QTest::newRow("empty") << "empty" << "是空的";
  QTest::newRow("missing") << "missing" << "不存在.*No such file or directory";
}

void TestWinLogin::damagedDatabaseFileEndsTheProgram() {
  // The test is skipped unless the engine is SQLite, because only then is there a file to damage.
  ESTATE_SQLITE_ONLY("a database file is SQLite's");
  QFETCH(QString, damage);
  QFETCH(QString, logged);
  Shell shell;
  const QString file = shell.db.params().sqlitePath;
  // The file is damaged before the window is shown, so the first connection, made by the login,
  // meets the damage.
  QVERIFY(testsupport::DamageFile(file, damage));
  testsupport::MessageRecorder recorder;
  shell.show();
  // The code and the password typed, each with Enter.
  Shell::onLogin([&](QDialog* d) {
    auto* code = d->findChild<QLineEdit*>("Edit1");
    auto* password = d->findChild<QLineEdit*>("Edit2");
    gestures::typeOver(code, "admin");
    gestures::enter(code);
    gestures::typeOver(password, "123456");
    gestures::enter(password);
    return d->result();
  });
  shell.main->Timer1Timer();
  QCoreApplication::processEvents();
  // A missing file and a damaged file give different second lines. Both use the same first line
  // and say nothing of the path or the engine's text.
  QCOMPARE(recorder.texts(), QStringList{damage == "missing"
                                              ? "SQL数据库连接不对！\n找不到数据库文件，不能读取。请告知系统管理员。"
                                              : "SQL数据库连接不对！\n数据库文件已经损坏，不能读取。请告知系统管理员。"});
  QVERIFY(!core::LoginSucceeded);
  QVERIFY(!shell.main->isVisible());
  const QStringList entries = testsupport::FailureLogEntries(shell.folder.path("错误日志.txt"));
  QCOMPARE(entries.size(), 1);
  QVERIFY2(entries[0].contains(file), qPrintable(entries[0]));
  QVERIFY2(entries[0].contains(QRegularExpression(logged)), qPrintable(entries[0]));
  // "-" in the operator place means the entry names nobody, whatever code was typed.
  QVERIFY2(entries[0].contains(QStringLiteral("] 操作员: - 工作站: ")), qPrintable(entries[0]));
}

// Once an operator has logged in, a failure is logged under that operator's code.
void TestWinLogin::failureAfterALoginNamesTheOperator() {
  Shell shell;
  shell.addOperator("clerk", "收费员", "4321", "002", 0, {"N13"});
  testsupport::MessageRecorder recorder;
  // The login leaves clerk as the current operator, and that is the code the failure log must name
  // later.
  shell.loginAndFocus("clerk", "4321");
  QVERIFY(core::LoginSucceeded);
  gestures::click(shell.main->findChild<QPushButton*>("spSkinButton1"));  // 收费单管理
  QWidget* list = shell.main->featureWindow("TFormdjgl");
  QVERIFY(list);
  QCOMPARE(recorder.texts(), QStringList());
  // The documents' table is gone from under the open window (another tool renamed it).
  core::dbhouse->adoacccon.exec("alter table d_djb rename to d_djb_elsewhere");
  gestures::click(list->findChild<QPushButton*>("spSkinButton4"));  // 查询
  QCOMPARE(recorder.texts(), QStringList{"数据库没有完成这次操作。详细情况已记入错误日志，请告知管理员。"});
  const QStringList entries = testsupport::FailureLogEntries(shell.folder.path("错误日志.txt"));
  QCOMPARE(entries.size(), 1);
  QVERIFY2(entries[0].contains(QStringLiteral("] 操作员: clerk 工作站: ")), qPrintable(entries[0]));
  QVERIFY2(entries[0].contains("d_djb"), qPrintable(entries[0]));
}

void TestWinLogin::connectionFileReadableByOthersIsMadePrivateOnce() {
  Shell shell;
  const QString file = shell.connectionFile();
  // Group and others get read access, which the login must take away.
  QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther));
  testsupport::MessageRecorder recorder;
  shell.startAndLogin({{"admin", "123456"}});
  QCoreApplication::processEvents();
  QVERIFY(core::LoginSucceeded);
  QCOMPARE(recorder.texts().size(), 1);
  QVERIFY2(recorder.last().contains("只有本用户可以读写"), qPrintable(recorder.last()));
  // The user bits are masked off because they mirror the owner bits for the current user. What
  // remains must be exactly owner read and write, with the group and other bits gone.
  QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Opened again: nothing more to say.
  core::dbhouse->OpenShared(core::GlobalSettings->server_name, core::Tdbhouse::Port::Login);
  QVERIFY(core::dbhouse->adoacccon.isOpen());
  QCOMPARE(recorder.texts().size(), 1);
}

QTEST_MAIN(TestWinLogin)
#include "test_win_login.moc"
