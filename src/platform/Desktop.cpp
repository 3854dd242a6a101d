#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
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
}  // namespace

void Desktop::SetOpener(std::function<bool(const QString&)> o) { opener() = std::move(o); }

bool Desktop::Open(const QString& path) {
  const bool opened = opener() ? opener()(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  if (!opened)
    Messages::Info((NamesAFile(path) ? QStringLiteral("无法自动打开文件，请手动打开：\n")
                                     : QStringLiteral("无法自动打开文件夹，请手动打开：\n")) +
                   QDir::toNativeSeparators(path));
  return opened;
}
}  // namespace platform
