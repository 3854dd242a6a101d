// Drives the shipped program from inside, as a clerk at the keyboard would: a Qt generic plugin
// that the tests load into the unchanged program (Qt loads the plugins named in
// QT_QPA_GENERIC_PLUGINS from QT_PLUGIN_PATH). It follows a script of steps, one a line, from
// the file ESTATE_DRIVER_SCRIPT and writes what it saw to ESTATE_DRIVER_LOG:
//   modal CLASS      wait for a modal dialog of that class, ready for the clerk; logs
//                    "modal CLASS title"
//   message          wait for a message box, ready for the clerk; logs "message caption: text"
//   main             wait for the main window with no dialog open; logs its title, its menu
//                    bar's titles, and whether the member side's entries are shown
//   keys TEXT        types TEXT into the focused field
//   key NAME         presses Tab, Backtab, Return, Escape, Space, SelectAll, F1 or one letter
//   focus            logs "focus NAME": the object name of the focused control
//   text             logs "text TEXT": what the focused field holds
//   file NAME        logs "file NAME present" or "file NAME missing" (in the program folder)
//   until NAME       wait for the file NAME (in the program folder, or an absolute path) to be
//                    there; logs nothing
//   close            closes the main window, as its close button does
// Every step waits for the state it needs, never for a time: a dialog is ready for the clerk as
// the tests' gestures see it (gestures::readyForTheClerk: shown, and done with what it does of
// itself on opening, such as the login's return of the focus to the code field); a step begins
// only once the keys of the steps before it have been pressed. A step that waits longer than kHang is taken for a hang: the log
// says "timeout STEP" and the program ends at once.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "support/Gestures.h"

namespace {

// Nothing a script does takes more than seconds, on a loaded machine too: this only ends a hang.
constexpr qint64 kHang = 60000;

class Driver : public QObject {
 public:
  Driver() {
    QFile script(qEnvironmentVariable("ESTATE_DRIVER_SCRIPT"));
    if (script.open(QIODevice::ReadOnly | QIODevice::Text))
      steps_ = QString::fromUtf8(script.readAll()).split('\n', Qt::SkipEmptyParts);
    log_.setFileName(qEnvironmentVariable("ESTATE_DRIVER_LOG"));
    log_.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate);
    // The steps look at the program's state between the events it handles.
    timer_.setInterval(50);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start();
    waiting_.start();
  }

 private:
  void write(const QString& line) {
    log_.write(line.toUtf8() + '\n');
    log_.flush();
  }

  // Keys are pressed from the event loop, not from within a step: a key that opens a dialog
  // or message box runs its exec() there, and the steps go on inside it. The next step waits
  // until the key is pressed (it may not come back from its press before the dialog closes).
  void later(std::function<void()> press) {
    ++unpressed_;
    QTimer::singleShot(0, this, [this, press = std::move(press)] {
      --unpressed_;
      press();
    });
  }

  static QWidget* focused(QWidget* window) {
    if (QWidget* f = QApplication::focusWidget(); f && f->window() == window) return f;
    return window->focusWidget() ? window->focusWidget() : window;
  }
  static QWidget* target() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return mainWindow();
  }
  static QMainWindow* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<QMainWindow*>(w); m && m->isVisible()) return m;
    return nullptr;
  }

  // True when the step is done; false while it waits.
  bool run(const QString& step) {
    const QString verb = step.section(' ', 0, 0);
    const QString arg = step.section(' ', 1);
    QWidget* modal = QApplication::activeModalWidget();
    if (verb == "modal") {
      if (!modal || modal->metaObject()->className() != arg || !gestures::readyForTheClerk(modal)) return false;
      write("modal " + arg + " " + modal->windowTitle());
    } else if (verb == "message") {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box || !gestures::readyForTheClerk(box)) return false;
      write("message " + box->windowTitle() + ": " + box->text());
    } else if (verb == "main") {
      QMainWindow* main = mainWindow();
      if (modal || !main) return false;
      QStringList menus;
      for (QAction* a : main->menuBar()->actions())
        if (a->isVisible()) menus << a->text();
      const QAction* memberSide = main->findChild<QAction*>("N5");
      write("main " + main->windowTitle());
      write("menus " + menus.join('|'));
      write(QString("member side ") + (memberSide && memberSide->isVisible() ? "shown" : "hidden"));
    } else if (verb == "keys") {
      QWidget* w = target();
      if (!w) return false;
      later([f = QPointer<QWidget>(focused(w)), arg] {
        if (f) QTest::keyClicks(f, arg);
      });
    } else if (verb == "key") {
      QWidget* w = target();
      if (!w) return false;
      // Keys go to the active window (its shortcuts among them), as on a desktop, where the
      // clerk's click into a window makes it the active one.
      if (QApplication::activeWindow() != w->window()) {
        w->activateWindow();
        return false;
      }
      static const QHash<QString, QKeyCombination> keys{
          {"Tab", Qt::Key_Tab},       {"Backtab", Qt::SHIFT | Qt::Key_Backtab}, {"Return", Qt::Key_Return},
          {"Escape", Qt::Key_Escape}, {"Space", Qt::Key_Space},                 {"SelectAll", Qt::CTRL | Qt::Key_A},
          {"F1", Qt::Key_F1}};
      const QKeyCombination k = keys.value(arg, QKeyCombination(Qt::Key(arg.at(0).toUpper().unicode())));
      later([f = QPointer<QWidget>(focused(w)), k] {
        if (f) QTest::keyClick(f, k.key(), k.keyboardModifiers());
      });
    } else if (verb == "focus") {
      QWidget* w = target();
      if (!w) return false;
      QWidget* f = focused(w);
      write("focus " + (f->objectName().isEmpty() ? QString(f->metaObject()->className()) : f->objectName()));
    } else if (verb == "text") {
      QWidget* w = target();
      auto* field = w ? qobject_cast<QLineEdit*>(focused(w)) : nullptr;
      if (!field) return false;
      write("text " + field->text());
    } else if (verb == "file") {
      const bool present = QFileInfo::exists(QCoreApplication::applicationDirPath() + "/" + arg);
      write("file " + arg + (present ? " present" : " missing"));
    } else if (verb == "until") {
      if (!QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath(arg))) return false;
    } else if (verb == "close") {
      QMainWindow* main = mainWindow();
      if (modal || !main) return false;
      main->close();
    } else {
      write("unknown step " + step);
      std::_Exit(3);
    }
    return true;
  }

  void tick() {
    if (next_ >= steps_.size()) {
      timer_.stop();
      return;
    }
    if (unpressed_ == 0 && run(steps_[next_].trimmed())) {
      ++next_;
      waiting_.restart();
    } else if (waiting_.hasExpired(kHang)) {
      write("timeout " + steps_[next_]);
      std::_Exit(3);
    }
  }

  QStringList steps_;
  int next_ = 0;
  int unpressed_ = 0;          // keys of earlier steps not pressed yet
  QElapsedTimer waiting_;      // since the step began
  QFile log_;
  QTimer timer_;
};

class DriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ProgramDriver.json")

 public:
  QObject* create(const QString& key, const QString&) override {
    return key.compare("estatedriver", Qt::CaseInsensitive) == 0 ? new Driver : nullptr;
  }
};

}  // namespace

#include "ProgramDriver.moc"
