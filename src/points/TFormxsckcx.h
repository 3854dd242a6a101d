#pragma once
// Goods sold out of stock (商品销售出库查询): the sales lines by goods code or name, date range
// and warehouse, with the total quantity and amount in the status bar.

#include <QWidget>

namespace Ui {
class TFormxsckcx;
}

namespace points {

class TFormxsckcx : public QWidget {
  Q_OBJECT
 public:
  explicit TFormxsckcx(QWidget* parent = nullptr);
  ~TFormxsckcx() override;

  Ui::TFormxsckcx* ui;

  // The hidden query button ini.
  void RunQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool shownOnce_ = false;
};

inline TFormxsckcx* Formxsckcx = nullptr;

}  // namespace points
