#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QBoxLayout>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>
#include <QSpacerItem>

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

void FitCaption(QDialog* dialog) {
  // Room the title bar takes besides the caption: the window icon on the left, the close (and
  // on some desktops minimise and maximise) buttons on the right, and their margins.
  constexpr int kTitleBarRoom = 160;
  const QFontMetrics metrics(QApplication::font());
  int width = metrics.horizontalAdvance(dialog->windowTitle()) + kTitleBarRoom;
  if (const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen())
    width = qMin(width, screen->availableGeometry().width() - 32);
  // Message and input boxes size themselves from their layout's minimum size each time they
  // are shown (and a message box lays its layout out anew when its icon or texts change), so
  // the width goes into the layout, as an empty item of that width.
  auto* spacer = new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
    grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
  } else if (auto* box = qobject_cast<QBoxLayout*>(dialog->layout());
             box && box->direction() != QBoxLayout::LeftToRight && box->direction() != QBoxLayout::RightToLeft) {
    box->addSpacerItem(spacer);
  } else {
    delete spacer;
    dialog->setMinimumWidth(qMax(dialog->minimumWidth(), width));
  }
}

bool InputBox(QWidget* owner, const QString& caption, const QString& prompt, QString* text) {
  QInputDialog dialog(owner);
  dialog.setObjectName("InputBox");
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(text ? *text : QString());
  dialog.setOkButtonText(QStringLiteral("确定"));
  dialog.setCancelButtonText(QStringLiteral("取消"));
  if (QLineEdit* edit = dialog.findChild<QLineEdit*>()) edit->setObjectName("InputEdit");
  FitCaption(&dialog);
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
