#pragma once
// A clerk's gestures as the desktop delivers them: mouse clicks and key presses sent to the
// top-level window (the main window for a window inside it, the dialog for a dialog) at the
// control's position, and typed characters with the text the keyboard sends.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace gestures {

inline QWindow* windowOf(QWidget* w) {
  QWindow* win = w->window()->windowHandle();
  if (!win) qFatal("%s has no window of its own", qPrintable(w->objectName()));
  return win;
}

// Shows the top-level window of w, waits until it is exposed and makes it the active window.
inline void ready(QWidget* w) {
  QWidget* top = w->window();
  if (!top->isVisible()) top->show();
  if (!QTest::qWaitForWindowExposed(top)) qFatal("window not exposed");
  top->activateWindow();
  QTest::qWaitForWindowActive(top, 1000);
}

inline QPoint inWindow(QWidget* w, const QPoint& local) { return w->mapTo(w->window(), local); }

inline void clickAt(QWidget* w, const QPoint& local) {
  if (!w->isVisible()) qFatal("%s is not visible", qPrintable(w->objectName()));
  QTest::mouseClick(windowOf(w), Qt::LeftButton, Qt::NoModifier, inWindow(w, local));
  QApplication::processEvents();
}
inline void click(QWidget* w) { clickAt(w, w->rect().center()); }

inline void doubleClickAt(QWidget* w, const QPoint& local) {
  QTest::mouseDClick(windowOf(w), Qt::LeftButton, Qt::NoModifier, inWindow(w, local));
  QApplication::processEvents();
}

inline Qt::Key keyOf(QChar c) {
  if (c.isDigit() || (c.unicode() < 128 && c.isLetter())) return Qt::Key(c.toUpper().unicode());
  switch (c.unicode()) {
    case '.': return Qt::Key_Period;
    case '-': return Qt::Key_Minus;
    case ' ': return Qt::Key_Space;
    case '\r': return Qt::Key_Return;
    case '\t': return Qt::Key_Tab;
    default: return Qt::Key_unknown;
  }
}

// A key with the text the desktop sends with it ("\r" for Return, "\t" for Tab, none for
// Shift+Tab) to the window that holds w.
inline void key(QWidget* w, Qt::Key k, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::sendKeyEvent(QTest::Click, windowOf(w), k, text, mods);
  QApplication::processEvents();
}
inline void pressReturn(QWidget* w) { key(w, Qt::Key_Return, "\r"); }
inline void pressTab(QWidget* w) { key(w, Qt::Key_Tab, "\t"); }

// Characters typed one by one into whatever has the focus in w's window.
inline void typeKeys(QWidget* w, const QString& text) {
  for (QChar c : text) key(w, keyOf(c), QString(c));
}

// Clicks into a field, selects what it holds and types text over it (an empty text clears it).
inline void typeInto(QLineEdit* field, const QString& text) {
  click(field);
  key(field, Qt::Key_A, QString(), Qt::ControlModifier);
  if (text.isEmpty()) key(field, Qt::Key_Delete);
  else typeKeys(field, text);
}

// The centre of a cell of a list view, as the clerk points at it.
inline QPoint cellCentre(QAbstractItemView* view, int row, int column) {
  const QModelIndex idx = view->model()->index(row, column);
  view->scrollTo(idx);
  return view->viewport()->mapTo(view, view->visualRect(idx).center());
}
inline void clickCell(QAbstractItemView* view, int row, int column) { clickAt(view, cellCentre(view, row, column)); }
inline void doubleClickCell(QAbstractItemView* view, int row, int column) {
  doubleClickAt(view, cellCentre(view, row, column));
}

// Chooses an entry of a drop-down box: an editable box gets the text typed, a list opens its
// pop-up with a click and the entry is clicked there.
inline void choose(QComboBox* box, const QString& text) {
  if (box->isEditable()) {
    typeInto(box->lineEdit(), text);
    return;
  }
  click(box);
  QAbstractItemView* view = box->view();
  if (!view->isVisible() || !QTest::qWaitForWindowExposed(view->window())) qFatal("no pop-up list");
  const int row = box->findText(text, Qt::MatchExactly);
  if (row < 0) qFatal("no entry %s", qPrintable(text));
  clickAt(view->viewport(), view->visualRect(view->model()->index(row, box->modelColumn())).center());
}

}  // namespace gestures
