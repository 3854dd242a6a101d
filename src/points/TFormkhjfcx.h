#pragma once
// Members' current points (客户积分查询): every member whose name or card begins with the typed
// text, in card order; lists every member when shown.

#include <QWidget>

namespace Ui {
class TFormkhjfcx;
}

namespace points {

class TFormkhjfcx : public QWidget {
  Q_OBJECT
 public:
  explicit TFormkhjfcx(QWidget* parent = nullptr);
  ~TFormkhjfcx() override;

  Ui::TFormkhjfcx* ui;

  void RunQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool shownOnce_ = false;
};

inline TFormkhjfcx* Formkhjfcx = nullptr;

}  // namespace points
