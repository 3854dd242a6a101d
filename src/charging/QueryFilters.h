#pragma once
// What the charging list windows share: the operator filter box, the panels of a status bar,
// reading typed years, months and dates.

#include <QString>
#include <QStringList>

class QComboBox;
class QDate;
class QLabel;
class QLineEdit;
class QStatusBar;

namespace charging {

// "所有" and every operator's name. With the data scope "1" (setting strall) the box is
// enabled and set to "所有"; otherwise it is disabled and holds the operator's own name, so
// the operator sees only the own lines.
void FillOperatorFilter(QComboBox* box);

// Label and value panels in turn ("总金额：", "0"); the value panels are named
// <bar>Panel1, <bar>Panel3, ...
void AddStatusPanels(QStatusBar* bar, const QStringList& texts);
QLabel* StatusPanel(QStatusBar* bar, int panel);

// The whole number typed in a year or month box; throws platform::DbError when it is none.
int WholeNumberOf(const QString& text);
// The date typed in a field ("yyyy-mm-dd"); throws platform::DbError when it is none.
QDate DateOfField(const QLineEdit* field);

}  // namespace charging
