#pragma once
// Writes .xlsx workbooks (one sheet) through libxlsxwriter. Cells are written row by row, in
// order, so a long export keeps only the current row in memory.

#include <QDate>
#include <QString>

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

}  // namespace platform
