/*
 * Enters a service staff member: name, pinyin initials, contact and remark. Each show clears the
 * fields and focuses the name. Save needs a name and replaces any jf_ygb row of that name inside
 * one transaction. It then reopens the staff list at its last row if that list has been queried,
 * confirms and clears for the next entry.
 */
#include "points/TFormxzyg.h"

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Db.h"
#include "platform/Messages.h"
#include "platform/UnsavedEntry.h"
#include "points/MemberCommon.h"
#include "ui_TFormxzyg.h"

namespace points {

TFormxzyg::TFormxzyg(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxzyg>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->Edit1, "ygxm"}, {ui_->Edit2, "pyzjh"}, {ui_->Edit3, "lxdh"}, {ui_->Edit4, "bzsm"}});
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // No button is auto-default, so Enter in a field does not save.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  FollowPinyin(ui_->Edit1, ui_->Edit2, platform::PinyinText::PersonName);
  connect(ui_->spSkinButton4, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  connect(ui_->spSkinButton1, &QPushButton::clicked, this, [this] { done(7); });
  unsaved_ = new platform::UnsavedEntry(this, platform::UnsavedEntry::FieldsOf(this));
}

TFormxzyg::~TFormxzyg() = default;

void TFormxzyg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs on every show, not only the first, so a reopened dialog always starts empty.
  ClearFields();
  ui_->Edit1->setFocus();
}

void TFormxzyg::ClearFields() {
  for (QLineEdit* f : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4}) f->clear();
}

void TFormxzyg::Save() {
  if (ui_->Edit1->text().isEmpty()) {
    platform::Messages::Show("员工姓名不能为空！");
    return;
  }
  // The staff member of that name is replaced as a whole or not at all.
  platform::RunTransaction(core::dbhouse->adoacccon, [this] {
    core::Execute(core::dbhouse->qup, "delete from jf_ygb where ygxm= :ygxm ", {{"ygxm", ui_->Edit1->text()}});
    core::Execute(core::dbhouse->qins, "insert into jf_ygb(ygxm,pyzjh,lxdh,bzsm) values(:ygxm,:pyzjh,:lxdh,:bzsm)",
            {{"ygxm", ui_->Edit1->text()},
             {"pyzjh", ui_->Edit2->text()},
             {"lxdh", ui_->Edit3->text()},
             {"bzsm", ui_->Edit4->text()}});
  });
  platform::Dataset& list = core::dbhouse->qygcx;
  if (!list.lastStatement().isEmpty()) {
    list.Reopen();
    // The cursor is moved to the last row only when the reopened list has rows.
    if (!list.IsEmpty()) list.MoveTo(list.RecordCount() - 1);
  }
  platform::Messages::Show("保存成功！");
  ClearFields();
  ui_->Edit1->setFocus();
  // The cleared form counts as saved, so Esc closes without asking.
  unsaved_->MarkSaved();
}

}  // namespace points
