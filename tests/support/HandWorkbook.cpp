/*
 * Builds .xlsx files by hand. XlsxPackage assembles the package's XML parts as name/content pairs,
 * and WriteZip deflates them into a zip with minizip. WriteXlsxRows turns rows of texts into a
 * shared-string sheet and passes it through both. The package departs from the common layout: the
 * first sheet is reached through rId7 with sheetId 5, the second sheet through an absolute target,
 * and the shared strings live in strings.xml.
 */
#include "support/HandWorkbook.h"

#include <QFile>
#include <QHash>
#include <zip.h>

namespace testsupport {

namespace {
// Namespace attributes shared by the workbook, worksheet and shared-string root elements.
const QByteArray kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const QByteArray kType = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// Zero-based index to column letters: 0 gives A, 25 gives Z, 26 gives AA. Trace 27: c becomes 28,
// 27%26=1 gives 'B' and c becomes 1; 0%26 gives 'A' and c becomes 0, so the result is "AB".
QByteArray ColumnName(int c) {
  QByteArray name;
  for (++c; c > 0; c = (c - 1) / 26) name.prepend(char('A' + (c - 1) % 26));
  return name;
}
}  // namespace

bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
  zipFile z = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!z) return false;
  bool ok = true;
  for (const auto& [name, data] : parts) {
    // Once a step fails, ok stays false and later writes are skipped, but zipCloseFileInZip still
    // runs for each part.
    ok = ok && zipOpenNewFileInZip(z, name.toUtf8().constData(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(z, data.constData(), static_cast<unsigned>(data.size())) == ZIP_OK;
    zipCloseFileInZip(z);
  }
  // zipClose runs before ok is checked, so the archive is closed even when a part failed; true
  // only if both succeeded.
  return zipClose(z, nullptr) == ZIP_OK && ok;
}

QList<QPair<QString, QByteArray>> XlsxPackage(const QByteArray& sheet1, const QByteArray& sharedStrings,
                                              const QByteArray& sheet2) {
  const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  QByteArray workbookRels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId7\" Type=\"" + rel + "worksheet\" Target=\"worksheets/first.xml\"/>";
  // The leading slash makes this target resolve from the package root and not from xl/.
  if (!sheet2.isEmpty())
    workbookRels += "<Relationship Id=\"rId2\" Type=\"" + rel + "worksheet\" Target=\"/xl/worksheets/second.xml\"/>";
  // This target is relative to xl/ and matches the /xl/strings.xml override.
  if (!sharedStrings.isEmpty())
    workbookRels += "<Relationship Id=\"rId3\" Type=\"" + rel + "sharedStrings\" Target=\"strings.xml\"/>";
  workbookRels += "</Relationships>";
  // The first sheet's relationship is not the first one listed; a second sheet is the active one.
  QByteArray workbook = "<workbook " + kMain + "><bookViews><workbookView activeTab=\"" +
                        QByteArray(sheet2.isEmpty() ? "0" : "1") + "\"/></bookViews><sheets>"
                        "<sheet name=\"A\" sheetId=\"5\" r:id=\"rId7\"/>";
  // Sheet B has sheetId 1 while A has 5; the workbook refers to its sheets by relationship Id.
  if (!sheet2.isEmpty()) workbook += "<sheet name=\"B\" sheetId=\"1\" r:id=\"rId2\"/>";
  workbook += "</sheets></workbook>";
  // The content types always list overrides for both worksheets and strings.xml, even when those
  // parts are left out.
  QList<QPair<QString, QByteArray>> parts{
      {"[Content_Types].xml",
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + kType + "sheet.main+xml\"/>"
       "<Override PartName=\"/xl/worksheets/first.xml\" ContentType=\"" + kType + "worksheet+xml\"/>"
       "<Override PartName=\"/xl/worksheets/second.xml\" ContentType=\"" + kType + "worksheet+xml\"/>"
       "<Override PartName=\"/xl/strings.xml\" ContentType=\"" + kType + "sharedStrings+xml\"/></Types>"},
      {"_rels/.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", workbook},
      {"xl/_rels/workbook.xml.rels", workbookRels},
      {"xl/worksheets/first.xml", "<worksheet " + kMain + ">" + sheet1 + "</worksheet>"}};
  // Optional parts are added only when given, in step with the relationships above.
  if (!sheet2.isEmpty()) parts.append({"xl/worksheets/second.xml", "<worksheet " + kMain + ">" + sheet2 + "</worksheet>"});
  if (!sharedStrings.isEmpty()) parts.append({"xl/strings.xml", "<sst " + kMain + ">" + sharedStrings + "</sst>"});
  return parts;
}

bool WriteXlsxRows(const QString& path, const QList<QStringList>& rows) {
  QByteArray strings, sheet;
  QHash<QString, int> index;
  int columns = 1;
  for (int r = 0; r < rows.size(); ++r) {
    sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
    for (int c = 0; c < rows[r].size(); ++c) {
      const QString& text = rows[r][c];
      // Empty texts get no cell and do not widen the used range.
      if (text.isEmpty()) continue;
      columns = qMax(columns, c + 1);
      // Each distinct text is stored once. Rows {"x","y"},{"y"} give x index 0 and y index 1, and
      // cell A2 refers to 1.
      auto it = index.find(text);
      if (it == index.end()) {
        it = index.insert(text, index.size());
        strings += "<si><t xml:space=\"preserve\">" + text.toHtmlEscaped().toUtf8() + "</t></si>";
      }
      // A cell reference is letters plus the one-based row, so c=2 in the first row is "C1".
      sheet += "<c r=\"" + ColumnName(c) + QByteArray::number(r + 1) + "\" t=\"s\"><v>" + QByteArray::number(*it) +
               "</v></c>";
    }
    sheet += "</row>";
  }
  // The range runs from A1 to the widest non-empty column and the last row. With no rows it is
  // A1:A1, since columns starts at 1 and the row count is raised to 1.
  const QByteArray dimension = "<dimension ref=\"A1:" + ColumnName(columns - 1) + QByteArray::number(qMax(1, int(rows.size()))) + "\"/>";
  // An empty table still gets one empty item, so strings.xml is written, because XlsxPackage skips
  // empty shared strings.
  return WriteZip(path, XlsxPackage(dimension + "<sheetData>" + sheet + "</sheetData>", strings.isEmpty() ? "<si><t/></si>" : strings));
}

}  // namespace testsupport
