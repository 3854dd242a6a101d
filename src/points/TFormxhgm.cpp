/*
 * Records one member purchase by amount: a consumption, a cash refund or a correction, bought by
 * the member or brought by an introducer. The three type buttons reshape the entry through
 * TypeChosen. For a refund this hides the cost and blocks the introducer, and a refund or
 * correction gets a leading "-". Save builds a PurchaseEntry from the member fields and the entry,
 * passes it to SavePurchase, and on success reopens the history in qgmcx and clears the entry. The
 * hidden ini button runs the history query, clicked on the first show and by spSkinButton4.
 */
#include "points/TFormxhgm.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "core/DataModule.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/UnsavedEntry.h"
#include "points/MemberHistory.h"
#include "points/MemberSaves.h"
#include "points/MemberWidgets.h"
#include "points/TFormdckh.h"
#include "ui_TFormxhgm.h"

namespace points {

namespace {

// Both the main Return key and the keypad Enter count.
bool isEnter(QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

void focusAtEnd(QLineEdit* field) {
  field->setFocus();
  // The cursor goes after the last character, so typing continues after a preset "-".
  field->setCursorPosition(field->text().size());
}

}  // namespace

TFormxhgm::TFormxhgm(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxhgm>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);

  // The history grid: a refund or a correction (a negative amount) is drawn in red.
  platform::Dataset& history = core::dbhouse->qgmcx;
  history.SetUpdateTarget("jf_xhgmb", "djhr");
  ui_->DBGrid1->setDataset(&history);
  ui_->DBGrid1->setColumns(PurchaseHistoryColumns(false));
  SizeMemberColumns(ui_->DBGrid1);
  ui_->DBGrid1->setRowColor(NegativeAmountInRed);
  ui_->DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui_->DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  // Amount and cost take signed decimals; Enter moves on (from the amount to the cost, or to
  // the remark while the cost is hidden for a refund), Enter in the remark saves.
  core::installKeyFilter(ui_->Edit3, core::FilterSignedDecimalKey, [this](QKeyEvent* key) {
    if (!isEnter(key)) return false;
    // Edit4 is hidden for a refund, so Enter then goes straight to the remark. Returning true
    // marks the Enter as handled.
    focusAtEnd(ui_->Edit4->isVisible() ? ui_->Edit4 : ui_->Edit5);
    return true;
  });
  core::installKeyFilter(ui_->Edit4, core::FilterSignedDecimalKey, [this](QKeyEvent* key) {
    if (!isEnter(key)) return false;
    ui_->Edit5->setFocus();
    return true;
  });
  core::OnEnter(ui_->Edit5, [this] { ui_->BitBtn3->click(); });
  core::OnEnter(ui_->Edit14, [this] { ui_->BitBtn4->click(); });

  for (QRadioButton* type : {ui_->rbb1, ui_->rbb2, ui_->rbb3})
    connect(type, &QRadioButton::toggled, this, [this](bool on) {
      // toggled fires on unchecking too, so TypeChosen runs once per change, for the newly checked
      // type.
      if (on) TypeChosen();
    });
  connect(ui_->rbb5, &QRadioButton::toggled, ui_->gb1, &QWidget::setVisible);

  connect(ui_->BitBtn3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Save(); }); });
  // Both buttons end in the same hidden BitBtn3, so there is one save path.
  connect(ui_->spSkinButton5, &QPushButton::clicked, ui_->BitBtn3, &QPushButton::click);
  connect(ui_->BitBtn4, &QPushButton::clicked, this, [this] { platform::Guarded([this] { LookUpIntroducer(); }); });
  connect(ui_->ini, &QPushButton::clicked, this, [this] { platform::Guarded([this] { RunHistory(); }); });
  connect(ui_->spSkinButton4, &QPushButton::clicked, ui_->ini, &QPushButton::click);
  core::EnterRunsSearch(ui_->gbQuery, ui_->spSkinButton4);
  connect(ui_->spSkinButton7, &QPushButton::clicked, this, [this] { platform::Guarded([this] { core::ExportListToExcel(ui_->DBGrid1); }); });
  connect(ui_->spSkinButton6, &QPushButton::clicked, this, &QDialog::close);

  core::AttachDateRange(this, ui_->Edit12, ui_->BitBtn1, ui_->Edit13, ui_->BitBtn2);
  unsaved_ = new platform::UnsavedEntry(this, {ui_->Edit3, ui_->Edit4, ui_->Edit5, ui_->Edit14});
}

TFormxhgm::~TFormxhgm() = default;

MemberFields TFormxhgm::Fields() const {
  return {ui_->Edit6, ui_->Edit7, ui_->Edit8, ui_->Edit9, ui_->Edit10, ui_->Edit11, ui_->Edit1, ui_->Edit2, ui_->Edit16};
}

void TFormxhgm::SetMember(const Member& m) { Fields().Fill(m); }

void TFormxhgm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  core::PresetDateRange(ui_->Edit12, ui_->Edit13, 360);
  platform::Guarded([this] { core::FillOperatorBox(ui_->cbczy, "管理所有记录"); });
  // The first show fills the history through the same button the query uses.
  ui_->ini->click();
  ui_->Edit3->setFocus();
}

void TFormxhgm::closeEvent(QCloseEvent* event) {
  core::dbhouse->qgmcx.Close();
  QDialog::closeEvent(event);
}

void TFormxhgm::TypeChosen() {
  // Every type starts from the member's own purchase.
  ui_->rbb4->setChecked(true);
  // The introducer group is hidden directly, matching the member's own purchase.
  ui_->gb1->setVisible(false);
  const bool refund = ui_->rbb2->isChecked();
  // A refund takes neither an introducer nor a cost.
  ui_->rbb5->setEnabled(!refund);
  ui_->Label4->setVisible(!refund);
  ui_->Edit4->setVisible(!refund);
  if (ui_->rbb1->isChecked()) {
    ui_->Edit3->clear();
    ui_->Edit3->setFocus();
  } else {
    // Refund and correction amounts start with "-". A correction also gets "-" in the cost, with
    // the cursor after it.
    ui_->Edit3->setText("-");
    if (ui_->rbb3->isChecked()) {
      ui_->Edit4->setText("-");
      ui_->Edit4->setCursorPosition(1);
    }
    focusAtEnd(ui_->Edit3);
  }
}

void TFormxhgm::LookUpIntroducer() {
  if (FindCustomer(this, ui_->Edit14->text())) {
    platform::Dataset& q = core::dbhouse->qdckh;
    ui_->Edit14->setText(q.FieldByName("khxm").AsString());
    ui_->Edit15->setText(q.FieldByName("khkh").AsString());
    ui_->edjh->setText(q.FieldByName("djh").AsString());
    ui_->Edit15->setFocus();
  }
  core::dbhouse->qdckh.Close();
}

void TFormxhgm::RunHistory() {
  RunPurchaseHistory(ui_->Edit2->text(), ui_->Edit12->text(), ui_->Edit13->text(), ui_->cbczy->currentText());
}

void TFormxhgm::Save() {
  PurchaseEntry e;
  e.member = Fields().Read();
  // rbb2 means refund, rbb3 correction, and anything else a consumption.
  e.kind = ui_->rbb2->isChecked()   ? PurchaseKind::Refund
           : ui_->rbb3->isChecked() ? PurchaseKind::Correction
                                    : PurchaseKind::Consumption;
  e.introduced = ui_->rbb5->isChecked();
  e.introducer = {ui_->Edit14->text(), ui_->Edit15->text(), ui_->edjh->text()};
  e.amount = ui_->Edit3->text();
  // An empty cost counts as 0.
  if (ui_->Edit4->text().isEmpty()) ui_->Edit4->setText("0");
  e.cost = ui_->Edit4->text();
  e.remark = ui_->Edit5->text();
  const SaveResult r = SavePurchase(e);
  if (!r.saved) {
    platform::Messages::Show(r.message);
    return;
  }
  // The history is reopened so the new entry shows in the grid.
  core::dbhouse->qgmcx.Reopen();
  for (QLineEdit* field : {ui_->Edit3, ui_->Edit4, ui_->Edit5, ui_->Edit14, ui_->Edit15, ui_->edjh}) field->clear();
  ui_->Edit3->setFocus();
  unsaved_->MarkSaved();
}

}  // namespace points
