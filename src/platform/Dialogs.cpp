#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QStringList>

#include "platform/Modal.h"

namespace platform {

bool InputBox(QWidget* owner, const QString& caption, const QString& prompt, QString* text) {
  QInputDialog dialog(owner);
  dialog.setObjectName("InputBox");
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(text ? *text : QString());
  dialog.setOkButtonText(QStringLiteral("确定"));
  dialog.setCancelButtonText(QStringLiteral("取消"));
  if (QLineEdit* edit = dialog.findChild<QLineEdit*>()) edit->setObjectName("InputEdit");
  Modal::Exec(&dialog);
  if (dialog.result() != QDialog::Accepted) return false;
  if (text) *text = dialog.textValue();
  return true;
}

QString ChooseOpenFile(QWidget* owner, const QString& caption, const QString& filter, const QString& folder) {
  // "description|pattern" pairs become the dialog's "description (pattern)" entries.
  QStringList filters;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << QString("%1 (%2)").arg(parts[i].trimmed(), parts[i + 1].trimmed());
  QFileDialog dialog(owner, caption, folder);
  dialog.setObjectName("OpenFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  Modal::Exec(&dialog);
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

}  // namespace platform
