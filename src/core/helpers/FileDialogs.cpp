/*
 * Picks a file to open or to save, either through the Qt file dialog or through a provider
 * installed in its place. Each provider lives in a function-local static, and an empty provider
 * means the real dialog is shown.
 */
#include "core/helpers/FileDialogs.h"

#include <QFileDialog>

namespace core {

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

void setOpenFileNameProvider(OpenFileNameProvider provider) { openProvider() = std::move(provider); }
void setSaveFileAnswerProvider(SaveFileAnswerProvider provider) { saveProvider() = std::move(provider); }

QString ChooseOpenFileName(const OpenFileRequest& request) {
  if (openProvider()) return openProvider()(request);
  return QFileDialog::getOpenFileName(request.owner, request.caption, request.folder, request.filter);
}

SaveFileAnswer ChooseSaveFile(const SaveFileRequest& request) {
  if (saveProvider()) return saveProvider()(request);
  QFileDialog dialog(request.owner, request.caption);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(request.filters);
  // The caller adds the extension of the chosen format and asks before overwriting.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  SaveFileAnswer answer;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.fileName = dialog.selectedFiles().first();
  // indexOf gives -1 when the chosen filter is not in the request's list; qMax turns that into 0.
  answer.filter = qMax(0, static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter())));
  return answer;
}

}  // namespace core
