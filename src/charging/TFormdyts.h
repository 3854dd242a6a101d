#pragma once
// The print-choice dialog: which of the five charge print variants to print.
// "确定" closes with 6, "取消" with 7; the dialog does nothing else (see AskPrintChoice).

#include <QDialog>
#include <QString>

namespace Ui {
class TFormdyts;
}

namespace charging {

class TFormdyts : public QDialog {
  Q_OBJECT
 public:
  explicit TFormdyts(QWidget* owner);
  ~TFormdyts() override;

  // Selects rb1..rb5 for "1".."5"; any other text selects rb1.
  void SetChoice(const QString& strdywz);
  // 1..5: the selected radio button.
  int Choice() const;

  Ui::TFormdyts* ui;
};

}  // namespace charging
