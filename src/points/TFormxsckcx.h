#pragma once
// Goods sold out of stock (商品销售出库查询): the sales lines by goods code or name, date range
// and warehouse, with the total quantity and amount in the status bar.

#include "points/QueryWindow.h"

namespace Ui {
class TFormxsckcx;
}

namespace points {

class TFormxsckcx : public QueryWindow {
  Q_OBJECT
 public:
  explicit TFormxsckcx(QWidget* parent = nullptr);
  ~TFormxsckcx() override;

  Ui::TFormxsckcx* ui;

  void RunQuery() override;

 protected:
  void FormShow() override;
};

}  // namespace points
