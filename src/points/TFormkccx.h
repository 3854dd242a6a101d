#pragma once
// Stock (库存查询): the stock rows by the beginning of the goods code or any part of the name,
// and by warehouse, with the total quantity and value; lists at once when shown.

#include <QWidget>

namespace Ui {
class TFormkccx;
}

namespace points {

class TFormkccx : public QWidget {
  Q_OBJECT
 public:
  explicit TFormkccx(QWidget* parent = nullptr);
  ~TFormkccx() override;

  Ui::TFormkccx* ui;

  // The hidden query button ini.
  void RunQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool shownOnce_ = false;
};

inline TFormkccx* Formkccx = nullptr;

}  // namespace points
