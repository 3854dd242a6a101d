#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

#include "platform/Modal.h"

namespace platform {

namespace {
OpenFileNameProvider& openProvider() {
  static OpenFileNameProvider p;
  return p;
}
SaveFileAnswerProvider& saveProvider() {
  static SaveFileAnswerProvider p;
  return p;
}
}  // namespace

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

void setOpenFileNameProvider(OpenFileNameProvider provider) { openProvider() = std::move(provider); }
void setSaveFileAnswerProvider(SaveFileAnswerProvider provider) { saveProvider() = std::move(provider); }

QString ChooseOpenFileName(const OpenFileRequest& request) {
  if (openProvider()) return openProvider()(request);
  QFileDialog dialog(request.owner, request.caption, request.folder);
  dialog.setObjectName("OpenFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!request.filter.isEmpty()) dialog.setNameFilter(request.filter);
  Modal::Exec(&dialog);
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

SaveFileAnswer ChooseSaveFile(const SaveFileRequest& request) {
  if (saveProvider()) return saveProvider()(request);
  QFileDialog dialog(request.owner, request.caption);
  dialog.setObjectName("SaveFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.filters);
  // The caller adds the extension of the chosen format and asks before overwriting.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  Modal::Exec(&dialog);
  SaveFileAnswer answer;
  if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.fileName = dialog.selectedFiles().constFirst();
  answer.filter = qMax(0, static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter())));
  return answer;
}

}  // namespace platform
