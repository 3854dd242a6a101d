/*
 * Records a transfer of goods from one warehouse to another. The first show fills both warehouse
 * boxes from jf_ckb and resets the fields. SearchGoods looks the goods up with FindGoods, limited
 * to the source warehouse, and copies code, name and unit from dbhouse->qdcspxx. Save checks the
 * entry, builds a Transfer and passes it to SaveTransfer. On success it reopens the transfer list
 * if that list has been queried, then clears the entry. On a Refusal it shows the message and
 * keeps everything typed.
 */
#include "points/TFormxzdb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Lists.h"
#include "core/helpers/TBrDateForm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DropDown.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/UnsavedEntry.h"
#include "points/StockMoves.h"
#include "points/TFormdcspxx.h"
#include "ui_TFormxzdb.h"

using core::dbhouse;
using platform::Messages;

namespace points {

TFormxzdb::TFormxzdb(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxzdb>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->cbckmc1, "ckmc"}, {ui_->cbckmc2, "ckmc"}, {ui_->Edit1, "spbh"}, {ui_->Edit2, "spmc"},
                        {ui_->Edit3, "dw"}, {ui_->Edit4, "sl"}, {ui_->Edit5, "drq"}});
  // CustomizeWindowHint with only WindowTitleHint keeps the title bar but drops the close,
  // minimise and maximise buttons, so the dialog is closed through its own buttons or Esc.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  core::installKeyFilter(ui_->Edit4, core::FilterDecimalKey);
  connect(ui_->BitBtn3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { SearchGoods(); }); });
  connect(ui_->BitBtn5, &QPushButton::clicked, this,
          [this] { platform::Guarded([this] { core::PickDate(this, ui_->Edit5, nullptr); }); });
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  // The button and reject() both end with done(7), so Esc and "取消" close the dialog with the same
  // result.
  connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
  // Enter in the goods code searches (the search puts the focus on the quantity); from the
  // quantity it moves on through the receiving warehouse and the date to "保存".
  core::OnEnter(ui_->Edit1, [this] { ui_->BitBtn3->click(); });
  core::EnterMovesTo(ui_->Edit4, ui_->cbckmc2);
  core::EnterMovesTo(ui_->cbckmc2, ui_->Edit5);
  core::EnterMovesTo(ui_->Edit5, ui_->BitBtn1);
  unsaved_ = new platform::UnsavedEntry(this, platform::UnsavedEntry::FieldsOf(this));
}

TFormxzdb::~TFormxzdb() = default;

void TFormxzdb::reject() { done(7); }

void TFormxzdb::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later shows keep what is typed and the boxes' contents; only the first show fills and resets.
  if (shownOnce_) return;
  shownOnce_ = true;
  // Both boxes offer every warehouse to every operator, with nothing chosen.
  platform::Guarded([this] {
    // One query serves both boxes, so source and destination offer the same warehouses.
    const QStringList warehouses = core::QueryTexts(dbhouse->qcx, "select ckmc from jf_ckb order by ckmc ");
    for (QComboBox* box : {ui_->cbckmc1, ui_->cbckmc2}) {
      box->clear();
      box->addItems(warehouses);
    }
  });
  // Runs after the boxes are filled, so both start with no warehouse chosen instead of the first
  // item.
  ClearFields();
}

void TFormxzdb::ClearFields() {
  for (QComboBox* box : {ui_->cbckmc1, ui_->cbckmc2}) platform::SetBoxText(box, QString());
  for (QLineEdit* e : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4}) e->clear();
  // The date is reset to today, not left empty, so a save right after a reset passes the date
  // check.
  ui_->Edit5->setText(platform::DateToText(platform::Today()));
}

void TFormxzdb::SearchGoods() {
  platform::Dataset& goods = dbhouse->qdcspxx;
  // Only goods stocked in the source warehouse are found: none while no source is chosen.
  const QString from = ui_->cbckmc1->currentText();
  if (from.isEmpty()) {
    Messages::Show("没有查询到您需要的记录！");
    return;
  }
  // A false result leaves the fields as they were; on true the fields are read from the current
  // row of dbhouse->qdcspxx.
  if (!FindGoods(this, ui_->Edit1->text(), from)) return;
  ui_->Edit1->setText(goods.FieldByName("spbh").AsString());
  ui_->Edit2->setText(goods.FieldByName("spmc").AsString());
  ui_->Edit3->setText(goods.FieldByName("dw").AsString());
  // Closed once the three texts are copied; nothing later reads this dataset.
  goods.Close();
  ui_->Edit4->setFocus();
}

void TFormxzdb::Save() {
  const QString from = ui_->cbckmc1->currentText();
  const QString to = ui_->cbckmc2->currentText();
  // Checked in this order and only the first failure is shown. For example, with both the source
  // and the date empty, only "调出仓库名称不能为空！" appears.
  const std::pair<bool, const char*> required[] = {{from.isEmpty(), "调出仓库名称不能为空！"},
                                                   {ui_->Edit2->text().isEmpty(), "商品名称不能为空！"},
                                                   {ui_->Edit4->text().isEmpty(), "调拨数量不能为空！"},
                                                   {to.isEmpty(), "调入仓库名称不能为空！"},
                                                   {ui_->Edit5->text().isEmpty(), "日期不能为空！"}};
  for (const auto& [missing, message] : required) {
    if (missing) {
      Messages::Show(message);
      return;
    }
  }
  // Compared only after both are known to be non-empty, as exact box texts.
  if (from == to) {
    Messages::Show("调入，调出仓库名称不能相同！");
    return;
  }
  Transfer t;
  t.quantity = core::FloatOfField(ui_->Edit4);
  t.date = core::DateOfField(ui_->Edit5);
  t.from = from;
  t.to = to;
  t.spbh = ui_->Edit1->text();
  t.spmc = ui_->Edit2->text();
  t.dw = ui_->Edit3->text();
  // The transfer records the operator who is logged in, not one chosen in the dialog.
  t.operatorName = core::CurrentOperatorName;
  try {
    // A Refusal returns before any list refresh, clearing or MarkSaved, so the clerk can correct
    // the entry.
    SaveTransfer(DataModuleScratch(), t);
  } catch (const Refusal& r) {
    Messages::Show(r.message());
    return;
  }
  platform::Dataset& list = dbhouse->qdb;
  // An empty last statement means the transfer list has never been queried, so there is nothing to
  // reopen.
  if (!list.lastStatement().isEmpty()) list.Reopen();
  Messages::Show("调拨成功！");
  ClearFields();
  // Called after ClearFields, so the empty form counts as saved and Esc closes without asking.
  unsaved_->MarkSaved();
}

}  // namespace points
