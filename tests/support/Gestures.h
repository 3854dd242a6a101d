#pragma once
// A clerk's gestures, delivered the way the desktop delivers them: mouse and key events go to
// the top-level window (QWindow) that holds the widget, at the widget's position mapped into that
// window, so a click lands on whatever is really drawn there (a hidden, covered or disabled button
// does not receive it). Keys carry the text the desktop sends: Return "\r", Tab "\t", Escape
// "\x1b", Shift+Tab as Backtab without text, typed characters as themselves.

#include <QPoint>
#include <QString>
#include <Qt>

class QAbstractItemView;
class QComboBox;
class QMenu;
class QWidget;
class QWindow;

namespace gestures {

// The top-level window a widget is drawn in (an MDI child's buttons: the main window).
QWindow* windowOf(QWidget* widget);

// A click (press and release) at pos inside widget; pos defaults to the widget's centre.
void click(QWidget* widget, QPoint pos = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClick(QWidget* widget, QPoint pos = QPoint(-1, -1));
void rightClick(QWidget* widget, QPoint pos = QPoint(-1, -1));

// A cell of a list view: click, double-click.
void clickCell(QAbstractItemView* view, int row, int column = 0);
void doubleClickCell(QAbstractItemView* view, int row, int column = 0);

// Keys to the window that holds widget (the keyboard focus of that window receives them).
void key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Typed text, one key per character.
void type(QWidget* widget, const QString& text);
// Clicks into a field and types text (after what it holds).
void fill(QWidget* field, const QString& text);
// Clicks into a field, selects what it holds and types text over it.
void retype(QWidget* field, const QString& text);

// Opens a drop-down list with a click and clicks the entry with this text in its list.
void chooseComboItem(QComboBox* box, const QString& text);

// Chooses an entry of an open popup menu (its own top-level window) by its text.
void chooseMenuEntry(QMenu* menu, const QString& text);
// The popup menu shown at the moment (nullptr when none).
QMenu* openPopup();

}  // namespace gestures
