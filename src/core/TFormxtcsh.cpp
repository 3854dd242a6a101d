/*
 * Empties the shared database's charge documents, charge lines, households and charge items after
 * two confirmations, inside one transaction on the data module's connection.
 */
#include "core/TFormxtcsh.h"

#include <QPushButton>

#include "core/DataModule.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "ui_TFormxtcsh.h"

using platform::Messages;

namespace core {

TFormxtcsh::TFormxtcsh(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TFormxtcsh>()) {
  ui->setupUi(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Formxtcsh = this;
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { InitialiseClick(); }); });
  connect(ui->BitBtn2, &QPushButton::clicked, this, &QWidget::close);
}

TFormxtcsh::~TFormxtcsh() {
  if (Formxtcsh == this) Formxtcsh = nullptr;
}

void TFormxtcsh::InitialiseClick() {
  // The charging data of every workstation goes for good: asked twice.
  if (!Messages::Ask(QStringLiteral("您确定要初始化吗？"))) return;
  if (!Messages::Ask(QStringLiteral("初始化后，全部住户、收费项目、收费单据和收费明细将被清空，且不可恢复！您真的要初始化吗？")))
    return;
  // The four deletes run in one RunTransaction call on adoacccon and reuse the shared qup dataset.
  // The dataset is closed and cleared before each statement so that no earlier SQL text remains.
  platform::RunTransaction(dbhouse->adoacccon, [] {
    platform::Dataset& qup = dbhouse->qup;
    for (const char* sql : {"delete from d_djb ", "delete from d_mxb ", "delete from d_khmcb ", "delete from d_sfxmb "}) {
      qup.Close();
      qup.ClearSQL();
      qup.AddSQL(sql);
      qup.ExecSQL();
    }
  });
  Messages::Show(QStringLiteral("数据清除成功！"));
  close();
}

}  // namespace core
