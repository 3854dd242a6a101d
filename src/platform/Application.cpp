#include "platform/Application.h"

#include <QDir>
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
