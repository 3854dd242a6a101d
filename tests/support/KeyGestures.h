#pragma once
// A clerk's gestures as the desktop delivers them: through the top-level window that holds the
// widget (the main window for a control inside an MDI child), at the widget's position mapped
// into that window, and keys carrying the text the desktop sends with them.

#include <QKeySequence>
#include <QString>
#include <Qt>

class QWidget;
class QWindow;

namespace testsupport {

// The window system's window of the top-level widget that holds w (shown on demand).
QWindow* windowOf(QWidget* w);
// Brings the top-level window of w to the front and waits until it is the active window, as a
// clerk's click on it would.
bool activate(QWidget* w);

// Mouse press and release at the centre of w, sent to its top-level window.
void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton);
void press(QWidget* w, Qt::MouseButton button = Qt::LeftButton);
void release(QWidget* w, Qt::MouseButton button = Qt::LeftButton);

// One key press and release sent to the window of w (the key goes to that window's focus
// widget), with the text a desktop sends: Tab "\t", Return "\r", Shift+Tab Key_Backtab and no
// text, Escape "\x1b", Backspace "\b", printable keys their character.
void key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void tab(QWidget* w);
void backtab(QWidget* w);
void enter(QWidget* w);
// Types text key by key into the focus widget of w's window (non-ASCII characters as keys that
// carry their text, as an input method delivers them).
void typeKeys(QWidget* w, const QString& text);

}  // namespace testsupport
