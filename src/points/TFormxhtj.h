#pragma once
// Consumption per member (消费统计): cost, consumption and profit summed per member name and
// card over a date range, optionally of one operator, with the three totals in the status bar.

#include <QWidget>

namespace Ui {
class TFormxhtj;
}

namespace points {

class TFormxhtj : public QWidget {
  Q_OBJECT
 public:
  explicit TFormxhtj(QWidget* parent = nullptr);
  ~TFormxhtj() override;

  Ui::TFormxhtj* ui;

  // The hidden query button ini: the list and its totals.
  void RunQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool shownOnce_ = false;
};

inline TFormxhtj* Formxhtj = nullptr;

}  // namespace points
