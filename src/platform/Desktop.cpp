#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {
namespace {
std::function<bool(const QString&)>& opener() {
  static std::function<bool(const QString&)> o;
  return o;
}
}  // namespace

void Desktop::SetOpener(std::function<bool(const QString&)> o) { opener() = std::move(o); }

bool Desktop::Open(const QString& path) {
  if (opener()) return opener()(path);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
}  // namespace platform
