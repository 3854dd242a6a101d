#pragma once
// Spreadsheet files: SpreadsheetWriter writes .xlsx workbooks (one sheet) through
// libxlsxwriter; SpreadsheetReader reads the first worksheet of an .xlsx or .xls workbook row
// by row as cell texts. Both keep only the current row in memory, so a sheet of any length
// costs the same memory.

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace platform {

class SpreadsheetWriter {
 public:
  explicit SpreadsheetWriter(const QString& path, const QString& sheetName = QStringLiteral("Sheet1"));
  ~SpreadsheetWriter();
  SpreadsheetWriter(const SpreadsheetWriter&) = delete;
  SpreadsheetWriter& operator=(const SpreadsheetWriter&) = delete;

  // False when the workbook could not be started (the error says why).
  bool isOpen() const { return workbook_ != nullptr && error_.isEmpty(); }
  QString error() const { return error_; }

  // Rows and columns count from 0. Rows must be written in ascending order.
  void writeText(int row, int column, const QString& text);
  void writeNumber(int row, int column, double value);
  void writeDate(int row, int column, const QDate& date);  // a date cell shown "yyyy-mm-dd"

  // Writes the file. False when it cannot be written; error() says why.
  bool close();

 private:
  void note(int code);
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* dateFormat_ = nullptr;
  QString error_;
  bool closed_ = false;
};

// One row of a worksheet: its number on the sheet (from 1) and the text of each cell from
// column A on (an empty cell gives ""). A numeric cell gives its number as the general format
// writes it: "101" for a cell holding 0101 stored as a number, "12.5", "13800000001"; a text
// cell its text as stored (blanks and all); a date cell of an .xls file "yyyy-mm-dd".
// A cell longer than the reader's cell limit comes back cut to the limit, its column (from 0)
// listed in cutColumns.
struct SpreadsheetRow {
  int number = 0;
  QStringList cells;
  QList<int> cutColumns;
  QString cell(int column) const { return column < cells.size() ? cells[column] : QString(); }
  bool isCut(int column) const { return cutColumns.contains(column); }
};

class SpreadsheetReader {
 public:
  enum class Failure {
    None,
    CannotOpen,   // missing, unreadable or in use
    NotWorkbook,  // not an .xlsx or .xls workbook (or one without a worksheet)
    Encrypted,    // protected by a password
    Damaged,      // a workbook whose contents cannot be read (found while reading rows)
  };

  SpreadsheetReader();
  ~SpreadsheetReader();
  SpreadsheetReader(const SpreadsheetReader&) = delete;
  SpreadsheetReader& operator=(const SpreadsheetReader&) = delete;

  // Opens the workbook (its kind is told by its contents, not its name) and its first
  // worksheet in the workbook's order, whichever sheet was active when it was saved. False
  // when it cannot be read: failure() and error() say why.
  bool open(const QString& path);
  void close();

  // The longest cell text the reader keeps, in characters (set before open): a longer cell is
  // cut there and marked, and its text is never held whole, whatever its length in the file.
  // By default the most a cell of the spreadsheet program holds.
  static constexpr int kLongestCell = 32767;
  void setCellLimit(int characters) { cellLimit_ = characters; }

  // The used range as the workbook states it: its last row (from 1) and its number of
  // columns; 0 when the workbook does not say.
  int lastRow() const;
  int columnCount() const;

  // The next row of the sheet that the workbook holds (rows it leaves out are empty), in
  // order. False at the end of the sheet, or when the rest cannot be read (failure() is then
  // Damaged).
  bool readRow(SpreadsheetRow* row);

  Failure failure() const { return failure_; }
  QString error() const { return error_; }

  class Source;

 private:
  std::unique_ptr<Source> source_;
  int cellLimit_ = kLongestCell;
  Failure failure_ = Failure::None;
  QString error_;
};

}  // namespace platform
