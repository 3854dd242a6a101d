/*
 * Adds charge items one name at a time, and stays open after each save. The save needs a non-empty
 * name and turns an empty price into 0. It then locks d_sfxmb inside a transaction, counts the
 * rows whose xmlb equals the name, and inserts only when there are none. After an insert it
 * refreshes the item query if that query has been opened, then clears the fields for the next
 * name. The close button and reject() both end the dialog with code 7.
 */
#include "charging/TFormxzxmmc.h"

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/WriteLock.h"
#include "platform/UnsavedEntry.h"
#include "ui_TFormxzxmmc.h"

using core::dbhouse;

namespace charging {

TFormxzxmmc::TFormxzxmmc(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxzxmmc>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->Edit1, "xmlb"}, {ui_->Edit2, "dj"}});
  // The price and the item class stay hidden: an item is created with the amount 0.
  for (QWidget* hidden : {static_cast<QWidget*>(ui_->Edit2), static_cast<QWidget*>(ui_->Label2),
                          static_cast<QWidget*>(ui_->ComboBox1), static_cast<QWidget*>(ui_->Label3)})
    hidden->setVisible(false);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
  unsaved_ = new platform::UnsavedEntry(this, platform::UnsavedEntry::FieldsOf(this));
}

TFormxzxmmc::~TFormxzxmmc() = default;

void TFormxzxmmc::reject() { done(7); }

void TFormxzxmmc::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent runs on every show, but the fields are cleared and the class list filled only the
  // first time, so reshowing the dialog keeps what was typed.
  if (shownOnce_) return;
  shownOnce_ = true;
  ui_->Edit1->clear();
  ui_->Edit2->clear();
  platform::Guarded([this] { core::FillNameList(ui_->ComboBox1, "select distinct xmlb from d_sfxmb order by xmlb "); });
}

void TFormxzxmmc::Save() {
  const QString name = ui_->Edit1->text();
  if (name.isEmpty()) {
    platform::Messages::Show("项目名称不能为空！");
    return;
  }
  // A blank price is written back as "0" so FloatOfField reads a number: an item saved with no
  // price stores dj 0.
  if (ui_->Edit2->text().isEmpty()) ui_->Edit2->setText("0");
  const double price = core::FloatOfField(ui_->Edit2);
  bool duplicate = false;
  // Test and insert hold the item table against other workstations doing the same.
  platform::RunTransaction(dbhouse->adoacccon, [&] {
    platform::LockTableForWrite(dbhouse->adoacccon, "d_sfxmb");
    platform::Dataset& qcx = dbhouse->qcx;
    core::OpenWith(qcx, "select count(*) as expr1001 from d_sfxmb where xmlb= :xmlb ", {{"xmlb", name}});
    duplicate = qcx.FieldByName("expr1001").AsInteger() != 0;
    qcx.Close();
    // Returning here skips the insert but still lets the transaction end; the message waits until
    // the lock is released.
    if (duplicate) return;
    platform::Dataset& qins = dbhouse->qins;
    // The name goes into both xmmc and xmlb, so the duplicate count on xmlb finds items added here
    // by their name.
    core::Execute(qins, "insert into d_sfxmb(xmmc,xmlb,dj)\n"
                  " values(:xmmc,:xmlb,:dj)",
                  {{"xmmc", name}, {"xmlb", name}, {"dj", price}});
  });
  if (duplicate) {
    platform::Messages::Show("项目名称相同，不能再保存！");
    return;
  }
  // The query is reopened only when a statement has already run; a list that was never opened
  // stays closed.
  if (!dbhouse->qmxcx.lastStatement().isEmpty()) dbhouse->qmxcx.Reopen();
  ui_->Edit1->clear();
  ui_->Edit2->clear();
  ui_->Edit1->setFocus();
}

}  // namespace charging
