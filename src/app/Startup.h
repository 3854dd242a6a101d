#pragma once
// What the program sets up once the application object exists, before its first window: the
// font that draws Chinese, the toolkit's own texts in Chinese, the program's title and icon.

#include <QIcon>

namespace app {

// The program's title, used where a message box has no caption of its own. Window titles
// carry only their own captions: the toolkit appends no application name to them.
inline constexpr const char* kProgramTitle = "晟禾物业水电费收费管理系统软件";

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
