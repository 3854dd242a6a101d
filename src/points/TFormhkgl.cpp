#include "points/TFormhkgl.h"

#include <QDate>
#include <QLineEdit>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Statements.h"
#include "platform/Clock.h"
#include "platform/Db.h"
#include "platform/Messages.h"
#include "points/Refusal.h"
#include "ui_MemberCardDialog.h"

using core::dbhouse;
using platform::Messages;

namespace points {

namespace {

const char* const kNoSuchMember = "不存在此客户";
const char* const kCardInUse = "此卡号已被其他会员使用，不能补办！";

// Members other than the one with key djh that carry the card.
qint64 OtherHolders(platform::Dataset& qcx, const QString& card, const QString& djh) {
  return core::ReadField(qcx, "select count(*) as expr1001 from jf_khzlb where khkh= :khkh and djh<> :djh ",
                         {{"khkh", card}, {"djh", djh}}, "expr1001")
      .AsInteger();
}

}  // namespace

TFormhkgl::TFormhkgl(QWidget* owner) : MemberCardDialog(owner, "Formhkgl", "补办", true) { setObjectName("TFormhkgl"); }

void TFormhkgl::Act() {
  if (!CardAndNameGiven()) return;
  if (ui_->Edit4->text().isEmpty()) {
    Messages::Show("现卡号不能为空！");
    return;
  }
  // Everything is checked before anything is written: the member found by the search still
  // carries the old card, the points are a number, and no other member carries the new card.
  const QString oldCard = ui_->Edit6->text();
  const QString newCard = ui_->Edit4->text();
  const QString djh = ui_->edjh->text();
  const bool found = !djh.isEmpty() &&
                     core::ReadField(dbhouse->qcx, "select count(*) as expr1001 from jf_khzlb where djh= :djh and khkh= :khkh ",
                                     {{"djh", djh}, {"khkh", oldCard}}, "expr1001")
                             .AsInteger() > 0;
  if (!found) {
    Messages::Show(kNoSuchMember);
    return;
  }
  const double points = core::FloatOfField(ui_->Edit3);
  if (OtherHolders(dbhouse->qcx, newCard, djh) > 0) {
    Messages::Show(kCardInUse);
    return;
  }

  if (LossFlags() == 0) Messages::Show("此会员卡还没有挂失，不用进行补办");
  if (!Messages::Ask("您确定要换卡吗？")) return;

  try {
    platform::RunTransaction(dbhouse->adoacccon, [&] {
      // Only the member being replaced moves to the new card.
      if (core::Execute(dbhouse->qup, "update jf_khzlb set khkh= :t2 ,khxm= :khxm where djh= :djh and khkh= :t1",
                        {{"t2", newCard}, {"khxm", ui_->Edit1->text()}, {"djh", djh}, {"t1", oldCard}}) == 0)
        throw Refusal(kNoSuchMember);
      // Checked again with the member's row written: another workstation may have given the
      // card out meanwhile.
      if (OtherHolders(dbhouse->qcx, newCard, djh) > 0) throw Refusal(kCardInUse);

      // The new card gets its own loss flag row, so it can be reported lost like any other.
      if (core::ReadField(dbhouse->qcx, "select count(*) as expr1001 from jf_gsb where khkh= :khkh ",
                          {{"khkh", newCard}}, "expr1001")
              .AsInteger() == 0)
        AddLossFlagRows(newCard, "否", false);

      core::Execute(dbhouse->qins,
                    "insert into jf_hkb(ykh,xkh,khmc,khdh,zjfs,drq,czy,djh) values(:ykh,:xkh,:khmc,:khdh,:zjfs,:drq,:czy,:djh)",
                    {{"ykh", oldCard},
                     {"xkh", newCard},
                     {"khmc", ui_->Edit1->text()},
                     {"khdh", ui_->Edit2->text()},
                     {"zjfs", points},
                     {"drq", platform::Today()},
                     {"czy", core::CurrentOperatorName},
                     {"djh", djh}});
    });
  } catch (const Refusal& r) {
    Messages::Show(r.message());
    return;
  }
  Messages::Show("补办成功！");
  done(6);
}

}  // namespace points
