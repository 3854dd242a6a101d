#pragma once
// The program as it starts: settings, data module and main window over a fresh shared
// database (engine under test) and a local file in a temporary program folder, with the
// connection file pointing at that database. The login dialog is answered by Modal handlers.

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <memory>

#include "app/TFormmain.h"
#include "platform/Application.h"
#include "core/ConnectionFile.h"
#include "core/DataModule.h"
#include "core/MenuRights.h"
#include "core/Passwords.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Dataset.h"
#include "platform/Modal.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"

namespace shelltest {

struct Attempt {
  QString code;
  QString password;
};

class Shell {
 public:
  explicit Shell(bool withLocalFile = true) {
    core::LoginSucceeded = false;
    core::NumericPasswordEntered = false;
    core::IsSuperUser = false;
    core::CurrentOperatorCode = "admin";
    core::GlobalSettings = new core::TGlobal(folder.path("estatefee.ini"));
    core::dbhouse = new core::Tdbhouse;
    db.open(core::dbhouse->adoacccon);
    core::CreateSharedDatabase(core::dbhouse->adoacccon);
    // The login must open the shared database itself.
    core::dbhouse->adoacccon.close();

    QDir().mkpath(folder.path("dat"));
    if (withLocalFile) {
      platform::Connection local("shell-local-" + QUuid::createUuid().toString(QUuid::Id128));
      platform::ConnectionParams p;
      p.engine = platform::Engine::SQLite;
      p.sqlitePath = localFile();
      p.createIfMissing = true;
      local.open(p);
      core::CreateLocalDatabase(local);
      local.close();
    }

    core::ConnectionSettings cs;
    const platform::ConnectionParams dp = db.params();
    if (dp.engine == platform::Engine::PostgreSQL) {
      cs.engine = "postgresql";
      cs.database = dp.database;
      cs.user = dp.user;
      cs.password = dp.password;
      cs.loginPort = dp.port;
      core::GlobalSettings->server_name = dp.host;
    } else {
      cs.engine = "sqlite";
      cs.sqliteFile = dp.sqlitePath;
      core::GlobalSettings->server_name = "127.0.0.1";
    }
    core::SaveConnectionFile(connectionFile(), cs);
    core::dbhouse->connectionFile = connectionFile();

    platform::SetProgramFolder(folder.dir());
    main = new app::TFormmain;
    app::Formmain = main;
  }

  ~Shell() {
    platform::Modal::Reset();
    delete main;
    app::Formmain = nullptr;
    delete core::dbhouse;
    core::dbhouse = nullptr;
    delete core::GlobalSettings;
    core::GlobalSettings = nullptr;
    platform::SetProgramFolder(QString());
  }

  // The program ends (its settings are written) and starts again on the same folder, databases
  // and settings file; nobody is logged in yet.
  void restart() {
    platform::Modal::Reset();
    delete main;
    main = nullptr;
    app::Formmain = nullptr;
    const QString connection = core::dbhouse->connectionFile;
    delete core::dbhouse;
    const QString ini = core::GlobalSettings->IniPath;
    delete core::GlobalSettings;
    core::GlobalSettings = new core::TGlobal(ini);
    core::dbhouse = new core::Tdbhouse;
    core::dbhouse->connectionFile = connection;
    core::LoginSucceeded = false;
    core::NumericPasswordEntered = false;
    core::IsSuperUser = false;
    core::CurrentOperatorCode = "admin";
    main = new app::TFormmain;
    app::Formmain = main;
  }

  QString localFile() const { return folder.path("dat/qwmdemo.db"); }
  QString connectionFile() const { return folder.path("estatefee.conn"); }
  QTimer* timer() const { return main->findChild<QTimer*>("Timer1", Qt::FindDirectChildrenOnly); }

  // Shows the main window (its first display opens the local file and arms the login timer).
  void show() {
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
  }

  // Queues the login dialog's handler: the clerk (body) acts on the dialog once it is ready
  // for the clerk (gestures::awaitReady); body returns the result the dialog closed with.
  static void onLogin(std::function<int(QDialog*)> body) {
    platform::Modal::Push([body](QDialog* d) {
      gestures::awaitReady(d);
      return body(d);
    });
  }

  // Queues the login dialog's handler: each attempt types the code and password and clicks the
  // login button "登录", while the dialog stays open. onAttempt runs after each attempt.
  void queueLogin(const QList<Attempt>& attempts, std::function<void(QDialog*, int)> onAttempt = {}) {
    onLogin([attempts, onAttempt](QDialog* d) {
      int n = 0;
      for (const Attempt& a : attempts) {
        if (!d->isVisible()) break;
        gestures::typeOver(d->findChild<QLineEdit*>("Edit1"), a.code);
        gestures::typeOver(d->findChild<QLineEdit*>("Edit2"), a.password);
        gestures::click(d->findChild<QPushButton*>("spSkinButton3"));
        if (onAttempt) onAttempt(d, n);
        ++n;
      }
      return d->result();
    });
  }

  // Shows the window and runs the login launcher at once instead of waiting its second.
  void startAndLogin(const QList<Attempt>& attempts, std::function<void(QDialog*, int)> onAttempt = {}) {
    show();
    queueLogin(attempts, onAttempt);
    main->Timer1Timer();
  }

  // Logs in; the desktop then gives the main window the focus back, as when the dialog closes.
  void loginAndFocus(const QString& code, const QString& password) {
    startAndLogin({{code, password}});
    if (!core::LoginSucceeded) return;
    main->activateWindow();
    if (!QTest::qWaitForWindowActive(main)) qWarning("the main window did not become active");
  }

  // A menu entry chosen as a clerk chooses it: the top-level item in the menu bar, then the
  // entry of its menu by caption.
  void chooseMenu(const char* top, const QString& entry) {
    QMenuBar* bar = main->menuBar();
    gestures::click(bar, bar->actionGeometry(item(top)).center());
    QMenu* menu = gestures::openPopup();
    if (!menu) qFatal("the menu %s did not open", top);
    gestures::chooseMenuEntry(menu, entry);
  }

  void addOperator(const QString& code, const QString& name, const QString& password, const QString& userId,
                   int scope, const QStringList& grants) {
    connectShared();
    platform::Dataset q(core::dbhouse->adoacccon, "shell-fixture");
    q.SetSQL("insert into userk (dm, loginuser, pd, grant1, userid, yfjejx, ckmc) "
             "values (:dm, :loginuser, :pd, '', :userid, :yfjejx, '')");
    q.SetParam("dm", code);
    q.SetParam("loginuser", name);
    q.SetParam("pd", core::HashPassword(password));
    q.SetParam("userid", userId);
    q.SetParam("yfjejx", scope);
    q.ExecSQL();
    for (const QString& item : grants) {
      q.SetSQL("insert into yhqxb (loginuser, funcename, funccname) values (:u, :f, :c)");
      q.SetParam("u", code);
      q.SetParam("f", item);
      q.SetParam("c", item);
      q.ExecSQL();
    }
  }

  QStringList grantsOf(const QString& code) {
    connectShared();
    platform::Dataset q(core::dbhouse->adoacccon, "shell-fixture");
    q.SetSQL("select funcename from yhqxb where loginuser=:u");
    q.SetParam("u", code);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("funcename").AsString();
    return out;
  }

  void connectShared() {
    if (!core::dbhouse->adoacccon.isOpen()) db.open(core::dbhouse->adoacccon);
  }

  // Every sub-item of the main menu (separators included) with its top-level item.
  QList<QAction*> subItems() const {
    QList<QAction*> out;
    for (QAction* top : main->menuBar()->actions())
      if (top->menu()) out += top->menu()->actions();
    return out;
  }
  QSet<QString> enabledSubItems() const {
    QSet<QString> out;
    for (QAction* a : subItems())
      if (a->isEnabled()) out.insert(core::MenuItemName(a));
    return out;
  }
  // The sub-items as designed: those of the help menu only.
  QSet<QString> designEnabledSubItems() const {
    QSet<QString> out;
    for (QAction* a : main->findChild<QMenu*>("About")->actions()) out.insert(core::MenuItemName(a));
    return out;
  }
  bool allTopLevelEnabled() const {
    for (QAction* top : main->menuBar()->actions())
      if (!top->isEnabled()) return false;
    return true;
  }
  QAction* item(const char* name) const { return main->findChild<QAction*>(name); }

  testsupport::TempFolder folder;
  testsupport::TempDatabase db;
  app::TFormmain* main = nullptr;
};

}  // namespace shelltest
