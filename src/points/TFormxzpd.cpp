/*
 * Records a stock count for one warehouse. SearchGoods queries jf_kcb through dbhouse->qdckc for
 * the chosen warehouse. A single hit is taken directly; several open the TFormdckcxx picker.
 * TakeStockRow copies code, name, unit and current stock from the current row into the fields.
 * Save needs a name and a counted quantity and builds a StockCount dated today for SaveStockCount.
 * On success it reopens the count list if that list has been queried, then clears the entry.
 */
#include "points/TFormxzpd.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/Statements.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Sql.h"
#include "platform/UnsavedEntry.h"
#include "points/StockMoves.h"
#include "points/TFormdckcxx.h"
#include "ui_TFormxzpd.h"

using core::dbhouse;
using platform::Messages;

namespace points {

TFormxzpd::TFormxzpd(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxzpd>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->cbckmc, "ckmc"}, {ui_->Edit1, "spmc"}, {ui_->Edit6, "pdsl"}, {ui_->Edit7, "bz"}});
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  core::installKeyFilter(ui_->Edit6, core::FilterDecimalKey);
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { SearchGoods(); }); });
  connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  connect(ui_->BitBtn3, &QPushButton::clicked, this, [this] { done(7); });
  // Enter in the goods name searches (the search puts the focus on the counted quantity); in
  // the counted quantity and the remark it moves on, to the remark and to "保存".
  core::OnEnter(ui_->Edit1, [this] { ui_->BitBtn1->click(); });
  core::EnterMovesTo(ui_->Edit6, ui_->Edit7);
  core::EnterMovesTo(ui_->Edit7, ui_->BitBtn2);
  unsaved_ = new platform::UnsavedEntry(this, platform::UnsavedEntry::FieldsOf(this));
}

TFormxzpd::~TFormxzpd() = default;

// Esc ends the dialog the same way as the "取消" button.
void TFormxzpd::reject() { done(7); }

void TFormxzpd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  // Only on the first show; later shows keep the chosen warehouse and the typed fields.
  platform::Guarded([this] { core::FillWarehouseBox(ui_->cbckmc); });
  ClearFields();
}

void TFormxzpd::ClearFields() {
  // The code, unit and stock fields are cleared as well, so a save can never reuse the previous
  // goods' code or stock.
  for (QLineEdit* e : {ui_->Edit1, ui_->Edit4, ui_->Edit2, ui_->Edit5, ui_->Edit6, ui_->Edit7}) e->clear();
  ui_->Edit1->setFocus();
}

void TFormxzpd::TakeStockRow() {
  // Reads whichever row of qdckc is current: the only row, or the row left current after the
  // picker.
  const platform::Dataset& qdckc = dbhouse->qdckc;
  ui_->Edit4->setText(qdckc.FieldByName("spbh").AsString());
  ui_->Edit1->setText(qdckc.FieldByName("spmc").AsString());
  ui_->Edit2->setText(qdckc.FieldByName("dw").AsString());
  ui_->Edit5->setText(qdckc.FieldByName("kcsl").AsString());
  ui_->Edit6->setFocus();
}

void TFormxzpd::SearchGoods() {
  platform::Dataset& qdckc = dbhouse->qdckc;
  const QString text = ui_->Edit1->text();
  const QString warehouse = ui_->cbckmc->currentText();
  qdckc.Close();
  qdckc.ClearSQL();
  // Each condition served by an index on PostgreSQL.
  qdckc.AddSQL("select * from jf_kcb where " +
               platform::LikeAny(qdckc.connection().engine(), {{"spbh", "spbh"}, {"spmc", "spmc"}}) +
               " and ckmc= :ckmc  order by spmc,iid ");
  // The code must start with the text, while the name only has to contain it. For example, "茶"
  // finds code "茶01" and name "红茶".
  qdckc.SetParam("spbh", text + "%");
  qdckc.SetParam("spmc", "%" + text + "%");
  qdckc.SetParam("ckmc", warehouse);
  core::OpenListed(qdckc);
  // Eof straight after opening means no stock row matched.
  if (qdckc.Eof()) {
    qdckc.Close();
    Messages::Show("没有查询到您需要的记录！");
    return;
  }
  if (qdckc.RecordCount() == 1) {
    TakeStockRow();
  } else {
    TFormdckcxx picker(this);
    // The picker is given the same warehouse the search used.
    picker.SetWarehouse(warehouse);
    if (platform::Modal::Exec(&picker) == 6) TakeStockRow();
  }
  // A result left open would hold a read lock on an SQLite file other workstations write to.
  qdckc.Close();
}

void TFormxzpd::Save() {
  if (ui_->Edit1->text().isEmpty()) {
    Messages::Show("名称不能为空！");
    return;
  }
  if (ui_->Edit6->text().isEmpty()) {
    Messages::Show("盘点库存数量不能为空！");
    return;
  }
  // Both quantities must be numbers before anything is written; the stock field is empty
  // until the goods were looked up.
  core::FloatOfField(ui_->Edit5);
  StockCount count;
  count.counted = core::FloatOfField(ui_->Edit6);
  count.spmc = ui_->Edit1->text();
  count.spbh = ui_->Edit4->text();
  count.dw = ui_->Edit2->text();
  count.bz = ui_->Edit7->text();
  count.ckmc = ui_->cbckmc->currentText();
  // The count is always dated today; the dialog has no date field.
  count.date = platform::Today();
  try {
    SaveStockCount(DataModuleScratch(), count);
  } catch (const Refusal& r) {
    Messages::Show(r.message());
    return;
  }
  platform::Dataset& list = dbhouse->qpdcx;
  // The count list is reopened only if it has already been queried.
  if (!list.lastStatement().isEmpty()) list.Reopen();
  Messages::Show("新增成功！");
  ClearFields();
  // The cleared form counts as saved, so Esc closes without asking.
  unsaved_->MarkSaved();
}

}  // namespace points
