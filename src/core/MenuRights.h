#pragma once
// Menu rights: a main-menu item is enabled only when the logged-in operator has a grant row
// (table yhqxb) naming the item's component name (its object name).

#include <QString>

class QAction;
class QMenuBar;

namespace core {

// The component name of a menu item: the action's object name, or for a top-level item the
// object name of its menu.
QString MenuItemName(QAction* action);

// The menu as designed: every top-level item enabled, every item under the feature menus
// disabled, the items of the help menu "About" enabled. Visibility is never touched.
void ResetMenuToDesignState(QMenuBar* menuBar);

// Applies the grant rows of CurrentOperatorCode to the main menu. The menu is first returned
// to its design state, so a grant set applied by an earlier attempt (another operator's) never
// survives. With at least one grant row every sub-item ends disabled unless a row names it;
// top-level items stay enabled. Throws platform::DbError when the query fails.
void ApplyMenuRights(QMenuBar* menuBar);

}  // namespace core
