#include "platform/Application.h"

#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "platform/Db.h"
#include "platform/Messages.h"

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const DbError& e) {
    Messages::Error(e.message());
  } catch (const std::exception& e) {
    Messages::Error(QString::fromUtf8(e.what()));
  }
  return false;
}

QString Application::programFolder() {
  QString dir = QCoreApplication::applicationDirPath();
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

namespace {
QString& programTitle() {
  static QString title;
  return title;
}
}  // namespace

void Application::SetTitle(const QString& title) { programTitle() = title; }

QString Application::Title() {
  return programTitle().isEmpty() ? QCoreApplication::applicationName() : programTitle();
}

namespace {
class EnterPressesFocusedButton : public QObject {
 public:
  explicit EnterPressesFocusedButton(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
      return false;
    // The key reaches the window when the focused widget left it unhandled.
    auto* button = qobject_cast<QPushButton*>(window_->focusWidget());
    if (!button || !button->hasFocus() || !button->isEnabled()) return false;
    if (!key->isAutoRepeat()) button->click();
    return true;
  }

 private:
  QWidget* window_;
};
}  // namespace

void PressFocusedButtonOnEnter(QWidget* window) {
  if (window->property("enterPressesFocusedButton").toBool()) return;
  window->setProperty("enterPressesFocusedButton", true);
  window->installEventFilter(new EnterPressesFocusedButton(window));
}

void FitOnScreen(QWidget* window, QSize preferred) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen) preferred = preferred.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
  window->resize(preferred);
}

bool Guarded(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (const DbError& e) {
    Messages::Error(e.message());
  } catch (const std::exception& e) {
    Messages::Error(QString::fromUtf8(e.what()));
  }
  return false;
}

}  // namespace platform
