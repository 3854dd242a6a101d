#pragma once
// The open and save dialogs of the windows that read or write files of their own choosing
// (imports, multi-format exports). Tests install a provider that answers instead of the
// dialog.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace core {

// A file to read: filter as the dialog shows it ("Excel 工作簿 (*.xls *.xlsx)"); "" when
// cancelled.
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

}  // namespace core
