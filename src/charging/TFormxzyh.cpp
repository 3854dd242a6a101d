/*
 * Enters new households one after another. The constructor binds the fields to household columns
 * and restricts keys: digits for the serial in Edit1, decimals for Edit5 and Edit6. On its first
 * show, Prepare fills the name lists, empties the fields, sets esdj and eddj to 0 and proposes the
 * next serial. The save first checks the required fields, then zero-fills the empty numeric ones.
 * InsertHousehold then stores the household under the current year and returns an empty text on
 * success or the refusal to show. A successful save refreshes the list behind, resets the fields
 * and marks the entry saved.
 */
#include "charging/TFormxzyh.h"

#include <QDate>

#include "charging/HouseholdFields.h"
#include "core/DataModule.h"
#include "core/helpers/DocNumbers.h"
#include "core/helpers/KeyFilters.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DropDown.h"
#include "platform/Messages.h"
#include "platform/UnsavedEntry.h"
#include "ui_TFormxzyh.h"

using core::dbhouse;

namespace charging {

TFormxzyh::TFormxzyh(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxzyh>()) {
  ui_->setupUi(this);
  BoundHouseholdFields(*ui_);
  core::installKeyFilter(ui_->Edit1, core::FilterDigitKeyEsc);
  core::installKeyFilter(ui_->Edit5, core::FilterDecimalKey);
  core::installKeyFilter(ui_->Edit6, core::FilterDecimalKey);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
  unsaved_ = new platform::UnsavedEntry(this, platform::UnsavedEntry::FieldsOf(this));
}

TFormxzyh::~TFormxzyh() = default;

void TFormxzyh::reject() { done(7); }

void TFormxzyh::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (prepared_) return;
  prepared_ = true;
  platform::Guarded([this] { Prepare(); });
}

void TFormxzyh::Prepare() {
  FillHouseholdNameLists(*ui_);
  for (QComboBox* box : {ui_->ComboBox1, ui_->ComboBox3, ui_->ComboBox4}) platform::SetBoxText(box, "");
  // Index -1 leaves ComboBox2 with no choice shown, so the operator must pick one.
  ui_->ComboBox2->setCurrentIndex(-1);
  for (QLineEdit* e : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4}) e->clear();
  ui_->esdj->setText("0");
  ui_->eddj->setText("0");
  ui_->Edit1->setText(QString::number(core::NextHouseholdSerial()));
  ui_->Edit2->setFocus();
}

void TFormxzyh::Save() {
  HouseholdTexts t = FieldTexts(*ui_);
  if (const QString missing = MissingHouseholdField(t); !missing.isEmpty()) {
    platform::Messages::Show(missing);
    return;
  }
  // The required-field check above reads the fields as typed, before the zero-fill. The texts are
  // read again below so the insert receives the "0"s.
  for (QLineEdit* e : {ui_->Edit5, ui_->Edit6, ui_->esdj, ui_->eddj})
    if (e->text().isEmpty()) e->setText("0");
  t = FieldTexts(*ui_);
  const QString refused =
      InsertHousehold(dbhouse->qcx, dbhouse->qins, dbhouse->qup, t, platform::Today().year());
  if (!refused.isEmpty()) {
    platform::Messages::Show(refused);
    return;
  }
  // The list behind shows the new household when it matches its filters.
  if (!dbhouse->qyhcx.lastStatement().isEmpty()) dbhouse->qyhcx.Reopen();
  // Ready for the next household: building, unit and the property-fee choice stay.
  core::FillNameList(ui_->ComboBox1, "select distinct xqmc from d_khmcb order by xqmc ");
  platform::SetBoxText(ui_->ComboBox1, "");
  for (QLineEdit* e : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5, ui_->Edit6}) e->clear();
  ui_->esdj->setText("0");
  ui_->eddj->setText("0");
  // The serial is asked for again after the insert rather than counted up here.
  ui_->Edit1->setText(QString::number(core::NextHouseholdSerial()));
  ui_->Edit2->setFocus();
  // The emptied fields become the saved state, so Esc right after a save does not ask about them.
  unsaved_->MarkSaved();
}

}  // namespace charging
