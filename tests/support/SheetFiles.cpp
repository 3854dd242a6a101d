/*
 * Tells a spreadsheet file's kind from its first eight bytes and reads its first sheet as rows of
 * texts. Zip workbooks go through the program's SpreadsheetReader; everything else goes through a
 * Python xlrd script.
 */
#include "support/SheetFiles.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "platform/Spreadsheet.h"

namespace testsupport {

SheetKind SheetKindOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return SheetKind::Other;
  const QByteArray head = f.read(8);
  // Every zip file begins with these four bytes.
  if (head.startsWith("PK\x03\x04")) return SheetKind::Xlsx;
  if (head == QByteArray::fromHex("0900040005001000")) return SheetKind::Biff2;
  return SheetKind::Other;
}

QJsonArray ReadXlsWithXlrd(const QString& path) {
  QProcess p;
  // Prefers /usr/bin/python3 and otherwise lets PATH find python3.
  p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
          {"-c",
           "import sys, json, xlrd\n"
           "b = xlrd.open_workbook(sys.argv[1], encoding_override='gbk')\n"
           "s = b.sheet_by_index(0)\n"
           "print(json.dumps([[[s.cell_type(r, c), s.cell_value(r, c)] for c in range(s.ncols)]"
           " for r in range(s.nrows)], ensure_ascii=False))\n",
           path});
  p.waitForFinished(60000);
  if (p.exitCode() != 0) qWarning() << p.readAllStandardError();
  // Output that is not a JSON array, including no output at all, gives an empty array.
  return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

QList<QStringList> ReadSheetFile(const QString& path) {
  QList<QStringList> rows;
  // Anything not recognised as xlsx, Other included, goes to xlrd.
  if (SheetKindOf(path) == SheetKind::Xlsx) {
    platform::SpreadsheetReader reader;
    if (!reader.open(path)) return rows;
    platform::SpreadsheetRow row;
    while (reader.readRow(&row)) rows << row.cells;
  } else {
    for (const QJsonValue& r : ReadXlsWithXlrd(path)) {
      QStringList cells;
      for (const QJsonValue& c : r.toArray()) {
        const QJsonArray cell = c.toArray();
        // xlrd's cell type 2 is a number; 'g' format with 15 significant digits prints 5.0 as "5"
        // and 12.5 as "12.5". Other types keep their value as text.
        cells << (cell[0].toInt() == 2 ? QString::number(cell[1].toDouble(), 'g', 15) : cell[1].toString());
      }
      rows << cells;
    }
  }
  // ["a", "", "b", "", ""] becomes ["a", "", "b"]; a wholly empty row stays as an empty list.
  for (QStringList& r : rows)
    while (!r.isEmpty() && r.last().isEmpty()) r.removeLast();
  return rows;
}

}  // namespace testsupport
