/*
 * Drives widgets the way a desktop would. Each mouse gesture calls target to find the widget's
 * top-level QWindow, wait for it to be exposed and activate it. It then maps the point into window
 * coordinates and sends move, press and release events to that window, so Qt routes them to
 * whatever is drawn there. Key gestures go the same way to the window's focus, with textOf and
 * keyOf supplying the key code and text a desktop attaches. Cell, combo box, menu and settings
 * helpers work out a point on a child widget and reuse click and key, and each gesture processes
 * pending events after sending.
 */
#include "support/Gestures.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace gestures {

namespace {

// kCentre (-1, -1) is replaced by the centre; a 100×40 widget gives (49, 19), since QRect's right
// and bottom are 99 and 39. The point is then mapped into the top-level window, whose coordinates
// QTest expects for a QWindow.
QPoint inWindow(QWidget* widget, QPoint at) {
  if (at == kCentre) at = widget->rect().center();
  return widget->mapTo(widget->window(), at);
}

// Tool tips count as popups too, so activate leaves both alone.
bool isPopup(QWidget* top) { return top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip; }

// The window that receives a gesture on widget, made ready as the desktop makes it: shown on the
// screen and, unless a popup is open, active. Nullptr when the window is not on the screen.
QWindow* target(QWidget* widget) {
  QWidget* top = widget->window();
  if (!top->isVisible()) return nullptr;
  QWindow* window = windowOf(widget);
  // A window that is still not exposed after the wait only gets a warning, and the gesture goes
  // ahead.
  if (!window->isExposed() && !QTest::qWaitForWindowExposed(window)) qWarning("window %s not exposed", qPrintable(top->objectName()));
  // The result is ignored: when a popup or a modal dialog blocks activation, the events are still
  // sent and Qt handles them as it does on a desktop.
  activate(widget);
  return window;
}

// The text the desktop sends with a key.
QString textOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // Control keys are matched before the modifier check, so Return or Escape keep their text even
  // with Ctrl held.
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backtab: return QString();
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    default: break;
  }
  // Ctrl, Alt or Meta drop the text of printable keys. Ctrl+A is Key_A with empty text, which is
  // what typeOver sends for select-all.
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return QString();
  if (key == Qt::Key_Space) return QStringLiteral(" ");
  // Codes from '!' to '~' equal their ASCII characters, with letters in upper case. Key_A gives
  // "a" and Shift+Key_A gives "A", while Shift+Key_1 still gives "1".
  if (key > Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
    const QChar c(static_cast<char16_t>(key));
    return (modifiers & Qt::ShiftModifier) ? QString(c) : QString(c.toLower());
  }
  return QString();
}

// The key that types a character: Qt's codes of the ASCII keys are their upper-case characters;
// anything else comes as an unknown key with its text, as from an input method.
Qt::Key keyOf(QChar c) {
  // 'q' (0x71) becomes Key_A + 16 = Key_Q, and 'Q' or '7' are their own codes. A Chinese character
  // becomes Key_unknown, carried only by its text.
  const char16_t u = c.unicode();
  if (u >= 'a' && u <= 'z') return static_cast<Qt::Key>(Qt::Key_A + (u - 'a'));
  if (u >= 0x20 && u < 0x7f) return static_cast<Qt::Key>(u);
  return Qt::Key_unknown;
}

void sendKey(QWindow* window, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
  QTest::sendKeyEvent(QTest::Click, window, key, text, modifiers);
}

}  // namespace

// winId makes Qt create the native window, so windowHandle is not null even before the widget is
// first shown.
QWindow* windowOf(QWidget* widget) {
  QWidget* top = widget->window();
  if (!top->windowHandle()) top->winId();
  return top->windowHandle();
}

bool activate(QWidget* widget) {
  QWidget* top = widget->window();
  if (!top->isVisible()) return false;
  if (isPopup(top)) return true;  // a popup takes the input without becoming active
  // Already active for Qt and for the window system, so there is nothing to wait for.
  if (QApplication::activeWindow() == top && windowOf(top)->isActive()) return true;
  // While a menu or a list is open, a click elsewhere closes it first; it activates nothing.
  if (QApplication::activePopupWidget()) return false;
  // A window blocked by a modal dialog does not become active.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top && !modal->isAncestorOf(top))
    return false;
  // Both the window manager request and Qt's own active window are set. qWaitForWindowActive then
  // waits, with QTest's default timeout, for the window system to confirm.
  top->activateWindow();
  QApplication::setActiveWindow(top);
  return QTest::qWaitForWindowActive(top);
}

// qWaitFor processes events while it polls, so the window's own single-shot timers get to run
// during the wait.
void awaitReady(QWidget* window) {
  // Nothing a window does on opening takes a minute, on a loaded machine too.
  if (!QTest::qWaitFor([window] { return readyForTheClerk(window); }, 60000))
    qFatal("%s did not become ready", qPrintable(window->objectName()));
}

// The pointer moves first so hover and enter events come before the press; the modifiers apply to
// both press and release.
void click(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers) {
  QWindow* window = target(widget);
  if (!window) return;
  const QPoint p = inWindow(widget, at);
  QTest::mouseMove(window, p);
  QTest::mousePress(window, Qt::LeftButton, modifiers, p);
  QTest::mouseRelease(window, Qt::LeftButton, modifiers, p);
  QApplication::processEvents();
}

// Same sequence as click, with the right button and no modifiers.
void rightClick(QWidget* widget, QPoint at) {
  QWindow* window = target(widget);
  if (!window) return;
  const QPoint p = inWindow(widget, at);
  QTest::mouseMove(window, p);
  QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, p);
  QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, p);
  QApplication::processEvents();
}

void doubleClick(QWidget* widget, QPoint at) {
  QWindow* window = target(widget);
  if (!window) return;
  const QPoint p = inWindow(widget, at);
  QTest::mouseMove(window, p);
  QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, p);
  QApplication::processEvents();
}

namespace {
// The cell is looked up under the view's root index, so row and column are relative to the subtree
// shown. A cell the model lacks ends the test program instead of clicking a wrong point.
QPoint cellCentre(QAbstractItemView* view, int row, int column) {
  const QModelIndex index = view->model()->index(row, column, view->rootIndex());
  if (!index.isValid()) qFatal("%s has no cell %d,%d", qPrintable(view->objectName()), row, column);
  // Processing events after scrollTo lets the view settle its new scroll position before
  // visualRect is read.
  view->scrollTo(index);
  QApplication::processEvents();
  return view->visualRect(index).center();
}
}  // namespace

void clickCell(QAbstractItemView* view, int row, int column) {
  // visualRect is in viewport coordinates, so the click goes to the viewport and not to the view's
  // frame.
  click(view->viewport(), cellCentre(view, row, column));
}

void doubleClickCell(QAbstractItemView* view, int row, int column) {
  doubleClick(view->viewport(), cellCentre(view, row, column));
}

void drag(QWidget* widget, QPoint from, QPoint to) {
  QWindow* window = target(widget);
  if (!window) return;
  const QPoint start = inWindow(widget, from);
  const QPoint end = inWindow(widget, to);
  QTest::mouseMove(window, start);
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
  // From (10,10) to (110,10) the pointer passes (20,10), (30,10) … (110,10); at step 10 the offset
  // is whole, so the last move lands exactly on end.
  for (int step = 1; step <= 10; ++step) QTest::mouseMove(window, start + (end - start) * step / 10);
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
  QApplication::processEvents();
}

void turnWheel(QWidget* widget, int delta) {
  QWindow* window = target(widget);
  if (!window) return;
  const QPoint local = inWindow(widget, kCentre);
  QTest::mouseMove(window, local);
  // The window system hands the wheel message to the top-level window, which passes it on to
  // the widget under the pointer.
  QWheelEvent event(QPointF(local), QPointF(window->mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // Only the angle delta carries the turn and the pixel delta stays empty. The event is sent
  // synchronously, and processEvents then runs whatever it queued.
  QApplication::sendEvent(window, &event);
  QApplication::processEvents();
}

// key(w, Key_A) types "a", while key(w, Key_A, Control) carries no text.
void key(QWidget* inWindowOf, Qt::Key k, Qt::KeyboardModifiers modifiers) {
  QWindow* window = target(inWindowOf);
  if (!window) return;
  sendKey(window, k, textOf(k, modifiers), modifiers);
  QApplication::processEvents();
}

void tab(QWidget* inWindowOf) { key(inWindowOf, Qt::Key_Tab); }
// Key_Backtab goes with Shift held, and textOf gives it no text.
void backtab(QWidget* inWindowOf) { key(inWindowOf, Qt::Key_Backtab, Qt::ShiftModifier); }
void enter(QWidget* inWindowOf) { key(inWindowOf, Qt::Key_Return); }
void escape(QWidget* inWindowOf) { key(inWindowOf, Qt::Key_Escape); }

void typeKeys(QWidget* inWindowOf, const QString& text) {
  QWindow* window = target(inWindowOf);
  if (!window) return;
  for (QChar c : text) {
    // Only A to Z get Shift, and other characters rely on their text. "Ab1" sends
    // (Key_A,"A",Shift), (Key_B,"b"), (Key_1,"1").
    const bool capital = c >= 'A' && c <= 'Z';
    sendKey(window, keyOf(c), QString(c), capital ? Qt::ShiftModifier : Qt::NoModifier);
    // Each key is handled before the next one is sent.
    QApplication::processEvents();
  }
}

void typeInto(QWidget* field, const QString& text) {
  click(field);
  typeKeys(field, text);
}

void typeOver(QWidget* field, const QString& text) {
  click(field);
  // Ctrl+A carries no text, so the field selects all instead of inserting "a".
  key(field, Qt::Key_A, Qt::ControlModifier);
  // With nothing to type, Delete removes the selection.
  if (text.isEmpty()) key(field, Qt::Key_Delete);
  else typeKeys(field, text);
}

void chooseItem(QComboBox* box, const QString& text) {
  // The row is found before opening the box, so a missing entry ends the test before any click.
  const int row = box->findText(text);
  if (row < 0) qFatal("no entry %s in %s", qPrintable(text), qPrintable(box->objectName()));
  if (box->isEditable()) {
    // A click outside the arrow of an editable box lands in its line edit and does not open the
    // list. The arrow rectangle therefore comes from the style, using an option built from the
    // box.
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
  if (!QTest::qWaitForWindowExposed(list->window())) qWarning("the list of %s is not exposed", qPrintable(box->objectName()));
  // The index uses the box's model column and root index, the same ones findText searched, so it
  // names the row found above.
  const QModelIndex item = list->model()->index(row, box->modelColumn(), box->rootModelIndex());
  list->scrollTo(item);
  QApplication::processEvents();
  click(list->viewport(), list->visualRect(item).center());
}

// An editable box without a line edit falls back to choosing from its list.
void typeOrChoose(QComboBox* box, const QString& text) {
  if (box->isEditable() && box->lineEdit()) typeOver(box->lineEdit(), text);
  else chooseItem(box, text);
}

void applySettings(QWidget* window, const QStringList& settings) {
  for (const QString& s : settings) {
    // The name is what precedes the first '=' and the value is all after it. "memo=a=b" sets memo
    // to "a=b", and an entry without '=' gets an empty value.
    const QString name = s.section('=', 0, 0), value = s.section('=', 1);
    auto* control = window->findChild<QWidget*>(name);
    if (!control) qFatal("no control %s in %s", qPrintable(name), window->metaObject()->className());
    // A widget that is neither a line edit nor a combo box is only clicked, and its value is
    // ignored.
    if (auto* field = qobject_cast<QLineEdit*>(control)) typeOver(field, value);
    else if (auto* box = qobject_cast<QComboBox*>(control)) typeOrChoose(box, value);
    else click(control);
  }
}

// Only a QMenu counts; an open drop-down list gives nullptr.
QMenu* openPopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

void chooseMenuEntry(QMenu* menu, QAction* entry) {
  if (!entry) qFatal("no entry to choose in the menu %s", qPrintable(menu->objectName()));
  if (!menu->isVisible()) qFatal("the menu %s is not open", qPrintable(menu->objectName()));
  if (!QTest::qWaitForWindowExposed(menu)) qWarning("the menu %s is not exposed", qPrintable(menu->objectName()));
  // actionGeometry is in menu coordinates, so the click goes through the menu's own window.
  click(menu, menu->actionGeometry(entry).center());
}

void chooseMenuEntry(QMenu* menu, const QString& caption) {
  for (QAction* a : menu->actions())
    if (a->text() == caption) return chooseMenuEntry(menu, a);
  qFatal("no entry %s in the menu %s", qPrintable(caption), qPrintable(menu->objectName()));
}

void chooseFromMenuBar(QMenuBar* bar, QAction* title, QAction* entry) {
  // The click on the title opens title->menu(), which chooseMenuEntry then requires to be visible.
  click(bar, bar->actionGeometry(title).center());
  chooseMenuEntry(title->menu(), entry);
}

bool chooseFromButtonMenu(QAbstractButton* button, QMenu* menu, QAction* entry) {
  click(button);
  // qWaitFor uses its default timeout. If the menu fails to open, or to close after the entry, the
  // function returns false instead of ending the test.
  if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) return false;
  chooseMenuEntry(menu, entry);
  return QTest::qWaitFor([menu] { return !menu->isVisible(); });
}

void cancelProgressWhenShown() {
  // The timer has no parent. It polls every 5 ms until it finds a dialog, then deletes itself
  // through deleteLater.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QProgressDialog*>(w);
      if (!dialog || !dialog->isVisible()) continue;
      // The first QPushButton child of the dialog is taken as its cancel button.
      QPushButton* cancel = dialog->findChild<QPushButton*>();
      if (!cancel) continue;
      // The timer is stopped before the click, because click processes events and another timeout
      // during it would click again.
      timer->stop();
      timer->deleteLater();
      click(cancel);
      return;
    }
  });
  timer->start();
}

}  // namespace gestures
