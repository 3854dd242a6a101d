#include "points/TFormgsgl.h"

#include <QLineEdit>

#include "core/DataModule.h"
#include "platform/Db.h"
#include "platform/Messages.h"
#include "ui_MemberCardDialog.h"

namespace points {

TFormgsgl::TFormgsgl(QWidget* owner) : MemberCardDialog(owner, "会员挂失管理", "确定挂失", false) {
  setObjectName("TFormgsgl");
}

void TFormgsgl::Act() {
  if (!CardAndNameGiven()) return;
  // A card that has no flag row yet (a card given out by a replacement before flag rows came
  // with it) gets one now, so the loss is recorded; a card no member carries is not.
  int flagged = 0;
  platform::RunTransaction(core::dbhouse->adoacccon, [&] {
    flagged = SetLossFlag("是");
    if (flagged == 0)
      flagged = AddLossFlagRows(ui_->Edit6->text(), "是", true);
  });
  if (flagged == 0) {
    platform::Messages::Show(QString("没有会员使用卡号“%1”，没有挂失！").arg(ui_->Edit6->text()));
    return;
  }
  platform::Messages::Show("挂失成功！");
  done(6);
}

}  // namespace points
