#pragma once
// A spreadsheet file written by an export, as another program sees it: its kind told by its
// first bytes (an .xlsx workbook is a zip, "PK"; a BIFF2 sheet starts with the BOF record 0x0009
// of version 5 for a worksheet), and its cells as texts, read back by the program's own reader
// (.xlsx) or by xlrd (BIFF2, which the reader's .xls library does not take).

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

enum class SheetKind { Xlsx, Biff2, Other };

// An .xls file read back with xlrd (GBK text): the first sheet's rows of [cell type, value]
// pairs; empty when xlrd cannot read it (its complaint goes to the test's log).
QJsonArray ReadXlsWithXlrd(const QString& path);
SheetKind SheetKindOf(const QString& path);
inline const char* SheetKindName(SheetKind k) {
  return k == SheetKind::Xlsx ? "xlsx" : k == SheetKind::Biff2 ? "BIFF2" : "other";
}

// The rows of the first sheet, numbers in the general format ("5", "12.5"); trailing empty
// cells dropped. Empty when the file cannot be read.
QList<QStringList> ReadSheetFile(const QString& path);

}  // namespace testsupport
