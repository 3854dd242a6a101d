#pragma once
// "密码录入框": the old password and the new one typed twice. "确定" hands them over in
// OldPasswordInput and NewPasswordInput; "退出" (Escape) closes it and hands over nothing.

#include <QDialog>
#include <memory>

namespace Ui {
class Tmmlr1_fm;
}

namespace core {

class Tmmlr1_fm : public QDialog {
  Q_OBJECT
 public:
  explicit Tmmlr1_fm(QWidget* owner);
  ~Tmmlr1_fm() override;

  std::unique_ptr<Ui::Tmmlr1_fm> ui;

 private:
  void BitBtn1Click();
};

}  // namespace core
