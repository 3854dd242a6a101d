#pragma once
// The main window: a multiple-document frame with the main menu, the navigation panel on the
// left and the status bar. Every feature window is opened here by one rule (single instance per
// class, other feature windows closed first), and the login is launched from here.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;

namespace Ui {
class TFormmain;
}

namespace app {

class TFormmain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFormmain(QWidget* parent = nullptr);
  ~TFormmain() override;

  // Status bar sb1: 0 "当前操作员：", 1 operator code, 2 "日期：", 3 login date, 4 empty.
  QString statusPanel(int index) const;
  void setStatusPanel(int index, const QString& text);
  QMdiArea* mdiArea() const;

  // Asks every feature window to close except the customer desk (TFormftgl).
  void CloseChildForms();
  // Asks every feature window to close.
  void CloseOtherForms();

  // The window of a feature class (nullptr for a class the program does not know).
  QWidget* createFeatureWindow(const QString& className);
  // The MDI opener: closes the other feature windows, then opens className unless its window
  // is already open. Returns the open window of the class.
  QWidget* OpenMdi(const QString& className);
  // The modal opener: creates the window with this window as owner, runs it modally, frees it.
  int OpenModal(const QString& className, bool closeChildrenFirst);
  // The open window of a feature class, or nullptr.
  QWidget* featureWindow(const QString& className) const;
  // The caption a feature class is offered under in the menu.
  static QString FeatureCaption(const QString& className);

  // Shows the member side's menu entries and navigation buttons, which this edition hides
  // (the command-line option --member-side).
  void ShowMemberSide();

  // Ends the program: closes this window and leaves the message loop.
  void RequestTermination();

 public slots:
  // The login launcher, one second after the first display.
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void wireMenu();
  void wireNavigationPanel();
  void buildStatusBar();
  void buildPanelTitle();
  void openHelpFolder();
  // A panel button: its guard item must be enabled, otherwise "您没有此操作权限".
  bool guardAllows(const char* guardItem);

  std::unique_ptr<Ui::TFormmain> ui;
  QTimer* Timer1 = nullptr;
  QLabel* panels_[5] = {};
  bool formShown_ = false;
  bool panelFolded_ = false;
  // Window instance variables: one per MDI class, cleared when its window closes.
  QHash<QString, QPointer<QMdiSubWindow>> instances_;
};

// The one main window.
extern TFormmain* Formmain;

}  // namespace app
