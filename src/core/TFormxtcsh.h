#pragma once
// "系统初始化": after two confirmations, deletes every charge document, charge line, household
// and charge item of the shared database, all together or not at all. Operators, rights, print
// titles, warehouses and the member side stay.

#include <QWidget>
#include <memory>

namespace Ui {
class TFormxtcsh;
}

namespace core {

class TFormxtcsh : public QWidget {
  Q_OBJECT
 public:
  explicit TFormxtcsh(QWidget* parent = nullptr);
  ~TFormxtcsh() override;

  std::unique_ptr<Ui::TFormxtcsh> ui;

 private:
  void InitialiseClick();
};

// The window's instance variable: set while the window exists.
inline TFormxtcsh* Formxtcsh = nullptr;

}  // namespace core
