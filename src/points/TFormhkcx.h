#pragma once
// Card replacements (会员补办卡查询): the replacements by the beginning of the member name, date
// range and operator, in entry order. Opens without querying.

#include "points/QueryWindow.h"

namespace Ui {
class TFormhkcx;
}

namespace points {

class TFormhkcx : public QueryWindow {
  Q_OBJECT
 public:
  explicit TFormhkcx(QWidget* parent = nullptr);
  ~TFormhkcx() override;

  Ui::TFormhkcx* ui;

  void RunQuery() override;

 protected:
  void FormShow() override;
};

}  // namespace points
