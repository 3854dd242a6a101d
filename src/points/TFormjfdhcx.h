#pragma once
// Points movements (积分兑换查询): exchanges, gifts and reversals of members in entry order,
// by name or card, date range, service staff member and operator.

#include <QWidget>

namespace Ui {
class TFormjfdhcx;
}

namespace points {

class TFormjfdhcx : public QWidget {
  Q_OBJECT
 public:
  explicit TFormjfdhcx(QWidget* parent = nullptr);
  ~TFormjfdhcx() override;

  Ui::TFormjfdhcx* ui;

  void RunQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool shownOnce_ = false;
};

inline TFormjfdhcx* Formjfdhcx = nullptr;

}  // namespace points
