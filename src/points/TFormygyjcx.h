#pragma once
// Service staff performance (服务员工业绩统计): consumption, cost and profit of the members each
// service staff member serves, by staff name prefix and dates, with the three totals.

#include "points/StaffStatistics.h"

namespace Ui {
class TFormygyjcx;
}

namespace points {

class TFormygyjcx : public StaffStatisticsWindow {
  Q_OBJECT
 public:
  explicit TFormygyjcx(QWidget* parent = nullptr);
  ~TFormygyjcx() override;
  Ui::TFormygyjcx* ui;
};

}  // namespace points
