#include "platform/UnsavedEntry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/EnterKey.h"
#include "platform/Messages.h"

namespace platform {

UnsavedEntry::UnsavedEntry(QDialog* dialog, const QList<QWidget*>& fields, std::function<bool()> more,
                           const QString& question)
    : QObject(dialog), dialog_(dialog), more_(std::move(more)), question_(question) {
  for (QWidget* w : fields) fields_ << QPointer<QWidget>(w);
  dialog->installEventFilter(this);
  MarkSaved();
}

QStringList UnsavedEntry::texts() const {
  QStringList out;
  for (const QPointer<QWidget>& w : fields_) {
    if (!w) {
      out << QString();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      out << e->text();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      out << c->currentText();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      out << (b->isChecked() ? "1" : "0");
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      out << p->toPlainText();
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
      out << t->toPlainText();
    } else {
      out << QString();
    }
  }
  return out;
}

QList<QWidget*> UnsavedEntry::FieldsOf(QWidget* root, const QList<QWidget*>& except) {
  return InputFieldsOf(root, except);
}

void UnsavedEntry::MarkSaved() { saved_ = texts(); }

bool UnsavedEntry::Unsaved() const { return texts() != saved_ || (more_ && more_()); }

bool UnsavedEntry::eventFilter(QObject* watched, QEvent* event) {
  // The key reaches the dialog when the focused control left it unhandled (an open drop-down
  // list closes on Esc by itself and never passes it on).
  if (watched != dialog_) return false;
  if (event->type() == QEvent::Show) {
    // After the dialog's own show handler has filled it.
    QMetaObject::invokeMethod(this, [this] { MarkSaved(); }, Qt::QueuedConnection);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
  if (key->isAutoRepeat()) return true;
  if (!Unsaved()) return false;  // the dialog closes as Esc closes it
  if (Messages::Ask(question_)) dialog_->reject();
  return true;
}

}  // namespace platform
