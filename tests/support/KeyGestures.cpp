/*
 * Sends keys and mouse buttons straight to a widget's top-level QWindow, with no exposure wait,
 * activation or event processing around each event. windowOf creates the native window when
 * needed, and the mouse helpers aim at the widget's centre mapped into window coordinates. A
 * caller that needs the window active calls activate first.
 */
#include "support/KeyGestures.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

namespace {
QPoint centreInWindow(QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }

// Space is matched before the modifier check, so Ctrl+Space still carries " ".
QString textOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backtab: return QString();
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Space: return QStringLiteral(" ");
    default: break;
  }
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return QString();
  // Letters are lowered without Shift: Key_B gives "b" and Shift+Key_B gives "B".
  if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
    QChar c(static_cast<char16_t>(key));
    return (modifiers & Qt::ShiftModifier) ? QString(c) : QString(c.toLower());
  }
  return QString();
}

// 'a' to 'z' map to Key_A to Key_Z, other characters below 128 to their upper-cased code, and
// anything else to Key_unknown, carried only by its text.
Qt::Key keyOf(QChar c) {
  if (c >= 'a' && c <= 'z') return static_cast<Qt::Key>(Qt::Key_A + (c.unicode() - 'a'));
  if (c.unicode() < 128) return static_cast<Qt::Key>(c.toUpper().unicode());
  return Qt::Key_unknown;
}
}  // namespace

QWindow* windowOf(QWidget* w) {
  QWidget* top = w->window();
  if (!top->windowHandle()) top->winId();
  return top->windowHandle();
}

// The window is shown, raised and asked to activate every time. The result is true only if it
// becomes active within QTest's default timeout.
bool activate(QWidget* w) {
  QWidget* top = w->window();
  top->show();
  top->raise();
  top->activateWindow();
  return QTest::qWaitForWindowActive(top);
}

// Press and release are sent on their own at the centre, without first moving the pointer there.
void press(QWidget* w, Qt::MouseButton button) {
  QTest::mousePress(windowOf(w), button, Qt::NoModifier, centreInWindow(w));
}

void release(QWidget* w, Qt::MouseButton button) {
  QTest::mouseRelease(windowOf(w), button, Qt::NoModifier, centreInWindow(w));
}

void click(QWidget* w, Qt::MouseButton button) {
  // Press and release are two events of the window system, each delivered on its own.
  const QPoint at = centreInWindow(w);
  QWindow* window = windowOf(w);
  QTest::mouseMove(window, at);
  QTest::mousePress(window, button, Qt::NoModifier, at);
  QTest::mouseRelease(window, button, Qt::NoModifier, at);
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers modifiers) {
  // The key goes to the window without making it active, so it reaches whatever focus the window
  // already has.
  QTest::sendKeyEvent(QTest::Click, windowOf(w), k, textOf(k, modifiers), modifiers);
}

void tab(QWidget* w) { key(w, Qt::Key_Tab); }
void backtab(QWidget* w) { key(w, Qt::Key_Backtab, Qt::ShiftModifier); }
void enter(QWidget* w) { key(w, Qt::Key_Return); }

void typeKeys(QWidget* w, const QString& text) {
  for (QChar c : text) {
    // Shift is held for any upper-case character, so 'É' goes with Shift as Key_unknown and its
    // text.
    const Qt::KeyboardModifiers m = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    // windowOf is looked up again for each character.
    QTest::sendKeyEvent(QTest::Click, windowOf(w), keyOf(c), QString(c), m);
  }
}

}  // namespace testsupport
