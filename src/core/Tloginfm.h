#pragma once
// The login dialog "用户登录": opens the shared database on the server the operator names,
// reads the printed titles, checks the operator code and password, copies the operator into
// the login state and applies the operator's menu rights to the main window.

#include <QDialog>
#include <memory>

class QMainWindow;
class QTimer;

namespace Ui {
class Tloginfm;
}

namespace core {

class Tloginfm : public QDialog {
  Q_OBJECT
 public:
  // owner: the main window whose menu, status bar and life the login decides.
  explicit Tloginfm(QMainWindow* owner);
  ~Tloginfm() override;

  // Failed checks of this dialog (unknown code or wrong password); the third ends the program.
  int LoginFailureCount = 0;

  // Closing the dialog by any means: without a numeric password entered the program ends.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  void BitBtn1Click();  // "登陆": the login
  void BitBtn2Click();  // "退出"

 private:
  // Steps 2 to 11 of the login, once the shared database is open; throws platform::DbError.
  void checkOperator();
  // Status bar, help and exit items after every counted attempt.
  void finishCountedAttempt();
  void requestTermination();
  // "SQL数据库连接不对！" with the cause, then the program ends.
  void connectionFailed(const QString& cause);

  std::unique_ptr<Ui::Tloginfm> ui;
  QMainWindow* owner_ = nullptr;
  QTimer* Timer1 = nullptr;
};

}  // namespace core
