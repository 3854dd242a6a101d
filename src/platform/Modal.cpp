/*
 * Runs a dialog either through a test handler or through QDialog::exec. Handlers queued by Push
 * are used first, one per dialog, then the fallback; with neither, an offscreen run reports the
 * dialog and returns 7 instead of blocking.
 */
#include "platform/Modal.h"

#include <QApplication>
#include <QGuiApplication>
#include <deque>

#include "platform/EnterKey.h"

namespace platform {

namespace {
struct State {
  std::deque<Modal::Handler> queue;
  Modal::Handler fallback;
  Modal::Unhandled unhandled;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

void Modal::Push(Handler handler) { state().queue.push_back(std::move(handler)); }
void Modal::SetHandler(Handler handler) { state().fallback = std::move(handler); }
void Modal::Reset() {
  state().queue.clear();
  state().fallback = nullptr;
}
void Modal::SetUnhandled(Unhandled watcher) { state().unhandled = std::move(watcher); }
int Modal::Pending() { return static_cast<int>(state().queue.size()); }

int Modal::Exec(QDialog* dialog) {
  InstallEnterRule(dialog);
  Handler h;
  if (!state().queue.empty()) {
    h = std::move(state().queue.front());
    state().queue.pop_front();
  } else if (state().fallback) {
    h = state().fallback;
  }
  if (!h) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
      // An automated run with no handler for this dialog: cancel it rather than wait forever.
      if (state().unhandled) state().unhandled(dialog);
      qWarning("modal dialog %s without a handler: cancelled", dialog->metaObject()->className());
      return 7;
    }
    return dialog->exec();
  }
  // Reset to 0 so that a handler which never sets a result does not return an earlier run's.
  dialog->setResult(0);
  dialog->show();
  // Lets the shown dialog lay out before the handler types or clicks in it.
  QApplication::processEvents();
  int result = h(dialog);
  // A handler that left the dialog open gets it hidden here.
  if (dialog->isVisible()) dialog->hide();
  QApplication::processEvents();
  return result;
}

}  // namespace platform
