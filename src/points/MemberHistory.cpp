/*
 * Builds the purchase history's column list, colours its rows and reopens the data module's two
 * history datasets for one member. Both Run functions pass a fixed select and order clause to
 * runHistory. runHistory closes the dataset, appends the optional date and operator clauses, sets
 * only the parameters whose clause was added, then opens it and moves to the last row.
 */
#include "points/MemberHistory.h"

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "platform/Dataset.h"
#include "points/MemberCommon.h"

namespace points {

QList<platform::DatasetModel::Column> PurchaseHistoryColumns(bool numberFirst) {
  QList<platform::DatasetModel::Column> columns = {
      {"rq", "日期"},       {"sj", "时间"},       {"czlx", "操作类型"}, {"xhje", "消费金额"},
      {"cbje", "成本金额"}, {"ylje", "盈利金额"}, {"jf", "积分"},       {"bzsm", "备注"},
      {"gmlx", "购买类型"}, {"ygxm", "服务员工"}};
  using Column = platform::DatasetModel::Column;
  // The record number goes first or last, but czy always ends the list: true gives djhr, rq, sj …
  // ygxm, czy, and false gives rq … ygxm, djhr, czy.
  if (numberFirst) columns.prepend(Column{"djhr", "流水号"});
  else columns.append(Column{"djhr", "流水号"});
  columns.append(Column{"czy", "操作员"});
  return columns;
}

QColor NegativeAmountInRed(const platform::Dataset& row, int) {
  // The int argument is ignored, so the colour depends on the row alone: a row with xhje -50 is
  // red whatever the column.
  return row.FieldByName("xhje").AsFloat() < 0 ? QColor(Qt::red) : QColor(Qt::black);
}

namespace {

// One history: the member's rows, optional date range and operator, then the order.
void runHistory(platform::Dataset& q, const QString& base, const QString& order, const QString& djh,
                const QString& from, const QString& to, const QString& operatorName) {
  // Dates are converted before the list is touched: a bad one leaves it as it was.
  const QDate rq0 = from.isEmpty() ? QDate() : core::DateOfText(from);
  const QDate rq1 = to.isEmpty() ? QDate() : core::DateOfText(to);
  // Any other name, including an empty one, adds the czy condition.
  const bool byOperator = operatorName != "管理所有记录";
  q.Close();
  q.ClearSQL();
  q.AddSQL(base);
  if (!from.isEmpty()) q.AddSQL(" and rq>= :rq0 ");
  if (!to.isEmpty()) q.AddSQL(" and rq<= :rq1 ");
  if (byOperator) q.AddSQL(" and czy= :czy ");
  q.AddSQL(order);
  q.SetParam("djh", djh);
  // Each parameter is set under the same test as its clause, so no parameter is set without its
  // placeholder in the SQL.
  if (!from.isEmpty()) q.SetParam("rq0", rq0);
  if (!to.isEmpty()) q.SetParam("rq1", rq1);
  if (byOperator) q.SetParam("czy", operatorName);
  q.Open();
  // The last row by the order clause becomes current; an empty result leaves the cursor as opened.
  if (!q.IsEmpty()) q.MoveTo(q.RecordCount() - 1);
}

}  // namespace

void RunPurchaseHistory(const QString& djh, const QString& from, const QString& to, const QString& operatorName) {
  // The record number breaks ties of rows entered in the same second.
  runHistory(core::dbhouse->qgmcx, "select * from jf_xhgmb where djh= :djh ", " order by rq,sj,djhr ", djh, from, to,
             operatorName);
}

void RunPointsHistory(const QString& djh, const QString& from, const QString& to, const QString& operatorName) {
  // The order is by iid alone, so rq and sj play no part in it.
  runHistory(core::dbhouse->qjfcx, "select * from jf_dhmxb where djh= :djh   ", " order by iid ", djh, from, to,
             operatorName);
}

}  // namespace points
