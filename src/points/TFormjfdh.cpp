/*
 * A dialog that enters and lists one member's points movements. The opener calls SetMember before
 * showing. On the first show the dialog presets a 360-day range and clicks ini to load that
 * member's history into the shared qjfcx dataset, which closeEvent closes again. The three type
 * buttons reset the entry through TypeChosen, and edits to the per-unit or quantity field
 * recompute the points through ComputePoints. Save hands the entry to SaveMovement and then
 * refreshes the balance and the history. PreviewEntry and ReprintRow both fill the receipt buffer
 * before showing a receipt.
 */
#include "points/TFormjfdh.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <cmath>

#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/UnsavedEntry.h"
#include "points/MemberHistory.h"
#include "points/MemberReports.h"
#include "points/MemberWidgets.h"
#include "points/TFormdcsp.h"
#include "ui_TFormjfdh.h"

namespace points {

TFormjfdh::TFormjfdh(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormjfdh>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // Without this, Enter in a line edit would click whichever push button the dialog makes default.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  // Edits made through the grid go back to jf_dhmxb by iid. The dataset is shared through
  // core::dbhouse, not owned by this dialog.
  platform::Dataset& history = core::dbhouse->qjfcx;
  history.SetUpdateTarget("jf_dhmxb", "iid");
  ui_->DBGrid1->setDataset(&history);
  ui_->DBGrid1->setColumns({{"rq", "日期"},
                            {"sj", "时间"},
                            {"czlx", "操作类型"},
                            {"yjfs", "原积分数"},
                            {"jfs", "积分数"},
                            {"xjfs", "现积分数"},
                            {"spmc", "兑换商品名"},
                            {"dgjf", "兑换单个需积分"},
                            {"dhsl", "兑换数量"},
                            {"bzsm", "备注"},
                            {"ygxm", "服务员工"},
                            {"czy", "操作员"},
                            {"djhr", "流水号"}});
  SizeMemberColumns(ui_->DBGrid1);
  ui_->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui_->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A double-click on a history row reprints it through ReprintRow.
  connect(ui_->DBGrid1, &QAbstractItemView::doubleClicked, ui_->prv, &QPushButton::click);

  // toggled fires both for the button that goes off and for the one that comes on. The on filter
  // makes TypeChosen run once per change.
  for (QRadioButton* type : {ui_->rbb1, ui_->rbb2, ui_->rbb3})
    connect(type, &QRadioButton::toggled, this, [this](bool on) {
      if (on) TypeChosen();
    });
  connect(ui_->Edit15, &QLineEdit::textChanged, this, [this] { platform::Guarded([this] { ComputePoints(); }); });
  connect(ui_->Edit16, &QLineEdit::textChanged, this, [this] { platform::Guarded([this] { ComputePoints(); }); });
  // Goods typed over after a lookup are no longer the goods looked up.
  connect(ui_->Edit14, &QLineEdit::textEdited, this, [this] { goodsLookedUp_ = false; });
  // Enter in the goods field runs the goods lookup.
  core::OnEnter(ui_->Edit14, [this] { ui_->BitBtn3->click(); });

  connect(ui_->BitBtn3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { LookUpGoods(); }); });
  connect(ui_->spSkinButton1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  connect(ui_->prvr, &QPushButton::clicked, this, [this] { platform::Guarded([this] { PreviewEntry(); }); });
  connect(ui_->sp2, &QPushButton::clicked, ui_->prvr, &QPushButton::click);
  connect(ui_->prv, &QPushButton::clicked, this, [this] { platform::Guarded([this] { ReprintRow(); }); });
  connect(ui_->spSkinButton3, &QPushButton::clicked, this, [this] {
    if (ui_->rbb3->isChecked()) return;  // a reversal has no receipt
    platform::Guarded([this] { DesignReceipt(ui_->rbb2->isChecked(), this); });
  });
  connect(ui_->ini, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunHistory(); }); });
  // The visible search button and Enter in the query group all end up in RunHistory through ini.
  connect(ui_->spSkinButton4, &QPushButton::clicked, ui_->ini, &QPushButton::click);
  core::EnterRunsSearch(ui_->gbQuery, ui_->spSkinButton4);
  connect(ui_->spSkinButton7, &QPushButton::clicked, this, [this] { platform::Guarded([this] { core::ExportListToExcel(ui_->DBGrid1); }); });
  connect(ui_->spSkinButton6, &QPushButton::clicked, this, &QDialog::close);

  core::AttachDateRange(this, ui_->Edit12, ui_->BitBtn1, ui_->Edit13, ui_->BitBtn2);

  // The hidden "print on save" box keeps its setting; nothing else reads it.
  connect(ui_->cb1, &QCheckBox::toggled, this, [](bool on) {
    // With no settings object the box still toggles, but nothing is stored.
    if (!core::GlobalSettings) return;
    core::GlobalSettings->strqy_dy = on ? "Y" : "N";
    core::GlobalSettings->SaveSettings();
  });
  // These are the typed entry fields: points, goods, quantity and remark.
  unsaved_ = new platform::UnsavedEntry(this, {ui_->Edit1, ui_->Edit14, ui_->Edit16, ui_->Edit2});
}

TFormjfdh::~TFormjfdh() = default;

// Built fresh on each call from the ten member widgets. Fill and Read both use this same order.
MemberFields TFormjfdh::Fields() const {
  return {ui_->Edit6, ui_->Edit7, ui_->Edit8, ui_->Edit9, ui_->Edit10, ui_->Edit11, ui_->Edit4, ui_->Edit5, ui_->Edit17,
          ui_->Edit3};
}

void TFormjfdh::SetMember(const Member& m) { Fields().Fill(m); }

void TFormjfdh::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later shows, for example after a modal child closes, keep the entry and the dates as they are.
  if (shown_) return;
  shown_ = true;
  core::PresetDateRange(ui_->Edit12, ui_->Edit13, 360);
  // Points start as "-" with the cursor after it, so typed digits make the negative amount an
  // exchange takes.
  ui_->Edit1->setText("-");
  ui_->Edit2->clear();
  // setChecked fires the toggled handler only on a change, and then it writes back the value just
  // read.
  ui_->cb1->setChecked(core::GlobalSettings && core::GlobalSettings->strqy_dy == "Y");
  platform::Guarded([this] { core::FillOperatorBox(ui_->cbczy, "管理所有记录"); });
  // Edit5 was filled by SetMember, so this loads the history of that member.
  ui_->ini->click();
  ui_->Edit1->setFocus();
  ui_->Edit1->setCursorPosition(1);
}

void TFormjfdh::closeEvent(QCloseEvent* event) {
  // Releases the shared history dataset when the dialog goes.
  core::dbhouse->qjfcx.Close();
  QDialog::closeEvent(event);
}

MovementKind TFormjfdh::Kind() const {
  // If neither gift nor reversal is checked, the kind is taken as exchange.
  if (ui_->rbb2->isChecked()) return MovementKind::Gift;
  if (ui_->rbb3->isChecked()) return MovementKind::Reversal;
  return MovementKind::Exchange;
}

void TFormjfdh::SelectKind(MovementKind kind) {
  // Checking the button that is already checked emits no toggled, so in that case the entry is not
  // reset.
  QRadioButton* button = kind == MovementKind::Gift ? ui_->rbb2 : kind == MovementKind::Reversal ? ui_->rbb3 : ui_->rbb1;
  button->setChecked(true);  // a change of type resets the entry
}

void TFormjfdh::TypeChosen() {
  const MovementKind kind = Kind();
  // The goods, per-unit and quantity fields show for exchanges and reversals and are hidden for
  // gifts.
  const bool goods = kind != MovementKind::Gift;
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->Label14, ui_->Edit14, ui_->BitBtn3, ui_->Label15, ui_->Edit15,
                                                    ui_->Label16, ui_->Edit16})
    w->setVisible(goods);
  // sp2 forwards to the preview, and reversals have no receipt.
  ui_->sp2->setVisible(kind != MovementKind::Reversal);
  // An exchange takes points, so it starts with "-". Gifts and reversals add points and start
  // empty.
  if (kind == MovementKind::Exchange) ui_->Edit1->setText("-");
  else ui_->Edit1->clear();
  ui_->Edit2->clear();
  ui_->Edit1->setFocus();
  ui_->Edit1->setCursorPosition(ui_->Edit1->text().size());
}

void TFormjfdh::ComputePoints() {
  // ZeroFillEmptyFields sets this so that the zeros it writes cannot overwrite the points already
  // entered.
  if (zeroFilling_) return;
  const MovementKind kind = Kind();
  if (kind == MovementKind::Gift) return;
  // Until both fields hold text, the points field is left as typed.
  if (ui_->Edit15->text().isEmpty() || ui_->Edit16->text().isEmpty()) return;
  const long double perUnit = NumberOf(ui_->Edit15->text(), "兑换一个需积分");
  const long double quantity = NumberOf(ui_->Edit16->text(), "兑换数量");
  const QString product = platform::FloatToText(static_cast<double>(perUnit * quantity));
  // Worked example: 50 per unit × 3 gives 150, shown as "-150" for an exchange and "150" for a
  // reversal.
  ui_->Edit1->setText(kind == MovementKind::Exchange ? "-" + product : product);
}

void TFormjfdh::ZeroFillEmptyFields() {
  zeroFilling_ = true;
  // Edit3 is the balance field, also filled with 0 when empty.
  for (QLineEdit* field : {ui_->Edit3, ui_->Edit15, ui_->Edit16})
    if (field->text().isEmpty()) field->setText("0");
  zeroFilling_ = false;
}

void TFormjfdh::ClearEntry() {
  // Points go back to "-" whatever the kind. The lookup flag is dropped with the goods.
  ui_->Edit1->setText("-");
  for (QLineEdit* field : {ui_->Edit14, ui_->Edit15, ui_->Edit16, ui_->Edit2}) field->clear();
  goodsLookedUp_ = false;
}

void TFormjfdh::LookUpGoods() {
  // If nothing is chosen, the fields and the flag stay as they were.
  if (!FindExchangeGoods(this, ui_->Edit14->text())) return;
  platform::Dataset& q = core::dbhouse->qdcsp;
  // setText emits no textEdited, so filling the goods field here does not clear the flag set
  // below.
  ui_->Edit14->setText(q.FieldByName("spmc").AsString());
  ui_->Edit15->setText(q.FieldByName("jf").AsString());
  goodsLookedUp_ = true;
  // Setting the quantity last triggers ComputePoints, so the points become the per-unit value × 1.
  ui_->Edit16->setText("1");
}

void TFormjfdh::RunHistory() {
  RunPointsHistory(ui_->Edit5->text(), ui_->Edit12->text(), ui_->Edit13->text(), ui_->cbczy->currentText());
}

void TFormjfdh::Save() {
  // A bare "-" means no amount was typed.
  if (ui_->Edit1->text() == "-") {
    platform::Messages::Show("请输入积分数");
    return;
  }
  ZeroFillEmptyFields();
  MovementEntry e;
  e.member = Fields().Read();
  e.kind = Kind();
  e.goods = ui_->Edit14->text();
  e.pointsPerUnit = ui_->Edit15->text();
  e.quantity = ui_->Edit16->text();
  e.points = ui_->Edit1->text();
  e.remark = ui_->Edit2->text();
  e.goodsLookedUp = goodsLookedUp_;
  // SaveMovement decides and writes. On refusal its message is shown and the entry stays for
  // correction.
  const SaveResult r = SaveMovement(e);
  if (!r.saved) {
    platform::Messages::Show(r.message);
    return;
  }
  // The balance comes from the save result. Reopening the history shows the new row, and MarkSaved
  // stops Esc from asking about the saved entry.
  ui_->Edit3->setText(platform::FloatToText(r.balance));
  core::dbhouse->qjfcx.Reopen();
  ClearEntry();
  unsaved_->MarkSaved();
}

void TFormjfdh::PreviewEntry() {
  const MovementKind kind = Kind();
  if (kind == MovementKind::Reversal) return;
  if (ui_->Edit1->text() == "-") {
    platform::Messages::Show("请输入积分数");
    return;
  }
  ZeroFillEmptyFields();
  // The preview reads the stored balance before the movement is saved.
  const long double points = NumberOf(ui_->Edit1->text(), "积分数");
  platform::Dataset& qcx = core::dbhouse->qcx;
  qcx.Close();
  qcx.ClearSQL();
  qcx.AddSQL("select zjfs from jf_khzlb where djh= :djh ");
  qcx.SetParam("djh", ui_->Edit5->text());
  qcx.Open();
  // A member with no jf_khzlb row previews from a balance of 0.
  const long double stored = qcx.Eof() ? 0 : qcx.FieldByName("zjfs").AsFloat();
  qcx.Close();
  ReceiptValues v;
  v.khkh = ui_->Edit4->text();
  v.khxm = ui_->Edit6->text();
  v.dhjf = platform::FloatToText(static_cast<double>(std::fabs(points)));
  v.yjf = platform::FloatToText(static_cast<double>(stored));
  // Worked example: a stored 500 with an entry of -150 prints 150 exchanged, 500 before and 350
  // after.
  v.xjf = platform::FloatToText(static_cast<double>(stored + points));
  v.spmc = ui_->Edit14->text();
  v.sl = ui_->Edit16->text();
  v.dgjf = ui_->Edit15->text();
  FillReceiptBuffer(v);
  // The entry stays as it was, so that the movement can be saved after its preview.
  ShowReceipt(kind == MovementKind::Gift, this);
}

void TFormjfdh::ReprintRow() {
  platform::Dataset& q = core::dbhouse->qjfcx;
  // With no open history, or an empty one, a double-click does nothing.
  if (!q.Active() || q.IsEmpty()) return;
  const QString czlx = q.FieldByName("czlx").AsString();
  const double jfs = q.FieldByName("jfs").AsFloat();
  ReceiptValues v;
  v.khkh = ui_->Edit4->text();
  v.khxm = ui_->Edit6->text();
  // An exchange prints the points it took as a positive number.
  v.dhjf = platform::FloatToText(czlx == "赠送积分" ? jfs : -jfs);
  v.yjf = q.FieldByName("yjfs").AsString();
  v.xjf = q.FieldByName("xjfs").AsString();
  v.spmc = q.FieldByName("spmc").AsString();
  v.sl = q.FieldByName("dhsl").AsString();
  v.dgjf = q.FieldByName("dgjf").AsString();
  // Selecting the row's kind resets the entry through TypeChosen only when the kind changes. A
  // reversal row gets its kind selected but no receipt.
  if (czlx == "积分兑换") SelectKind(MovementKind::Exchange);
  else if (czlx == "赠送积分") SelectKind(MovementKind::Gift);
  else if (czlx == "积分兑换冲正") SelectKind(MovementKind::Reversal);
  FillReceiptBuffer(v);
  if (czlx == "积分兑换") ShowReceipt(false, this);
  else if (czlx == "赠送积分") ShowReceipt(true, this);
  ClearEntry();
}

}  // namespace points
