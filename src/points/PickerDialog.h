#pragma once
// What the pickers of the member side share. The caller fills the picker's dataset before
// showing it and reads the chosen row from that dataset afterwards. "选择"/"确定" closes with 6
// (take the current row), "取消" and Escape with 7 (take nothing); Enter or a double-click in
// the grid acts as "选择" while the dataset is open and has rows, and does nothing otherwise.
// Enter in the search fields runs the picker's own search, like its "查询" button.

#include <QDialog>
#include <functional>

class QAbstractButton;

namespace platform {
class Dataset;
class Grid;
}  // namespace platform

namespace points {

class PickerDialog : public QDialog {
  Q_OBJECT
 public:
  // Escape and the close box take nothing.
  void reject() override;

 protected:
  explicit PickerDialog(QWidget* owner);

  // Connects the picker's controls; search runs the picker's own search.
  void wirePicker(platform::Grid* grid, platform::Dataset* dataset, QAbstractButton* searchButton,
                  QAbstractButton* choose, QAbstractButton* cancel, std::function<void()> search);
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // "选择" by Enter or a double-click: only over a row.
  void chooseFromGrid();

  platform::Grid* grid_ = nullptr;
  platform::Dataset* dataset_ = nullptr;
  QAbstractButton* choose_ = nullptr;
  std::function<void()> search_;
};

}  // namespace points
