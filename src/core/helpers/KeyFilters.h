#pragma once
// Key-press filters of numeric edit fields. Each looks at one typed character and returns it
// when the field keeps it, or a null QChar when the key is dropped. They do not look at the
// text: a second "." or a "-" in the middle passes. Enter (13) is dropped by every filter: a
// window that acts on Enter does so before it filters the key.

#include <QChar>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QKeyEvent;
class QObject;
class QValidator;
class QWidget;

namespace core {

// "0"-"9", "-", ".", Backspace
QChar FilterSignedDecimalKey(QChar key);
// "0"-"9", ".", Backspace
QChar FilterDecimalKey(QChar key);
// "0"-"9", "-", ".", Backspace, Escape
QChar FilterSignedDecimalKeyEsc(QChar key);
// "0"-"9", Backspace, Escape
QChar FilterDigitKeyEsc(QChar key);

using KeyFilter = QChar (*)(QChar);

// Whether text that arrives whole (pasted, dropped) must pass the filter as typed keys do.
enum class WholeText {
  Filtered,  // every character of it must be one the filter keeps, else none of it goes in
  Free,      // only typed keys are filtered (a folder path field whose "..." fills it)
};

// A validator of the field built from the same rule: a text is acceptable when the filter keeps
// every one of its characters. A paste or drop that would leave anything else is refused whole.
QValidator* KeyFilterValidator(KeyFilter filter, QObject* parent);

// Installs a filter on an edit field: a typed character the filter drops never reaches the
// field, and (WholeText::Filtered) neither does a pasted or dropped text holding one. Before filtering, `before` (when given) sees every key press; returning true means the
// window handled the key itself (its Enter handling) and the field does not get it.
// Keys that insert no character (arrows, Delete, Home, Ctrl shortcuts such as copy and paste)
// are not filtered. Enter and Escape are never inserted into a field: they go on to the
// window (default and cancel buttons, returnPressed) as they would without the filter; Tab and
// Shift+Tab move the focus as in any field.
// Returns the filter object (a child of the field).
QObject* installKeyFilter(QLineEdit* field, KeyFilter filter, std::function<bool(QKeyEvent*)> before = {},
                          WholeText whole = WholeText::Filtered);

// Enter in field (a line edit, or an editable combo box, which takes the keys of its own line
// edit) runs action (a search field's search); the key goes no further.
void OnEnter(QWidget* field, std::function<void()> action);
// Enter in an entry field moves the focus on to next (a card reader ends a number with Enter;
// so does a clerk typing from one field to the next).
void EnterMovesTo(QWidget* field, QWidget* next);
// Enter in every search field inside area (its edit fields and drop-down boxes) runs the search:
// it clicks search, the window's "查询". A field wired to an action of its own afterwards keeps
// that action (the filter installed last sees the key first).
void EnterRunsSearch(QWidget* area, QAbstractButton* search);

}  // namespace core
