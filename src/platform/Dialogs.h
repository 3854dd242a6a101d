#pragma once
// Small standard dialogs the windows ask for: a line of text, a file to open, a file to write.
// They run through Modal, so a test acts on them as on any other dialog; the dialog's controls
// carry object names a test can find ("InputEdit"; the file dialog's "fileNameEdit"). A test
// may instead install a provider that answers for the file dialogs.

#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace platform {

// Makes a dialog (a message box too) at least as wide as its caption needs beside the title
// bar's icon and buttons, within the screen: the window manager cuts a caption that does not
// fit ("晟禾物业水…理系统软件"). Call it when the dialog's contents are set, before it shows.
void FitCaption(QDialog* dialog);

// Asks for one line of text. Returns false when the person cancels; *text is then unchanged.
bool InputBox(QWidget* owner, const QString& caption, const QString& prompt, QString* text);

// A file to read: filter as the dialog shows it ("Excel 工作簿 (*.xls *.xlsx);;所有文件 (*)");
// the chosen path, "" when cancelled.
struct OpenFileRequest {
  QWidget* owner = nullptr;
  QString caption;
  QString folder;  // where the dialog starts
  QString filter;
};
using OpenFileNameProvider = std::function<QString(const OpenFileRequest&)>;
void setOpenFileNameProvider(OpenFileNameProvider provider);  // empty: the real dialog
QString ChooseOpenFileName(const OpenFileRequest& request);

// A file to write in one of several formats: filters in order ("Text files (*.txt)"); the
// answer names the file as typed (no extension added) and the filter chosen (from 0). An empty
// name when cancelled.
struct SaveFileRequest {
  QWidget* owner = nullptr;
  QString caption;
  QStringList filters;
};
struct SaveFileAnswer {
  QString fileName;
  int filter = 0;
};
using SaveFileAnswerProvider = std::function<SaveFileAnswer(const SaveFileRequest&)>;
void setSaveFileAnswerProvider(SaveFileAnswerProvider provider);  // empty: the real dialog
SaveFileAnswer ChooseSaveFile(const SaveFileRequest& request);

}  // namespace platform
