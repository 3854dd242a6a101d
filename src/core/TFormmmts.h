#pragma once
// "输入密码": asks for the super user's password. "确定" closes with 6, "取消" with 7.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormmmts;
}

namespace core {

class TFormmmts : public QDialog {
  Q_OBJECT
 public:
  explicit TFormmmts(QWidget* owner);
  ~TFormmmts() override;
  QString Password() const;
  void reject() override;  // Escape: as "取消"

  std::unique_ptr<Ui::TFormmmts> ui;
};

}  // namespace core
