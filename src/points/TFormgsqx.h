#pragma once
// Cancellation of a card loss (挂失取消): clears the loss flag of the card in the card field.

#include "points/MemberCardDialog.h"

namespace points {

class TFormgsqx : public MemberCardDialog {
  Q_OBJECT
 public:
  explicit TFormgsqx(QWidget* owner = nullptr);

 protected:
  void Act() override;
};

}  // namespace points
