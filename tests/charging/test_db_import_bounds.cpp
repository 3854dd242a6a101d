// The household import against cells longer than their columns, on both engines, from small
// workbooks written here: such a row is refused, naming its row and its column as the workbook
// shows it, and nothing of it is stored; every row not stored is listed after the import, the
// rows without a household number included; a cell of many megabytes is refused without the
// reader ever holding its text.
#include <QtTest>

#include <QFile>

#include "charging/WorkbookImport.h"
#include "core/DataModule.h"
#include "support/HandWorkbook.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"

using charging::ImportOutcome;

namespace {

const QStringList kHeading{"序号", "住户编号", "户名", "区域", "楼栋", "单元", "电话", "面积", "单价", "按面积"};

// The process's peak memory (kB), and a reset of it to what the process holds now.
qint64 PeakKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}
bool ResetPeak() {
  QFile refs("/proc/self/clear_refs");
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

}  // namespace

class ImportBoundsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;

  QStringList households() {
    return testsupport::TableRows(core::dbhouse->adoacccon, "select xh,hh,hm,xqmc from d_khmcb order by xh");
  }
  ImportOutcome import(const QString& path) { return charging::ImportHouseholds(core::dbhouse->adoacccon, path); }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
  }
  void cleanupTestCase() { env_.reset(); }
  void init() { core::dbhouse->adoacccon.exec("delete from d_khmcb"); }

  // Each text column at its width is taken, one character more is refused; the report lists
  // the refused and the skipped rows in sheet order, the column by its letters and heading
  // (the sample's title where the heading cell is empty).
  void rowsOverTheWidthAreRefused() {
    const QString path = env_->folder.path("widths.xlsx");
    QStringList heading = kHeading;
    heading[2].clear();  // no heading over the names
    QVERIFY(testsupport::WriteXlsxRows(
        path, {heading,
               {"1", QString(30, 'H'), QString(50, QChar(u'名')), QString(50, QChar(u'区')), "", "", QString(30, '1')},
               {"2", QString(31, 'H'), "乙", "东区"},
               {"3", "P3", QString(51, QChar(u'名')), "东区"},
               {"4", "", "没有户号", "东区"},
               {"5", "P5", "戊", "东区", "", "", QString(31, '1')},
               {"6", "P6", "己", "东区", "", "", "", "", "", "是是是是是是是是是是是"},
               {"7", "P7", "庚", "东区"}}));
    const ImportOutcome outcome = import(path);
    QCOMPARE(outcome.report(), QString("已导入2户，跳过1行（没有户号）。\n"
                                       "以下5行没有导入：\n"
                                       "第3行B列（住户编号）：超过30个字符\n"
                                       "第4行C列（户名）：超过50个字符\n"
                                       "第5行：没有户号\n"
                                       "第6行G列（电话）：超过30个字符\n"
                                       "第7行J列（按面积）：超过10个字符"));
    QCOMPARE(households(), (QStringList{"1|" + QString(30, 'H') + "|" + QString(50, QChar(u'名')) + "|" +
                                            QString(50, QChar(u'区')),
                                        "7|P7|庚|东区"}));
  }

  // Only rows without a household number left out: the import succeeded, and says which rows
  // it skipped.
  void skippedRowsAreListed() {
    const QString path = env_->folder.path("skipped.xlsx");
    QVERIFY(testsupport::WriteXlsxRows(path, {kHeading, {"1", "P1", "甲", "东区"}, {"2", "", "乙", "东区"}, {"3", "P3", "丙", "东区"}}));
    const ImportOutcome outcome = import(path);
    QCOMPARE(outcome.report(), QString("导入成功！\n已导入2户，跳过1行（没有户号）。\n以下1行没有导入：\n第3行：没有户号"));
    QCOMPARE(households(), (QStringList{"1|P1|甲|东区", "3|P3|丙|东区"}));
    // Nothing left out: the one message of a complete import.
    QVERIFY(testsupport::WriteXlsxRows(path, {kHeading, {"1", "P1", "甲", "东区"}}));
    QCOMPARE(import(path).report(), QString("导入成功！"));
  }

  // A household number of 64 MB, as an inline string and as a shared string: the row is
  // refused, the next one imported, and the import's peak memory stays far below the cell's
  // size.
  void aHugeCellIsRefusedWithoutBeingHeld_data() {
    QTest::addColumn<bool>("shared");
    QTest::newRow("inline string") << false;
    QTest::newRow("shared string") << true;
  }
  void aHugeCellIsRefusedWithoutBeingHeld() {
    QFETCH(bool, shared);
    constexpr qsizetype kCell = 64 * 1024 * 1024;
    const QString path = env_->folder.path("huge.xlsx");
    {
      const QByteArray huge(kCell, 'A');
      QByteArray heading = "<row r=\"1\">";
      for (int c = 0; c < kHeading.size(); ++c)
        heading += "<c r=\"" + QByteArray(1, char('A' + c)) + "1\" t=\"inlineStr\"><is><t>" + kHeading[c].toUtf8() + "</t></is></c>";
      heading += "</row>";
      const QByteArray hugeCell = shared ? QByteArray("<c r=\"B2\" t=\"s\"><v>0</v></c>")
                                         : "<c r=\"B2\" t=\"inlineStr\"><is><t>" + huge + "</t></is></c>";
      const QByteArray sheet = "<dimension ref=\"A1:J3\"/><sheetData>" + heading + "<row r=\"2\"><c r=\"A2\"><v>1</v></c>" +
                               hugeCell + "</row><row r=\"3\"><c r=\"A3\"><v>2</v></c><c r=\"B3\" t=\"inlineStr\"><is><t>P2</t></is></c></row></sheetData>";
      QVERIFY(testsupport::WriteZip(path, testsupport::XlsxPackage(sheet, shared ? "<si><t>" + huge + "</t></si>" : QByteArray("<si><t/></si>"))));
    }
    QVERIFY2(ResetPeak(), "the peak memory of the process cannot be reset");
    const qint64 before = PeakKb();
    const ImportOutcome outcome = import(path);
    const qint64 grown = PeakKb() - before;
    QCOMPARE(outcome.report(), QString("已导入1户，跳过0行（没有户号）。\n以下1行没有导入：\n第2行B列（住户编号）：超过30个字符"));
    QCOMPARE(households(), QStringList{"2|P2||"});
    QVERIFY2(before > 0 && grown < 24 * 1024, qPrintable(QString("the import grew by %1 kB").arg(grown)));
  }
};

QTEST_GUILESS_MAIN(ImportBoundsTest)
#include "test_db_import_bounds.moc"
