#pragma once
// Card loss (会员挂失管理): flags the member card in the card field as lost.

#include "points/MemberCardDialog.h"

namespace points {

class TFormgsgl : public MemberCardDialog {
  Q_OBJECT
 public:
  explicit TFormgsgl(QWidget* owner = nullptr);

 protected:
  void Act() override;
};

}  // namespace points
