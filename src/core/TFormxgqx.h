#pragma once
// "修改管理数据范围": the data scope of one operator. "确定" closes with 6, "取消" with 7; the
// operator window writes the choice.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormxgqx;
}

namespace core {

class TFormxgqx : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxgqx(QWidget* owner);
  ~TFormxgqx() override;
  void reject() override;  // Escape: as "取消"

  std::unique_ptr<Ui::TFormxgqx> ui;
};

}  // namespace core
