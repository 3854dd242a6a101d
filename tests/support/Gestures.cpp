#include "support/Gestures.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace gestures {

QWindow* windowOf(QWidget* widget) {
  QWidget* top = widget->window();
  if (!top->windowHandle()) top->winId();
  return top->windowHandle();
}

namespace {
QPoint inWindow(QWidget* widget, QPoint pos) {
  if (pos == QPoint(-1, -1)) pos = widget->rect().center();
  return widget->mapTo(widget->window(), pos);
}

Qt::Key keyOf(QChar c) {
  const ushort u = c.toUpper().unicode();
  if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ' || u == '.' || u == '-' || u == '/' ||
      u == '_' || u == ':')
    return Qt::Key(u);
  return Qt::Key_unknown;
}

QString textOf(Qt::Key key) {
  switch (key) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Escape: return QString(QChar(0x1b));
    case Qt::Key_Backspace: return QString(QChar(0x08));
    default: return QString();
  }
}
}  // namespace

void click(QWidget* widget, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  QTest::mouseClick(windowOf(widget), button, modifiers, inWindow(widget, pos));
  QApplication::processEvents();
}

void doubleClick(QWidget* widget, QPoint pos) {
  QWindow* w = windowOf(widget);
  const QPoint p = inWindow(widget, pos);
  // Press, release, press (the double-click), release, as the desktop sends them.
  QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, p);
  QApplication::processEvents();
}

void rightClick(QWidget* widget, QPoint pos) {
  QWindow* w = windowOf(widget);
  const QPoint p = inWindow(widget, pos);
  QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, p);
  QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, p);
  QApplication::processEvents();
}

void clickCell(QAbstractItemView* view, int row, int column) {
  const QModelIndex index = view->model()->index(row, column);
  view->scrollTo(index);
  click(view->viewport(), view->visualRect(index).center());
}

void doubleClickCell(QAbstractItemView* view, int row, int column) {
  const QModelIndex index = view->model()->index(row, column);
  view->scrollTo(index);
  doubleClick(view->viewport(), view->visualRect(index).center());
}

void key(QWidget* widget, Qt::Key k, Qt::KeyboardModifiers modifiers) {
  QTest::sendKeyEvent(QTest::Click, windowOf(widget), k, k == Qt::Key_Backtab ? QString() : textOf(k), modifiers);
  QApplication::processEvents();
}

void type(QWidget* widget, const QString& text) {
  QWindow* w = windowOf(widget);
  for (QChar c : text) {
    const Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::sendKeyEvent(QTest::Click, w, keyOf(c), QString(c), mods);
  }
  QApplication::processEvents();
}

void fill(QWidget* field, const QString& text) {
  click(field);
  type(field, text);
}

void retype(QWidget* field, const QString& text) {
  click(field);
  key(field, Qt::Key_End);
  QTest::sendKeyEvent(QTest::Click, windowOf(field), Qt::Key_Home, QString(), Qt::ShiftModifier);
  if (text.isEmpty()) key(field, Qt::Key_Delete);
  else type(field, text);
}

void chooseComboItem(QComboBox* box, const QString& text) {
  const int row = box->findText(text);
  if (row < 0) qFatal("no entry %s in %s", qPrintable(text), qPrintable(box->objectName()));
  click(box);
  QAbstractItemView* list = box->view();
  if (!list->isVisible()) qFatal("the list of %s did not open", qPrintable(box->objectName()));
  clickCell(list, row, box->modelColumn());
}

QMenu* openPopup() {
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void chooseMenuEntry(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (a->text() != text) continue;
    click(menu, menu->actionGeometry(a).center());
    return;
  }
  qFatal("no menu entry %s", qPrintable(text));
}

}  // namespace gestures
