#pragma once
// What the query windows of the member side share beside what every list window does: the
// list's grid with the member tables' column widths, the query, export and back buttons, and
// the sums in the status bar.

#include "core/helpers/ListWindow.h"
#include "platform/DatasetModel.h"

class QAbstractButton;
class QStatusBar;

namespace platform {
class Dataset;
class Grid;
}  // namespace platform

namespace points {

class QueryWindow : public core::ListWindow {
  Q_OBJECT
 public:
  // The window's query (its query button).
  virtual void RunQuery() = 0;

 protected:
  QueryWindow(QWidget* parent, platform::Dataset& list);

  // The grid shows the list in these columns, a whole row selected at a time.
  void showList(platform::Grid* grid, const QList<platform::DatasetModel::Column>& columns);
  // query runs RunQuery (so does Enter in every search field), exportButton exports the grid,
  // back closes the window.
  void wireButtons(QAbstractButton* query, QAbstractButton* exportButton, QAbstractButton* back);
  // Writes each sum of the sum dataset (expr1001, expr1002, ...) into the value panels 1, 3, 5.
  static void showSums(QStatusBar* bar, platform::Dataset& sum, int count);

  // A list whose every row also carries the number of listed rows and the totals over all of
  // them: ",count(*) over () as listcount,sum(e1) over () as total1001,..." for the select list
  // of a statement, one total for each expression given. One read then gives the first page,
  // the count and the totals.
  static QString totalsColumns(const QStringList& expressions);
  // The same for a list of groups: "select <columns> <from> group by <groupBy> order by
  // <orderBy>", whose columns expr1001, expr1002, ... are formed by `aggregates` and totalled
  // over all groups (platform::GroupsWithTotals: the groups are formed once).
  QString groupsWithTotals(const QString& columns, const QString& from, const QString& groupBy,
                           const QStringList& aggregates, const QString& orderBy) const;
  // Opens such a list and writes its totals into the value panels 1, 3, 5 (0 for an empty list).
  void openWithTotals(QStatusBar* bar, int totals);

  platform::Grid* grid_ = nullptr;
};

}  // namespace points
