#pragma once
// A clerk's gestures, sent the way the desktop sends them: to the top-level window under the
// pointer or with the keyboard focus, which then delivers them to the widget as it would a
// real click or key. A click on a control that is hidden, covered or outside its window thus
// does nothing here either.

#include <QDialog>
#include <QPoint>
#include <QString>
#include <Qt>
#include <functional>

#include "platform/Modal.h"

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QMenu;
class QModelIndex;
class QWidget;
class QWindow;

namespace hgestures {

// The top-level window of a widget, shown and exposed.
QWindow* windowOf(QWidget* widget);

// A left click (or double click) at a point of the widget (its centre by default).
void click(QWidget* widget, QPoint at = QPoint(-1, -1), Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClick(QWidget* widget, QPoint at = QPoint(-1, -1));
// A click on a cell of a list (scrolled into view first, as a person scrolls to it).
void clickCell(QAbstractItemView* view, const QModelIndex& index);
void doubleClickCell(QAbstractItemView* view, const QModelIndex& index);

// A key pressed in the window that has the keyboard focus (the window of `inWindow`): Tab is
// "\t", Return "\r", Shift+Tab Qt::Key_Backtab without text.
void key(QWidget* inWindow, Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void tab(QWidget* inWindow);
void backtab(QWidget* inWindow);
void enter(QWidget* inWindow);
// Characters typed one key at a time into whatever has the focus.
void typeText(QWidget* inWindow, const QString& text);
// Clicks into the field, selects what it holds (Ctrl+A) and types the text over it; an empty
// text clears the field with Delete.
void fill(QLineEdit* field, const QString& text);
// An editable box: its text typed over; a fixed box: the item chosen in its open list.
void choose(QComboBox* box, const QString& text);
// A click on an item of a menu that is open on the screen.
void chooseMenuItem(QMenu* menu, const QString& text);
// The mouse wheel turned by one notch over the widget (up: away from the user).
void wheel(QWidget* widget, bool up);

// Acts on the next modal dialog as the clerk does (body), instead of waiting for it; the
// dialog's result is what it closed with (0 while it stays open).
template <typename Dialog>
void onDialog(std::function<void(Dialog*)> body) {
  platform::Modal::Push([body](QDialog* d) {
    auto* dialog = qobject_cast<Dialog*>(d);
    if (!dialog) qFatal("unexpected dialog %s", d->metaObject()->className());
    body(dialog);
    return d->isVisible() ? 0 : d->result();
  });
}

}  // namespace hgestures
