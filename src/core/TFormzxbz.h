#pragma once
// "在线技术支持": the super user's repair of access to operator management (the grant rows of
// the operator-management menu and of the rights editor), and "返回".

#include <QWidget>
#include <memory>

class QMenu;
class QAction;

namespace Ui {
class TFormzxbz;
}

namespace core {

class TFormzxbz : public QWidget {
  Q_OBJECT
 public:
  explicit TFormzxbz(QWidget* parent = nullptr);
  ~TFormzxbz() override;

  std::unique_ptr<Ui::TFormzxbz> ui;
  QMenu* PopupMenu1 = nullptr;  // the window's popup: "解决全部没有权限功能"
  QAction* N1 = nullptr;

 private:
  void RepairClick();
  void UpgradeClick();
};

// The window's instance variable: set while the window exists.
inline TFormzxbz* Formzxbz = nullptr;

}  // namespace core
