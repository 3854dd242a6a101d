#pragma once
// "用户管理": the operators who may log in. Add, modify and delete operators (code, name, user
// id, data scope, warehouse); every save of a new operator asks for its password, and the super
// user sets another operator's password by saving it; "密码修改" changes a password when the old
// one is known; "当前权限及修改" changes an operator's data scope.

#include "core/helpers/ListWindow.h"
#include <memory>

class QMenu;
class QAction;

namespace Ui {
class Tuserfm;
}

namespace core {

class Tuserfm : public ListWindow {
  Q_OBJECT
 public:
  explicit Tuserfm(QWidget* parent = nullptr);
  ~Tuserfm() override;

  // Browse: the fields show the current operator. Inserting: after "新增". Editing: after "修改".
  enum class Mode { Browse, Inserting, Editing };
  Mode mode() const { return mode_; }

  std::unique_ptr<Ui::Tuserfm> ui;
  QMenu* PopupMenu1 = nullptr;  // the grid's popup: "密码修改"
  QAction* N1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow() override;
  void OpenList();
  bool ListHasRows() const;
  void ShowCurrentRow();
  void ShowWarehouse(const QString& warehouse);
  void RowClicked();
  void SetMode(Mode mode);
  void GuardCodeField();

  void AddClick();       // "新增"
  void ModifyClick();    // "修改"
  void DeleteClick();    // "删除"
  void CancelClick();    // "取消"
  void SaveClick();      // "保存", also Enter in the user id field
  void PasswordClick();  // "密码修改"
  void ScopeClick();     // "当前权限及修改"

  // True when another operator than `exceptCode` (empty: any operator) holds the user id.
  bool UserIdTaken(const QString& userId, const QString& exceptCode);

  Mode mode_ = Mode::Browse;
  QString shownCode_;  // the stored code of the operator the fields were filled from
};

// The window's instance variable: set while the window exists.
inline Tuserfm* userfm = nullptr;

}  // namespace core
