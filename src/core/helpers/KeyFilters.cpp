/*
 * Filters what reaches a line edit through one per-character rule. KeyFilterObject, an event
 * filter owned by the field, turns each key press into at most one character and consumes the
 * press when the rule returns a null QChar. KeyFilterRule applies the same rule to whole texts as
 * a validator, which covers pastes and drops. EnterAction consumes plain Enter for an action of
 * its own, and OnEnter, EnterMovesTo and EnterRunsSearch all build on it.
 */
#include "core/helpers/KeyFilters.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include "platform/EnterKey.h"

namespace core {

namespace {
// Backspace has no printable text of its own, so the key is mapped to this character to let a
// filter keep or drop it like any other.
constexpr char16_t kBackspace = 8;
constexpr char16_t kEscape = 27;

bool isDigit(QChar c) { return c >= '0' && c <= '9'; }

class KeyFilterObject : public QObject {
 public:
  KeyFilterObject(QLineEdit* field, KeyFilter filter, std::function<bool(QKeyEvent*)> before)
      : QObject(field), filter_(filter), before_(std::move(before)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // before_ runs ahead of the rule; when it returns true, the press is consumed and neither the
    // rule nor the field sees it.
    if (before_ && before_(key)) return true;
    QChar typed;
    switch (key->key()) {
      case Qt::Key_Backspace: typed = QChar(kBackspace); break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
        return false;  // never inserted; the window's default/cancel handling runs
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        return false;  // never inserted; the focus moves on (Tab carries the text "\t")
      default:
        // Ctrl and Meta combinations are shortcuts such as copy and paste, and they pass without
        // filtering.
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
        if (key->text().isEmpty()) return false;  // arrows, Delete, Home ...
        typed = key->text().at(0);
    }
    // Only the first character of the key's text is judged. For example, FilterDecimalKey('a') is
    // null, so the press is consumed, while '5' comes back as itself and the field gets it.
    return filter_(typed).isNull();  // true: the key is dropped
  }

 private:
  KeyFilter filter_;
  std::function<bool(QKeyEvent*)> before_;
};

class KeyFilterRule : public QValidator {
 public:
  KeyFilterRule(KeyFilter filter, QObject* parent) : QValidator(parent), filter_(filter) {}
  // A single rejected character makes the whole text Invalid, so QLineEdit refuses the change. An
  // empty text is Acceptable, so clearing the field always works.
  State validate(QString& text, int&) const override {
    for (QChar c : text)
      if (filter_(c).isNull()) return Invalid;
    return Acceptable;
  }

 private:
  KeyFilter filter_;
};
}  // namespace

QValidator* KeyFilterValidator(KeyFilter filter, QObject* parent) { return new KeyFilterRule(filter, parent); }

QChar FilterSignedDecimalKey(QChar key) {
  return isDigit(key) || key == '-' || key == '.' || key == QChar(kBackspace) ? key : QChar();
}

QChar FilterDecimalKey(QChar key) {
  return isDigit(key) || key == '.' || key == QChar(kBackspace) ? key : QChar();
}

QChar FilterSignedDecimalKeyEsc(QChar key) {
  return isDigit(key) || key == '-' || key == '.' || key == QChar(kBackspace) || key == QChar(kEscape) ? key
                                                                                                       : QChar();
}

QChar FilterDigitKeyEsc(QChar key) {
  return isDigit(key) || key == QChar(kBackspace) || key == QChar(kEscape) ? key : QChar();
}

// Both the filter object and the validator are children of the field and die with it. setValidator
// replaces any validator the field already had.
QObject* installKeyFilter(QLineEdit* field, KeyFilter filter, std::function<bool(QKeyEvent*)> before, WholeText whole) {
  auto* object = new KeyFilterObject(field, filter, std::move(before));
  field->installEventFilter(object);
  if (whole == WholeText::Filtered) field->setValidator(KeyFilterValidator(filter, field));
  return object;
}

namespace {

// Takes Enter in a field for an action of its own. The key is consumed: left unhandled it would
// go on to the window, which presses the button the action may just have focused.
class EnterAction : public QObject {
 public:
  EnterAction(QWidget* field, std::function<void()> action) : QObject(field), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only Return, or Enter with nothing but the keypad modifier, is taken. Ctrl+Enter, for
    // example, goes on as usual.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
      return false;
    // An auto-repeated press is still consumed but does not rerun the action, so holding Enter
    // runs it once.
    if (!key->isAutoRepeat()) action_();
    return true;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void OnEnter(QWidget* field, std::function<void()> action) {
  field->installEventFilter(new EnterAction(field, std::move(action)));
  platform::KeepOwnEnter(field);
}

void EnterMovesTo(QWidget* field, QWidget* next) {
  OnEnter(field, [next] {
    // Enter is consumed even when next is hidden or disabled, and then the focus stays where it
    // is.
    if (!next->isVisible() || !next->isEnabled()) return;
    platform::FocusAsTab(next);
  });
}

void EnterRunsSearch(QWidget* area, QAbstractButton* search) {
  for (QWidget* field : platform::InputFieldsOf(area)) OnEnter(field, [search] { search->click(); });
}

}  // namespace core
