#pragma once
// A clerk's gestures, sent the way the desktop sends them: to the top-level window (QWindow)
// that holds the widget, at the widget's position mapped into that window, and keys with the
// text the desktop sends (Tab "\t", Return "\r", Shift+Tab as Backtab without text). A button
// inside an MDI child is clicked through the main window's QWindow.

#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace gestures {

inline QWindow* windowOf(QWidget* w) {
  QWidget* top = w->window();
  if (!top->windowHandle()) top->winId();
  return top->windowHandle();
}

// Makes the widget's top-level window the active one, so that keys reach its focus widget.
inline void activate(QWidget* w) {
  QWidget* top = w->window();
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QTest::qWaitForWindowActive(top, 1000);
  }
}

inline QPoint inWindow(QWidget* w, QPoint local) { return w->mapTo(w->window(), local); }

// A left click at local (the widget's centre when null).
inline void click(QWidget* w, QPoint local = QPoint(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
  if (!w->isVisible()) qFatal("click on the hidden widget %s", qPrintable(w->objectName()));
  activate(w);
  if (local.isNull()) local = w->rect().center();
  QTest::mouseClick(windowOf(w), Qt::LeftButton, mods, inWindow(w, local));
}

inline void doubleClick(QWidget* w, QPoint local = QPoint()) {
  activate(w);
  if (local.isNull()) local = w->rect().center();
  QTest::mouseDClick(windowOf(w), Qt::LeftButton, Qt::NoModifier, inWindow(w, local));
}

// A cell of a grid: clicked or double-clicked where it is drawn.
inline QPoint cellPoint(QAbstractItemView* grid, int row, int column) {
  const QModelIndex index = grid->model()->index(row, column);
  grid->scrollTo(index);
  return grid->visualRect(index).center();
}
inline void clickCell(QAbstractItemView* grid, int row, int column = 0) {
  click(grid->viewport(), cellPoint(grid, row, column));
}
inline void doubleClickCell(QAbstractItemView* grid, int row, int column = 0) {
  doubleClick(grid->viewport(), cellPoint(grid, row, column));
}

// A drop-down entry chosen as a clerk does: the box clicked open, the entry clicked in its list.
inline void choose(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  if (index < 0) qFatal("no entry %s in %s", qPrintable(text), qPrintable(box->objectName()));
  if (box->isEditable()) {
    // An editable box opens from its arrow; the rest of it is the text field.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    click(box, box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box).center());
  } else {
    click(box);
  }
  QAbstractItemView* list = box->view();
  if (!list->isVisible()) qFatal("the list of %s did not open", qPrintable(box->objectName()));
  QTest::qWait(10);
  const QModelIndex item = list->model()->index(index, box->modelColumn(), box->rootModelIndex());
  list->scrollTo(item);
  const QPoint at = list->visualRect(item).center();
  QTest::mouseClick(windowOf(list), Qt::LeftButton, Qt::NoModifier, inWindow(list->viewport(), at));
  QTest::qWait(10);
}

// An entry of a popup menu that is open: clicked where the menu draws it.
inline void clickMenuItem(QMenu* menu, QAction* item) {
  if (!menu->isVisible()) qFatal("the menu %s is not open", qPrintable(menu->objectName()));
  QTest::qWait(10);
  QTest::mouseClick(windowOf(menu), Qt::LeftButton, Qt::NoModifier,
                    inWindow(menu, menu->actionGeometry(item).center()));
}

// A main-menu command: its top-level title clicked in the menu bar, then the item in the menu.
inline void chooseMenu(QMenuBar* bar, QAction* top, QAction* item) {
  click(bar, bar->actionGeometry(top).center());
  clickMenuItem(top->menu(), item);
}

// One key to the window of w (its focus widget receives it).
inline void key(QWidget* w, Qt::Key k, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
  activate(w);
  QTest::sendKeyEvent(QTest::Click, windowOf(w), k, text, mods);
}
inline void enter(QWidget* w) { key(w, Qt::Key_Return, "\r"); }
inline void tab(QWidget* w) { key(w, Qt::Key_Tab, "\t"); }
inline void backtab(QWidget* w) { key(w, Qt::Key_Backtab, QString(), Qt::ShiftModifier); }
inline void escape(QWidget* w) { key(w, Qt::Key_Escape, QString(QChar(27))); }

// Characters typed into whatever has the focus in w's window.
inline void typeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    const ushort u = c.unicode();
    Qt::Key k = Qt::Key_unknown;
    if (u >= '0' && u <= '9') k = Qt::Key(Qt::Key_0 + (u - '0'));
    else if (u >= 'a' && u <= 'z') k = Qt::Key(Qt::Key_A + (u - 'a'));
    else if (u >= 'A' && u <= 'Z') k = Qt::Key(Qt::Key_A + (u - 'A'));
    else if (u == '-') k = Qt::Key_Minus;
    else if (u == '.') k = Qt::Key_Period;
    else if (u == ' ') k = Qt::Key_Space;
    key(w, k, QString(c), (u >= 'A' && u <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier);
  }
}

// A clerk filling a field: clicks into it, selects what it holds and types over it.
inline void fill(QLineEdit* field, const QString& text) {
  click(field);
  key(field, Qt::Key_A, QString(), Qt::ControlModifier);
  if (!field->selectedText().isEmpty() || !field->text().isEmpty()) key(field, Qt::Key_Backspace, QString(QChar(8)));
  typeText(field, text);
}

}  // namespace gestures
