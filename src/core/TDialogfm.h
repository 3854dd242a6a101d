#pragma once
// "对话输入框": asks for the password of the operator being saved. "确定" takes a non-empty
// password of digits; "取消" (also Escape) abandons the save.

#include <QDialog>
#include <memory>

class QKeyEvent;

namespace Ui {
class TDialogfm;
}

namespace core {

class TDialogfm : public QDialog {
  Q_OBJECT
 public:
  explicit TDialogfm(QWidget* owner);
  ~TDialogfm() override;

  // The typed password (read after the dialog closed with 6).
  QString Password() const;
  void reject() override;  // Escape, the close button: as "取消"

  std::unique_ptr<Ui::TDialogfm> ui;

 private:
  void OKBtnClick();
};

// The key handling of a new password field: a typed key that is not a digit, Backspace or Escape
// is dropped with the message "密码为数字且最大长度为7位" (returns true: the key is handled).
bool RefuseNonDigitPasswordKey(QKeyEvent* key);

// True when a new password is made of digits only (it may have been pasted rather than typed);
// the login accepts nothing else.
bool IsDigitPassword(const QString& text);

}  // namespace core
