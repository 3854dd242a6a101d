/*
 * Edits one household row. Fill copies the list's current row into the fields and keeps its iid.
 * Save hands the field texts, that iid and the current year to UpdateHousehold. A non-empty text
 * in return is a refusal: it is shown to the operator and the dialog stays open. An empty text
 * means the row is stored; dbhouse->qyhcx is then reopened and the dialog ends with 6. Cancel and
 * reject end it with 7.
 */
#include "charging/TFormxgyh.h"

#include <QDate>

#include "charging/HouseholdFields.h"
#include "core/DataModule.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DropDown.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/UnsavedEntry.h"
#include "ui_TFormxgyh.h"

using core::dbhouse;

namespace charging {

TFormxgyh::TFormxgyh(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxgyh>()) {
  ui_->setupUi(this);
  BoundHouseholdFields(*ui_);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
  unsaved_ = new platform::UnsavedEntry(this, platform::UnsavedEntry::FieldsOf(this));
}

TFormxgyh::~TFormxgyh() = default;

void TFormxgyh::reject() { done(7); }

void TFormxgyh::Fill(platform::Dataset& list) {
  // The name lists are filled first, so the boxes below can select the row's stored values.
  FillHouseholdNameLists(*ui_);
  iid_ = list.FieldByName("iid").AsInteger();
  ui_->Edit1->setText(QString::number(list.FieldByName("xh").AsInteger()));
  ui_->Edit2->setText(list.FieldByName("hh").AsString());
  ui_->Edit3->setText(list.FieldByName("hm").AsString());
  platform::SetBoxText(ui_->ComboBox1, list.FieldByName("xqmc").AsString());
  ui_->Edit4->setText(list.FieldByName("lxdh").AsString());
  ui_->Edit5->setText(platform::FloatToText(list.FieldByName("mj").AsFloat()));
  ui_->Edit6->setText(platform::FloatToText(list.FieldByName("dj").AsFloat()));
  ui_->esdj->setText(platform::FloatToText(list.FieldByName("sdj").AsFloat()));
  ui_->eddj->setText(platform::FloatToText(list.FieldByName("ddj").AsFloat()));
  // A stored text that is not among the box's entries gives index -1, which leaves no entry
  // selected.
  ui_->ComboBox2->setCurrentIndex(ui_->ComboBox2->findText(list.FieldByName("sfmj").AsString()));
  platform::SetBoxText(ui_->ComboBox3, list.FieldByName("dmc").AsString());
  platform::SetBoxText(ui_->ComboBox4, list.FieldByName("dymc").AsString());
}

void TFormxgyh::Save() {
  const QString refused =
      UpdateHousehold(dbhouse->qcx, dbhouse->qup, iid_, FieldTexts(*ui_), platform::Today().year());
  if (!refused.isEmpty()) {
    platform::Messages::Show(refused);
    return;
  }
  dbhouse->qyhcx.Reopen();
  platform::Messages::Show("修改成功！");
  done(6);
}

}  // namespace charging
