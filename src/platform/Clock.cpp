#include "platform/Clock.h"

#include <mutex>

namespace platform {

namespace {
// Function statics: a test program may stop the clock while its statics are being made.
std::mutex& clockMutex() {
  static std::mutex m;
  return m;
}
QDateTime& fixedAt() {  // invalid while the clock follows the system's
  static QDateTime at;
  return at;
}
}  // namespace

QDateTime Now() {
  std::lock_guard lock(clockMutex());
  return fixedAt().isValid() ? fixedAt() : QDateTime::currentDateTime();
}

QDate Today() { return Now().date(); }

void SetClock(const QDateTime& at) {
  std::lock_guard lock(clockMutex());
  fixedAt() = at;
}

}  // namespace platform
