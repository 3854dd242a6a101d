#pragma once
// The charged-state dialog of the document management window: whether the documents are
// charged ("是"/"否", pick-only) and on which day. "确定" closes with 6, "返回" with 7.

#include <QDialog>
#include <QString>

namespace Ui {
class TFormdyzt;
}

namespace charging {

class TFormdyzt : public QDialog {
  Q_OBJECT
 public:
  explicit TFormdyzt(QWidget* owner);
  ~TFormdyzt() override;

  // Preselects the state of the current document; any other text leaves no choice made.
  void SetState(const QString& dyf);
  // "是", "否", or empty when nothing is chosen.
  QString State() const;
  QString ChargeDateText() const;

  Ui::TFormdyzt* ui;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace charging
