#pragma once
// What the program sets up once the application object exists, before its first window: the
// font that draws Chinese, the toolkit's own texts in Chinese, the program's title and icon.

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QPair>

namespace app {

// The program's title, used where a message box has no caption of its own. Window titles
// carry only their own captions: the toolkit appends no application name to them.
inline constexpr const char* kProgramTitle = "晟禾物业水电费收费管理系统软件";

// The toolkit takes the desktop's locale from the environment once, when it first asks for
// it; its file dialogs show dates ("13 Dec") and file types ("Folder") in that locale, not in
// the one the program sets. Held while the application object is created, this makes that
// locale Chinese whatever the desktop's, and gives the environment back afterwards, so that
// the programs the desktop opens (a spreadsheet, a folder) keep the user's own.
class ChineseDesktopLocale {
 public:
  ChineseDesktopLocale();
  ~ChineseDesktopLocale();  // call when the application object exists
  ChineseDesktopLocale(const ChineseDesktopLocale&) = delete;
  ChineseDesktopLocale& operator=(const ChineseDesktopLocale&) = delete;

 private:
  QList<QPair<QByteArray, QByteArray>> saved_;  // variable, value ("" and absent: unset)
  QList<QByteArray> absent_;
};

// Runs every step below.
void ConfigureApplication();

// The toolkit's own texts (file and print dialogs, the MDI window menu, the edit fields'
// context menu, standard buttons) in Chinese, whatever the desktop's locale. False when the
// translation file is not installed (the texts then stay English).
bool LoadToolkitTranslations();

// The program's icon: a house with a meter drop on a blue tile, drawn in every size a desktop
// asks for.
QIcon ProgramIcon();

}  // namespace app
