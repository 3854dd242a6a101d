#include "core/Tloginfm.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include "core/DataModule.h"
#include "core/MenuRights.h"
#include "core/Passwords.h"
#include "core/Settings.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "ui_Tloginfm.h"

namespace core {

namespace {
// Shows the wait cursor while the login talks to the database; the default comes back after.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

Tloginfm::Tloginfm(QMainWindow* owner) : QDialog(owner), ui(std::make_unique<Ui::Tloginfm>()), owner_(owner) {
  ui->setupUi(this);
  setObjectName("loginfm");
  // Stays on top, no caption buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  ui->Edit2->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");

  LoginFailureCount = 0;
  LoginSucceeded = false;

  connect(ui->spSkinButton3, &QPushButton::clicked, ui->BitBtn1, &QPushButton::click);
  connect(ui->spSkinButton1, &QPushButton::clicked, ui->BitBtn2, &QPushButton::click);
  connect(ui->BitBtn1, &QPushButton::clicked, this, &Tloginfm::BitBtn1Click);
  connect(ui->BitBtn2, &QPushButton::clicked, this, &Tloginfm::BitBtn2Click);
  OnEnter(ui->Edit1, [this] {
    if (!ui->Edit1->text().isEmpty()) ui->Edit2->setFocus();
  });
  OnEnter(ui->Edit2, [this] {
    if (!ui->Edit2->text().isEmpty() && !ui->Edit1->text().isEmpty()) ui->BitBtn1->click();
  });

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setSingleShot(true);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, [this] { ui->Edit1->setFocus(); });
  Timer1->start();
}

Tloginfm::~Tloginfm() = default;

void Tloginfm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (GlobalSettings) ui->Edit3->setText(GlobalSettings->server_name);
  NumericPasswordEntered = false;
  if (GlobalSettings) ui->Edit1->setText(GlobalSettings->strjczy);
  ui->Edit1->setFocus();
}

void Tloginfm::requestTermination() {
  done(Rejected);
  if (owner_) owner_->close();
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void Tloginfm::done(int result) {
  QDialog::done(result);
  if (!NumericPasswordEntered && owner_) owner_->close();
  if (dbhouse) dbhouse->userk.Close();
}

void Tloginfm::BitBtn2Click() { requestTermination(); }

void Tloginfm::connectionFailed(const QString& cause) {
  platform::Messages::Show(QStringLiteral("SQL数据库连接不对！") + (cause.isEmpty() ? QString() : "\n" + cause));
  requestTermination();
}

void Tloginfm::BitBtn1Click() {
  // 1. The shared database on the server named in the dialog, at the login port.
  try {
    WaitCursor wait;
    if (!dbhouse) throw platform::DbError("no data module");
    dbhouse->OpenShared(ui->Edit3->text(), Tdbhouse::Port::Login);
  } catch (const platform::DbError& e) {
    connectionFailed(e.message());
    return;
  }
  // A database that opened but cannot be read (a damaged file, a schema that is not this
  // program's) ends the program the same way, instead of failing at every attempt.
  try {
    checkOperator();
  } catch (const platform::DbError& e) {
    connectionFailed(e.message());
  }
}

void Tloginfm::checkOperator() {
  // 2. What was typed is remembered, whatever the outcome.
  GlobalSettings->server_name = ui->Edit3->text();
  GlobalSettings->strjczy = ui->Edit1->text();

  // 3. The printed titles.
  platform::Dataset& qcx = dbhouse->qcx;
  core::OpenWith(qcx, "select * from d_gsmcb ");
  if (qcx.IsEmpty()) {
    GlobalSettings->strdybtr.clear();
    GlobalSettings->strdytzd.clear();
  } else {
    qcx.First();
    GlobalSettings->strdybtr = qcx.FieldByName("gsmc").AsString();
    GlobalSettings->strdytzd = qcx.FieldByName("gsmctzd").AsString();
  }
  qcx.Close();

  // 4, 5. Checks that do not count as attempts.
  if (ui->Edit2->text().isEmpty() || ui->Edit1->text().isEmpty()) {
    platform::Messages::Show(QStringLiteral("请输和用户名和密码"));
    ui->Edit1->setFocus();
    return;
  }
  int numeric = 0;
  if (!platform::TextToInt(ui->Edit2->text(), &numeric)) {
    platform::Messages::Show(QStringLiteral("密码为数字值"));
    ui->Edit2->setFocus();
    return;
  }

  // 6.
  LoginSucceeded = false;
  NumericPasswordEntered = true;

  // 7. The operator, found by the database's own (case-ignoring) comparison of the code.
  bool passed = false;
  platform::Dataset& userk = dbhouse->userk;
  core::OpenWith(userk, "select * from userk where dm=:tj1 ", {{"tj1", ui->Edit1->text()}});
  if (userk.IsEmpty()) {
    platform::Messages::Show(QStringLiteral("用户或密码输入不对！"));
    userk.Close();
    ++LoginFailureCount;
  } else {
    userk.First();
    // The login state takes the operator found, before the password is tested.
    const QString storedHash = userk.FieldByName("pd").AsString();
    CurrentOperatorCode = userk.FieldByName("dm").AsString();
    CurrentOperatorUserId = userk.FieldByName("userid").AsString();
    GlobalSettings->strall = platform::FloatToText(userk.FieldByName("yfjejx").AsFloat());
    CurrentOperatorName = userk.FieldByName("loginuser").AsString();
    CurrentOperatorWarehouse = userk.FieldByName("ckmc").AsString();
    userk.Close();
    // Passwords are stored as hashes: the typed text is verified against the hash.
    if (VerifyPassword(ui->Edit2->text(), storedHash)) {
      passed = true;
    } else {
      platform::Messages::Show(QStringLiteral("口令错误!,请核对后重新输入！"));
      ++LoginFailureCount;
    }
  }

  // 8.
  if (owner_) ApplyMenuRights(owner_->menuBar());

  // 11. Every counted attempt, whatever its outcome.
  finishCountedAttempt();

  // 9, 10.
  if (passed) {
    LoginSucceeded = true;
    done(6);
  } else if (LoginFailureCount > 2) {
    LoginSucceeded = false;
    done(7);
  }
}

void Tloginfm::finishCountedAttempt() {
  // The code as stored, upper-cased and nothing else: "admin " with a blank is another operator.
  IsSuperUser = CurrentOperatorCode.toUpper() == QLatin1String("ADMIN");
  if (!owner_) return;
  for (const char* name : {"N9", "N4", "n22"})
    if (QAction* item = owner_->findChild<QAction*>(name, Qt::FindDirectChildrenOnly)) item->setEnabled(true);
  if (QLabel* panel = owner_->findChild<QLabel*>("sb1_1")) panel->setText(CurrentOperatorCode);
  if (QLabel* panel = owner_->findChild<QLabel*>("sb1_3")) panel->setText(platform::DateToText(platform::Today()));
}

}  // namespace core
