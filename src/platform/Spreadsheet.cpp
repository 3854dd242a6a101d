/*
 * Writes a one-sheet .xlsx workbook through libxlsxwriter. The constructor creates the workbook in
 * constant-memory mode, adds the sheet and a date format, and the write methods then put cells on
 * that sheet. close() writes the file. Only the first failure code is kept, so error() names the
 * earliest problem. If the start failed, sheet_ stays null and every write does nothing.
 */
#include "platform/Spreadsheet.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>

namespace platform {

SpreadsheetWriter::SpreadsheetWriter(const QString& path, const QString& sheetName) {
  const QByteArray file = QFile::encodeName(path);
  const QByteArray tmp = QFile::encodeName(QDir::tempPath());
  lxw_workbook_options options{};
  // Rows go straight to a temporary file as they are finished: exports of tens of thousands
  // of rows do not grow the program's memory.
  options.constant_memory = LXW_TRUE;
  options.tmpdir = const_cast<char*>(tmp.constData());
  workbook_ = workbook_new_opt(file.constData(), &options);
  if (!workbook_) {
    error_ = QStringLiteral("无法创建文件 %1").arg(path);
    return;
  }
  sheet_ = workbook_add_worksheet(workbook_, sheetName.toUtf8().constData());
  if (!sheet_) {
    error_ = QStringLiteral("无法创建工作表");
    return;
  }
  dateFormat_ = workbook_add_format(workbook_);
  format_set_num_format(dateFormat_, "yyyy-mm-dd");
}

SpreadsheetWriter::~SpreadsheetWriter() {
  if (!closed_ && workbook_) workbook_close(workbook_);
}

// Keeps only the first error, so a later failure cannot hide the one that caused it.
void SpreadsheetWriter::note(int code) {
  if (code != LXW_NO_ERROR && error_.isEmpty()) error_ = QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(code)));
}

void SpreadsheetWriter::writeText(int row, int column, const QString& text) {
  if (!sheet_) return;
  note(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                              text.toUtf8().constData(), nullptr));
}

void SpreadsheetWriter::writeNumber(int row, int column, double value) {
  if (!sheet_) return;
  note(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, nullptr));
}

void SpreadsheetWriter::writeDate(int row, int column, const QDate& date) {
  if (!sheet_) return;
  // The time fields are zero, so the cell holds the date at midnight and dateFormat_ shows only
  // the date.
  lxw_datetime dt{date.year(), date.month(), date.day(), 0, 0, 0.0};
  note(worksheet_write_datetime(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), &dt, dateFormat_));
}

bool SpreadsheetWriter::close() {
  // A second close() writes nothing again and returns the result of the first.
  if (closed_) return error_.isEmpty();
  closed_ = true;
  if (!workbook_) return false;
  const lxw_error rc = workbook_close(workbook_);
  // Cleared so that the destructor does not close the workbook a second time.
  workbook_ = nullptr;
  if (rc != LXW_NO_ERROR && error_.isEmpty()) error_ = QString::fromUtf8(lxw_strerror(rc));
  return error_.isEmpty();
}

}  // namespace platform
