#pragma once
// Stock picker (库存信息查询): shows the stock rows the calling window found (dataset qdckc),
// lets the operator search again by the beginning of the goods code or name within the
// warehouse in its field, and closes with 6 ("确定", Enter or a double click on a row) or 7
// ("取消"). The chosen row is the current row of qdckc.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormdckcxx;
}

namespace points {

class TFormdckcxx : public QDialog {
  Q_OBJECT
 public:
  explicit TFormdckcxx(QWidget* owner);
  ~TFormdckcxx() override;

  Ui::TFormdckcxx* ui() const { return ui_.get(); }

  void SetWarehouse(const QString& warehouse);
  // "查询": the stock rows of the search text in the warehouse of Edit2 (every warehouse when
  // it is empty).
  void Search();

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeCurrentRow();

  std::unique_ptr<Ui::TFormdckcxx> ui_;
};

}  // namespace points
