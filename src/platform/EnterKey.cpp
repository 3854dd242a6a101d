#include "platform/EnterKey.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace platform {

namespace {

const char kOwnEnter[] = "ownEnter";

bool isEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier);
}

// A control a clerk types or ticks a value into (the edit field of a drop-down box or a spin box
// among them).
bool isInputField(QWidget* w) {
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
         qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
}

// On as Tab goes (the next field's text selected, so typing replaces it).
void moveOn(QWidget* from) {
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  QCoreApplication::sendEvent(from, &tab);
}

class EnterRule : public QObject {
 public:
  EnterRule(QWidget* window, bool keepsDefault) : QObject(window), window_(window), keepsDefault_(keepsDefault) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isEnter(key)) return false;
    if (auto* box = qobject_cast<QComboBox*>(watched)) {
      // An editable box, before it sees the key: it would accept its completion or selection
      // with it, or take the text for its list, and keep the focus.
      if (box->property(kOwnEnter).toBool() || !box->hasFocus()) return false;
      if (!key->isAutoRepeat()) moveOn(box);
      return true;
    }
    if (watched != window_) return false;
    // The key reaches the window when the focused control left it unhandled.
    QWidget* focus = window_->focusWidget();
    if (!focus || !focus->hasFocus()) return false;
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
      if (!button->isEnabled()) return false;
      if (!key->isAutoRepeat()) button->click();
      return true;
    }
    if (keepsDefault_ || !isInputField(focus)) return false;
    if (!key->isAutoRepeat()) moveOn(focus);
    return true;
  }

 private:
  QWidget* window_;
  bool keepsDefault_;
};

}  // namespace

void InstallEnterRule(QWidget* window) {
  if (window->property("enterRule").toBool()) return;
  window->setProperty("enterRule", true);
  const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
  bool keepsDefault = qobject_cast<QFileDialog*>(window) || qobject_cast<QInputDialog*>(window);
  for (QPushButton* b : buttons) keepsDefault = keepsDefault || b->isDefault();
  // Otherwise no button is a default: a dialog would press the first of them (its "保存") on
  // any Enter its fields leave unhandled.
  if (!keepsDefault)
    for (QPushButton* b : buttons) b->setAutoDefault(false);
  auto* rule = new EnterRule(window, keepsDefault);
  window->installEventFilter(rule);
  if (!keepsDefault)
    for (QComboBox* box : window->findChildren<QComboBox*>())
      if (box->isEditable()) box->installEventFilter(rule);
}

void KeepOwnEnter(QWidget* field) { field->setProperty(kOwnEnter, true); }

void FocusAsTab(QWidget* control) {
  // The style draws a focus frame only in a window whose focus the keyboard moved last.
  control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
  control->setFocus(Qt::TabFocusReason);
  control->update();
}

QList<QWidget*> InputFieldsOf(QWidget* root, const QList<QWidget*>& except) {
  auto excluded = [&except](QWidget* w) {
    for (QWidget* e : except)
      if (e == w || e->isAncestorOf(w)) return true;
    return false;
  };
  QList<QWidget*> out;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (excluded(w)) continue;
    if (qobject_cast<QComboBox*>(w)) {
      out << w;
    } else if (qobject_cast<QLineEdit*>(w)) {
      QWidget* box = w->parentWidget();
      if (!qobject_cast<QComboBox*>(box) && !qobject_cast<QAbstractSpinBox*>(box)) out << w;
    }
  }
  return out;
}

}  // namespace platform
