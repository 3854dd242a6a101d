#pragma once
// Lost cards (挂失查询): the cards flagged lost whose number or member name begins with the
// typed text, in card order. Opens empty.

#include "points/QueryWindow.h"

namespace Ui {
class TFormgscx;
}

namespace points {

class TFormgscx : public QueryWindow {
  Q_OBJECT
 public:
  explicit TFormgscx(QWidget* parent = nullptr);
  ~TFormgscx() override;

  Ui::TFormgscx* ui;

  void RunQuery() override;
};

}  // namespace points
