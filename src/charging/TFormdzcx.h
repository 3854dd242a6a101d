#pragma once
// Paid-fee reconciliation "已上费对帐查询": the charged amounts of a charge-date range per day
// and item, with their total; export.

#include "core/helpers/ListWindow.h"

namespace Ui {
class TFormdzcx;
}

namespace charging {

class TFormdzcx : public core::ListWindow {
  Q_OBJECT
 public:
  explicit TFormdzcx(QWidget* parent = nullptr);
  ~TFormdzcx() override;

  Ui::TFormdzcx* ui;

  // "查询" (BitBtn42).
  void RunQuery();
  QString StatusPanelText(int panel) const;

 private:
  void ExportClicked();
};

inline TFormdzcx* Formdzcx = nullptr;

}  // namespace charging
