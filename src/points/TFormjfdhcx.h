#pragma once
// Points movements (积分兑换查询): exchanges, gifts and reversals of members in entry order,
// by name or card, date range, service staff member and operator.

#include "points/QueryWindow.h"

namespace Ui {
class TFormjfdhcx;
}

namespace points {

class TFormjfdhcx : public QueryWindow {
  Q_OBJECT
 public:
  explicit TFormjfdhcx(QWidget* parent = nullptr);
  ~TFormjfdhcx() override;

  Ui::TFormjfdhcx* ui;

  void RunQuery() override;

 protected:
  void FormShow() override;
};

}  // namespace points
