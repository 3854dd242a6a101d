// Reading the first worksheet of workbooks as cell texts: .xlsx and .xls written by a real
// office suite from small fixtures (checked in beside them), .xlsx parts written by hand for what an office suite
// writes only sometimes, and files that are no workbook at all.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <xlsxwriter.h>

#include "platform/Spreadsheet.h"
#include "support/HandWorkbook.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"

using platform::SpreadsheetReader;
using platform::SpreadsheetRow;
using Failure = SpreadsheetReader::Failure;

namespace {

QString fixture(const QString& name) { return testsupport::Fixture(name); }

// Every row the reader returns that holds something, as "number:cell|cell|..." with trailing
// empty cells dropped.
QStringList readAll(const QString& path, SpreadsheetReader* reader = nullptr) {
  SpreadsheetReader own;
  SpreadsheetReader& r = reader ? *reader : own;
  if (!r.open(path)) return {QString("failed %1 %2").arg(int(r.failure())).arg(r.error())};
  QStringList rows;
  SpreadsheetRow row;
  while (r.readRow(&row)) {
    QStringList cells = row.cells;
    while (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
    if (!cells.isEmpty()) rows << QString("%1:%2").arg(row.number).arg(cells.join('|'));
  }
  return rows;
}

}  // namespace

class SpreadsheetReaderTest : public QObject {
  Q_OBJECT
  testsupport::TempFolder folder_;
  QString xlsx_, xls_, twoSheetsXlsx_, twoSheetsXls_, ods_;

 private slots:
  void initTestCase() {
    // Saved by LibreOffice (tests/data/make-workbooks): the CSV fixture as .xlsx and .xls, and a
    // workbook of two sheets whose second one was active, written by hand and saved as .xls,
    // .xlsx and .ods.
    xlsx_ = fixture("households.xlsx");
    xls_ = fixture("households.xls");
    twoSheetsXlsx_ = fixture("twosheets.xlsx");
    twoSheetsXls_ = fixture("twosheets.xls");
    ods_ = fixture("twosheets.ods");
    for (const QString* f : {&xlsx_, &xls_, &twoSheetsXlsx_, &twoSheetsXls_, &ods_}) QVERIFY2(QFile::exists(*f), qPrintable(*f));
  }

  // The fixture as the office suite stores it: numbers it recognised come back in the general
  // format ("0101" as 101, "1.50" as 1.5), texts with their blanks, a blank row not at all.
  void officeWorkbooks_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("xls") << "xls";
  }
  void officeWorkbooks() {
    QFETCH(QString, kind);
    SpreadsheetReader reader;
    const QStringList rows = readAll(kind == "xlsx" ? xlsx_ : xls_, &reader);
    const QStringList expected{
        "1:排序序号|户号|户名|区域名称|楼栋名称|单元名称|联系电话|面积|单价|物业费按面积收费否",
        "2:1|101|张三|东区|1栋|1单元|13800000001|85.5|1.2|是",
        "3:2|  A-102  |  李四 |东区|1栋|1单元| 0571-8888 |72|1.2|否",
        "5:3x|A-103|王五|西区|2栋|2单元||abc||是",
        "6:4||赵六|西区|2栋|2单元||||否",
        "7:5|a-102|李四新|东区|1栋|2单元||90|1.5|是",
        "8:12.5|B-1|钱七|南区|3栋|1单元||12.5|0.8|否"};
    QCOMPARE(rows, expected);
    QCOMPARE(reader.columnCount(), 10);
    QCOMPARE(reader.lastRow(), 8);
  }

  // The first worksheet in the workbook's order is read, whichever sheet was active.
  void firstSheetWhateverWasActive() {
    // The office suite kept the second sheet active in both files (the .xls saved once more as
    // .xlsx shows it for the .xls).
    for (const QString& f : {twoSheetsXlsx_, fixture("twosheets-again.xlsx")}) {
      QProcess unzip;
      unzip.start("unzip", {"-p", f, "xl/workbook.xml"});
      QVERIFY(unzip.waitForFinished());
      QVERIFY2(unzip.readAllStandardOutput().contains("activeTab=\"1\""), qPrintable(f));
    }
    for (const QString& f : {twoSheetsXlsx_, twoSheetsXls_}) QCOMPARE(readAll(f), (QStringList{"1:户号", "2:7|第一张表"}));
    // By hand: the first sheet's relationship is not the first one listed, its target is
    // relative, the second's absolute.
    const QString path = folder_.path("byhand-twosheets.xlsx");
    testsupport::WriteZip(path, testsupport::XlsxPackage("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>甲</t></is></c></row></sheetData>", {},
                           "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>乙</t></is></c></row></sheetData>"));
    QCOMPARE(readAll(path), QStringList{"1:甲"});
  }

  // What office suites write only sometimes: rich text runs with phonetic readings in shared
  // strings, inline strings, escaped control characters, cells and rows without references,
  // truth values, errors and formula results, no used range.
  void cellKindsWrittenByHand() {
    const QString path = folder_.path("kinds.xlsx");
    testsupport::WriteZip(path, testsupport::XlsxPackage(
        "<sheetData>"
        "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c r=\"E2\" t=\"inlineStr\"><is><r><t>内</t></r>"
        "<r><t xml:space=\"preserve\"> 联 </t></r><rPh><t>ネイ</t></rPh></is></c></row>"
        "<row><c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"B3\" t=\"e\"><v>#N/A</v></c><c r=\"C3\" t=\"str\"><f>A1</f><v>算出</v></c>"
        "<c r=\"D3\"><v>1.2345678901234567E+20</v></c><c r=\"E3\" t=\"n\"><v>0.30000000000000004</v></c><c r=\"F3\" s=\"3\"/></row>"
        "<row r=\"9\"/>"
        "</sheetData>",
        "<si><t>东区_x000D_一号</t></si><si><r><rPr><b/></rPr><t>李</t></r><r><t>四</t></r><rPh sb=\"0\" eb=\"1\"><t>リ</t></rPh></si>"));
    SpreadsheetReader reader;
    QCOMPARE(readAll(path, &reader), (QStringList{"2:|东区\r一号|李四||内 联 ", "3:TRUE|#N/A|算出|1.23456789012346E20|0.3"}));
    QCOMPARE(reader.columnCount(), 0);
    QCOMPARE(reader.lastRow(), 0);
    QCOMPARE(reader.failure(), Failure::None);
  }

  // What XML allows and some writers use: namespace prefixes, single quotes, comments,
  // character and entity references, CDATA, empty elements; also UTF-16 with a byte-order mark.
  void xmlAsWritersWriteIt_data() {
    QTest::addColumn<bool>("utf16");
    QTest::newRow("UTF-8") << false;
    QTest::newRow("UTF-16") << true;
  }
  void xmlAsWritersWriteIt() {
    QFETCH(bool, utf16);
    const QString sheet = QStringLiteral(
        "<?xml version=\"1.0\"?>\n<!-- 由某程序写出 --><x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/"
        "spreadsheetml/2006/main\"><x:dimension ref='A1:C2'/><x:sheetData>"
        "<x:row r='1' spans=\"1:3\"><x:c r='A1' t='inlineStr'><x:is><x:t>A&amp;B &lt;1&gt; &#x4E2D;&#25991;</x:t>"
        "</x:is></x:c><x:c r=\"B1\" t=\"str\"><x:f>A1</x:f><x:v><![CDATA[x<y]]></x:v></x:c><x:c r=\"C1\" s=\"2\"/></x:row>"
        "<!-- <x:row r='9'/> --><x:row r='2'><x:c r='C2'><x:v>42</x:v></x:c></x:row>"
        "</x:sheetData></x:worksheet>");
    QByteArray bytes = utf16 ? QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(sheet.utf16()), sheet.size() * 2)
                             : sheet.toUtf8();
    auto parts = testsupport::XlsxPackage("<sheetData/>", {});
    for (auto& [name, data] : parts)
      if (name == "xl/worksheets/first.xml") data = bytes;
    const QString path = folder_.path("writers.xlsx");
    QVERIFY(testsupport::WriteZip(path, parts));
    SpreadsheetReader reader;
    QCOMPARE(readAll(path, &reader), (QStringList{"1:A&B <1> 中文|x<y", "2:||42"}));
    QCOMPARE(reader.failure(), Failure::None);
    QCOMPARE(reader.columnCount(), 3);
  }

  // Many shared strings: looked up out of order and over and over, as an estate's name is on
  // every row, through the strings kept on disk.
  void manySharedStrings() {
    QByteArray strings, rows;
    const int n = 30000;
    for (int i = 0; i < n; ++i) strings += "<si><t>住户" + QByteArray::number(i) + "</t></si>";
    for (int r = 1; r <= 3000; ++r) {
      const int a = (r * 7919) % n, b = n - r;
      rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"s\"><v>" + QByteArray::number(a) + "</v></c><c t=\"s\"><v>0</v></c>"
              "<c t=\"s\"><v>" + QByteArray::number(b) + "</v></c></row>";
    }
    const QString path = folder_.path("strings.xlsx");
    testsupport::WriteZip(path, testsupport::XlsxPackage("<sheetData>" + rows + "</sheetData>", strings));
    const QStringList got = readAll(path);
    QCOMPARE(got.size(), 3000);
    for (int r : {1, 2, 1500, 2999, 3000})
      QCOMPARE(got[r - 1], QString("%1:住户%2|住户0|住户%3").arg(r).arg((r * 7919) % n).arg(n - r));
  }

  // libxlsxwriter's streaming mode writes inline strings.
  void inlineStringsOfAStreamedWorkbook() {
    const QString path = folder_.path("streamed.xlsx");
    {
      platform::SpreadsheetWriter w(path);
      w.writeText(0, 0, "户号");
      w.writeText(0, 9, "物业费按面积收费否");
      w.writeNumber(1, 0, 101);
      w.writeText(1, 1, " 空格 ");
      QVERIFY(w.close());
    }
    SpreadsheetReader reader;
    QCOMPARE(readAll(path, &reader), (QStringList{"1:户号|||||||||物业费按面积收费否", "2:101| 空格 "}));
    QCOMPARE(reader.columnCount(), 10);
  }

  void filesThatAreNoWorkbook_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("failure");
    QTest::newRow("missing") << "missing.xlsx" << int(Failure::CannotOpen);
    QTest::newRow("a folder") << "folder.xlsx" << int(Failure::CannotOpen);
    QTest::newRow("text named xlsx") << "text.xlsx" << int(Failure::NotWorkbook);
    QTest::newRow("empty") << "empty.xls" << int(Failure::NotWorkbook);
    QTest::newRow("cut short") << "cut.xlsx" << int(Failure::NotWorkbook);
    QTest::newRow("OpenDocument") << "ods" << int(Failure::NotWorkbook);
    QTest::newRow("zip without workbook") << "other.zip" << int(Failure::NotWorkbook);
    QTest::newRow("compound file without workbook") << "ole.xls" << int(Failure::NotWorkbook);
  }
  void filesThatAreNoWorkbook() {
    QFETCH(QString, file);
    QFETCH(int, failure);
    QDir().mkpath(folder_.path("folder.xlsx"));
    auto write = [&](const QString& name, const QByteArray& data) {
      QFile f(folder_.path(name));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(data);
    };
    write("text.xlsx", "户号,户名\n1,张三\n");
    write("empty.xls", "");
    QFile whole(xlsx_);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    write("cut.xlsx", whole.read(whole.size() / 2));
    write("ole.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\0'));
    testsupport::WriteZip(folder_.path("other.zip"), {{"readme.txt", "hello"}});
    const QString path = file == "ods" ? ods_ : folder_.path(file);
    SpreadsheetReader reader;
    QVERIFY(!reader.open(path));
    QCOMPARE(int(reader.failure()), failure);
    SpreadsheetRow row;
    QVERIFY(!reader.readRow(&row));
  }

  // A workbook that opens but whose sheet breaks off gives the rows before the damage, then
  // says it is damaged.
  void damagedSheet() {
    QByteArray rows;
    for (int r = 1; r <= 5; ++r) rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>" + QByteArray::number(r) + "</v></c></row>";
    const QString path = folder_.path("damaged.xlsx");
    testsupport::WriteZip(path, testsupport::XlsxPackage("<sheetData>" + rows + "<row r=\"6\"><c><v>6</c></row></sheetData>", {}));
    SpreadsheetReader reader;
    QVERIFY(reader.open(path));
    SpreadsheetRow row;
    int read = 0;
    while (reader.readRow(&row)) ++read;
    QCOMPARE(read, 5);
    QCOMPARE(reader.failure(), Failure::Damaged);
    QVERIFY(!reader.error().isEmpty());
    // A shared string that is not in the table.
    testsupport::WriteZip(path, testsupport::XlsxPackage("<sheetData><row r=\"1\"><c t=\"s\"><v>3</v></c></row></sheetData>", "<si><t>a</t></si>"));
    QVERIFY(reader.open(path));
    QVERIFY(!reader.readRow(&row));
    QCOMPARE(reader.failure(), Failure::Damaged);
  }
};

QTEST_MAIN(SpreadsheetReaderTest)
#include "test_spreadsheet_reader.moc"
