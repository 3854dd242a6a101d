/*
 * Base of the member-card dialogs: the constructor sets up the shared layout, hides the fields a
 * non-replacement dialog does not use and wires the three buttons, the search and the subclass's
 * Act both running through platform::Guarded. SearchMember fills the fields from the shared
 * dataset dbhouse->qdckh after FindCustomer succeeds, then closes that dataset. The loss-flag
 * helpers read and write jf_gsb rows keyed by card number, using the shared dbhouse datasets qcx,
 * qup and qins; every helper but AddLossFlagRows takes the card from the card field at the moment
 * it is called.
 */
#include "points/MemberCardDialog.h"

#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/EnterKey.h"
#include "platform/Messages.h"
#include "points/TFormdckh.h"
#include "ui_MemberCardDialog.h"

using core::dbhouse;

namespace points {

MemberCardDialog::MemberCardDialog(QWidget* owner, const QString& caption, const QString& action, bool replacement)
    : QDialog(owner), ui_(std::make_unique<Ui::MemberCardDialog>()), replacement_(replacement) {
  ui_->setupUi(this);
  // With CustomizeWindowHint and only WindowTitleHint the frame shows a title bar without a close
  // button, so the dialog ends through its own buttons or Esc.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(caption);
  ui_->BitBtn2->setText(action);
  // Holds the found member's permanent key (filled by SearchMember) without showing it.
  ui_->edjh->setVisible(false);
  if (replacement) {
    ui_->Label6->setText("客户原卡号");
  } else {
    for (QWidget* w : {static_cast<QWidget*>(ui_->Label3), static_cast<QWidget*>(ui_->Edit3),
                       static_cast<QWidget*>(ui_->Label4), static_cast<QWidget*>(ui_->Edit4)})
      w->setVisible(false);
  }
  connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { SearchMember(); }); });
  connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Act(); }); });
  // The third button and reject() both end with done(7), so the opener receives the same result
  // code whether the clerk presses it or presses Esc.
  connect(ui_->BitBtn3, &QPushButton::clicked, this, [this] { done(7); });
  // Enter in the card field (a card reader ends the number with it) searches; in the new card
  // field it moves on to the action.
  core::OnEnter(ui_->Edit6, [this] { ui_->BitBtn1->click(); });
  core::EnterMovesTo(ui_->Edit4, ui_->BitBtn2);
}

MemberCardDialog::~MemberCardDialog() = default;

void MemberCardDialog::reject() { done(7); }

void MemberCardDialog::SearchMember() {
  platform::Dataset& qdckh = dbhouse->qdckh;
  // Fields are filled only when FindCustomer returns true; qdckh is closed in either case.
  if (FindCustomer(this, ui_->Edit6->text())) {
    if (replacement_) ui_->Edit3->setText(qdckh.FieldByName("zjfs").AsString());
    ui_->Edit1->setText(qdckh.FieldByName("khxm").AsString());
    ui_->Edit6->setText(qdckh.FieldByName("khkh").AsString());
    ui_->Edit2->setText(qdckh.FieldByName("khdh").AsString());
    ui_->edjh->setText(qdckh.FieldByName("djh").AsString());
    // On to what the clerk does next: the new card number, or the action itself, its focus
    // drawn so that the clerk sees what Enter will press.
    platform::FocusAsTab(replacement_ ? static_cast<QWidget*>(ui_->Edit4) : static_cast<QWidget*>(ui_->BitBtn2));
  }
  qdckh.Close();
}

bool MemberCardDialog::CardAndNameGiven() {
  // The card is checked before the name, so only the first missing value is reported.
  if (ui_->Edit6->text().isEmpty()) {
    platform::Messages::Show("卡号不能为空！");
    return false;
  }
  if (ui_->Edit1->text().isEmpty()) {
    platform::Messages::Show("名称不能为空！");
    return false;
  }
  return true;
}

qint64 MemberCardDialog::LossFlags() {
  // Counts the card's rows flagged "是"; the card comes from Edit6 as it stands now, which may
  // differ from the member found if the clerk edited it since.
  return core::ReadField(dbhouse->qcx, "select count(*) as expr1001 from jf_gsb where khkh= :khkh and gsbz= :gsbz ",
                         {{"khkh", ui_->Edit6->text()}, {"gsbz", QString("是")}}, "expr1001")
      .AsInteger();
}

int MemberCardDialog::SetLossFlag(const QString& flag) {
  // Updates every flag row of the card, not only one, and returns Execute's count of rows changed.
  return core::Execute(dbhouse->qup, "update jf_gsb set  gsbz= :gsbz where khkh= :khkh ",
                       {{"gsbz", flag}, {"khkh", ui_->Edit6->text()}});
}

int MemberCardDialog::AddLossFlagRows(const QString& card, const QString& flag, bool lostToday) {
  // One row per member carrying the card (normally one), with the member's own name and phone.
  struct Holder {
    QString name, phone, key;
  };
  QList<Holder> holders;
  platform::Dataset& qcx = dbhouse->qcx;
  // Every holder is read into a list and qcx closed before any insert, so the shared dataset is
  // free again before qins runs.
  core::OpenWith(qcx, "select khxm,khdh,djh from jf_khzlb where khkh= :khkh order by djh ", {{"khkh", card}});
  for (; !qcx.Eof(); qcx.Next())
    holders.append({qcx.FieldByName("khxm").AsString(), qcx.FieldByName("khdh").AsString(), qcx.FieldByName("djh").AsString()});
  qcx.Close();
  for (const Holder& h : holders) {
    // Without lostToday the date column is left out of the insert and the operator is stored as an
    // empty text.
    if (lostToday)
      core::Execute(dbhouse->qins,
                    "insert into jf_gsb(khkh,khmc,khdh,gsbz,drq,czy,djh) values(:khkh,:khmc,:khdh,:gsbz,:drq,:czy,:djh)",
                    {{"khkh", card}, {"khmc", h.name}, {"khdh", h.phone}, {"gsbz", flag}, {"drq", platform::Today()},
                     {"czy", core::CurrentOperatorName}, {"djh", h.key}});
    else
      core::Execute(dbhouse->qins, "insert into jf_gsb(khkh,khmc,khdh,gsbz,czy,djh) values(:khkh,:khmc,:khdh,:gsbz,:czy,:djh)",
                    {{"khkh", card}, {"khmc", h.name}, {"khdh", h.phone}, {"gsbz", flag}, {"czy", QString()}, {"djh", h.key}});
  }
  // Equals the number of inserts made: one per holder, 0 when no member carries the card.
  return static_cast<int>(holders.size());
}

}  // namespace points
