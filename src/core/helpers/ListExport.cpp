/*
 * Writes a grid's list to a file. It first checks that the list is open and that its row count
 * fits the chosen format, then runs the list's own statement again in a separate dataset, ordered
 * by the grid's sort keys when there are any. Each row's values for the visible columns go to a
 * ListWriter as they are read. On a database error, a stopped export or a failed finish, the file
 * is removed and false comes back with *error set.
 */
#include "core/helpers/ListExport.h"

#include <QFile>

#include "platform/Dataset.h"
#include "platform/Grid.h"

namespace core {

bool WriteListFile(platform::Grid* grid, ListFormat format, const QString& path, const QString& title, QString* error,
                   const std::function<bool(int rows)>& progress) {
  platform::Dataset* list = grid ? grid->dataset() : nullptr;
  if (!list || !list->Active() || list->lastStatement().isEmpty()) {
    *error = QStringLiteral("列表没有打开");
    return false;
  }
  std::unique_ptr<ListWriter> writer = MakeListWriter(format);
  // A maxRows of 0 means no limit. The check uses the shown list's RecordCount before any file is
  // created, so an oversize list never leaves a file behind.
  if (writer->maxRows() > 0 && list->RecordCount() > writer->maxRows()) {
    *error = QStringLiteral("需要导出的数据过大，这种文件最多只能容纳%1条记录，请缩小查询范围或选择其他格式！")
                 .arg(writer->maxRows());
    return false;
  }

  // The list's own statement and parameters, in the order the grid shows (a title click
  // orders the whole list; the entry order settles ties).
  QString sql = list->lastStatement();
  // Example: keys {name descending} on a list with an iid field give "select * from (…) as listed
  // order by name desc,iid", where iid breaks ties between equal names.
  const QList<platform::Grid::SortKey> keys = grid->sortKeys();
  if (!keys.isEmpty()) {
    QStringList order;
    for (const auto& [field, direction] : keys) order << field + (direction == Qt::DescendingOrder ? " desc" : " asc");
    if (list->HasField("iid")) order << "iid";
    sql = "select * from (" + sql + ") as listed order by " + order.join(',');
  }
  // A separate dataset keeps the shown list's cursor and rows untouched while the export reads.
  platform::Dataset rows(list->connection(), list->name() + "_export");
  rows.SetSQL(sql);
  // Only the parameters the statement uses are copied, each with the list's current value.
  for (const QString& name : platform::Dataset::prepare(sql, list->connection().engine()).paramOrder)
    rows.SetParam(name, list->Param(name));

  QStringList headings, fields;
  // Hidden columns are skipped, and headings and fields stay index-aligned so column i of the file
  // matches heading i.
  for (int c = 0; c < grid->model()->columnCount(); ++c) {
    if (!grid->isColumnVisible(c)) continue;
    headings << grid->columnTitle(c);
    fields << grid->columnField(c);
  }
  if (!writer->begin(path, title, headings)) {
    *error = writer->error();
    return false;
  }
  bool stopped = false;
  try {
    rows.Open();
    QList<int> columns;
    const QStringList names = rows.FieldNames();
    // Each visible field is matched to a result column by case-insensitive name. A field the
    // statement lacks maps to -1 and is written as an empty value. With duplicate names the last
    // match wins.
    for (const QString& f : fields) {
      int at = -1;
      for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(f, Qt::CaseInsensitive) == 0) at = i;
      columns << at;
    }
    QList<QVariant> values;
    int written = 0;
    for (; !rows.Eof(); rows.Next()) {
      values.clear();
      for (int c : columns) values << (c >= 0 ? rows.FieldAt(c).Value() : QVariant());
      writer->row(values);
      // Progress is reported at 200, 400 and so on rows written; false from it stops the loop.
      if (++written % 200 == 0 && progress && !progress(written)) {
        stopped = true;
        break;
      }
    }
    rows.Close();
  } catch (const platform::DbError& e) {
    *error = e.message();
    // The writer is ended so its file is closed before it is removed; its result is ignored here.
    writer->end();
    QFile::remove(path);
    return false;
  }
  const bool ended = writer->end();
  // A stop takes precedence over a failed finish for the message.
  if (stopped || !ended) {
    *error = stopped ? QStringLiteral("导出已取消") : writer->error();
    QFile::remove(path);
    return false;
  }
  return true;
}

}  // namespace core
