#pragma once
// "用户授权管理": grants and revokes the menu functions of one operator. The catalogue lists the
// main functions (fcd) and the sub functions of each (scd); the grant list shows the chosen
// operator's grant rows (yhqxb). The list that has the focus decides what "授权" does; changes
// take effect at the operator's next login.

#include <QPalette>
#include "core/helpers/ListWindow.h"
#include <memory>

namespace Ui {
class Tyhsqglfm;
}

namespace core {

class Tyhsqglfm : public ListWindow {
  Q_OBJECT
 public:
  explicit Tyhsqglfm(QWidget* parent = nullptr);
  ~Tyhsqglfm() override;

  // The focused list: the main functions, the sub functions, or the grant list.
  enum class Focus { None, Main, Sub, Grants };
  Focus focusedList() const { return focus_; }

  std::unique_ptr<Ui::Tyhsqglfm> ui;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow() override;
  void OperatorChosen();
  void OpenGrantList();
  void OpenSubFunctions();
  void ListFocused(Focus focus);

  QString ChosenCode() const;
  bool CodeChosen();  // "代号不能为空！" when none
  bool IsSuperUserCode() const;

  void GrantClick();                      // "授权"
  void GrantMain(bool byDoubleClick);     // the current main function and all its sub functions
  void GrantSub(bool byDoubleClick);      // the current sub function and its main function
  void RevokeOne();                       // "撤消", double-click in the grant list
  void RevokeAll();                       // "全部撤消"
  void GrantAll();                        // "全部授权"

  Focus focus_ = Focus::None;
  QPalette hintPalette_;
};

// The window's instance variable: set while the window exists.
inline Tyhsqglfm* yhsqglfm = nullptr;

}  // namespace core
