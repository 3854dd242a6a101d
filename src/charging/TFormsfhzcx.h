#pragma once
// Fee summary by item "费用汇总查询": the sum of the charge lines per item name, chosen by the
// start of the area name, year, month, operator and charged state; export.

#include "core/helpers/ListWindow.h"

namespace Ui {
class TFormsfhzcx;
}

namespace charging {

class TFormsfhzcx : public core::ListWindow {
  Q_OBJECT
 public:
  explicit TFormsfhzcx(QWidget* parent = nullptr);
  ~TFormsfhzcx() override;

  Ui::TFormsfhzcx* ui;

  // "统计" (BitBtn1): one row per item name with its sum, and the total.
  void RunQuery();
  QString StatusPanelText(int panel) const;

 protected:
  void FormShow() override;

 private:
  void ExportClicked();
};

inline TFormsfhzcx* Formsfhzcx = nullptr;

}  // namespace charging
