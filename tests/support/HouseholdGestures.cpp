/*
 * Sends clicks, keys and wheel turns to a widget's top-level QWindow at points mapped into that
 * window. windowOf shows a hidden window and waits for it to be exposed. activate requests
 * activation whenever another window is active. Each gesture runs windowOf, then activate, then
 * sends and processes events. The cell, combo box and menu helpers work out a point on a child and
 * reuse click and key, and every failure they detect only warns and carries on.
 */
#include "support/HouseholdGestures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <QWheelEvent>

namespace hgestures {

namespace {
// The default point (-1, -1) stands for the widget's centre.
QPoint inWindow(QWidget* widget, QPoint at) {
  if (at == QPoint(-1, -1)) at = widget->rect().center();
  return widget->mapTo(widget->window(), at);
}

// Waits at most one second and only warns when the window does not become active.
void activate(QWidget* widget) {
  QWidget* top = widget->window();
  if (QApplication::activeWindow() != top) {
    top->activateWindow();
    QApplication::setActiveWindow(top);
    if (!QTest::qWaitForWindowActive(top, 1000)) qWarning("window not active");
  }
}
}  // namespace

QWindow* windowOf(QWidget* widget) {
  QWidget* top = widget->window();
  // A hidden top-level window is shown so the gesture can still be delivered.
  if (!top->isVisible()) top->show();
  if ((!top->windowHandle() || !top->windowHandle()->isExposed()) && !QTest::qWaitForWindowExposed(top))
    qWarning("window not exposed");
  // A hidden widget only gets a warning; the event still goes to the window at its mapped point.
  if (!widget->isVisible()) qWarning("gesture on a hidden widget: %s", qPrintable(widget->objectName()));
  return top->windowHandle();
}

void click(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers) {
  QWindow* w = windowOf(widget);
  activate(widget);
  const QPoint p = inWindow(widget, at);
  QTest::mouseMove(w, p);
  QTest::mouseClick(w, Qt::LeftButton, modifiers, p);
  QApplication::processEvents();
}

void doubleClick(QWidget* widget, QPoint at) {
  QWindow* w = windowOf(widget);
  activate(widget);
  const QPoint p = inWindow(widget, at);
  // A double click as the desktop reports it: press, release, press (double), release.
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p);
  QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p);
  QApplication::processEvents();
}

// scrollTo and processEvents come first so visualRect reflects the scrolled position; index must
// belong to the view's model.
void clickCell(QAbstractItemView* view, const QModelIndex& index) {
  view->scrollTo(index);
  QApplication::processEvents();
  click(view->viewport(), view->visualRect(index).center());
}

void doubleClickCell(QAbstractItemView* view, const QModelIndex& index) {
  view->scrollTo(index);
  QApplication::processEvents();
  doubleClick(view->viewport(), view->visualRect(index).center());
}

void key(QWidget* inWindowOf, Qt::Key k, const QString& text, Qt::KeyboardModifiers modifiers) {
  QWindow* w = windowOf(inWindowOf);
  activate(inWindowOf);
  QTest::sendKeyEvent(QTest::Click, w, k, text, modifiers);
  QApplication::processEvents();
}

// The text is passed explicitly here; key itself adds none.
void tab(QWidget* w) { key(w, Qt::Key_Tab, "\t"); }
void backtab(QWidget* w) { key(w, Qt::Key_Backtab, QString(), Qt::ShiftModifier); }
void enter(QWidget* w) { key(w, Qt::Key_Return, "\r"); }

void typeText(QWidget* inWindowOf, const QString& text) {
  for (QChar c : text) {
    const ushort u = c.unicode();
    Qt::Key k = Qt::Key_unknown;
    // Printable ASCII maps to its upper-cased code, so 'a' gives Key_A and ';' gives
    // Key_Semicolon. No Shift is held even for capitals, and the text carries the case.
    if (u >= 0x20 && u < 0x7f) k = static_cast<Qt::Key>(QChar(u).toUpper().unicode());
    // Each character goes through key, so the window is checked and activated again for every one.
    key(inWindowOf, k, QString(c), Qt::NoModifier);
  }
}

void fill(QLineEdit* field, const QString& text) {
  click(field);
  // Ctrl+A with empty text selects all instead of typing "a".
  key(field, Qt::Key_A, QString(), Qt::ControlModifier);
  if (text.isEmpty()) key(field, Qt::Key_Delete);
  else typeText(field, text);
}

void choose(QComboBox* box, const QString& text) {
  if (box->isEditable() && box->lineEdit()) {
    fill(box->lineEdit(), text);
    return;
  }
  click(box);
  QAbstractItemView* list = box->view();
  QWidget* popup = list->window();
  if (!popup->isVisible()) qWarning("the list of %s did not open", qPrintable(box->objectName()));
  if (!QTest::qWaitForWindowExposed(popup)) qWarning("list not exposed");
  // The row is looked up only after the list has opened.
  const int row = box->findText(text);
  if (row < 0) qWarning("%s has no item %s", qPrintable(box->objectName()), qPrintable(text));
  // The index is built in the box's model column with no root index.
  clickCell(list, box->model()->index(row, box->modelColumn()));
}

void chooseMenuItem(QMenu* menu, const QString& text) {
  if (!menu->isVisible()) qWarning("menu %s is not open", qPrintable(menu->objectName()));
  if (!QTest::qWaitForWindowExposed(menu)) qWarning("menu not exposed");
  for (QAction* action : menu->actions()) {
    if (action->text() != text) continue;
    // The first action whose text matches is clicked at its rectangle, through the menu's own
    // window.
    click(menu, menu->actionGeometry(action).center());
    return;
  }
  qWarning("menu %s has no item %s", qPrintable(menu->objectName()), qPrintable(text));
}

void wheel(QWidget* widget, bool up) {
  QWindow* w = windowOf(widget);
  activate(widget);
  const QPoint local = inWindow(widget, QPoint(-1, -1));
  const QPoint global = w->mapToGlobal(local);
  // The window system hands a wheel notch to the top-level window, which passes it on to the
  // widget under the pointer.
  QWheelEvent event(QPointF(local), QPointF(global), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // One notch is 120 in the angle delta, and its sign gives the direction.
  QApplication::sendEvent(w, &event);
  QApplication::processEvents();
}

}  // namespace hgestures
