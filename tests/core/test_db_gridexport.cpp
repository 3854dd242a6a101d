// Grid exports on both engines: the BIFF2 .xls sheet and the .xlsx workbook read back by other
// programs, their questions and limits, and the print preview of a grid.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "core/helpers/GridExport.h"
#include "platform/Dataset.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "platform/Progress.h"
#include "support/Gestures.h"
#include "support/SheetFiles.h"
#include "support/TestSupport.h"

namespace {

QString python() { return QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

QByteArray runPython(const QString& script, const QStringList& args) {
  QProcess p;
  p.start(python(), QStringList{"-c", script} + args);
  p.waitForFinished(120000);
  if (p.exitCode() != 0) qWarning() << p.readAllStandardError();
  return p.readAllStandardOutput();
}

// Rows of [type, value] cells of the first sheet of an .xls file, read by xlrd.
QJsonArray readXls(const QString& path) {
  return QJsonDocument::fromJson(
             runPython("import sys, json, xlrd\n"
                       "b = xlrd.open_workbook(sys.argv[1], encoding_override='gbk')\n"
                       "s = b.sheet_by_index(0)\n"
                       "print(json.dumps([[[s.cell_type(r, c), s.cell_value(r, c)] for c in range(s.ncols)]"
                       " for r in range(s.nrows)], ensure_ascii=False))\n",
                       {path}))
      .array();
}

// The cells of the first sheet of an .xlsx file: {"A1": ["s", text] or ["n", number]}, plus
// "rows": the number of rows and "last": the last row number.
QJsonObject readXlsx(const QString& path) {
  return QJsonDocument::fromJson(
             runPython(R"py(
import sys, json, zipfile
import xml.etree.ElementTree as ET
M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
z = zipfile.ZipFile(sys.argv[1])
ss = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).iter(M + 'si'):
        ss.append(''.join(t.text or '' for t in si.iter(M + 't')))
out = {}
rows = 0
last = 0
for row in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(M + 'row'):
    rows += 1
    last = int(row.get('r'))
    if rows > 20:
        continue
    for c in row.iter(M + 'c'):
        t = c.get('t', 'n')
        v = c.find(M + 'v')
        if t == 's':
            out[c.get('r')] = ['s', ss[int(v.text)]]
        elif t in ('inlineStr', 'str'):
            out[c.get('r')] = ['s', ''.join(x.text or '' for x in c.iter(M + 't')) if t == 'inlineStr' else v.text]
        else:
            out[c.get('r')] = ['n', float(v.text)]
out['rows'] = rows
out['last'] = last
print(json.dumps(out, ensure_ascii=False))
)py",
                       {path}))
      .object();
}

QString runTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TestDbGridExport : public QObject {
  Q_OBJECT

  std::unique_ptr<testsupport::TempDatabase> db_;
  platform::Connection conn_{"gridexport"};
  testsupport::TempFolder folder_;
  QStringList opened_;
  QString chosen_;
  int chosenFilter_ = 0;
  QStringList filters_;

  struct List {
    std::unique_ptr<platform::Dataset> ds;
    std::unique_ptr<platform::Grid> grid;
  };
  // name, qty, (memo hidden), price, rq.
  List list(const QString& sql = "select * from t_exp order by iid") {
    List l;
    l.ds = std::make_unique<platform::Dataset>(conn_, "qexp");
    l.grid = std::make_unique<platform::Grid>();
    l.grid->setDataset(l.ds.get());
    l.grid->setColumns({{"name", "名称"}, {"qty", "数量"}, {"memo", "备注"}, {"price", "单价"}, {"rq", "日期"}});
    l.grid->setColumnVisible(2, false);
    l.ds->SetSQL(sql);
    l.ds->Open();
    return l;
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    db_ = std::make_unique<testsupport::TempDatabase>();
    db_->open(conn_);
    conn_.exec("create table t_exp (iid integer primary key, name varchar(20), qty integer, price real, rq date, "
               "memo varchar(20))");
    conn_.exec("insert into t_exp values (1, '张三', 5, 12.5, '2024-03-05', '备注一')");
    conn_.exec("insert into t_exp values (2, '李四', null, null, null, null)");
    conn_.exec("insert into t_exp values (3, null, 70000, -2.25, '2023-12-31', 'x')");
    conn_.exec("create table t_rows (n integer)");
    conn_.exec("insert into t_rows (n) with recursive c(x) as (select 1 union all select x + 1 from c "
               "where x < 65536) select x from c");
    platform::Desktop::SetOpener([this](const QString& p) {
      opened_ << p;
      return true;
    });
    platform::setSaveFileAnswerProvider([this](const platform::SaveFileRequest& r) {
      filters_ << r.filters.join(";;");
      return platform::SaveFileAnswer{chosen_, chosenFilter_};
    });
  }

  void init() {
    opened_.clear();
    filters_.clear();
    chosenFilter_ = 0;
    platform::Modal::Reset();
  }

  // Text, integer, float, date and NULL columns; the hidden column leaves sheet column 2 empty.
  void xlsFileHoldsEveryKindOfColumn() {
    List l = list();
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path("list.xls");
    QVERIFY(core::ExportGridEhToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(filters_, QStringList{"Excel files (*.xls);;Excel files (*.xlsx)"});
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    QCOMPARE(opened_, QStringList{folder_.dir()});
    const QJsonArray rows = readXls(chosen_);
    QCOMPARE(rows.size(), 4);
    // xlrd cell types: 0 empty, 1 text, 2 number.
    struct Case {
      int row, col, type;
      QVariant value;
    };
    const QList<Case> cases = {
        {0, 0, 1, "名称"},       {0, 1, 1, "数量"},  {0, 2, 0, ""},         {0, 3, 1, "单价"},
        {0, 4, 1, "日期"},       {1, 0, 1, "张三"},  {1, 1, 2, 5.0},        {1, 2, 0, ""},
        {1, 3, 2, 12.5},         {1, 4, 1, "2024-03-05"},
        {2, 0, 1, "李四"},       {2, 1, 2, 0.0},     {2, 3, 2, 0.0},        {2, 4, 1, ""},
        {3, 0, 1, ""},           {3, 1, 2, 70000.0}, {3, 3, 2, -2.25},      {3, 4, 1, "2023-12-31"},
    };
    for (const Case& c : cases) {
      const QJsonArray cell = rows[c.row].toArray()[c.col].toArray();
      const QString where = QString("cell %1,%2").arg(c.row).arg(c.col);
      QVERIFY2(cell[0].toInt() == c.type || (c.type == 0 && cell[1].toString().isEmpty()), qPrintable(where));
      if (c.type == 2) QVERIFY2(cell[1].toDouble() == c.value.toDouble(), qPrintable(where));
      if (c.type == 1) QVERIFY2(cell[1].toString() == c.value.toString(), qPrintable(where));
    }
  }

  // A Boolean column is written as its display text on both engines (SQLite stores 1/0,
  // PostgreSQL true/false); NULL stays an empty label.
  void xlsBooleanColumnAsTrueFalse() {
    conn_.exec("create table t_flag (iid integer primary key, name varchar(20), ok boolean)");
    conn_.exec("insert into t_flag values (1, '甲', true), (2, '乙', false), (3, '丙', null)");
    List l;
    l.ds = std::make_unique<platform::Dataset>(conn_, "qflag");
    l.grid = std::make_unique<platform::Grid>();
    l.grid->setDataset(l.ds.get());
    l.grid->setColumns({{"name", "名称"}, {"ok", "选择"}});
    l.ds->SetSQL("select * from t_flag order by iid");
    l.ds->Open();
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path("flags.xls");
    QVERIFY(core::ExportGridEhToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    const QJsonArray rows = readXls(chosen_);
    QCOMPARE(rows.size(), 4);
    const QStringList expected = {"选择", "True", "False", ""};
    for (int r = 0; r < 4; ++r) {
      const QJsonArray cell = rows[r].toArray()[1].toArray();
      QVERIFY2(cell[0].toInt() == 1 || (r == 3 && cell[0].toInt() == 0), qPrintable(QString::number(r)));
      QCOMPARE(cell[1].toString(), expected[r]);
    }
  }

  // The workbook: visible columns side by side under their titles, numbers as numbers,
  // NULL cells left empty; the file is then opened.
  void xlsxWorkbookReadBack() {
    List l = list();
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path("book");
    QVERIFY(core::ExportGridToExcel(l.grid.get()));
    QCOMPARE(filters_, QStringList{"Excel文件(*.xlsx);;Excel文件(*.xls)"});
    const QString file = folder_.path("book.xlsx");
    QCOMPARE(opened_, QStringList{file});
    QVERIFY(messages.texts().isEmpty());
    const QJsonObject cells = readXlsx(file);
    auto cell = [&](const char* ref) { return cells.value(ref).toArray(); };
    const QList<QPair<const char*, QVariant>> texts = {{"A1", "名称"}, {"B1", "数量"}, {"C1", "单价"}, {"D1", "日期"},
                                                       {"A2", "张三"}, {"D2", "2024-03-05"}, {"A3", "李四"},
                                                       {"D4", "2023-12-31"}};
    for (const auto& t : texts) {
      QCOMPARE(cell(t.first)[0].toString(), QString("s"));
      QCOMPARE(cell(t.first)[1].toString(), t.second.toString());
    }
    const QList<QPair<const char*, double>> numbers = {{"B2", 5}, {"C2", 12.5}, {"B4", 70000}, {"C4", -2.25}};
    for (const auto& n : numbers) {
      QCOMPARE(cell(n.first)[0].toString(), QString("n"));
      QCOMPARE(cell(n.first)[1].toDouble(), n.second);
    }
    for (const char* empty : {"B3", "C3", "D3", "A4", "E1", "E2"}) QVERIFY2(!cells.contains(empty), empty);
    QCOMPARE(cells.value("rows").toInt(), 4);
  }

  // The file name as it will be written: a name ending ".XLSX" in capitals is kept as it is, a
  // name without a suffix gets ".xlsx", an existing file is asked about, cancelling the dialog
  // writes nothing.
  void xlsxFileNameAndOverwrite() {
    List l = list();
    testsupport::MessageRecorder messages;

    chosen_.clear();
    QVERIFY(core::ExportGridToExcel(l.grid.get()));  // cancelled: true, nothing written
    QVERIFY(opened_.isEmpty());

    chosen_ = folder_.path("upper.XLSX");
    QVERIFY(core::ExportGridToExcel(l.grid.get()));
    QCOMPARE(opened_.last(), folder_.path("upper.XLSX"));
    QVERIFY(!QFile::exists(folder_.path("upper.XLSX.xlsx")));
    QVERIFY(messages.texts().isEmpty());

    QFile old(folder_.path("old.xlsx"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("keep me");
    old.close();
    chosen_ = folder_.path("old");  // becomes old.xlsx, which exists
    messages.answer(false);
    opened_.clear();
    QVERIFY(!core::ExportGridToExcel(l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{"该文件已经存在，要覆盖吗？"});
    QVERIFY(opened_.isEmpty());
    QFile check(folder_.path("old.xlsx"));
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("keep me"));
    check.close();

    messages.clear();
    messages.answer(true);
    QVERIFY(core::ExportGridToExcel(l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{"该文件已经存在，要覆盖吗？"});
    QCOMPARE(readXlsx(folder_.path("old.xlsx")).value("A2").toArray()[1].toString(), QString("张三"));

    chosen_ = folder_.path("no-such-folder/x.xlsx");
    messages.clear();
    QVERIFY(!core::ExportGridToExcel(l.grid.get()));
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.last().startsWith("数据导出失败："));
  }

  // The name typed in the save dialog decides what is written: ".xlsx" an .xlsx workbook (a zip,
  // "PK"), ".xls" a BIFF2 sheet (BOF record 0x0009, version 5, worksheet), in any letter case;
  // a name without either suffix gets the suffix of the filter chosen. Both exports, each file
  // read back by the program's own reader.
  void nameDecidesTheFormat_data() {
    QTest::addColumn<bool>("workbookExport");  // ExportGridToExcel, else the BIFF2-first export
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kind");  // told by the file's first bytes
    const QString pk = "xlsx", bof = "BIFF2";
    // ExportGridToExcel offers .xlsx first, then .xls; the BIFF2 export .xls first, then .xlsx.
    QTest::newRow("workbook: docs.xlsx") << true << "n1-docs.xlsx" << 0 << "n1-docs.xlsx" << pk;
    QTest::newRow("workbook: staff.xls") << true << "n2-staff.xls" << 0 << "n2-staff.xls" << bof;
    QTest::newRow("workbook: STAFF.XLS") << true << "n3-STAFF.XLS" << 0 << "n3-STAFF.XLS" << bof;
    QTest::newRow("workbook: plain, xlsx filter") << true << "n4-plain" << 0 << "n4-plain.xlsx" << pk;
    QTest::newRow("workbook: plain, xls filter") << true << "n5-plain" << 1 << "n5-plain.xls" << bof;
    QTest::newRow("workbook: other suffix") << true << "n6-list.2024" << 1 << "n6-list.2024.xls" << bof;
    QTest::newRow("workbook: xlsx name, xls filter") << true << "n7-named.xlsx" << 1 << "n7-named.xlsx" << pk;
    QTest::newRow("sheet: docs.xlsx") << false << "n8-docs.xlsx" << 0 << "n8-docs.xlsx" << pk;
    QTest::newRow("sheet: Docs.Xlsx") << false << "n9-Docs.Xlsx" << 0 << "n9-Docs.Xlsx" << pk;
    QTest::newRow("sheet: docs.xls") << false << "n10-docs.xls" << 1 << "n10-docs.xls" << bof;
    QTest::newRow("sheet: plain, xls filter") << false << "n11-plain" << 0 << "n11-plain.xls" << bof;
    QTest::newRow("sheet: plain, xlsx filter") << false << "n12-plain" << 1 << "n12-plain.xlsx" << pk;
    QTest::newRow("sheet: other suffix") << false << "n13-report.txt" << 0 << "n13-report.txt.xls" << bof;
    QTest::newRow("sheet: trailing dot") << false << "n14-dot." << 1 << "n14-dot.xlsx" << pk;
  }
  void nameDecidesTheFormat() {
    QFETCH(bool, workbookExport);
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QString, kind);
    List l = list();
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path(typed);
    chosenFilter_ = filter;
    if (workbookExport) {
      QVERIFY(core::ExportGridToExcel(l.grid.get()));
      QCOMPARE(messages.texts(), QStringList{});
      QCOMPARE(opened_, QStringList{folder_.path(written)});
    } else {
      QVERIFY(core::ExportGridEhToXlsFile(l.ds.get(), l.grid.get()));
      QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
      QCOMPARE(opened_, QStringList{folder_.dir()});
    }
    const QStringList files = QDir(folder_.dir()).entryList({typed.section('-', 0, 0) + "-*"}, QDir::Files);
    QCOMPARE(files, QStringList{written});
    QCOMPARE(testsupport::SheetKindName(testsupport::SheetKindOf(folder_.path(written))), kind.toLatin1().constData());
    const QList<QStringList> rows = testsupport::ReadSheetFile(folder_.path(written));
    // The workbook export sets the visible columns side by side; the sheet export keeps the
    // grid's column numbers, so the hidden third column stays empty.
    const QList<QStringList> expected =
        workbookExport ? QList<QStringList>{{"名称", "数量", "单价", "日期"},
                                            {"张三", "5", "12.5", "2024-03-05"},
                                            {"李四"},
                                            {"", "70000", "-2.25", "2023-12-31"}}
                       : QList<QStringList>{{"名称", "数量", "", "单价", "日期"},
                                            {"张三", "5", "", "12.5", "2024-03-05"},
                                            {"李四", "0", "", "0"},
                                            {"", "70000", "", "-2.25", "2023-12-31"}};
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < expected.size(); ++r) QCOMPARE(rows[r], expected[r]);
  }

  // 65535 records go without a question; 65536 ask, No stops before the dialog, Yes writes
  // the first 65535 under the heading row.
  void xlsxRowLimit() {
    testsupport::MessageRecorder messages;
    {
      List l;
      l.ds = std::make_unique<platform::Dataset>(conn_, "qrows");
      l.grid = std::make_unique<platform::Grid>();
      l.grid->setDataset(l.ds.get());
      l.grid->setColumns({{"n", "序号"}});
      l.ds->SetSQL("select n from t_rows where n <= 65535 order by n");
      l.ds->Open();
      chosen_ = folder_.path("fits.xlsx");
      QVERIFY(core::ExportGridToExcel(l.grid.get()));
      QVERIFY(messages.texts().isEmpty());
      const QJsonObject cells = readXlsx(chosen_);
      QCOMPARE(cells.value("last").toInt(), 65536);
    }
    List l;
    l.ds = std::make_unique<platform::Dataset>(conn_, "qrows");
    l.grid = std::make_unique<platform::Grid>();
    l.grid->setDataset(l.ds.get());
    l.grid->setColumns({{"n", "序号"}});
    l.ds->SetSQL("select n from t_rows order by n");
    l.ds->Open();
    const QString question = "需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？";
    messages.answer(false);
    filters_.clear();
    chosen_ = folder_.path("toomany.xlsx");
    QVERIFY(!core::ExportGridToExcel(l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{question});
    QVERIFY(filters_.isEmpty());
    QVERIFY(!QFile::exists(chosen_));

    messages.clear();
    QVERIFY(core::ExportGridToExcel(l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{question});
    const QJsonObject cells = readXlsx(chosen_);
    QCOMPARE(cells.value("rows").toInt(), 65536);
    QCOMPARE(cells.value("last").toInt(), 65536);
  }

  // The printed list: landscape for mode "h", portrait for "s", title and cells on the page.
  void printToPdf_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("landscape");
    QTest::newRow("h") << "h" << true;
    QTest::newRow("s") << "s" << false;
  }
  void printToPdf() {
    QFETCH(QString, mode);
    QFETCH(bool, landscape);
    List l = list();
    const QString pdf = folder_.path("list-" + mode + ".pdf");
    QVERIFY(core::PrintGridToPdf(l.grid.get(), pdf, "费用明细表", mode, 0));
    const QString info = runTool("pdfinfo", {pdf});
    const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(info);
    if (!m.hasMatch()) QSKIP("pdfinfo not available");
    QCOMPARE(m.captured(1).toDouble() > m.captured(2).toDouble(), landscape);
    const QString text = runTool("pdftotext", {"-layout", pdf, "-"});
    for (const char* t : {"费用明细表", "名称", "张三", "12.5", "2024-03-05"}) QVERIFY2(text.contains(t), qPrintable(t));
    QVERIFY(!text.contains("备注一"));  // the hidden column is not printed
    // Readable on paper: the title is set in 12 points, the cells in no less than 5 points
    // (the height of a word's box on the page, in points).
    const QString boxes = runTool("pdftotext", {"-bbox", pdf, "-"});
    auto height = [&boxes](const QString& word) {
      const auto box = QRegularExpression(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">)re" +
                                          QRegularExpression::escape(word) + "</word>")
                           .match(boxes);
      return box.hasMatch() ? box.captured(2).toDouble() - box.captured(1).toDouble() : -1.0;
    };
    QVERIFY2(height("费用明细表") >= 10, qPrintable(QString::number(height("费用明细表"))));
    QVERIFY2(height("张三") >= 5, qPrintable(QString::number(height("张三"))));
  }

  // A long export read page by page: every row once, in the grid's order (here a title-click
  // order), and cancelled with the progress dialog's "取消" it leaves neither a new file nor a
  // partial one, and a file it would have replaced stays as it was.
  void longExportsStreamAndCancelCleanly_data() {
    QTest::addColumn<bool>("xlsx");
    QTest::newRow("xlsx") << true;
    QTest::newRow("BIFF2") << false;
  }
  void longExportsStreamAndCancelCleanly() {
    QFETCH(bool, xlsx);
    conn_.exec("create table if not exists t_wide (iid integer primary key, a varchar(20), b varchar(20), "
               "c varchar(20), d varchar(20), n integer)");
    conn_.exec("delete from t_wide");
    conn_.exec("insert into t_wide (iid, a, b, c, d, n) with recursive x(i) as (select 1 union all select i + 1 "
               "from x where i < 40000) select i, 'a' || i, 'b' || i, 'c' || i, 'd' || i, 40001 - i from x");
    List l;
    l.ds = std::make_unique<platform::Dataset>(conn_, "qwide");
    l.ds->SetUpdateTarget("t_wide", "iid");
    l.grid = std::make_unique<platform::Grid>();
    l.grid->setDataset(l.ds.get());
    l.grid->setColumns({{"a", "甲"}, {"b", "乙"}, {"c", "丙"}, {"d", "丁"}, {"n", "序"}});
    l.ds->SetSQL("select * from t_wide order by iid");
    l.ds->Open();
    l.grid->setSortKeys({{"n", Qt::AscendingOrder}});
    l.grid->resize(600, 400);
    l.grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(l.grid.get()));
    testsupport::MessageRecorder messages;
    auto exportList = [&] {
      return xlsx ? core::ExportGridToExcel(l.grid.get()) : core::ExportGridEhToXlsFile(l.ds.get(), l.grid.get());
    };
    const QString ext = xlsx ? ".xlsx" : ".xls";

    // Read through: the sheet holds every row in the grid's order. (The .xls reader stops at
    // 16,384 rows, the old format's own limit, so that sheet is read back from a shorter list.)
    chosen_ = folder_.path("whole" + ext);
    if (xlsx) {
      QVERIFY(exportList());
      const QJsonObject cells = readXlsx(chosen_);
      QCOMPARE(cells.value("rows").toInt(), 40001);
      QCOMPARE(cells.value("A2").toArray()[1].toString(), QString("a40000"));
    } else {
      l.ds->SetSQL("select * from t_wide where iid > 24000 order by iid");
      l.ds->Open();
      QVERIFY(exportList());
      const QJsonArray rows = readXls(chosen_);
      QCOMPARE(rows.size(), 16001);
      QCOMPARE(rows[1].toArray()[0].toArray()[1].toString(), QString("a40000"));
      QCOMPARE(rows[16000].toArray()[0].toArray()[1].toString(), QString("a24001"));
      l.ds->SetSQL("select * from t_wide order by iid");
      l.ds->Open();
    }
    QVERIFY(l.ds->model()->residentRows() <= platform::DatasetModel::kPageRows * platform::DatasetModel::kWindowPages);
    // The .xls export says it is done; the workbook is opened instead.
    QCOMPARE(messages.texts(), xlsx ? QStringList{} : QStringList{"数据导出完毕！"});

    // Cancelled: nothing new, nothing partial, the old file kept.
    platform::Progress::SetDelay(0);
    for (const QString& name : {QString("new") + ext, QString("keep") + ext}) {
      chosen_ = folder_.path(name);
      if (name.startsWith("keep")) {
        QFile old(chosen_);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
      }
      messages.clear();
      messages.answer(true);  // overwrite the existing file: yes
      opened_.clear();
      gestures::cancelProgressWhenShown();
      QVERIFY(!exportList());
      QCOMPARE(opened_, QStringList{});
      for (const QString& text : messages.texts()) QVERIFY2(!text.startsWith("数据导出"), qPrintable(text));
      if (name.startsWith("keep")) {
        QFile kept(chosen_);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
      } else {
        QVERIFY(!QFile::exists(chosen_));
      }
      const QStringList left = QDir(folder_.dir()).entryList({"*.part"}, QDir::Files | QDir::Hidden);
      QVERIFY2(left.isEmpty(), qPrintable(left.join(',')));
    }
    platform::Progress::SetDelay(600);
  }

  // The preview dialog goes through the modal runner with the pages ready; an empty list
  // shows nothing.
  void previewThroughModalRunner() {
    List l = list();
    int pages = -1;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    platform::Modal::Push([&](QDialog* d) {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(d);
      if (!preview) return 7;
      if (auto* w = preview->findChild<QPrintPreviewWidget*>()) {
        w->updatePreview();
        pages = w->pageCount();
      }
      orientation = preview->printer()->pageLayout().orientation();
      return 7;
    });
    core::PrintGridPreview(l.grid.get(), l.grid.get(), "费用明细表", "h", 0);
    QCOMPARE(platform::Modal::Pending(), 0);
    QVERIFY(pages >= 1);
    QCOMPARE(orientation, QPageLayout::Landscape);

    List empty = list("select * from t_exp where iid < 0");
    platform::Modal::Push([](QDialog*) { return 7; });
    core::PrintGridPreview(empty.grid.get(), empty.grid.get(), "费用明细表", "h", 0);
    QCOMPARE(platform::Modal::Pending(), 1);
  }
};

QTEST_MAIN(TestDbGridExport)
#include "test_db_gridexport.moc"
