#pragma once
// Stock (库存查询): the stock rows by the beginning of the goods code or any part of the name,
// and by warehouse, with the total quantity and value; lists at once when shown.

#include "points/QueryWindow.h"

namespace Ui {
class TFormkccx;
}

namespace points {

class TFormkccx : public QueryWindow {
  Q_OBJECT
 public:
  explicit TFormkccx(QWidget* parent = nullptr);
  ~TFormkccx() override;

  Ui::TFormkccx* ui;

  void RunQuery() override;

 protected:
  void FormShow() override;
};

}  // namespace points
