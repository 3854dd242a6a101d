#pragma once
// Small standard dialogs the windows ask for (a line of text, a file to open). They run through
// Modal, so a test acts on them as on any other dialog; the dialog's controls carry object names
// a test can find ("InputEdit"; the file dialog's "fileNameEdit").

#include <QString>

class QWidget;

namespace platform {

// Asks for one line of text. Returns false when the person cancels; *text is then unchanged.
bool InputBox(QWidget* owner, const QString& caption, const QString& prompt, QString* text);

// Asks for an existing file to open. filter is "description|pattern|description|pattern" as the
// windows were written against ("数据库文件|*.db"). Returns the chosen path, empty when cancelled.
QString ChooseOpenFile(QWidget* owner, const QString& caption, const QString& filter,
                       const QString& folder = QString());

}  // namespace platform
