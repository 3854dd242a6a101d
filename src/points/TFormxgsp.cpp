/*
 * Edits the unit price and points of one exchange goods row and writes them back. Fill puts the
 * four values in the fields. Save turns the price and points text into numbers and updates every
 * jf_spmcbd row with the shown name. It then refreshes the goods list if that list was queried,
 * and ends the dialog.
 */
#include "points/TFormxgsp.h"

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/UnsavedEntry.h"
#include "points/MemberCommon.h"
#include "ui_TFormxgsp.h"

namespace points {

TFormxgsp::TFormxgsp(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxgsp>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->Edit1, "spmc"}, {ui_->Edit2, "pyzjh"}, {ui_->Edit3, "dj"}, {ui_->Edit4, "jf"}});
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Enter typed in a field does not press a button.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
  core::installKeyFilter(ui_->Edit3, FilterPriceKey);
  core::installKeyFilter(ui_->Edit4, FilterPriceKey);
  connect(ui_->spSkinButton4, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  // The dialog ends with result 7 here and 6 after a save, so the caller's exec() can tell a
  // cancel from a change.
  connect(ui_->spSkinButton1, &QPushButton::clicked, this, [this] { done(7); });
  unsaved_ = new platform::UnsavedEntry(this, platform::UnsavedEntry::FieldsOf(this));
}

TFormxgsp::~TFormxgsp() = default;

void TFormxgsp::Fill(const QString& spmc, const QString& pyzjh, const QString& dj, const QString& jf) {
  ui_->Edit1->setText(spmc);
  ui_->Edit2->setText(pyzjh);
  ui_->Edit3->setText(dj);
  ui_->Edit4->setText(jf);
}

void TFormxgsp::Save() {
  const double dj = static_cast<double>(NumberOf(ui_->Edit3->text(), "单价"));
  const double jf = static_cast<double>(NumberOf(ui_->Edit4->text(), "兑换需积分数"));
  // The row is found by name alone (Edit1), so every row with that name gets the new price and
  // points.
  core::Execute(core::dbhouse->qup, "update jf_spmcbd set  dj= :dj,jf= :jf  where spmc= :spmc ",
          {{"dj", dj}, {"jf", jf}, {"spmc", ui_->Edit1->text()}});
  platform::Dataset& list = core::dbhouse->qspcx;
  // The goods list is reopened only when it has already run a query, so an unopened list stays
  // closed.
  if (!list.lastStatement().isEmpty()) list.Reopen();
  platform::Messages::Show("修改成功！");
  done(6);
}

}  // namespace points
