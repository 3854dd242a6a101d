#include "points/TFormhkgl.h"

#include <QDate>
#include <QLineEdit>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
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
  qcx.Close();
  qcx.ClearSQL();
  qcx.AddSQL("select count(*) as expr1001 from jf_khzlb where khkh= :khkh and djh<> :djh ");
  qcx.SetParam("khkh", card);
  qcx.SetParam("djh", djh);
  qcx.Open();
  const qint64 n = qcx.FieldByName("expr1001").AsInteger();
  qcx.Close();
  return n;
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
  platform::Dataset& qcx = dbhouse->qcx;
  qcx.Close();
  qcx.ClearSQL();
  qcx.AddSQL("select count(*) as expr1001 from jf_khzlb where djh= :djh and khkh= :khkh ");
  qcx.SetParam("djh", djh);
  qcx.SetParam("khkh", oldCard);
  qcx.Open();
  const bool found = !djh.isEmpty() && qcx.FieldByName("expr1001").AsInteger() > 0;
  qcx.Close();
  if (!found) {
    Messages::Show(kNoSuchMember);
    return;
  }
  const double points = core::FloatOfField(ui_->Edit3);
  if (OtherHolders(qcx, newCard, djh) > 0) {
    Messages::Show(kCardInUse);
    return;
  }

  if (LossFlags() == 0) Messages::Show("此会员卡还没有挂失，不用进行补办");
  if (!Messages::Ask("您确定要换卡吗？")) return;

  try {
    platform::RunTransaction(dbhouse->adoacccon, [&] {
      // Only the member being replaced moves to the new card.
      platform::Dataset& qup = dbhouse->qup;
      qup.Close();
      qup.ClearSQL();
      qup.AddSQL("update jf_khzlb set khkh= :t2 ,khxm= :khxm where djh= :djh and khkh= :t1");
      qup.SetParam("t2", newCard);
      qup.SetParam("khxm", ui_->Edit1->text());
      qup.SetParam("djh", djh);
      qup.SetParam("t1", oldCard);
      if (qup.ExecSQL() == 0) throw Refusal(kNoSuchMember);
      // Checked again with the member's row written: another workstation may have given the
      // card out meanwhile.
      if (OtherHolders(dbhouse->qcx, newCard, djh) > 0) throw Refusal(kCardInUse);

      platform::Dataset& qins = dbhouse->qins;
      qins.Close();
      qins.ClearSQL();
      qins.AddSQL("insert into jf_hkb(ykh,xkh,khmc,khdh,zjfs,drq,czy,djh)");
      qins.AddSQL(" values(:ykh,:xkh,:khmc,:khdh,:zjfs,:drq,:czy,:djh)");
      qins.SetParam("ykh", oldCard);
      qins.SetParam("xkh", newCard);
      qins.SetParam("khmc", ui_->Edit1->text());
      qins.SetParam("khdh", ui_->Edit2->text());
      qins.SetParam("zjfs", points);
      qins.SetParam("drq", QDate::currentDate());
      qins.SetParam("czy", core::CurrentOperatorName);
      qins.SetParam("djh", djh);
      qins.ExecSQL();
    });
  } catch (const Refusal& r) {
    Messages::Show(r.message());
    return;
  }
  Messages::Show("补办成功！");
  done(6);
}

}  // namespace points
