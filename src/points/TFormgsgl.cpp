#include "points/TFormgsgl.h"

#include "platform/Messages.h"

namespace points {

TFormgsgl::TFormgsgl(QWidget* owner) : MemberCardDialog(owner, "会员挂失管理", "确定挂失", false) {
  setObjectName("TFormgsgl");
}

void TFormgsgl::Act() {
  if (!CardAndNameGiven()) return;
  // A card without a flag row changes nothing: the rows come with the member.
  SetLossFlag("是");
  platform::Messages::Show("挂失成功！");
  done(6);
}

}  // namespace points
