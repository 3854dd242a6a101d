#pragma once
// Card replacements (会员补办卡查询): the replacements by the beginning of the member name, date
// range and operator, in entry order. Opens without querying.

#include <QWidget>

namespace Ui {
class TFormhkcx;
}

namespace points {

class TFormhkcx : public QWidget {
  Q_OBJECT
 public:
  explicit TFormhkcx(QWidget* parent = nullptr);
  ~TFormhkcx() override;

  Ui::TFormhkcx* ui;

  void RunQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool shownOnce_ = false;
};

inline TFormhkcx* Formhkcx = nullptr;

}  // namespace points
