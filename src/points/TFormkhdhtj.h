#pragma once
// Points redeemed per service staff member (服务员工的客户兑换积分数查询统计): the negated sum of
// the point changes of each staff member's members (exchanges count, gifts and reversals
// reduce the figure), by staff name prefix and dates, with the total in the status bar.

#include "points/StaffStatistics.h"

namespace Ui {
class TFormkhdhtj;
}

namespace points {

class TFormkhdhtj : public StaffStatisticsWindow {
  Q_OBJECT
 public:
  explicit TFormkhdhtj(QWidget* parent = nullptr);
  ~TFormkhdhtj() override;
  Ui::TFormkhdhtj* ui;
};

}  // namespace points
