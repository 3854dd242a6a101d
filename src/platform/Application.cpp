/*
 * Turns exceptions thrown during event dispatch or a guarded call into error message boxes, and
 * keeps a few process-wide settings in function-local statics: a program folder that can be
 * overridden, the program title, and the length bound for edit fields. The bound comes from an
 * event filter installed on the application at startup. It acts on each line edit as it is
 * polished. FitOnScreen and Guarded are standalone helpers for the windows.
 */
#include "platform/Application.h"

#include <QAbstractSpinBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include "platform/Db.h"
#include "platform/Messages.h"

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

// Only DbError and std::exception are caught; the event then counts as unhandled (false), and
// anything else thrown still propagates.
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
QString& programFolderOverride() {
  static QString folder;
  return folder;
}
}  // namespace

namespace {
// Bounds each edit field as it is first laid out (polished), before a person can type into it;
// a width the window set already (any other than the toolkit's default) is kept.
class TextFieldBound : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Every path returns false, so the polish event always goes on to the field itself.
    if (event->type() != QEvent::Polish) return false;
    auto* field = qobject_cast<QLineEdit*>(watched);
    constexpr int kToolkitDefault = 32767;  // QLineEdit's maximum length until one is set
    // A field whose length is no longer the toolkit default, or a read-only one, is left as set.
    if (!field || field->maxLength() != kToolkitDefault || field->isReadOnly()) return false;
    // Walks up every ancestor, so a line edit inside a spin box or a file dialog keeps its default
    // length.
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget())
      if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QFileDialog*>(w)) return false;
    field->setMaxLength(kTextFieldBound);
    return false;
  }
};

void InstallTextFieldBound() {
  // Runs as the core application is constructed; a plain QCoreApplication has no fields, so
  // nothing is installed there. The filter is parented to the application and lives as long as it.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    QCoreApplication::instance()->installEventFilter(new TextFieldBound(QCoreApplication::instance()));
}
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(InstallTextFieldBound)

QString ProgramFolder() {
  QString folder = programFolderOverride();
  // An empty override falls back to the executable's folder.
  if (folder.isEmpty()) return Application::programFolder();
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

void SetProgramFolder(const QString& folder) { programFolderOverride() = folder; }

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
  // Leaves 16 by 48 pixels for frame and title bar: a 1024x728 available area bounds the window to
  // 1008x680. Without a screen the preferred size stands unchanged.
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
