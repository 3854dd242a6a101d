#pragma once
// Lost cards (挂失查询): the cards flagged lost whose number or member name begins with the
// typed text, in card order. Opens empty.

#include <QWidget>

namespace Ui {
class TFormgscx;
}

namespace points {

class TFormgscx : public QWidget {
  Q_OBJECT
 public:
  explicit TFormgscx(QWidget* parent = nullptr);
  ~TFormgscx() override;

  Ui::TFormgscx* ui;

  void RunQuery();

 protected:
  void closeEvent(QCloseEvent* event) override;
};

inline TFormgscx* Formgscx = nullptr;

}  // namespace points
