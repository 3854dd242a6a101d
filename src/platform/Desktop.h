#pragma once
#include <QString>
#include <functional>

namespace platform {
// Opens a folder or a file with the desktop's default application. Tests install an opener
// that records the path instead.
class Desktop {
 public:
  static bool Open(const QString& path);
  static void SetOpener(std::function<bool(const QString&)> opener);
};
}  // namespace platform
