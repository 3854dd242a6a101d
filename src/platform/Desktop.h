#pragma once
#include <QString>
#include <functional>

namespace platform {
// Opens a folder or a file with the desktop's default application. When the desktop cannot (no
// file manager, no application for the file), the clerk is told where it lies, to open it by
// hand: at once, or as soon as the desktop's opener has given up. Tests install an opener that
// records the path instead of opening it.
class Desktop {
 public:
  static bool Open(const QString& path);
  static void SetOpener(std::function<bool(const QString&)> opener);
};
}  // namespace platform
