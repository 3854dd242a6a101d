#pragma once
// Consumption per member (消费统计): cost, consumption and profit summed per member name and
// card over a date range, optionally of one operator, with the three totals in the status bar.

#include "points/QueryWindow.h"

namespace Ui {
class TFormxhtj;
}

namespace points {

class TFormxhtj : public QueryWindow {
  Q_OBJECT
 public:
  explicit TFormxhtj(QWidget* parent = nullptr);
  ~TFormxhtj() override;

  Ui::TFormxhtj* ui;

  void RunQuery() override;

 protected:
  void FormShow() override;
};

}  // namespace points
