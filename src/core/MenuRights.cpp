/*
 * Enables main-menu items from the current operator's grant rows. The menu is first put back to
 * its design state. The rows for CurrentOperatorCode are then read from yhqxb through the data
 * module's pub dataset. Each sub-item ends enabled only when a row names it by MenuItemName.
 */
#include "core/MenuRights.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include "core/DataModule.h"

namespace core {

QString MenuItemName(QAction* action) {
  if (!action) return QString();
  if (!action->objectName().isEmpty()) return action->objectName();
  // Used for a top-level item whose action has no object name of its own.
  if (QMenu* menu = action->menu()) return menu->objectName();
  return QString();
}

void ResetMenuToDesignState(QMenuBar* menuBar) {
  if (!menuBar) return;
  for (QAction* top : menuBar->actions()) {
    top->setEnabled(true);
    QMenu* menu = top->menu();
    if (!menu) continue;
    const bool helpMenu = MenuItemName(top) == QLatin1String("About");
    for (QAction* item : menu->actions()) item->setEnabled(helpMenu);
  }
}

void ApplyMenuRights(QMenuBar* menuBar) {
  if (!menuBar || !dbhouse) return;
  ResetMenuToDesignState(menuBar);

  platform::Dataset& pub = dbhouse->pub;
  // pub is the data module's dataset, so it is closed and its SQL cleared before this query is
  // set.
  pub.Close();
  pub.ClearSQL();
  pub.AddSQL("select * from yhqxb where loginuser=:tjq1");
  pub.SetParam("tjq1", CurrentOperatorCode);
  pub.Open();
  QSet<QString> granted;
  bool anyRow = false;
  for (pub.First(); !pub.Eof(); pub.Next()) {
    anyRow = true;
    granted.insert(pub.FieldByName("funcename").AsString());
  }
  pub.Close();

  // Without a grant row the menu keeps its (design) state.
  if (!anyRow) return;
  for (QAction* top : menuBar->actions()) {
    // Top-level items are enabled at design and a grant can only enable them.
    if (granted.contains(MenuItemName(top))) top->setEnabled(true);
    QMenu* menu = top->menu();
    if (!menu) continue;
    // An item with neither an object name nor a menu gets an empty name, which matches only a row
    // whose funcename is empty.
    for (QAction* item : menu->actions()) item->setEnabled(granted.contains(MenuItemName(item)));
  }
}

}  // namespace core
