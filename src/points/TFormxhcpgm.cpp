/*
 * Enters one member purchase as goods lines. Each confirmed line is inserted into the local
 * jf_xslsb table, which qsplsb lists. ReloadLines rereads that table and puts the summed quantity,
 * sales and cost into the status panels. A double-click loads a line back into the fields for
 * StoreLine. SaveDocument gathers the member, the options and every line and passes them to
 * SaveGoodsSale in a transaction on bdado. priceOfTheseGoods_ ties the purchase price field to the
 * goods fields, and computing_ keeps ComputeAmount from running inside itself.
 */
#include "points/TFormxhcpgm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include "core/helpers/TextWidths.h"
#include "core/DataModule.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/UnsavedEntry.h"
#include "points/MemberHistory.h"
#include "points/MemberSaves.h"
#include "points/MemberWidgets.h"
#include "points/StockMoves.h"
#include "points/TFormdckh.h"
#include "points/TFormdcspxx.h"
#include "ui_TFormxhcpgm.h"

namespace points {

namespace {

// A field's number, or false when the text is none (the amount computation then leaves the
// fields as they are).
bool numberIn(const QLineEdit* field, long double* value) { return platform::TextToFloat(field->text(), value); }

}  // namespace

TFormxhcpgm::TFormxhcpgm(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxhcpgm>()) {
  ui_->setupUi(this);
  core::BoundByColumns({{ui_->Edit1, "spbh"}, {ui_->Edit2, "spmc"}, {ui_->Edit3, "dw"}, {ui_->cbckmc, "ckmc"},
                        {ui_->Edit4, "sl"}, {ui_->Edit5, "dj"}, {ui_->Edit6, "je"}, {ui_->Edit18, "jhdj"},
                        {ui_->Edit19, "khxm"}, {ui_->Edit12, "drq"}, {ui_->Edit13, "drq"}});
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  // Totals: label and value panels; the cost total is kept but not shown.
  core::SetupStatusPanels(ui_->sb1, {"总记数量：", "", "总销售金额：", "", "总成本金额：", ""}, 90);
  // panels_ keeps the six labels: even indexes hold captions, 1, 3 and 5 hold the quantity, sales
  // and cost sums that ReloadLines writes and SaveDocument reads.
  for (int i = 0; i < 6; ++i) panels_[i] = core::StatusPanel(ui_->sb1, i);
  // The cost panels stay hidden but are still filled, because SaveDocument takes the cost total
  // from panel 5.
  panels_[4]->setVisible(false);
  panels_[5]->setVisible(false);
  ui_->sb1->setSizeGripEnabled(false);

  core::dbhouse->qgmcx.SetUpdateTarget("jf_xhgmb", "djhr");
  ui_->DBGrid1->setDataset(&core::dbhouse->qgmcx);
  ui_->DBGrid1->setColumns(PurchaseHistoryColumns(true));
  SizeMemberColumns(ui_->DBGrid1);
  ui_->DBGrid1->setRowColor(NegativeAmountInRed);
  ui_->DBGrid2->setDataset(&core::dbhouse->qsplsb);
  ui_->DBGrid2->setColumns(
      {{"spbh", "商品编号"}, {"spmc", "商品名称"}, {"dw", "单位"}, {"sl", "数量"}, {"dj", "单价"}, {"je", "金额"}, {"czy", "操作员"}});
  SizeMemberColumns(ui_->DBGrid2);
  core::dbhouse->qsplsb.SetUpdateTarget("jf_xslsb", "iid");
  for (platform::Grid* g : {ui_->DBGrid1, ui_->DBGrid2}) {
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  // A double-click puts the current line back into the entry fields.
  connect(ui_->DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { platform::Guarded([this] { LoadLine(); }); });

  // The introducer group is visible only while rbb5 is checked.
  connect(ui_->rbb5, &QRadioButton::toggled, ui_->gb1, &QWidget::setVisible);
  // Each change of quantity or price presses comje, so the amount follows them. ComputeAmount
  // writing Edit4 itself fires this again, which computing_ stops.
  connect(ui_->Edit4, &QLineEdit::textChanged, ui_->comje, &QPushButton::click);
  connect(ui_->Edit5, &QLineEdit::textChanged, ui_->comje, &QPushButton::click);
  core::OnEnter(ui_->Edit1, [this] { ui_->BitBtn3->click(); });
  // From the quantity Enter moves on through the price and the amount to "输入完一行确定".
  core::EnterMovesTo(ui_->Edit4, ui_->Edit5);
  core::EnterMovesTo(ui_->Edit5, ui_->Edit6);
  core::EnterMovesTo(ui_->Edit6, ui_->BitBtn4);
  // Goods typed by hand are not the goods whose purchase price was taken last.
  for (QLineEdit* goods : {ui_->Edit1, ui_->Edit2})
    connect(goods, &QLineEdit::textEdited, this, [this] { priceOfTheseGoods_ = false; });
  core::OnEnter(ui_->Edit19, [this] { ui_->BitBtn10->click(); });

  // Connects a button to a member handler, run inside platform::Guarded.
  auto guarded = [this](QPushButton* button, void (TFormxhcpgm::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { platform::Guarded([this, handler] { (this->*handler)(); }); });
  };
  guarded(ui_->spSkinButton4, &TFormxhcpgm::RunHistory);
  core::EnterRunsSearch(ui_->gbQuery, ui_->spSkinButton4);
  guarded(ui_->BitBtn3, &TFormxhcpgm::LookUpGoods);
  guarded(ui_->BitBtn10, &TFormxhcpgm::LookUpIntroducer);
  guarded(ui_->comje, &TFormxhcpgm::ComputeAmount);
  guarded(ui_->inicp, &TFormxhcpgm::ReloadLines);
  guarded(ui_->BitBtn4, &TFormxhcpgm::AddLine);
  guarded(ui_->BitBtn5, &TFormxhcpgm::StoreLine);
  guarded(ui_->BitBtn6, &TFormxhcpgm::DeleteLine);
  guarded(ui_->BitBtn8, &TFormxhcpgm::DeleteAllLines);
  guarded(ui_->BitBtn7, &TFormxhcpgm::SaveDocument);
  connect(ui_->spSkinButton7, &QPushButton::clicked, this, [this] { platform::Guarded([this] { core::ExportListToExcel(ui_->DBGrid1); }); });
  connect(ui_->spSkinButton6, &QPushButton::clicked, this, &QDialog::close);
  connect(ui_->BitBtn9, &QPushButton::clicked, this, &QDialog::close);
  // Besides the typed fields, stored lines in jf_xslsb also count as unsaved entry.
  unsaved_ = new platform::UnsavedEntry(this, {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5, ui_->Edit6, ui_->Edit19}, [] { return core::dbhouse->qsplsb.Active() && !core::dbhouse->qsplsb.IsEmpty(); });
}

TFormxhcpgm::~TFormxhcpgm() = default;

// Indexes outside 0..5 give an empty text instead of reading past panels_.
QString TFormxhcpgm::StatusPanelText(int panel) const { return panel >= 0 && panel < 6 ? panels_[panel]->text() : QString(); }

MemberFields TFormxhcpgm::Fields() const {
  return {ui_->Edit7, ui_->Edit8, ui_->Edit9, ui_->Edit10, ui_->Edit11, ui_->Edit14, ui_->Edit15, ui_->Edit16, ui_->Edit17};
}

void TFormxhcpgm::SetMember(const Member& m) { Fields().Fill(m); }

void TFormxhcpgm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Setup runs on the first show only, so a later show keeps what was entered.
  if (shown_) return;
  shown_ = true;
  core::PresetDateRange(ui_->Edit12, ui_->Edit13, 360);
  platform::Guarded([this] {
    core::FillOperatorBox(ui_->cbczy, "管理所有记录");
    core::FillWarehouseBox(ui_->cbckmc);
  });
  platform::Guarded([this] { RunHistory(); });
  // Lines left by a dialog closed without saving are discarded.
  platform::Guarded([this] {
    // Every row of jf_xslsb is deleted, not only those of this member, before the list is opened.
    core::Execute(core::dbhouse->qupbd, "delete from jf_xslsb ");
    OpenLines();
  });
  for (QLineEdit* f : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5, ui_->Edit6}) f->clear();
  ui_->Edit1->setFocus();
}

void TFormxhcpgm::closeEvent(QCloseEvent* event) {
  // Both shared datasets are closed, so the next window that uses them starts from a fresh query.
  core::dbhouse->qsplsb.Close();
  core::dbhouse->qgmcx.Close();
  QDialog::closeEvent(event);
}

bool TFormxhcpgm::HasLines() const {
  const platform::Dataset& q = core::dbhouse->qsplsb;
  // The dataset is a shared member of dbhouse, and IsEmpty is not const, hence the cast.
  return q.Active() && !const_cast<platform::Dataset&>(q).IsEmpty();
}

void TFormxhcpgm::RunHistory() {
  RunPurchaseHistory(ui_->Edit16->text(), ui_->Edit12->text(), ui_->Edit13->text(), ui_->cbczy->currentText());
}

void TFormxhcpgm::LookUpGoods() {
  // When the search finds nothing, all fields stay as they are. Otherwise the chosen goods row is
  // current in qdcspxx.
  if (!FindGoods(this, ui_->Edit1->text())) return;
  platform::Dataset& q = core::dbhouse->qdcspxx;
  ui_->Edit1->setText(q.FieldByName("spbh").AsString());
  ui_->Edit2->setText(q.FieldByName("spmc").AsString());
  ui_->Edit3->setText(q.FieldByName("dw").AsString());
  // Setting the price fires ComputeAmount with whatever quantity Edit4 already holds.
  ui_->Edit5->setText(q.FieldByName("dj").AsString());
  ui_->Edit18->setText(q.FieldByName("jhdj").AsString());
  priceOfTheseGoods_ = true;
  ui_->Edit4->setFocus();
  // The quantity is selected so the first key typed replaces it.
  ui_->Edit4->selectAll();
}

void TFormxhcpgm::LookUpIntroducer() {
  if (FindCustomer(this, ui_->Edit19->text())) {
    platform::Dataset& q = core::dbhouse->qdckh;
    ui_->Edit19->setText(q.FieldByName("khxm").AsString());
    ui_->Edit20->setText(q.FieldByName("khkh").AsString());
    ui_->edjh->setText(q.FieldByName("djh").AsString());
  }
  // The customer dataset is closed whether or not a customer was chosen.
  core::dbhouse->qdckh.Close();
}

void TFormxhcpgm::ComputeAmount() {
  // Without a goods name nothing is computed. A call made while one is running returns at once.
  if (computing_ || ui_->Edit2->text().isEmpty()) return;
  computing_ = true;
  // An emptied number field shows 0 at once.
  for (QLineEdit* f : {ui_->Edit4, ui_->Edit5, ui_->Edit6, ui_->Edit18})
    if (f->text().isEmpty()) f->setText("0");
  long double quantity = 0, price = 0;
  // Example: quantity 3 and price 2.5 give 7.5. With rbb3 checked, the 3 becomes -3 and the amount
  // -7.5. A field that does not convert leaves the amount untouched.
  if (numberIn(ui_->Edit4, &quantity) && numberIn(ui_->Edit5, &price)) {
    // A correction takes negative quantities: a positive one is turned round at once.
    if (ui_->rbb3->isChecked() && quantity > 0) {
      quantity = -quantity;
      ui_->Edit4->setText(platform::FloatToText(quantity));
    }
    ui_->Edit6->setText(platform::FloatToText(quantity * price));
  }
  computing_ = false;
}

void TFormxhcpgm::OpenLines() {
  platform::Dataset& lines = core::dbhouse->qsplsb;
  core::OpenWith(lines, "select * from jf_xslsb order by iid ");
}

void TFormxhcpgm::ReloadLines() {
  for (QLineEdit* f : {ui_->Edit1, ui_->Edit2, ui_->Edit3, ui_->Edit4, ui_->Edit5, ui_->Edit6}) f->clear();
  ui_->Edit1->setFocus();
  // The totals are what a save stores with the lines: lines that cannot be read have none.
  const core::QueryShown shown(core::dbhouse->qsplsb, this);
  OpenLines();
  platform::Dataset& sum = core::dbhouse->qsumbd;
  // The three sums land in expr1001, expr1002 and expr1003, then go to panels 1, 3 and 5.
  core::OpenWith(sum, "select sum(sl) as expr1001,sum(je) as expr1002,sum(cbje) as expr1003 from jf_xslsb ");
  panels_[1]->setText(platform::SumText(sum.FieldByName("expr1001").Value()));
  panels_[3]->setText(platform::SumText(sum.FieldByName("expr1002").Value()));
  panels_[5]->setText(platform::SumText(sum.FieldByName("expr1003").Value()));
  // The sum dataset is only needed for these three values.
  sum.Close();
}

// Checks run in order, and the first failure shows its message and returns false. Each caller
// passes its own wording for a positive quantity during a correction.
bool TFormxhcpgm::EnteredLine(const QString& positiveInCorrection, EnteredValues* line) {
  if (ui_->Edit2->text().isEmpty()) {
    platform::Messages::Show("商品名称不能为空！");
    return false;
  }
  if (ui_->Edit4->text().isEmpty()) {
    platform::Messages::Show("数量不能为空！");
    return false;
  }
  line->sl = NumberOf(ui_->Edit4->text(), "数量");
  if (ui_->rbb3->isChecked() && line->sl > 0) {
    platform::Messages::Show(positiveInCorrection);
    return false;
  }
  line->dj = NumberOf(ui_->Edit5->text(), "单价");
  line->je = NumberOf(ui_->Edit6->text(), "金额");
  if (!priceOfTheseGoods_) {
    // Goods typed by hand: the purchase price of their own goods row in the chosen warehouse
    // (0 without one), never that of the goods found before.
    ui_->Edit18->setText(platform::FloatToText(
        PurchasePrice(core::dbhouse->qjhdj, ui_->Edit1->text(), ui_->Edit2->text(), ui_->cbckmc->currentText())));
    priceOfTheseGoods_ = true;
  }
  line->jhdj = NumberOf(ui_->Edit18->text(), "进货单价");
  return true;
}

void TFormxhcpgm::BindLine(platform::Dataset& q, const EnteredValues& line) const {
  q.SetParam("spbh", ui_->Edit1->text());
  q.SetParam("spmc", ui_->Edit2->text());
  q.SetParam("dw", ui_->Edit3->text());
  q.SetParam("sl", static_cast<double>(line.sl));
  q.SetParam("dj", static_cast<double>(line.dj));
  q.SetParam("je", static_cast<double>(line.je));
  q.SetParam("jhdj", static_cast<double>(line.jhdj));
  // Cost at the purchase price, profit what the sale brings above it.
  q.SetParam("ylje", static_cast<double>(line.je - line.jhdj * line.sl));
  q.SetParam("cbje", static_cast<double>(line.jhdj * line.sl));
}

void TFormxhcpgm::AddLine() {
  EnteredValues line;
  if (!EnteredLine("冲正消费时，数量输入负数不能大于零！", &line)) return;
  platform::Dataset& q = core::dbhouse->qinsbd;
  // qinsbd is shared, so it is closed and its text cleared before this statement is built.
  q.Close();
  q.ClearSQL();
  q.AddSQL("insert into jf_xslsb(spbh,spmc,dw,sl,dj,je,drq,jhdj,ylje,cbje)");
  q.AddSQL(" values(:spbh,:spmc,:dw,:sl,:dj,:je,:drq,:jhdj,:ylje,:cbje) ");
  BindLine(q, line);
  // Only an insert sets the date. StoreLine's update leaves drq as it was.
  q.SetParam("drq", platform::Today());
  q.ExecSQL();
  // ReloadLines empties the entry fields, rereads the lines and recomputes the totals.
  ReloadLines();
}

void TFormxhcpgm::LoadLine() {
  if (!HasLines()) return;
  platform::Dataset& lines = core::dbhouse->qsplsb;
  // The stored amount is taken first. Setting quantity and price below makes ComputeAmount
  // overwrite Edit6.
  const QString amount = lines.FieldByName("je").AsString();
  ui_->Edit1->setText(lines.FieldByName("spbh").AsString());
  ui_->Edit2->setText(lines.FieldByName("spmc").AsString());
  ui_->Edit3->setText(lines.FieldByName("dw").AsString());
  // The line's own purchase price (from its goods row), not that of the goods found last.
  ui_->Edit18->setText(lines.FieldByName("jhdj").AsString());
  // These setText calls do not fire textEdited, so the flag stays set for the loaded goods.
  priceOfTheseGoods_ = true;
  ui_->Edit4->setText(lines.FieldByName("sl").AsString());
  ui_->Edit5->setText(lines.FieldByName("dj").AsString());
  // The quantity and price recomputed the amount; the line's own amount is put back.
  ui_->Edit6->setText(amount);
}

void TFormxhcpgm::StoreLine() {
  if (!HasLines()) return;
  EnteredValues line;
  if (!EnteredLine("冲正消费数据不能大于零！", &line)) return;
  platform::Dataset& q = core::dbhouse->qinsbd;
  q.Close();
  q.ClearSQL();
  q.AddSQL("update jf_xslsb set spbh= :spbh,spmc= :spmc,dw= :dw,sl= :sl,dj= :dj,je= :je,jhdj= :jhdj,ylje= :ylje,"
           "cbje= :cbje where iid= :iid ");
  BindLine(q, line);
  // The update goes to whichever line is current in qsplsb.
  q.SetParam("iid", core::dbhouse->qsplsb.FieldByName("iid").AsInteger());
  q.ExecSQL();
  platform::Messages::Show("修改成功！");
  ReloadLines();
}

void TFormxhcpgm::DeleteLine() {
  if (!HasLines()) return;
  // A declined question leaves the line in place.
  if (!platform::Messages::Ask("您确定要删除列表框中选择的这条记录吗？")) return;
  core::Execute(core::dbhouse->qupbd, "delete from jf_xslsb where iid= :iid ",
          {{"iid", core::dbhouse->qsplsb.FieldByName("iid").AsInteger()}});
  ReloadLines();
}

void TFormxhcpgm::DeleteAllLines() {
  if (!HasLines()) return;
  if (!platform::Messages::Ask("您确定要删除整张单据吗？")) return;
  // Empties the whole local table, that is, the whole document.
  core::Execute(core::dbhouse->qupbd, "delete from jf_xslsb ");
  ReloadLines();
}

void TFormxhcpgm::SaveDocument() {
  if (!HasLines()) return;
  GoodsSaleEntry e;
  e.member = Fields().Read();
  e.correction = ui_->rbb3->isChecked();
  e.introduced = ui_->rbb5->isChecked();
  e.introducer = {ui_->Edit19->text(), ui_->Edit20->text(), ui_->edjh->text()};
  e.warehouse = ui_->cbckmc->currentText();
  // The totals are the panel texts as ReloadLines last set them. Each line-changing action here
  // ends with ReloadLines, so they match the table.
  e.salesTotal = panels_[3]->text();
  e.costTotal = panels_[5]->text();
  platform::Dataset& lines = core::dbhouse->qsplsb;
  // Walks every line from first to end, which leaves qsplsb's cursor past the last row.
  for (lines.First(); !lines.Eof(); lines.Next())
    e.lines.append({lines.FieldByName("spbh").AsString(), lines.FieldByName("spmc").AsString(),
                    lines.FieldByName("dw").AsString(), lines.FieldByName("sl").AsFloat(),
                    lines.FieldByName("dj").AsFloat(), lines.FieldByName("je").AsFloat()});
  // The lines leave this workstation's table together with the save: emptied inside its
  // transaction, and kept when the save does not go through.
  platform::Transaction local(core::dbhouse->bdado);
  const SaveResult r = SaveGoodsSale(e, [] { core::Execute(core::dbhouse->qupbd, "delete from jf_xslsb "); });
  if (!r.saved) {
    // A refused save rolls back the local table too, so the lines stay for another try.
    local.rollback();
    platform::Messages::Show(r.message);
    return;
  }
  local.commit();
  core::dbhouse->qgmcx.Reopen();
  core::dbhouse->qjhdj.Close();
  // After the save, ReloadLines shows the emptied table and zeroed totals.
  ReloadLines();
  // Clears the unsaved state, so the UnsavedEntry prompt no longer comes up.
  unsaved_->MarkSaved();
}

}  // namespace points
