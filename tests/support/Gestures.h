#pragma once
// A clerk's gestures, delivered the way the desktop delivers them.
//
// Mouse events go to the top-level window (QWindow) that holds the widget, at the widget's
// position mapped into that window, so a click lands on whatever is really drawn there: a
// hidden, covered or disabled control does not receive it, and a window that is not on the
// screen receives nothing at all. A button inside an MDI child is clicked through the main
// window's QWindow.
//
// Before a click or a key the window is made the active one, as the window manager does when a
// person clicks into it; popups (menus, drop-down lists) are never activated, and a window
// blocked by a modal dialog is left as it is (Qt drops what is sent to it, as on a desktop).
//
// Keys go to the keyboard focus of the widget's window and carry the text the desktop sends:
// Return "\r", Tab "\t", Escape "\x1b", Backspace "\b", Shift+Tab as Key_Backtab without text,
// typed characters as themselves (Chinese characters as keys that carry their text, as an input
// method delivers them); keys held with Ctrl, Alt or Meta carry no text.
//
// A point inside a widget defaults to the widget's centre.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <Qt>

class QAbstractButton;
class QAbstractItemView;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QWidget;
class QWindow;

namespace gestures {

inline constexpr QPoint kCentre{-1, -1};

// --- Windows ----------------------------------------------------------------------------------

// The window system's window of the top-level widget that holds widget (an MDI child's
// controls: the main window's).
QWindow* windowOf(QWidget* widget);
// Brings the top-level window of widget to the front and waits until it is the active window,
// as a clerk's click on it does; false when it is not shown or did not become active.
bool activate(QWidget* widget);
// A window is ready for the clerk once it is shown and has done what it does of itself on
// opening: the single-shot timers it owns have run. The login dialog puts the focus back into
// its code field half a second after it opens; keys typed before then land in the wrong field,
// a race that a loaded machine loses. Inline: the program's driver (tests/driver) asks it too.
inline bool readyForTheClerk(const QWidget* window) {
  if (!window || !window->isVisible()) return false;
  for (const QTimer* t : window->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
    if (t->isSingleShot() && t->isActive()) return false;
  return true;
}
// Waits until the window is ready for the clerk; one that never gets there (a hang) ends the
// test program.
void awaitReady(QWidget* window);

// --- Mouse ------------------------------------------------------------------------------------

// A left click: the pointer moves there, the button goes down and comes up again, each event
// delivered on its own.
void click(QWidget* widget, QPoint at = kCentre, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void rightClick(QWidget* widget, QPoint at = kCentre);
// Press, release, press (reported as a double click) and release.
void doubleClick(QWidget* widget, QPoint at = kCentre);
// A cell of a list or grid, scrolled into view first as a person scrolls to it.
void clickCell(QAbstractItemView* view, int row, int column = 0);
void doubleClickCell(QAbstractItemView* view, int row, int column = 0);
// The left button pressed at from, the pointer moved in ten steps to to, the button released.
void drag(QWidget* widget, QPoint from, QPoint to);
// One message of the mouse wheel turned over the widget: delta in eighths of a degree, 120 one
// notch away from the user (up), negative towards the user.
void turnWheel(QWidget* widget, int delta);

// --- Keyboard ---------------------------------------------------------------------------------

// One key pressed and released in the window of inWindowOf (its focus widget receives it).
void key(QWidget* inWindowOf, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void tab(QWidget* inWindowOf);
void backtab(QWidget* inWindowOf);
void enter(QWidget* inWindowOf);
void escape(QWidget* inWindowOf);
// Characters typed one key at a time into whatever has the focus in the window of inWindowOf.
void typeKeys(QWidget* inWindowOf, const QString& text);
// Clicks into the field and types text where the click put the caret; what the field holds
// stays.
void typeInto(QWidget* field, const QString& text);
// Clicks into the field, selects all it holds (Ctrl+A) and types text over it; an empty text
// deletes what was selected.
void typeOver(QWidget* field, const QString& text);

// --- Drop-down lists and menus ----------------------------------------------------------------

// Opens the box's list with a click (an editable box at its arrow, the rest of it being the
// text field) and clicks the entry with this text in the list.
void chooseItem(QComboBox* box, const QString& text);
// An editable box: the text typed over its text field; a fixed box: the entry chosen in its list.
void typeOrChoose(QComboBox* box, const QString& text);
// Sets the controls of window named in "control=value" pairs, in order: typed over in an edit
// field, typed or chosen in a drop-down box (typeOrChoose), clicked otherwise (a check box, a
// radio button). A name no control of the window has ends the test program.
void applySettings(QWidget* window, const QStringList& settings);

// The popup menu shown at the moment (nullptr when none).
QMenu* openPopup();
// Clicks an entry of an open popup menu where the menu draws it (the menu is a top-level
// window of its own).
void chooseMenuEntry(QMenu* menu, QAction* entry);
void chooseMenuEntry(QMenu* menu, const QString& caption);
// A command of the main menu: its title clicked in the menu bar, then the entry in the menu.
void chooseFromMenuBar(QMenuBar* bar, QAction* title, QAction* entry);
// A button that pops up a menu clicked, then the entry clicked in the menu; false when the menu
// did not open or did not close after the click.
bool chooseFromButtonMenu(QAbstractButton* button, QMenu* menu, QAction* entry);

// Clicks "取消" of the next progress dialog, through its window, as soon as it shows.
void cancelProgressWhenShown();

}  // namespace gestures
