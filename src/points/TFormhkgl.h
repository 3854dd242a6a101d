#pragma once
// Card replacement: the member found by the old card moves to a new card number; a history
// row keeps both numbers and the points at the time. The member's earlier rows stay linked by
// the member key.

#include "points/MemberCardDialog.h"

namespace points {

class TFormhkgl : public MemberCardDialog {
  Q_OBJECT
 public:
  explicit TFormhkgl(QWidget* owner = nullptr);

 protected:
  void Act() override;
};

}  // namespace points
