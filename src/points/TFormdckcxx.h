#pragma once
// Stock picker (库存信息查询) over the data module's qdckc: shows the stock rows the calling
// window found, searches again by the beginning of the goods code or name within the warehouse
// of its field Edit2 (every warehouse when that is empty), and closes with 6 ("确定", Enter or
// a double click on a row) or 7 ("取消"). The chosen row is the current row of qdckc.

#include <memory>

#include "points/PickerDialog.h"

namespace Ui {
class TFormdckcxx;
}

namespace points {

class TFormdckcxx : public PickerDialog {
  Q_OBJECT
 public:
  explicit TFormdckcxx(QWidget* owner);
  ~TFormdckcxx() override;

  Ui::TFormdckcxx* ui() const { return ui_.get(); }

  void SetWarehouse(const QString& warehouse);
  // "查询".
  void Search();

 private:
  std::unique_ptr<Ui::TFormdckcxx> ui_;
};

}  // namespace points
