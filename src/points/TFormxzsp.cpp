/*
 * Enters exchange goods: name, pinyin initials, unit price and points needed. The pinyin field
 * follows the name as it is typed. The event filter moves Enter from field to field. Save turns
 * empty price or points into 0 and replaces any goods of the same name inside one transaction. It
 * then clears the fields and reopens the goods list at its last row if that list has been queried.
 */
#include "points/TFormxzsp.h"

#include <QKeyEvent>

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Db.h"
#include "platform/Messages.h"
#include "platform/UnsavedEntry.h"
#include "points/MemberCommon.h"
#include "ui_TFormxzsp.h"

namespace points {

TFormxzsp::TFormxzsp(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxzsp>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->Edit1, "spmc"}, {ui_->Edit2, "pyzjh"}, {ui_->Edit3, "dj"}, {ui_->Edit4, "jf"}});
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // With no auto-default button, Enter in a field never presses "保存"; the event filter decides
  // where Enter goes.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  FollowPinyin(ui_->Edit1, ui_->Edit2, platform::PinyinText::Words);
  core::installKeyFilter(ui_->Edit3, FilterPriceKey);
  core::installKeyFilter(ui_->Edit4, FilterPriceKey);
  // Enter in the name, the pinyin and the price moves to the next field.
  for (QLineEdit* f : {ui_->Edit1, ui_->Edit2, ui_->Edit3}) f->installEventFilter(this);
  connect(ui_->spSkinButton4, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  connect(ui_->spSkinButton1, &QPushButton::clicked, this, [this] { done(7); });
  unsaved_ = new platform::UnsavedEntry(this, platform::UnsavedEntry::FieldsOf(this));
}

TFormxzsp::~TFormxzsp() = default;

bool TFormxzsp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Name goes to pinyin, pinyin to price, and everything else goes to points. Only the price
      // reaches that last branch, because the points field is not watched.
      QLineEdit* next = watched == ui_->Edit1 ? ui_->Edit2 : watched == ui_->Edit2 ? ui_->Edit3 : ui_->Edit4;
      next->setFocus();
      // Returning true consumes the key, so no other handler sees this Enter.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormxzsp::Save() {
  if (ui_->Edit1->text().isEmpty()) {
    platform::Messages::Show("商品名称不能为空！");
    return;
  }
  for (QLineEdit* f : {ui_->Edit3, ui_->Edit4})
    if (f->text().isEmpty()) f->setText("0");
  const double dj = static_cast<double>(NumberOf(ui_->Edit3->text(), "单价"));
  const double jf = static_cast<double>(NumberOf(ui_->Edit4->text(), "兑换需积分数"));
  // The goods of that name are replaced as a whole or not at all.
  platform::RunTransaction(core::dbhouse->adoacccon, [&] {
    core::Execute(core::dbhouse->qup, "delete from jf_spmcbd where spmc= :spmc ", {{"spmc", ui_->Edit1->text()}});
    core::Execute(core::dbhouse->qins, "insert into jf_spmcbd(spmc,pyzjh,dj,jf) values(:spmc,:pyzjh,:dj,:jf)",
            {{"spmc", ui_->Edit1->text()}, {"pyzjh", ui_->Edit2->text()}, {"dj", dj}, {"jf", jf}});
  });
  // Cleared only after the transaction returns. There is no success message; the emptied form is
  // the only sign the save worked.
  for (QLineEdit* f : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4}) f->clear();
  platform::Dataset& list = core::dbhouse->qspcx;
  if (!list.lastStatement().isEmpty()) {
    list.Reopen();
    // The cursor is moved to the last row only when the reopened list has rows.
    if (!list.IsEmpty()) list.MoveTo(list.RecordCount() - 1);
  }
  ui_->Edit1->setFocus();
  unsaved_->MarkSaved();
}

}  // namespace points
