#pragma once
// The Enter key in the program's windows, as a clerk and a card reader press it.
//
// A window that acts on Enter in one of its fields (a search, a lookup, a save) takes the key
// there with core::OnEnter, which consumes it. Whatever Enter no field took reaches the window,
// where the rule installed here decides:
// - on a focused push button, Enter presses it, as Space does;
// - in an input field (an edit field, a drop-down box, a spin box, a check box or a radio
//   button), Enter moves the focus on to the next control, as Tab does; an editable drop-down
//   box never takes the key for itself first (the toolkit would take the first Enter to accept
//   the text it completed or selected, and a second would be needed to move on);
// - on anything else (a grid, a list) Enter does no more than that control did with it.
// Enter from a field never presses a button: the window's push buttons are no defaults, so a
// dialog does not press a "保存" the focus is not on. A dialog that names a default button of its
// own keeps Enter in its fields for that button: the date picker, the print choice, the grid's
// find dialog, and the toolkit's input box and file dialogs.
//
// (A window never acts on Enter through QLineEdit::returnPressed: the key goes on to the window
// after that signal, and the rule would move the focus on as well.)

#include <QList>

class QWidget;

namespace platform {

// Installs the rule on a window (once; later calls do nothing). The dialog runner (Modal::Exec)
// installs it on every modal dialog, the main window on every child window.
void InstallEnterRule(QWidget* window);

// Marks a field that acts on Enter itself, through a key filter of its own (core::OnEnter, a
// window's own chain of fields): the rule leaves the key to that filter, whichever was
// installed first.
void KeepOwnEnter(QWidget* field);

// Puts the focus on a control as Tab puts it there: an edit field's text selected, and the focus
// drawn where it is (a button's focus frame shows, so the clerk sees what the next Enter
// presses). For the program moving the focus on by itself.
void FocusAsTab(QWidget* control);

// The input fields inside root: its edit fields (but the one inside a drop-down box or a spin
// box, which the box stands for) and its drop-down boxes; those inside one of except are left
// out.
QList<QWidget*> InputFieldsOf(QWidget* root, const QList<QWidget*>& except = {});

}  // namespace platform
