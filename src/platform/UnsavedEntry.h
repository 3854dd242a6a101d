#pragma once
// Esc in an entry dialog: Qt's dialogs close on Esc and throw away whatever was typed. A dialog
// that holds typed values watches them with an UnsavedEntry: Esc then closes it at once only
// while nothing is unsaved, and otherwise asks first (a "询问" box; No keeps the dialog and its
// values as they are).
//
// The entry is the texts of the watched fields (line edits, combo boxes, check boxes, radio
// buttons) as they stood when the dialog was shown or last marked them saved, plus anything else
// the dialog reports as unsaved (lines kept in a table until the whole document is saved).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace platform {

class UnsavedEntry : public QObject {
 public:
  inline static const QString kQuestion = QStringLiteral("单据尚未保存，确定放弃吗？");

  // Watches Esc in dialog (the watcher is the dialog's child). fields: the entry's fields;
  // more: anything else unsaved (may be empty).
  UnsavedEntry(QDialog* dialog, const QList<QWidget*>& fields, std::function<bool()> more = {},
               const QString& question = kQuestion);

  // The line edits and combo boxes inside root, but for those inside one of except (a query
  // group beside the entry).
  static QList<QWidget*> FieldsOf(QWidget* root, const QList<QWidget*>& except = {});

  // The fields as they are now count as saved. Done when the dialog is shown (after its opener
  // and its own show handler filled it); a dialog that stays open after a save calls it then.
  void MarkSaved();
  // True when a watched field differs from its saved text, or more() says so.
  bool Unsaved() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QStringList texts() const;

  QDialog* dialog_;
  QList<QPointer<QWidget>> fields_;
  std::function<bool()> more_;
  QString question_;
  QStringList saved_;
};

}  // namespace platform
