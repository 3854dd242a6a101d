#pragma once
// Fee detail query "费用明细查询": the charge lines chosen by household, fill or charge date,
// area, building, unit, year, month, operator, item, remark and charged state, with the sum
// of their amounts in the grid's footer; print preview of the list and export in five
// formats.

#include "core/helpers/ListWindow.h"

namespace Ui {
class TFormsdcx;
}
namespace platform {
class Grid;
class GridFooter;
}  // namespace platform

namespace charging {

class TFormsdcx : public core::ListWindow {
  Q_OBJECT
 public:
  explicit TFormsdcx(QWidget* parent = nullptr);
  ~TFormsdcx() override;

  Ui::TFormsdcx* ui;
  platform::GridFooter* footer;

  // The query (BitBtn1): the lines and the sum of their amounts.
  void RunQuery();
  QString StatusPanelText(int panel) const;

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DateModeClicked(bool fillDateBox);
  void ExportClicked();
  void PrintClicked();
  // The five-format export of the grid's list.
  void SaveGridEhAs(platform::Grid* grid);
  bool ListHasRows() const;
};

inline TFormsdcx* Formsdcx = nullptr;

}  // namespace charging
