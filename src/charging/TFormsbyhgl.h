#pragma once
// Household management "住户信息管理": the register searched by number or name and filtered
// by area, building and unit, in serial or in area order, with new (TFormxzyh), edit
// (TFormxgyh) and export.

#include "core/helpers/ListWindow.h"

namespace Ui {
class TFormsbyhgl;
}

namespace charging {

class TFormsbyhgl : public core::ListWindow {
  Q_OBJECT
 public:
  explicit TFormsbyhgl(QWidget* parent = nullptr);
  ~TFormsbyhgl() override;

  Ui::TFormsbyhgl* ui;

  // The query (hidden BitBtn1): the list and its row count.
  void RunQuery();
  // The text of a status-bar panel (0 "总记录数：", 1 the count).
  QString StatusPanelText(int panel) const;

 protected:
  void FormShow() override;

 private:
  void NewHousehold();
  void EditHousehold();
  void ExportList();
  void CellClicked(int row);
  bool ListHasRows() const;
};

inline TFormsbyhgl* Formsbyhgl = nullptr;

}  // namespace charging
