// The program entry: settings first, then the main window, then the data module; the settings
// are written back when the main window has closed.

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "app/Startup.h"
#include "app/TFormmain.h"
#include "core/DataModule.h"
#include "core/Settings.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
  auto chineseLocale = std::make_unique<app::ChineseDesktopLocale>();
  platform::Application application(argc, argv);
  chineseLocale.reset();

  // Font, the toolkit's texts in Chinese, the program's title and icon.
  app::ConfigureApplication();
  // Dates are shown and parsed by the program itself as "yyyy-MM-dd" (platform::DateToText and
  // TextToDate); the desktop user's locale is left as it is.

  core::GlobalSettings = new core::TGlobal();
  // A first start lays the settings file out at once (with every key at its default), so the
  // program folder holds it even before the program has ended once.
  if (!QFileInfo::exists(core::GlobalSettings->IniPath)) core::GlobalSettings->SaveSettings();

  app::Formmain = new app::TFormmain();
  core::dbhouse = new core::Tdbhouse();
  // An office that keeps member data shows the member side's entries.
  if (QCoreApplication::arguments().contains(QStringLiteral("--member-side"))) app::Formmain->ShowMemberSide();

  // Without a window manager (a bare X server) "maximised" is not honoured: fill the screen first.
  if (QScreen* screen = QGuiApplication::primaryScreen()) app::Formmain->setGeometry(screen->availableGeometry());
  app::Formmain->showMaximized();
  const int result = application.exec();

  delete app::Formmain;
  delete core::dbhouse;
  core::dbhouse = nullptr;
  delete core::GlobalSettings;  // writes the settings back to the INI file
  core::GlobalSettings = nullptr;
  return result;
}
