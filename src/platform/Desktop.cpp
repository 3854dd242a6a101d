#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/Messages.h"

namespace platform {
namespace {
std::function<bool(const QString&)>& opener() {
  static std::function<bool(const QString&)> o;
  return o;
}

// A file is named as a file, a folder as a folder; a path that is not there (yet) is taken for a
// file when its name has an extension.
bool NamesAFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() ? !info.isDir() : !info.suffix().isEmpty();
}

void TellWhere(const QString& path) {
  Messages::Info((NamesAFile(path) ? QStringLiteral("无法自动打开文件，请手动打开：\n")
                                   : QStringLiteral("无法自动打开文件夹，请手动打开：\n")) +
                 QDir::toNativeSeparators(path));
}

// xdg-open says by its exit code whether anything on the desktop could open the path (nothing
// can where no file manager is installed); QDesktopServices starts it and does not wait to hear.
// It is not waited for either: with some desktops it runs until the file manager it started is
// closed. False when it cannot be started.
bool OpenWithXdgOpen(const QString& xdgOpen, const QString& path) {
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(xdgOpen);
  process->setArguments({path});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process, [process, path](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    // Ended with the program (which stops what it started): nobody is there to be told.
    if (QCoreApplication::closingDown()) return;
    if (status != QProcess::NormalExit || code != 0) TellWhere(path);
  });
  process->start();
  if (process->waitForStarted()) return true;
  delete process;
  return false;
}
}  // namespace

void Desktop::SetOpener(std::function<bool(const QString&)> o) { opener() = std::move(o); }

bool Desktop::Open(const QString& path) {
  bool opened;
  if (opener()) {
    opened = opener()(path);
  } else {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    opened = xdgOpen.isEmpty() ? QDesktopServices::openUrl(QUrl::fromLocalFile(path)) : OpenWithXdgOpen(xdgOpen, path);
  }
  if (!opened) TellWhere(path);
  return opened;
}
}  // namespace platform
