/*
 * Edits one d_sfxmb row chosen by its iid. Fill must run first: it copies the iid, xmlb and dj of
 * the list's current row. Save then writes the edit field into that row's xmmc column and reopens
 * dbhouse->qmxcx, so the list shows the change. The dialog ends with code 6 after a save and with
 * 7 when it is cancelled or closed.
 */
#include "charging/TFormxgxmmc.h"

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/DropDown.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "ui_TFormxgxmmc.h"

using core::dbhouse;

namespace charging {

TFormxgxmmc::TFormxgxmmc(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxgxmmc>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->Edit1, "xmlb"}, {ui_->Edit2, "dj"}});
  // The price field, its label and the name list stay hidden, so Edit1 is the only field shown.
  for (QWidget* hidden : {static_cast<QWidget*>(ui_->Edit2), static_cast<QWidget*>(ui_->Label2),
                          static_cast<QWidget*>(ui_->ComboBox1), static_cast<QWidget*>(ui_->Label3)})
    hidden->setVisible(false);
  core::installKeyFilter(ui_->Edit2, core::FilterSignedDecimalKeyEsc);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
}

TFormxgxmmc::~TFormxgxmmc() = default;

void TFormxgxmmc::reject() { done(7); }

void TFormxgxmmc::Fill(platform::Dataset& list) {
  core::FillNameList(ui_->ComboBox1, "select distinct xmlb from d_sfxmb order by xmlb ");
  iid_ = list.FieldByName("iid").AsInteger();
  ui_->Edit1->setText(list.FieldByName("xmlb").AsString());
  platform::SetBoxText(ui_->ComboBox1, ui_->Edit1->text());
  ui_->Edit2->setText(platform::FloatToText(list.FieldByName("dj").AsFloat()));
}

void TFormxgxmmc::Save() {
  if (ui_->Edit1->text().isEmpty()) {
    platform::Messages::Show("项目名称不能为空！");
    return;
  }
  if (ui_->Edit2->text().isEmpty()) ui_->Edit2->setText("0");
  platform::Dataset& qup = dbhouse->qup;
  // The row changed is the one whose iid Fill copied from the list.
  core::Execute(qup, "update d_sfxmb set xmmc= :xmmc where iid= :iid ", {{"xmmc", ui_->Edit1->text()}, {"iid", iid_}});
  dbhouse->qmxcx.Reopen();
  platform::Messages::Show("修改成功！");
  done(6);
}

}  // namespace charging
