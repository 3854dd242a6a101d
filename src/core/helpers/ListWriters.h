#pragma once
// Writers of a list (a heading row of column titles, then the rows) into a file, one per
// format, each written as that format is commonly read:
//   xls  a BIFF2 worksheet (the program's own writer): numbers as number cells, texts GBK
//   xlsx a workbook of one sheet: numbers as number cells, texts as they stand
//   txt  tab-separated lines, UTF-8 with a byte-order mark, CRLF line ends
//   csv  comma-separated values (RFC 4180 quoting), UTF-8 with a byte-order mark so that a
//        spreadsheet opens the Chinese texts intact, CRLF line ends
//   htm  an HTML page with one table, UTF-8
//   rtf  an RTF document with one table, non-ASCII characters as \u escapes
// A writer takes the rows one at a time and keeps none of them.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace core {

enum class ListFormat { Xls, Text, Csv, Html, Rtf, Xlsx };

// The extension written for a format ("xls", "txt", "csv", "htm", "rtf", "xlsx").
QString ListFormatExtension(ListFormat format);

class ListWriter {
 public:
  virtual ~ListWriter() = default;
  // Creates the file and writes the heading; false (error()) when it cannot be created.
  virtual bool begin(const QString& path, const QString& title, const QStringList& headings) = 0;
  // One row: a value per column, as the list's fields hold them (numbers stay numbers).
  virtual void row(const QList<QVariant>& values) = 0;
  // Finishes the file; false (error()) when anything could not be written.
  virtual bool end() = 0;
  // The most rows the format holds (0: no limit).
  virtual int maxRows() const { return 0; }
  QString error() const { return error_; }

 protected:
  QString error_;
};

std::unique_ptr<ListWriter> MakeListWriter(ListFormat format);

// A value as the list shows it: dates "yyyy-MM-dd", numbers in the general format, NULL "".
QString ListValueText(const QVariant& value);
bool IsListNumber(const QVariant& value);
// A value of a number type, Null or not.
bool IsNumericType(const QVariant& value);

}  // namespace core
