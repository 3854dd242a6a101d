// The support window on both engines, in the real main window after a real login: the super
// user's repair of access to operator management, through the window's popup menu.

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>

#include "../app/ShellFixture.h"
#include "core/TFormzxbz.h"
#include "support/Gestures.h"

using shelltest::Shell;

// Every test adds op2 with the single grant N13, deletes admin's two operator-management grants
// from yhqxb, logs in and opens the support window through "在线帮助" under About.
class TestWinSupport : public QObject {
  Q_OBJECT

  std::unique_ptr<Shell> shell_;
  // QPointer turns null once the window is deleted; upgradeSaysThereIsNothingToUpgrade waits for
  // that after closing it.
  QPointer<core::TFormzxbz> w_;
  std::unique_ptr<testsupport::MessageRecorder> messages_;

  void start(const QString& code = "admin", const QString& password = "123456") {
    shell_ = std::make_unique<Shell>();
    shell_->addOperator("op2", "张三", "2468", "002", 0, {"N13"});
    // The repair is needed once admin lost its operator-management grants.
    shell_->connectShared();
    // Deleted before the login, so the menu built at login already lacks operator-authorisation
    // access, as repairedAccessShowsAtTheNextLogin checks.
    core::dbhouse->adoacccon.exec("delete from yhqxb where loginuser='admin' and funcename in ('m_czygl','s_czysqgl')");
    shell_->loginAndFocus(code, password);
    QVERIFY(core::LoginSucceeded);
    messages_ = std::make_unique<testsupport::MessageRecorder>();
    shell_->chooseMenu("About", "在线帮助");
    w_ = qobject_cast<core::TFormzxbz*>(shell_->main->featureWindow("TFormzxbz"));
    QVERIFY(w_);
  }
  // Right-click in the window, then "解决全部没有权限功能".
  void chooseRepair() {
    gestures::rightClick(w_->findChild<QWidget*>("Panel1"));
    // openPopup gives the menu opened by the right-click, or null if none opened, which the
    // QVERIFY catches.
    QMenu* popup = gestures::openPopup();
    QVERIFY(popup);
    gestures::chooseMenuEntry(popup, "解决全部没有权限功能");
  }
  // Grant rows of admin for one menu item, as "caption" texts.
  QStringList adminRows(const QString& function) {
    platform::Dataset q(core::dbhouse->adoacccon, "rows");
    // Rows come ordered by iid, so a row that was already there is listed before the rows the
    // repair adds.
    q.SetSQL("select funccname from yhqxb where loginuser='admin' and funcename= :f order by iid");
    q.SetParam("f", function);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("funccname").AsString();
    return out;
  }

 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }
  void cleanup() {
    // Clears the handlers queued by Modal::Push, including those of rows where the dialog never
    // opened.
    platform::Modal::Reset();
    messages_.reset();
    shell_.reset();
  }

  void repair_data();
  void repair();
  void repairedAccessShowsAtTheNextLogin();
  void noOperatorAdminIsRefused();
  void upgradeSaysThereIsNothingToUpgrade();
};

void TestWinSupport::repair_data() {
  QTest::addColumn<QString>("login");
  QTest::addColumn<QString>("loginPassword");
  // "same" inserts both grants with the repair's own captions; "other caption" inserts only
  // m_czygl, with the caption "管理".
  QTest::addColumn<QString>("present");  // a row of admin before the repair: "same", "other caption", ""
  QTest::addColumn<QString>("typed");    // empty: the dialog is cancelled
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QStringList>("rowsAfter");  // admin's m_czygl rows, then s_czysqgl's
  const QString ok = "设置成功，请退出软件，再进入！";
  QTest::newRow("both missing") << "admin" << "123456" << "" << "123456" << QStringList{ok}
                                << QStringList{"操作员管理", "操作员授权管理"};
  QTest::newRow("both present: nothing written") << "admin" << "123456" << "same" << "123456" << QStringList{ok}
                                                 << QStringList{"操作员管理", "操作员授权管理"};
  // An m_czygl row with another caption is not counted as present: the repair adds its own row
  // beside it, giving three rows.
  QTest::newRow("another caption does not count")
      << "admin" << "123456" << "other caption" << "123456" << QStringList{ok}
      << QStringList{"管理", "操作员管理", "操作员授权管理"};
  QTest::newRow("wrong password") << "admin" << "123456" << "" << "12345" << QStringList{"密码不对！"} << QStringList{};
  QTest::newRow("cancelled") << "admin" << "123456" << "" << "" << QStringList{} << QStringList{};
  // Logged in as op2, the repair gives a message and opens no password dialog.
  QTest::newRow("not the super user") << "op2" << "2468" << "" << "123456"
                                      << QStringList{"您不是admin操作员，没有些权限"} << QStringList{};
}

void TestWinSupport::repair() {
  QFETCH(QString, login);
  QFETCH(QString, loginPassword);
  QFETCH(QString, present);
  QFETCH(QString, typed);
  QFETCH(QStringList, messages);
  QFETCH(QStringList, rowsAfter);
  start(login, loginPassword);
  // The rows are inserted after the login and before the repair, so only the repair's own reading
  // of yhqxb sees them.
  if (present == "same") {
    core::dbhouse->adoacccon.exec("insert into yhqxb(loginuser,funcename,funccname) values('admin','m_czygl','操作员管理')");
    core::dbhouse->adoacccon.exec(
        "insert into yhqxb(loginuser,funcename,funccname) values('admin','s_czysqgl','操作员授权管理')");
  } else if (present == "other caption") {
    core::dbhouse->adoacccon.exec("insert into yhqxb(loginuser,funcename,funccname) values('admin','m_czygl','管理')");
  }
  bool asked = false;
  // The handler types the password and presses BitBtn1, or presses BitBtn2 to cancel when nothing
  // is typed, then hands back the dialog's result.
  platform::Modal::Push([&](QDialog* d) {
    asked = true;
    gestures::typeInto(d->findChild<QLineEdit*>("Edit1"), typed);
    gestures::click(d->findChild<QAbstractButton*>(typed.isEmpty() ? "BitBtn2" : "BitBtn1"));
    return d->result();
  });
  chooseRepair();
  // The password dialog opens only for the super user.
  QCOMPARE(asked, login == "admin");
  QCOMPARE(messages_->texts(), messages);
  QCOMPARE(adminRows("m_czygl") + adminRows("s_czysqgl"),
           rowsAfter.isEmpty() ? QStringList{} : rowsAfter);
}

void TestWinSupport::repairedAccessShowsAtTheNextLogin() {
  start();
  // Disabled at this login because start deleted the grant rows.
  QVERIFY(!shell_->item("s_czysqgl")->isEnabled());
  platform::Modal::Push([](QDialog* d) {
    auto* field = d->findChild<QLineEdit*>("Edit1");
    gestures::typeInto(field, "123456");
    gestures::key(field, Qt::Key_Return);  // the default button
    return d->result();
  });
  chooseRepair();
  QCOMPARE(messages_->texts(), QStringList{"设置成功，请退出软件，再进入！"});
  // The repair changes the database only, so the menu shows the regained access after a restart
  // and a new login.
  shell_->restart();
  shell_->startAndLogin({{"admin", "123456"}});
  QVERIFY(shell_->item("s_czysqgl")->isEnabled());
  QVERIFY(shell_->item("s_xzczy")->isEnabled());
}

// The repair checks admin's password; with no operator "admin" there is nothing to check it
// against, and nothing is written.
void TestWinSupport::noOperatorAdminIsRefused() {
  start();
  // Deleted after the login, so the window is open but no operator row "admin" is left to check
  // the password against.
  core::dbhouse->adoacccon.exec("delete from userk where dm='admin'");
  bool asked = false;
  platform::Modal::Push([&](QDialog* d) {
    asked = true;
    return d->result();
  });
  chooseRepair();
  QVERIFY(!asked);
  // The handler was never used and is dropped here.
  platform::Modal::Reset();
  QCOMPARE(messages_->texts(), QStringList{"系统中没有admin操作员，不能修复！"});
  QCOMPARE(adminRows("m_czygl"), QStringList{});
}

void TestWinSupport::upgradeSaysThereIsNothingToUpgrade() {
  start();
  QCOMPARE(w_->windowTitle(), QString("在线技术支持"));
  auto* frame = qobject_cast<QMdiSubWindow*>(w_->parentWidget());
  QVERIFY(frame && !frame->isMaximized());
  gestures::click(w_->findChild<QAbstractButton*>("BitBtn6"));
  QCOMPARE(messages_->texts(), QStringList{"没有可用的升级，本软件无需升级。"});
  // BitBtn3 closes the window; QTRY_VERIFY polls until the deleted window turns w_ null.
  gestures::click(w_->findChild<QAbstractButton*>("BitBtn3"));
  QTRY_VERIFY(!w_);
}

QTEST_MAIN(TestWinSupport)
#include "test_win_support.moc"
