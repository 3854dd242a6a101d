#pragma once
// Loading the register from a workbook: households (ten columns) and, for the member side,
// goods with an empty stock (five columns). The first worksheet is read row by row; row 1 is
// the heading. Each row replaces what is stored under its household number (goods: code and
// name). Rows are written in batches, each batch in one transaction; a batch the database
// refuses is written again row by row, so a row's delete and insert always stand or fall
// together and every refused row is reported with the reason. A key that comes again further
// down the sheet replaces what its earlier row stored, and the report names the rows so
// replaced. The workbook is read on a thread of its own, at most a batch ahead of the writing.

#include <QList>
#include <QString>
#include <functional>

#include "platform/Dataset.h"

namespace charging {

// A data row that was not stored: its row number on the sheet, the column (from 1; 0 when the
// reason is not one cell's), why, and the column as the workbook shows it ("B列（户号）").
struct RefusedRow {
  int row = 0;
  int column = 0;
  QString reason;
  QString columnTitle;
};

// A data row whose key (household number; goods code and name) came again further down the
// sheet: what it stored was replaced by the row stored last under that key.
struct ReplacedRow {
  int row = 0;
  int keptRow = 0;
};

struct ImportOutcome {
  // Why nothing could be imported (not a workbook, too few columns, ...); "" when it was read.
  QString failure;
  // Why the sheet could not be read to its end: the rows before were imported.
  QString brokenOff;
  // Why the import stopped part way: a failure of the database that every later row would meet
  // too (disk full, read-only, server gone). The rows stored before stay.
  QString stopped;
  int rowsRead = 0;   // data rows, the heading not counted
  int stored = 0;     // rows written and not replaced by a later row: the households stored
  int skipped = 0;    // rows without a household number (goods: without code or name)
  QString skippedWhy;  // what such a row lacks, for the report
  QList<int> skippedRows;  // their row numbers on the sheet
  QList<RefusedRow> refused;
  QList<ReplacedRow> replaced;  // rows a later row of the same key replaced
  QString keyName;     // the key as the report names it ("户号")
  QString storedUnit;  // what the report counts the stored rows in ("户")
  // Every row was read and none refused.
  bool complete() const { return failure.isEmpty() && brokenOff.isEmpty() && stopped.isEmpty() && refused.isEmpty(); }
  void skip(int row);
  // The message an operator is shown after the import: "导入成功！" when every row was stored;
  // else what was stored, and each row that was not (skipped, refused or replaced by a later
  // row) with its reason.
  QString report() const;
};

// Called after every batch: the sheet row written up to and the last row the workbook states
// (0 when it does not say).
using ImportProgress = std::function<void(int row, int lastRow)>;

// The household import: columns 1-10 are serial, number, name, area, building, unit, phone,
// floor area, price per square metre and "property fee by area". Written on the connection
// through statements prepared once.
ImportOutcome ImportHouseholds(platform::Connection& connection, const QString& path,
                               const ImportProgress& progress = {});

// The goods import: columns 1-5 are goods code, name, unit, purchase price and sale price.
// Goods are stored in the warehouse with the empty name with a stock of 0. Deletes go through
// qdel, inserts through qins.
ImportOutcome ImportGoods(platform::Dataset& qdel, platform::Dataset& qins, const QString& path,
                          const ImportProgress& progress = {});

// A cell's text as the import takes it: leading and trailing blanks and control characters
// removed.
QString ImportCellText(const QString& cell);

}  // namespace charging
