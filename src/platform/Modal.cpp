#include "platform/Modal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <deque>

namespace platform {

namespace {
struct State {
  std::deque<Modal::Handler> queue;
  Modal::Handler fallback;
};
State& state() {
  static State s;
  return s;
}
// Enter on a focused button presses it, as Space does. The dialogs' buttons are no defaults
// (Enter in their fields moves on or is the fields' own), so Qt would let Enter on them pass.
class EnterPressesFocusedButton : public QObject {
 public:
  explicit EnterPressesFocusedButton(QDialog* dialog) : QObject(dialog), dialog_(dialog) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != dialog_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() & ~Qt::KeypadModifier)
      return false;
    // The key reaches the dialog when the focused widget left it unhandled.
    auto* button = qobject_cast<QPushButton*>(dialog_->focusWidget());
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    if (!key->isAutoRepeat()) button->click();
    return true;
  }

 private:
  QDialog* dialog_;
};

void PressFocusedButtonsOnEnter(QDialog* dialog) {
  // A dialog run again keeps the one it has.
  if (dialog->property("enterPressesFocusedButton").toBool()) return;
  dialog->setProperty("enterPressesFocusedButton", true);
  dialog->installEventFilter(new EnterPressesFocusedButton(dialog));
}
}  // namespace

void Modal::Push(Handler handler) { state().queue.push_back(std::move(handler)); }
void Modal::SetHandler(Handler handler) { state().fallback = std::move(handler); }
void Modal::Reset() {
  state().queue.clear();
  state().fallback = nullptr;
}
int Modal::Pending() { return static_cast<int>(state().queue.size()); }

int Modal::Exec(QDialog* dialog) {
  PressFocusedButtonsOnEnter(dialog);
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
      qWarning("modal dialog %s without a handler: cancelled", dialog->metaObject()->className());
      return 7;
    }
    return dialog->exec();
  }
  dialog->setResult(0);
  dialog->show();
  QApplication::processEvents();
  int result = h(dialog);
  if (dialog->isVisible()) dialog->hide();
  QApplication::processEvents();
  return result;
}

}  // namespace platform
