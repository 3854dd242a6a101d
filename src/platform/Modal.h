#pragma once
// Runs modal dialogs (pickers, edit dialogs, previews). A test installs a handler that acts on
// the dialog (types, clicks) instead of blocking; the dialog is shown, not executed, meanwhile.

#include <QDialog>
#include <functional>

namespace platform {

class Modal {
 public:
  // Shows the dialog modally and returns its result (6 OK/Yes, 7 cancel; date picker 1 OK).
  static int Exec(QDialog* dialog);

  // A handler returns the result the dialog closed with. Handlers queued with Push are used
  // once each, in order; the fallback (SetHandler) serves when the queue is empty.
  using Handler = std::function<int(QDialog*)>;
  static void Push(Handler handler);
  static void SetHandler(Handler handler);
  static void Reset();
  static int Pending();

  // A dialog that no handler takes on an offscreen run is logged and cancelled; a test harness
  // is told of it first, so that it can count it as a failure. Reset leaves this in place.
  using Unhandled = std::function<void(QDialog*)>;
  static void SetUnhandled(Unhandled watcher);
};

}  // namespace platform
