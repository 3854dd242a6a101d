/*
 * Shared helpers for the member-side query windows, which work on the list_ dataset from
 * ListWindow and on grid_ once showList has run. The export button reads grid_, so showList must
 * run before any export. The totals helpers follow one naming scheme. The expression at index i
 * becomes total<1001+i> in the list or expr<1001+i> in a separate sum dataset, and its value goes
 * into status panel 2*i+1.
 */
#include "points/QueryWindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStatusBar>

#include "core/helpers/KeyFilters.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Rounding.h"
#include "platform/Application.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Grid.h"
#include "platform/Sql.h"
#include "platform/Text.h"
#include "points/MemberWidgets.h"

namespace points {

QueryWindow::QueryWindow(QWidget* parent, platform::Dataset& list) : core::ListWindow(parent, list) {}

void QueryWindow::showList(platform::Grid* grid, const QList<platform::DatasetModel::Column>& columns) {
  grid_ = grid;
  grid->setDataset(&list_);
  grid->setColumns(columns);
  SizeMemberColumns(grid);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void QueryWindow::wireButtons(QAbstractButton* query, QAbstractButton* exportButton, QAbstractButton* back) {
  connect(query, &QAbstractButton::clicked, this, [this] { platform::Guarded([this] { RunQuery(); }); });
  connect(exportButton, &QAbstractButton::clicked, this,
          [this] { platform::Guarded([this] { core::ExportListToExcel(grid_); }); });
  connect(back, &QAbstractButton::clicked, this, &QWidget::close);
  core::EnterRunsSearch(this, query);
}

void QueryWindow::showSums(QStatusBar* bar, platform::Dataset& sum, int count) {
  for (int i = 0; i < count; ++i)
    core::SetStatusPanel(bar, 2 * i + 1, core::AmountSumText(sum.FieldByName(QString("expr%1").arg(1001 + i)).Value()));
  sum.Close();
}

QString QueryWindow::totalsColumns(const QStringList& expressions) {
  QString columns = ",count(*) over () as listcount";
  // With expressions {"jf","je"} this gives ",count(*) over () as listcount,sum(jf) over () as
  // total1001,sum(je) over () as total1002". The leading comma requires that it come after at
  // least one select column.
  for (int i = 0; i < expressions.size(); ++i)
    columns += QString(",sum(%1) over () as total%2").arg(expressions[i]).arg(1001 + i);
  return columns;
}

QString QueryWindow::groupsWithTotals(const QString& columns, const QString& from, const QString& groupBy,
                                      const QStringList& aggregates, const QString& orderBy) const {
  QList<platform::GroupTotal> totals;
  for (int i = 0; i < aggregates.size(); ++i)
    totals.append({QString("total%1").arg(1001 + i), QString("expr%1").arg(1001 + i), aggregates[i]});
  return platform::GroupsWithTotals(list_.connection().engine(), columns, from, groupBy, "listcount", totals, orderBy);
}

void QueryWindow::openWithTotals(QStatusBar* bar, int totals) {
  // listcount lets the model take the row count from the rows themselves. Every row repeats the
  // totals, so the current row is enough to read them. An empty list has no row to read, so 0 is
  // shown instead.
  list_.model()->ExpectCountInField("listcount");
  list_.Open();
  for (int i = 0; i < totals; ++i) {
    const double total = list_.IsEmpty() ? 0 : list_.FieldByName(QString("total%1").arg(1001 + i)).AsFloat();
    core::SetStatusPanel(bar, 2 * i + 1, platform::FloatToText(total));
  }
}

}  // namespace points
