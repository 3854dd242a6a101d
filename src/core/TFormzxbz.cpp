/*
 * Gives the ADMIN operator a popup-menu repair that restores the two grant rows for operator
 * management, plus an upgrade button that only reports that no upgrade is available. The repair
 * reads admin's stored hash, asks for the password through TFormmmts and verifies it. It then
 * inserts whichever grant rows are missing, all in one transaction.
 */
#include "core/TFormzxbz.h"

#include <QMenu>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/Passwords.h"
#include "core/TFormmmts.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "ui_TFormzxbz.h"

using platform::Messages;

namespace core {

TFormzxbz::TFormzxbz(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TFormzxbz>()) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  // A small window at the child-window position, not maximised.
  setProperty("mdiShowNormal", true);
  Formzxbz = this;

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  N1 = PopupMenu1->addAction(QStringLiteral("解决全部没有权限功能"));
  N1->setObjectName("N1");
  ui->Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
  // The repair can only be reached through the right-click menu on Panel1; the popup opens at the
  // clicked point, mapped to screen coordinates.
  connect(ui->Panel1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(ui->Panel1->mapToGlobal(pos)); });
  connect(N1, &QAction::triggered, this, [this] { platform::Guarded([this] { RepairClick(); }); });
  connect(ui->BitBtn6, &QPushButton::clicked, this, &TFormzxbz::UpgradeClick);
  connect(ui->BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormzxbz::~TFormzxbz() {
  if (Formzxbz == this) Formzxbz = nullptr;
}

void TFormzxbz::RepairClick() {
  // IsSuperUser is set at login; the password check below is required as well.
  if (!IsSuperUser) {
    Messages::Show(QStringLiteral("您不是admin操作员，没有些权限"));
    return;
  }
  platform::Dataset& userk = dbhouse->userk;
  core::OpenWith(userk, "select * from userk where dm=:tj1 ", {{"tj1", QString("admin")}});
  const bool found = !userk.IsEmpty();
  // The hash is copied out before userk is closed, because the password is verified only after the
  // modal dialog.
  const QString storedHash = found ? userk.FieldByName("pd").AsString() : QString();
  userk.Close();
  // Without the operator "admin" there is no password to check and nobody to repair.
  if (!found) {
    Messages::Show(QStringLiteral("系统中没有admin操作员，不能修复！"));
    return;
  }

  TFormmmts dialog(this);
  platform::Modal::Exec(&dialog);
  // Only result 6 continues; any other result ends the repair without a message.
  if (dialog.result() != 6) return;
  if (!VerifyPassword(dialog.Password(), storedHash)) {
    Messages::Show(QStringLiteral("密码不对！"));
    return;
  }

  struct Grant {
    const char* function;
    const char* caption;
  };
  // Each grant row is keyed by admin, the function name and its caption, and all three must match
  // for a row to count as present.
  const Grant grants[] = {{"m_czygl", "操作员管理"}, {"s_czysqgl", "操作员授权管理"}};
  platform::RunTransaction(dbhouse->adoacccon, [&] {
    platform::Dataset& qcx = dbhouse->qcx;
    platform::Dataset& qins = dbhouse->qins;
    for (const Grant& g : grants) {
      core::OpenWith(qcx, "select count(*) as expr1001 from yhqxb where loginuser= :t0 and funcename= :t1 and funccname= :t2 ",
                     {{"t0", QString("admin")}, {"t1", QString::fromUtf8(g.function)},
                      {"t2", QString::fromUtf8(g.caption)}});
      const bool present = qcx.FieldByName("expr1001").AsInteger() > 0;
      qcx.Close();
      // A present row is skipped, so repeating the repair never inserts a row twice.
      if (present) continue;
      core::Execute(qins, "insert into yhqxb(loginuser,funcename,funccname)\n"
                    " values(:t0,:t1,:t2)",
                    {{"t0", QString("admin")}, {"t1", QString::fromUtf8(g.function)},
                     {"t2", QString::fromUtf8(g.caption)}});
    }
  });
  // The message asks for a restart, because menu rights are applied at login.
  Messages::Show(QStringLiteral("设置成功，请退出软件，再进入！"));
}

// There is no upgrade service behind this button: it says so instead of pretending one ran.
void TFormzxbz::UpgradeClick() {
  Messages::Info(QStringLiteral("没有可用的升级，本软件无需升级。"));
}

}  // namespace core
