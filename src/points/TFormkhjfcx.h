#pragma once
// Members' current points (客户积分查询): every member whose name or card begins with the typed
// text, in card order; lists every member when shown.

#include "points/QueryWindow.h"

namespace Ui {
class TFormkhjfcx;
}

namespace points {

class TFormkhjfcx : public QueryWindow {
  Q_OBJECT
 public:
  explicit TFormkhjfcx(QWidget* parent = nullptr);
  ~TFormkhjfcx() override;

  Ui::TFormkhjfcx* ui;

  void RunQuery() override;

 protected:
  void FormShow() override;
};

}  // namespace points
