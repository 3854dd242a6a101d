#pragma once
// Household picker "信息查询": shows the households the calling window found (dataset
// qdcyh), lets the operator narrow them by area, building and a search text, and closes with
// 6 ("确定", Enter or a double click on a row) or 7 ("取消"). The chosen household is the
// current row of qdcyh.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormdcyh;
}

namespace charging {

class TFormdcyh : public QDialog {
  Q_OBJECT
 public:
  explicit TFormdcyh(QWidget* owner);
  ~TFormdcyh() override;

  Ui::TFormdcyh* ui() const { return ui_.get(); }

  // "查询": runs the search of Edit1 with the area and building filters into qdcyh.
  void Search();

  // Escape closes like "取消".
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillFilters();
  void takeCurrentRow();  // "确定" when qdcyh is open and has rows
  void selectRow(int row);

  std::unique_ptr<Ui::TFormdcyh> ui_;
  bool filling_ = false;
  bool filtersFilled_ = false;
};

}  // namespace charging
