#include "points/TFormgsqx.h"

#include "platform/Messages.h"

namespace points {

TFormgsqx::TFormgsqx(QWidget* owner) : MemberCardDialog(owner, "挂失取消", "挂失取消", false) {
  setObjectName("TFormgsqx");
}

void TFormgsqx::Act() {
  if (!CardAndNameGiven()) return;
  // Only a notice: the flag is cleared all the same.
  if (LossFlags() == 0) platform::Messages::Show("此会员卡还没有挂失，不用进行取消");
  SetLossFlag("否");
  platform::Messages::Show("挂失取消成功！");
  done(6);
}

}  // namespace points
