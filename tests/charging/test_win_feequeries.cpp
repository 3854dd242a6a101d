// The fee queries on both engines: the detail, summary and reconciliation windows over charge
// lines whose sums are known, every filter, the footer and status totals, the print preview,
// and the detail list exported in its five formats and read back by other programs.
#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>

#include "app/TFormmain.h"
#include "charging/TFormdzcx.h"
#include "charging/TFormsdcx.h"
#include "charging/TFormsfhzcx.h"
#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/GridExport.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/GridFooter.h"
#include "platform/Modal.h"
#include "platform/Text.h"
#include "support/Gestures.h"
#include "support/OfficeSuite.h"
#include "support/SheetFiles.h"
#include "support/TestSupport.h"

namespace {

// One fee line of the fixture, inserted into d_mxb by initTestCase in array order. The tests name
// lines by id, which is never stored, and find them again in a grid by the pair djh and xmlb,
// which is unique across kLines. The text fields hold UTF-8 and are read with QString::fromUtf8.
struct Line {
  const char *id, *djh, *hh, *hm, *xqmc, *dmc, *dymc, *xmlb;
  // je is the amount that the footer and status totals add up. L4's 0 shows two rules: the detail
  // list leaves zero lines out, while the summary still lists their item with sum 0.
  double je;
  int nf, yf;
  // The text "today" in drq and sfrq is a marker that initTestCase replaces with the test's date,
  // together with nf and yf. A null sfrq is stored as a null charge date, which keeps L3, L4 and
  // L6 out of every charge-date filter and out of the reconciliation.
  const char *drq, *sfrq, *dyf, *czy, *bzsm;
  int xh;
};

// Fill dates in 2024 (one late in 2023, one in April) and one line of today.
const Line kLines[] = {
    {"L1", "D1", "101", "张三", "东区", "1栋", "1单元", "水费", 30, 2024, 1, "2024-01-05", "2024-01-20", "是", "王五", "一月水费", 1},
    {"L2", "D1", "101", "张三", "东区", "1栋", "1单元", "电费", 20, 2024, 1, "2024-01-05", "2024-01-20", "是", "王五", "", 1},
    {"L3", "D2", "1012", "李四", "东区", "1栋", "2单元", "物业费", 100, 2024, 2, "2024-02-01", nullptr, "否", "王五", "含电梯,楼道\"灯\"", 2},
    {"L4", "D2", "1012", "李四", "东区", "1栋", "2单元", "垃圾费", 0, 2024, 2, "2024-02-01", nullptr, "否", "王五", "", 2},
    {"L5", "D3", "201", "王12", "西区", "2栋", "1单元", "水费", 15.5, 2024, 2, "2024-02-10", "2024-03-01", "是", "赵敏", "补缴水费", 3},
    {"L6", "D4", "301", "10号", "西区", "3栋", "1单元", "电梯费", 25, 2024, 3, "2024-03-03", nullptr, "否", "赵敏", "", 4},
    {"L7", "D5", "120", "钱七", "南区", "3栋", "2单元", "水费", 40, 2023, 12, "2023-12-28", "2024-01-02", "是", "钱多", "", 5},
    {"L8", "D6", "101", "张三", "东区", "1栋", "1单元", "水费", 12, 2024, 4, "2024-04-01", "2024-04-02", "是", "王五", "", 1},
    {"L9", "D7", "501", "新户", "北区", "5栋", "1单元", "水费", 7, 0, 0, "today", "today", "是", "王五", "", 6},
};

// Prefers the interpreter at its usual system path and otherwise leaves the lookup of python3 to
// PATH.
QString python() { return QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Runs a Python snippet with the file as sys.argv[1] and parses what it prints as a JSON array. A
// nonzero exit only logs stderr. Output that is not a JSON array parses to an empty array, so a
// broken reader shows up as a row-count mismatch in the calling check.
QJsonArray runPython(const QString& script, const QString& file) {
  QProcess p;
  p.start(python(), {"-c", script, file});
  p.waitForFinished(60000);
  if (p.exitCode() != 0) qWarning() << p.readAllStandardError();
  return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// Rows of cell texts of a file as another program reads it.
QList<QStringList> rowsOf(const QJsonArray& rows) {
  QList<QStringList> out;
  for (const QJsonValue& r : rows) {
    QStringList cells;
    // Numbers from the JSON, such as the floats xlrd gives for numeric cells, become text through
    // platform::FloatToText so they compare with texts like "2024" and "15.5". Every other value
    // goes through toString, which gives an empty text for null.
    for (const QJsonValue& c : r.toArray()) cells << (c.isDouble() ? platform::FloatToText(c.toDouble()) : c.toString());
    out << cells;
  }
  return out;
}

// utf-8-sig drops a leading byte-order mark, so the first heading compares cleanly. newline=''
// lets the csv module keep line breaks inside quoted fields, and ensure_ascii=False keeps the
// Chinese text unescaped in the JSON.
QList<QStringList> readCsv(const QString& path) {
  return rowsOf(runPython("import csv, json, sys\n"
                          "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                          "    print(json.dumps(list(csv.reader(f)), ensure_ascii=False))\n",
                          path));
}
// Each tr starts a new row, and the text between a td or th start and its end becomes one cell;
// text outside cells is dropped. HTMLParser decodes character references by default, so an escaped
// quote in a remark reads back as a plain quote.
QList<QStringList> readHtml(const QString& path) {
  return rowsOf(runPython("import json, sys\n"
                          "from html.parser import HTMLParser\n"
                          "class P(HTMLParser):\n"
                          "    rows = []; cell = None\n"
                          "    def handle_starttag(self, t, a):\n"
                          "        if t == 'tr': self.rows.append([])\n"
                          "        if t in ('td', 'th'): self.cell = ''\n"
                          "    def handle_endtag(self, t):\n"
                          "        if t in ('td', 'th'): self.rows[-1].append(self.cell); self.cell = None\n"
                          "    def handle_data(self, d):\n"
                          "        if self.cell is not None: self.cell += d\n"
                          "p = P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
                          "print(json.dumps(p.rows, ensure_ascii=False))\n",
                          path));
}
// Reads every cell of the first sheet row by row through xlrd, with text decoded as GBK by the
// override. Numeric cells come back as floats and rowsOf turns them into text.
QList<QStringList> readXls(const QString& path) {
  return rowsOf(runPython("import sys, json, xlrd\n"
                          "b = xlrd.open_workbook(sys.argv[1], encoding_override='gbk')\n"
                          "s = b.sheet_by_index(0)\n"
                          "print(json.dumps([[s.cell_value(r, c) for c in range(s.ncols)] for r in range(s.nrows)],"
                          " ensure_ascii=False))\n",
                          path));
}
// The format of a written file as its bytes tell it: "xlsx" (a zip), "BIFF2", "rtf", "htm", and
// for the text files with a byte-order mark "txt" or "csv" by the separator of their first line.
QString formatOfBytes(const QString& path) {
  // The shared helper tells the two sheet kinds apart first; only Other goes on to the byte checks
  // below.
  switch (testsupport::SheetKindOf(path)) {
    case testsupport::SheetKind::Xlsx: return "xlsx";
    case testsupport::SheetKind::Biff2: return "BIFF2";
    case testsupport::SheetKind::Other: break;
  }
  QFile f(path);
  // A file that cannot be opened yields "missing", which no expected format matches.
  if (!f.open(QIODevice::ReadOnly)) return "missing";
  const QByteArray head = f.read(4096);
  if (head.startsWith("{\\rtf1")) return "rtf";
  if (head.startsWith("<!DOCTYPE html>")) return "htm";
  if (head.startsWith("\xEF\xBB\xBF")) {
    // The first line is the text up to the first carriage return after the three mark bytes. A tab
    // there wins over a comma, so a tab-separated line that also held a comma still counts as txt.
    // A marked file with neither separator gives "other".
    const QByteArray line = head.mid(3).split('\r').value(0);
    if (line.contains('\t')) return "txt";
    if (line.contains(',')) return "csv";
  }
  return "other";
}

// Reads the tab-separated export: the file must start with the UTF-8 byte-order mark, rows end in
// CRLF and cells split on tabs.
QList<QStringList> readTabs(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray data = f.readAll();
  // A file without the mark gives one row holding a note. The row-count and heading checks then
  // fail with that note visible instead of parsing the file.
  if (!data.startsWith("\xEF\xBB\xBF")) return {{"no byte-order mark"}};
  QList<QStringList> out;
  // SkipEmptyParts drops the empty piece after the final CRLF, so a trailing line end adds no
  // empty row; it would also drop blank lines in the middle.
  for (const QString& line : QString::fromUtf8(data.mid(3)).split("\r\n", Qt::SkipEmptyParts)) out << line.split('\t');
  return out;
}

}  // namespace

// QtTest fixture for the three charging windows. initTestCase writes the fee lines of kLines once
// and every test shares them, so a test that adds rows removes them again. The counts and sums in
// the data tables are worked out from kLines alone.
class FeeQueriesTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  // Read once and used both for L9's dates and for the expected default date ranges of the
  // windows.
  const QDate today_ = testsupport::Today();

  // Finds a named child control. A missing one stops the whole run with qFatal rather than failing
  // a single check, since every later step would dereference it.
  template <typename T>
  static T* child(QWidget* in, const QString& name) {
    T* c = in->findChild<T*>(name);
    if (!c) qFatal("no control %s", qPrintable(name));
    return c;
  }
  // Runs raw SQL on the shared connection. The result is not checked, so a failing statement shows
  // only in later checks.
  void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }

  // Shows a window as the main window's opener does (a fresh one each time).
  template <typename W>
  std::unique_ptr<W> open() {
    auto w = std::make_unique<W>();
    // Cleared so that close() in a test leaves the widget alive for the unique_ptr to destroy,
    // instead of two owners deleting it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(1000, 650);
    w->show();
    // A window that is not exposed only logs a warning; the test goes on.
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("not exposed");
    return w;
  }

  static QStringList column(platform::Grid* grid, const QString& field) {
    QAbstractItemModel* m = grid->model();
    while (m->canFetchMore({})) m->fetchMore({});
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, grid->columnOfField(field)).data().toString();
    return out;
  }
  // The lines listed by the detail window (their ids from the remark-free key djh+xmlb).
  static QStringList linesOf(platform::Grid* grid) {
    const QStringList djh = column(grid, "djh"), xmlb = column(grid, "xmlb");
    QStringList out;
    // A row whose pair matches no fixture line, such as a LONG row, adds nothing. Since each pair
    // in kLines is unique, each row adds at most one id, and the result keeps the grid's order.
    for (int i = 0; i < djh.size(); ++i)
      for (const Line& l : kLines)
        if (djh[i] == l.djh && xmlb[i] == QString::fromUtf8(l.xmlb)) out << l.id;
    return out;
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
    // Only admin is kept among the users. The three operator names used by kLines then get users
    // with userid 101, 102 and 103 in the order listed.
    exec("delete from userk where dm<>'admin'");
    int id = 101;
    for (const char* name : {"王五", "赵敏", "钱多"})
      exec(QString("insert into userk(dm, loginuser, userid) values('%1', '%1', '%2')").arg(QString::fromUtf8(name)).arg(id++));
    // Adds d_khmcb rows for the households with xh 1 and 3 only; the other xh values in kLines
    // have no row there.
    exec("insert into d_khmcb(xh,hh,hm,xqmc,dmc,dymc) values(1,'101','张三','东区','1栋','1单元')");
    exec("insert into d_khmcb(xh,hh,hm,xqmc,dmc,dymc) values(3,'201','王12','西区','2栋','1单元')");
    // Adds 电梯费 to d_sfxmb, which detailOpensOnTheLastAndNextYear then expects to find in
    // ComboBox3.
    exec("insert into d_sfxmb(xmlb,xmmc) values('电梯费','电梯费')");
    platform::Dataset q(core::dbhouse->adoacccon, "fill");
    for (const Line& l : kLines) {
      // The marker "today" in drq switches nf, yf, drq and sfrq of the line to today_.
      const bool now = QByteArray(l.drq) == "today";
      // xmlb is bound into both xmlb and xmmc, and sgdh, sfy and shf get the same constant values
      // for every line.
      q.SetSQL("insert into d_mxb(djh,hh,hm,xqmc,dmc,dymc,xmlb,xmmc,je,nf,yf,drq,sfrq,dyf,czy,bzsm,xh,sgdh,sfy,shf) "
               "values(:djh,:hh,:hm,:xqmc,:dmc,:dymc,:xmlb,:xmlb,:je,:nf,:yf,:drq,:sfrq,:dyf,:czy,:bzsm,:xh,'','收款员','否')");
      q.SetParam("djh", QString(l.djh));
      q.SetParam("hh", QString::fromUtf8(l.hh));
      q.SetParam("hm", QString::fromUtf8(l.hm));
      q.SetParam("xqmc", QString::fromUtf8(l.xqmc));
      q.SetParam("dmc", QString::fromUtf8(l.dmc));
      q.SetParam("dymc", QString::fromUtf8(l.dymc));
      q.SetParam("xmlb", QString::fromUtf8(l.xmlb));
      q.SetParam("je", l.je);
      q.SetParam("nf", now ? today_.year() : l.nf);
      q.SetParam("yf", now ? today_.month() : l.yf);
      q.SetParam("drq", now ? today_ : QDate::fromString(l.drq, "yyyy-MM-dd"));
      // The charge date is today for L9 and the parsed date where one is given. Otherwise it is a
      // null QVariant, which stores a database null.
      q.SetParam("sfrq", now ? QVariant(today_) : l.sfrq ? QVariant(QDate::fromString(l.sfrq, "yyyy-MM-dd")) : QVariant());
      q.SetParam("dyf", QString::fromUtf8(l.dyf));
      q.SetParam("czy", QString::fromUtf8(l.czy));
      q.SetParam("bzsm", QString::fromUtf8(l.bzsm));
      q.SetParam("xh", l.xh);
      q.ExecSQL();
    }
  }
  void cleanupTestCase() { env_.reset(); }

  // Runs before every test function and every data row. The shared globals return to data scope
  // "1" and operator 王五, so the changes operatorScope makes do not carry into later tests.
  void init() {
    core::GlobalSettings->strall = "1";
    core::CurrentOperatorName = "王五";
    platform::Modal::Reset();
  }

  // The detail window opens on today ± 365 days by fill date with every filter open, and shows
  // every non-zero line of that range with its sum in the footer.
  void detailOpensOnTheLastAndNextYear() {
    auto w = open<charging::TFormsdcx>();
    QCOMPARE(w->windowTitle(), QString("费用明细查询"));
    QCOMPARE(child<QLineEdit>(w.get(), "Edit2")->text(), platform::DateToText(today_.addDays(-365)));
    QCOMPARE(child<QLineEdit>(w.get(), "Edit3")->text(), platform::DateToText(today_.addDays(365)));
    QVERIFY(child<QCheckBox>(w.get(), "ccbb3")->isChecked());
    QVERIFY(!child<QCheckBox>(w.get(), "ccbb4")->isChecked());
    for (const char* box : {"ComboBox1", "ComboBox4", "ComboBox5", "ComboBox2", "ComboBox3", "cbczy"})
      QCOMPARE(child<QComboBox>(w.get(), box)->currentText(), QString("所有"));
    QVERIFY(child<QComboBox>(w.get(), "ComboBox3")->findText("电梯费") > 0);
    auto* grid = child<platform::Grid>(w.get(), "dbgrid3");
    // With the default range the check expects L9 alone in the list.
    QCOMPARE(linesOf(grid), QStringList{"L9"});
    // "7" is L9's je, the only amount in the list.
    QCOMPARE(w->footer->text("je"), QString("7"));
    QCOMPARE(w->footer->text("shf"), QString("合计："));
    // The status bar stays hidden, yet its second panel holds the same sum as the footer.
    QVERIFY(!child<QStatusBar>(w.get(), "sb1")->isVisible());
    QCOMPARE(w->StatusPanelText(1), QString("7"));
    app::TFormmain main;
    // Each class name given to the main window's factory must yield a window of that class in the
    // charging namespace. The unique_ptr deletes each window at once.
    for (const char* cls : {"TFormsdcx", "TFormsfhzcx", "TFormdzcx"}) {
      std::unique_ptr<QWidget> fromMenu(main.createFeatureWindow(cls));
      QCOMPARE(QString(fromMenu->metaObject()->className()), QString("charging::") + cls);
    }
  }

  // A long detail list shows its first screen from the first page alone: the columns are sized
  // to the rows read, and no further page is read until the list is scrolled. The rows further
  // down are read, in order, as the clerk scrolls there.
  void detailLongListReadsOnePageForTheFirstScreen() {
    {
      // The 1500 lines are written in one transaction and committed before the window opens.
      platform::Transaction t(core::dbhouse->adoacccon);
      platform::Dataset q(core::dbhouse->adoacccon, "fill");
      for (int i = 0; i < 1500; ++i) {
        q.SetSQL("insert into d_mxb(djh,hh,hm,xqmc,xmlb,xmmc,je,nf,yf,drq,dyf,czy,xh) "
                 "values(:djh,'901',:hm,'北区','水费','水费',1,1990,1,:drq,'否','王五',:xh)");
        // i/3 gives each number three lines, LONG0000 to LONG0499, told apart by xh 0, 1 and 2. nf
        // 1990 puts them all ahead of L9 in list order.
        q.SetParam("djh", QString("LONG%1").arg(i / 3, 4, 10, QChar('0')));
        // Only the very first line gets the long name, so its column can fit that name only if the
        // rows of the first page were measured.
        q.SetParam("hm", i == 0 ? QString("住户名字特别特别特别长的一户") : QString("李四"));
        // A drq three days back lies inside the window's default range of today ± 365 days.
        q.SetParam("drq", today_.addDays(-3));
        q.SetParam("xh", i % 3);
        q.ExecSQL();
      }
      t.commit();
    }
    // The guard removes the LONG lines even if a check below fails, so later tests see only
    // kLines.
    auto cleanup = qScopeGuard([this] { exec("delete from d_mxb where djh like 'LONG%'"); });
    auto w = open<charging::TFormsdcx>();
    auto* grid = child<platform::Grid>(w.get(), "dbgrid3");
    platform::DatasetModel* m = core::dbhouse->qsdcx.model();
    // The 1500 new lines plus L9. The row count is known even though, as the next check shows,
    // only one page is resident.
    QCOMPARE(m->rowCount(), 1501);  // with L9
    QCOMPARE(m->residentRows(), platform::DatasetModel::kPageRows);
    // The first row's long name is in the rows read: its column is wide enough for it.
    const int hm = grid->columnOfField("hm");
    QVERIFY(grid->columnWidth(hm) >= grid->fontMetrics().horizontalAdvance("住户名字特别特别特别长的一户"));
    QCOMPARE(m->index(0, hm).data().toString(), QString("住户名字特别特别特别长的一户"));
    // Further down, in list order (year, month, number, serial).
    const int djh = grid->columnOfField("djh");
    // Row 1499 is i = 1499, number 1499/3 = 499, the last LONG line. Row 1500 is L9, last in the
    // list.
    QCOMPARE(m->index(1499, djh).data().toString(), QString("LONG0499"));
    QCOMPARE(m->index(1500, djh).data().toString(), QString("D7"));  // line L9
  }

  // Each row gives control settings applied before a query, the fixture ids expected in list order
  // and the footer sum. Under the fill dates 2024-01-01 to 2024-03-31, L1–L6 are in range; L4 is 0
  // and dropped, so the first row sums 30 + 20 + 100 + 15.5 + 25 = 190.5.
  void detailFilters_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("expected");  // in list order
    QTest::addColumn<QString>("sum");
    const QStringList range{"Edit2=2024-01-01", "Edit3=2024-03-31"};
    QTest::newRow("fill-date range, zero amount left out") << range << QStringList{"L1", "L2", "L3", "L5", "L6"} << "190.5";
    // Edit1 matches the start of hh or hm: 101 and 1012 begin with 10, and so does 10号 for L6,
    // giving 30 + 20 + 100 + 25 = 175. With 12, both 1012 and 王12 contain it only inside, so
    // nothing is listed.
    QTest::newRow("beginning of number or name") << range + QStringList{"Edit1=10"} << QStringList{"L1", "L2", "L3", "L6"} << "175";
    QTest::newRow("not inside a name") << range + QStringList{"Edit1=12"} << QStringList{} << "0";
    QTest::newRow("area") << range + QStringList{"ComboBox1=西区"} << QStringList{"L5", "L6"} << "40.5";
    QTest::newRow("building") << range + QStringList{"ComboBox4=1栋"} << QStringList{"L1", "L2", "L3"} << "150";
    QTest::newRow("unit") << range + QStringList{"ComboBox5=1单元"} << QStringList{"L1", "L2", "L5", "L6"} << "90.5";
    // The year row moves the range start to December 2023, so L7, the one line with nf 2023, is
    // inside it and is the only line that matches Edit4.
    QTest::newRow("year") << QStringList{"Edit2=2023-12-01", "Edit3=2024-03-31", "Edit4=2023"} << QStringList{"L7"} << "40";
    QTest::newRow("month") << range + QStringList{"ComboBox2=2"} << QStringList{"L3", "L5"} << "115.5";
    QTest::newRow("operator") << range + QStringList{"cbczy=赵敏"} << QStringList{"L5", "L6"} << "40.5";
    // L7 and L8 are also 水费 but lie outside the fill-date range, which leaves L1 and L5, 30 +
    // 15.5. The remark row finds the same two lines through 一月水费 and 补缴水费.
    QTest::newRow("item typed, not in the item list") << range + QStringList{"ComboBox3=水费"} << QStringList{"L1", "L5"} << "45.5";
    QTest::newRow("remark anywhere") << range + QStringList{"Edit5=水费"} << QStringList{"L1", "L5"} << "45.5";
    // rb2 and rb3 split the lines by dyf. L4 is unpaid too, but its zero keeps it out, so the
    // unpaid sum is 100 + 25.
    QTest::newRow("charged") << range + QStringList{"rb2"} << QStringList{"L1", "L2", "L5"} << "65.5";
    QTest::newRow("not charged") << range + QStringList{"rb3"} << QStringList{"L3", "L6"} << "125";
    // Clicking ccbb4 applies the range to sfrq instead. This takes in L7, paid 2024-01-02, and
    // leaves out the unpaid lines. L7 heads the list because its nf is 2023: 40 + 30 + 20 + 15.5 =
    // 105.5.
    QTest::newRow("charge-date range") << range + QStringList{"ccbb4"} << QStringList{"L7", "L1", "L2", "L5"} << "105.5";
    // With the start emptied, only the end limits the charge date: L7, L1 and L2 are paid by
    // January 31, giving 90.
    QTest::newRow("charge date up to an end") << QStringList{"Edit2=", "Edit3=2024-01-31", "ccbb4"}
                                              << QStringList{"L7", "L1", "L2"} << "90";
    // Clicking ccbb3 unchecks the only checked mode, and then no date limits the list: all eight
    // non-zero lines, 249.5.
    QTest::newRow("no date mode, no date limit") << range + QStringList{"ccbb3"}
                                                 << QStringList{"L7", "L1", "L2", "L3", "L5", "L6", "L8", "L9"} << "249.5";
  }
  void detailFilters() {
    QFETCH(QStringList, settings);
    QFETCH(QStringList, expected);
    QFETCH(QString, sum);
    auto w = open<charging::TFormsdcx>();
    testsupport::MessageRecorder messages;
    gestures::applySettings(w.get(), settings);
    gestures::click(child<QPushButton>(w.get(), "BitBtn1"));
    // Any message means the window refused the query, so the messages become the failure text.
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QCOMPARE(linesOf(child<platform::Grid>(w.get(), "dbgrid3")), expected);
    QCOMPARE(w->footer->text("je"), sum);
  }

  void detailDateModesAndBadInput() {
    auto w = open<charging::TFormsdcx>();
    auto* fill = child<QCheckBox>(w.get(), "ccbb3");
    auto* charge = child<QCheckBox>(w.get(), "ccbb4");
    auto* label = child<QLabel>(w.get(), "Label2");
    // The two boxes never both stay checked. Checking one clears the other, a second click on the
    // checked one leaves both off, and Label2 names the checked mode.
    gestures::click(charge);
    QVERIFY(charge->isChecked() && !fill->isChecked());
    QCOMPARE(label->text(), QString("收费日期从"));
    gestures::click(charge);
    QVERIFY(!charge->isChecked() && !fill->isChecked());
    gestures::click(fill);
    QVERIFY(fill->isChecked() && !charge->isChecked());
    QCOMPARE(label->text(), QString("填单日期从"));
    // A date or a year that is none stops the query with a message; the list stays closed.
    testsupport::MessageRecorder messages;
    gestures::applySettings(w.get(), {"Edit2=2024-13-01"});
    gestures::click(child<QPushButton>(w.get(), "BitBtn1"));
    gestures::applySettings(w.get(), {"Edit2=2024-01-01", "Edit4=二〇二四"});
    gestures::click(child<QPushButton>(w.get(), "BitBtn1"));
    // Both refusals are recorded in order, one per click, and each message quotes the text typed.
    QCOMPARE(messages.texts(), (QStringList{"'2024-13-01' 不是有效的日期", "'二〇二四' 不是有效的整数"}));
    QVERIFY(!core::dbhouse->qsdcx.Active());
    // Nothing to export or print while the list is closed.
    gestures::click(child<QPushButton>(w.get(), "BitBtn2"));
    gestures::click(child<QPushButton>(w.get(), "BitBtn55"));
    QCOMPARE(messages.texts().size(), 2);
  }

  // An operator whose data scope is not "all" sees only the own lines, in both windows.
  void operatorScope() {
    // Scope "0" with 赵敏 logged in; init restores both for the next test.
    core::GlobalSettings->strall = "0";
    core::CurrentOperatorName = "赵敏";
    auto detail = open<charging::TFormsdcx>();
    auto* box = child<QComboBox>(detail.get(), "cbczy");
    // The operator box is disabled and fixed to the logged-in name.
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->currentText(), QString("赵敏"));
    // Clicking ccbb3 lifts the date limit, so the list holds every line of 赵敏: L5 and L6.
    gestures::applySettings(detail.get(), {"ccbb3"});
    gestures::click(child<QPushButton>(detail.get(), "BitBtn1"));
    QCOMPARE(linesOf(child<platform::Grid>(detail.get(), "dbgrid3")), (QStringList{"L5", "L6"}));
    detail->close();
    // The detail window is destroyed before the summary window opens.
    detail.reset();
    auto summary = open<charging::TFormsfhzcx>();
    QVERIFY(!child<QComboBox>(summary.get(), "cbczy")->isEnabled());
    QCOMPARE(column(child<platform::Grid>(summary.get(), "DBGrid1"), "xmlb"), (QStringList{"电梯费", "水费"}));
    // 15.5 + 25 = 40.5, the two lines of 赵敏.
    QCOMPARE(summary->StatusPanelText(1), QString("40.5"));
  }

  // Sums per xmlb over all dates, with zero items kept. 水费 gathers L1, L5, L7, L8 and L9: 30 +
  // 15.5 + 40 + 12 + 7 = 104.5. 垃圾费 shows 0 from L4.
  void summary_data() {
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QStringList>("expected");  // item=sum in item order
    QTest::addColumn<QString>("total");
    QTest::newRow("every line of every date")
        << QStringList{} << QStringList{"电费=20", "电梯费=25", "垃圾费=0", "水费=104.5", "物业费=100"} << "249.5";
    // 东区 is the area of L1–L4 and L8, so 水费 is L1 and L8, 30 + 12 = 42, and the total is 162.
    QTest::newRow("start of an area name") << QStringList{"ComboBox1=东"}
                                           << QStringList{"电费=20", "垃圾费=0", "水费=42", "物业费=100"} << "162";
    QTest::newRow("year and month") << QStringList{"Edit4=2024", "ComboBox2=2"}
                                    << QStringList{"垃圾费=0", "水费=15.5", "物业费=100"} << "115.5";
    // The paid lines are L1, L2, L5, L7, L8 and L9; the unpaid ones are L3, L4 and L6.
    QTest::newRow("paid") << QStringList{"rb2"} << QStringList{"电费=20", "水费=104.5"} << "124.5";
    QTest::newRow("unpaid") << QStringList{"rb3"} << QStringList{"电梯费=25", "垃圾费=0", "物业费=100"} << "125";
    QTest::newRow("operator") << QStringList{"cbczy=赵敏"} << QStringList{"电梯费=25", "水费=15.5"} << "40.5";
    // An area no line has gives no rows and a total of "0", not an empty text.
    QTest::newRow("nothing") << QStringList{"ComboBox1=无此区"} << QStringList{} << "0";
  }
  void summary() {
    QFETCH(QStringList, settings);
    QFETCH(QStringList, expected);
    QFETCH(QString, total);
    auto w = open<charging::TFormsfhzcx>();
    QCOMPARE(w->windowTitle(), QString("费用汇总查询"));
    // Unlike the detail window, the area box here starts empty and offers no "所有" entry.
    QCOMPARE(child<QComboBox>(w.get(), "ComboBox1")->currentText(), QString());
    QVERIFY(child<QComboBox>(w.get(), "ComboBox1")->findText("所有") < 0);
    gestures::applySettings(w.get(), settings);
    gestures::click(child<QPushButton>(w.get(), "BitBtn1"));
    auto* grid = child<platform::Grid>(w.get(), "DBGrid1");
    // The sum column is the field expr1001; item and sum are paired by row index.
    const QStringList items = column(grid, "xmlb"), sums = column(grid, "expr1001");
    QStringList got;
    for (int i = 0; i < items.size(); ++i) got << items[i] + "=" + sums[i];
    QCOMPARE(got, expected);
    QCOMPARE(w->StatusPanelText(0), QString("总金额："));
    QCOMPARE(w->StatusPanelText(1), total);
  }

  // A title click sorts the list only while its window is open: the window opened again shows
  // the list in its own order, without a sort marker.
  void sortByTitleEndsWithTheWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<QString>("queryButton");
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("field");
    QTest::newRow("fee detail") << "TFormsdcx" << "dbgrid3" << "BitBtn1"
                                << QStringList{"Edit2=2024-01-01", "Edit3=2024-03-31"} << "je";
    QTest::newRow("fee summary") << "TFormsfhzcx" << "DBGrid1" << "BitBtn1" << QStringList{} << "expr1001";
    QTest::newRow("reconciliation") << "TFormdzcx" << "DBGrid8" << "BitBtn42"
                                    << QStringList{"Edit56=2024-01-01", "Edit57=2024-03-31"} << "expr1001";
  }
  void sortByTitleEndsWithTheWindow() {
    QFETCH(QString, window);
    QFETCH(QString, gridName);
    QFETCH(QString, queryButton);
    QFETCH(QStringList, settings);
    QFETCH(QString, field);
    // Opens a fresh window of the class the data row names, owned as a QWidget.
    auto openWindow = [&]() -> std::unique_ptr<QWidget> {
      if (window == "TFormsdcx") return open<charging::TFormsdcx>();
      if (window == "TFormsfhzcx") return open<charging::TFormsfhzcx>();
      return open<charging::TFormdzcx>();
    };
    // Each listing first clicks the window's own query button, so the order read is the one the
    // query gives.
    auto listed = [&](QWidget* w) {
      gestures::click(child<QPushButton>(w, queryButton));
      return column(child<platform::Grid>(w, gridName), field);
    };
    std::unique_ptr<QWidget> w = openWindow();
    gestures::applySettings(w.get(), settings);
    const QStringList stated = listed(w.get());
    auto* grid = child<platform::Grid>(w.get(), gridName);
    QHeaderView* header = grid->horizontalHeader();
    const int c = grid->columnOfField(field);
    // Clicks the middle of the field's header section.
    gestures::click(header->viewport(),
                    QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
    const QStringList sorted = column(grid, field);
    // One click makes the field the first sort key, position 1.
    QCOMPARE(grid->sortPosition(c), 1);
    // If the click left the queried order unchanged, the reopened check below would prove nothing,
    // so each data row must list values that the sort reorders.
    QVERIFY2(sorted != stated, "the title click must change the order for this check");
    w->close();
    // The first window is destroyed before the second opens, so a sort seen again would have to be
    // kept outside the window.
    w.reset();

    w = openWindow();
    gestures::applySettings(w.get(), settings);
    QCOMPARE(listed(w.get()), stated);
    grid = child<platform::Grid>(w.get(), gridName);
    QCOMPARE(grid->sortPosition(grid->columnOfField(field)), 0);
    QVERIFY(grid->sortKeys().isEmpty());
    w->close();
  }

  void reconciliation() {
    auto w = open<charging::TFormdzcx>();
    QCOMPARE(w->windowTitle(), QString("已上费对帐查询"));
    // The default range covers the last 60 days up to today.
    QCOMPARE(child<QLineEdit>(w.get(), "Edit56")->text(), platform::DateToText(today_.addDays(-60)));
    QCOMPARE(child<QLineEdit>(w.get(), "Edit57")->text(), platform::DateToText(today_));
    auto* grid = child<platform::Grid>(w.get(), "DBGrid8");
    QVERIFY(!core::dbhouse->qdzcx.Active());  // waits for "查询"
    auto* query = child<QPushButton>(w.get(), "BitBtn42");
    auto rowsShown = [&] {
      QStringList out;
      // Each row shows a charge date, an item and that item's sum for that date, read from sfrq,
      // xmlb and expr1001.
      const QStringList d = column(grid, "sfrq"), x = column(grid, "xmlb"), s = column(grid, "expr1001");
      for (int i = 0; i < d.size(); ++i) out << d[i] + "|" + x[i] + "|" + s[i];
      return out;
    };
    gestures::click(query);
    // In the default range only L9 is charged.
    QCOMPARE(rowsShown(), QStringList{platform::DateToText(today_) + "|水费|7"});
    gestures::applySettings(w.get(), {"Edit56=2024-01-01", "Edit57=2024-03-31"});
    gestures::click(query);
    // Rows are grouped by charge date and item. L1 and L2 share 2024-01-20 but differ in item, so
    // they make two rows. L7 counts here because it was charged 2024-01-02, though filled in 2023.
    // Unpaid lines never appear since they have no sfrq.
    QCOMPARE(rowsShown(), (QStringList{"2024-01-02|水费|40", "2024-01-20|电费|20", "2024-01-20|水费|30", "2024-03-01|水费|15.5"}));
    QCOMPARE(w->StatusPanelText(0), QString("金额合计"));
    QCOMPARE(w->StatusPanelText(1), QString("105.5"));
    gestures::applySettings(w.get(), {"Edit56=2022-01-01", "Edit57=2022-12-31"});
    gestures::click(query);
    QCOMPARE(rowsShown(), QStringList{});
    // An empty range still shows a total, "0".
    QCOMPARE(w->StatusPanelText(1), QString("0"));
    testsupport::MessageRecorder messages;
    // Emptying only the end date is enough for the window to refuse the query.
    gestures::applySettings(w.get(), {"Edit57="});
    gestures::click(query);
    QCOMPARE(messages.texts(), QStringList{"日期不能为空！"});
  }

  // The summary and reconciliation lists go to a sheet through the shared export: a name typed
  // as .xlsx is an .xlsx workbook, as .xls a BIFF2 sheet, a bare name takes the chosen filter's
  // suffix; each reads back with the same cells.
  void summaryExport_data() {
    QTest::addColumn<bool>("reconciliation");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");  // 0 "Excel files (*.xls)", 1 "Excel files (*.xlsx)"
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kind");
    // The typed suffix wins over the filter: s1.xlsx under the .xls filter is written as an xlsx
    // workbook.
    QTest::newRow("summary: docs.xlsx") << false << "s1.xlsx" << 0 << "s1.xlsx" << "xlsx";
    QTest::newRow("summary: docs.xls") << false << "s2.xls" << 1 << "s2.xls" << "BIFF2";
    QTest::newRow("summary: bare, xls filter") << false << "s3" << 0 << "s3.xls" << "BIFF2";
    QTest::newRow("summary: bare, xlsx filter") << false << "s4" << 1 << "s4.xlsx" << "xlsx";
    QTest::newRow("reconciliation: docs.xlsx") << true << "r1.xlsx" << 0 << "r1.xlsx" << "xlsx";
    // An upper-case .XLS keeps its case in the file name and still gives BIFF2.
    QTest::newRow("reconciliation: DOCS.XLS") << true << "r2.XLS" << 1 << "r2.XLS" << "BIFF2";
  }
  void summaryExport() {
    QFETCH(bool, reconciliation);
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QString, kind);
    // Each row gets its own TempFolder, so the entry list below shows only what this export wrote.
    testsupport::TempFolder folder;
    std::unique_ptr<QWidget> w;
    if (reconciliation) w = open<charging::TFormdzcx>();
    else w = open<charging::TFormsfhzcx>();
    // The provider answers the save dialog with the typed path and filter index. The opener is
    // stubbed to report success without opening anything.
    platform::setSaveFileAnswerProvider(
        [&](const platform::SaveFileRequest&) { return platform::SaveFileAnswer{folder.path(typed), filter}; });
    platform::Desktop::SetOpener([](const QString&) { return true; });
    if (reconciliation) {
      gestures::applySettings(w.get(), {"Edit56=2024-01-01", "Edit57=2024-03-31"});
      gestures::click(child<QPushButton>(w.get(), "BitBtn42"));
    }
    testsupport::MessageRecorder messages;
    gestures::click(child<QPushButton>(w.get(), reconciliation ? "BitBtn43" : "BitBtn2"));
    // Both hooks are cleared right after the click, before any check can leave the test early.
    platform::setSaveFileAnswerProvider({});
    platform::Desktop::SetOpener({});
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    QCOMPARE(QDir(folder.dir()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(testsupport::SheetKindName(testsupport::SheetKindOf(folder.path(written))), kind.toLatin1().constData());
    const QList<QStringList> rows = testsupport::ReadSheetFile(folder.path(written));
    if (reconciliation) {
      // A heading row plus the four reconciliation rows; row 1 is the earliest charge date.
      QCOMPARE(rows.size(), 5);
      QCOMPARE(rows.value(1).mid(0, 3), (QStringList{"2024-01-02", "水费", "40"}));
      return;
    }
    // The heading row comes first, then the five items in grid order, so 水费 is row 4.
    QCOMPARE(rows.value(0), (QStringList{"项目类型(费用名称)", "金额"}));
    QCOMPARE(rows.value(4), (QStringList{"水费", "104.5"}));
    QCOMPARE(rows.size(), 6);
  }

  // The detail list in each of its five formats, read back by the program that reads it.
  void detailExportFormats_data() {
    // An index into the six filters the dialog offers, .xls first.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("xls") << 0 << "明细" << "明细.xls";
    // A typed upper-case .TXT is kept as the file name.
    QTest::newRow("txt") << 1 << "明细.TXT" << "明细.TXT";
    QTest::newRow("csv") << 2 << "明细" << "明细.csv";
    QTest::newRow("htm") << 3 << "明细.htm" << "明细.htm";
    QTest::newRow("rtf") << 4 << "明细" << "明细.rtf";
  }
  void detailExportFormats() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    auto w = open<charging::TFormsdcx>();
    gestures::applySettings(w.get(), {"Edit2=2024-01-01", "Edit3=2024-03-31"});
    gestures::click(child<QPushButton>(w.get(), "BitBtn1"));
    QStringList opened;
    QStringList filters;
    // Records the filters offered and answers with a path padded by spaces. The existence check on
    // the bare path below shows the export trims them.
    platform::setSaveFileAnswerProvider([&](const platform::SaveFileRequest& r) {
      filters = r.filters;
      return platform::SaveFileAnswer{"  " + env_->folder.path(typed) + " ", filter};
    });
    platform::Desktop::SetOpener([&](const QString& path) {
      opened << path;
      return true;
    });
    testsupport::MessageRecorder messages;
    gestures::click(child<QPushButton>(w.get(), "BitBtn2"));
    platform::setSaveFileAnswerProvider({});
    platform::Desktop::SetOpener({});
    // Six filters: the five formats of this test plus .xlsx.
    QCOMPARE(filters.size(), 6);
    QCOMPARE(messages.texts(), QStringList{"导出成功  "});
    QCOMPARE(messages.messages().last().caption, QString("提示"));
    // The folder holding the file is opened, not the file itself.
    QCOMPARE(opened, QStringList{env_->folder.dir()});
    const QString path = env_->folder.path(written);
    QVERIFY2(QFile::exists(path), qPrintable(path));

    // The 22 headings in column order. The indices checked below follow it: 1 单据号, 2 年份, 9 户名, 11
    // 金额, 18 填单日期, 19 收费日期, 21 备注说明.
    const QStringList headings{"审核否", "单据号", "年份", "月份", "序号", "区域名称", "楼栋名称", "所在单元",
                               "户号", "户名", "款项类别", "金额", "操作员", "收费员", "手工单号", "面积",
                               "物业费单价", "数量(月)", "填单日期", "收费日期", "是否收费", "备注说明"};
    if (filter == 4) {
      // The word processor's own reading of the document, as plain text.
      const QString txt = testsupport::ConvertWithOffice({path}, "txt:Text", env_->folder.path("rtf-text")).value(0);
      QFile f(txt);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QString text = QString::fromUtf8(f.readAll());
      for (const QString& s : headings + QStringList{"王12", "15.5", "补缴水费", "含电梯,楼道\"灯\"", "2024-03-01"})
        QVERIFY2(text.contains(s), qPrintable(s));
      return;
    }
    // The reader follows the filter index: 0 xls through xlrd, 1 the tab reader, 2 csv, 3 HTML.
    QList<QStringList> rows = filter == 0 ? readXls(path) : filter == 1 ? readTabs(path)
                                                          : filter == 2 ? readCsv(path) : readHtml(path);
    // The heading plus L1, L2, L3, L5 and L6, the five non-zero lines of the range.
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows[0], headings);
    // L3 on the third row: a remark with a comma and quotes, an empty charge date.
    const QStringList l3 = rows[3];
    QCOMPARE(l3.value(1), QString("D2"));
    QCOMPARE(l3.value(2), QString("2024"));
    QCOMPARE(l3.value(9), QString("李四"));
    QCOMPARE(l3.value(11), QString("100"));
    QCOMPARE(l3.value(18), QString("2024-02-01"));
    // L3's null charge date is an empty cell.
    QCOMPARE(l3.value(19), QString());
    // The remark with a comma and quotes must come back whole, through CSV quoting and HTML
    // escaping alike.
    QCOMPARE(l3.value(21), QString("含电梯,楼道\"灯\""));
    QCOMPARE(rows[4].value(9), QString("王12"));
    QCOMPARE(rows[4].value(11), QString("15.5"));
  }

  // An existing file is overwritten only when the question is answered yes; no answer writes
  // nothing and opens no folder.
  void detailExportOverwrite() {
    auto w = open<charging::TFormsdcx>();
    gestures::applySettings(w.get(), {"Edit2=2024-01-01", "Edit3=2024-03-31"});
    gestures::click(child<QPushButton>(w.get(), "BitBtn1"));
    // The path lies in the environment's folder, which all tests share.
    const QString path = env_->folder.path("exists.csv");
    QFile old(path);
    // An existing 3-byte file "old" that the export must not overwrite without a yes.
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Filter index 2 is csv.
    platform::setSaveFileAnswerProvider([&](const platform::SaveFileRequest&) { return platform::SaveFileAnswer{path, 2}; });
    int opened = 0;
    platform::Desktop::SetOpener([&](const QString&) {
      ++opened;
      return true;
    });
    testsupport::MessageRecorder messages;
    // The question is answered no, so the file keeps its 3 bytes and no folder is opened.
    messages.answer(false);
    gestures::click(child<QPushButton>(w.get(), "BitBtn2"));
    QCOMPARE(messages.texts(), QStringList{"文件名已存在，是否覆盖   "});
    QCOMPARE(QFileInfo(path).size(), 3);
    QCOMPARE(opened, 0);
    // The second click is expected to end in success, overwrite the file with the heading and five
    // lines, and open the folder once.
    gestures::click(child<QPushButton>(w.get(), "BitBtn2"));
    QCOMPARE(messages.last(), QString("导出成功  "));
    QCOMPARE(readCsv(path).size(), 6);
    QCOMPARE(opened, 1);
    platform::setSaveFileAnswerProvider({});
    platform::Desktop::SetOpener({});
  }

  // The name typed in the export's save dialog decides the format when it ends in the extension
  // of a format the dialog offers, in any letter case; any other name gets the extension of the
  // filter chosen. The filter chosen and the name typed in the real dialog, as a clerk does;
  // what was written told by its bytes.
  void detailExportNameDecides_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("format");
    // The filter labels exactly as the dialog shows them, used to pick the filter by text.
    const QString xls = "Excel 文档 (*.xls)", xlsx = "Excel 工作簿 (*.xlsx)", txt = "Text files (*.txt)",
                  csv = "Comma separated values (*.csv)", htm = "HTML file (*.htm)", rtf = "Word 文档 (*.rtf)";
    QTest::newRow("detail.xlsx, xls filter") << "detail.xlsx" << xls << "detail.xlsx" << "xlsx";
    QTest::newRow("detail.XLS, xlsx filter") << "detail.XLS" << xlsx << "detail.XLS" << "BIFF2";
    QTest::newRow("detail.xlsx, csv filter") << "detail.xlsx" << csv << "detail.xlsx" << "xlsx";
    QTest::newRow("detail.csv, xls filter") << "detail.csv" << xls << "detail.csv" << "csv";
    QTest::newRow("detail.Htm, txt filter") << "detail.Htm" << txt << "detail.Htm" << "htm";
    QTest::newRow("detail.RTF, xlsx filter") << "detail.RTF" << xlsx << "detail.RTF" << "rtf";
    QTest::newRow("detail, xls filter") << "detail" << xls << "detail.xls" << "BIFF2";
    QTest::newRow("detail, xlsx filter") << "detail" << xlsx << "detail.xlsx" << "xlsx";
    QTest::newRow("detail, txt filter") << "detail" << txt << "detail.txt" << "txt";
    QTest::newRow("detail, csv filter") << "detail" << csv << "detail.csv" << "csv";
    QTest::newRow("detail, htm filter") << "detail" << htm << "detail.htm" << "htm";
    QTest::newRow("detail, rtf filter") << "detail" << rtf << "detail.rtf" << "rtf";
    // There is no dot, so no typed extension: .xls is added to detailxls.
    QTest::newRow("detailxls, xls filter") << "detailxls" << xls << "detailxls.xls" << "BIFF2";
    // 2024 is not an offered extension, so .csv is appended after it.
    QTest::newRow("detail.2024, csv filter") << "detail.2024" << csv << "detail.2024.csv" << "csv";
    // A name ending in a bare dot gets rtf without a doubled dot.
    QTest::newRow("detail., rtf filter") << "detail." << rtf << "detail.rtf" << "rtf";
  }
  void detailExportNameDecides() {
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QString, format);
    testsupport::TempFolder folder;
    auto w = open<charging::TFormsdcx>();
    gestures::applySettings(w.get(), {"Edit2=2024-01-01", "Edit3=2024-03-31"});
    gestures::click(child<QPushButton>(w.get(), "BitBtn1"));
    QStringList offered;
    // The real QFileDialog is driven through the modal hook. It picks the filter by its text,
    // types the full path, presses Return and then reports the dialog's result.
    platform::Modal::Push([&](QDialog* d) {
      offered = static_cast<QFileDialog*>(d)->nameFilters();
      gestures::chooseItem(child<QComboBox>(d, "fileTypeCombo"), filter);
      auto* name = child<QLineEdit>(d, "fileNameEdit");
      gestures::click(name);
      gestures::typeKeys(name, folder.path(typed));
      gestures::key(name, Qt::Key_Return);
      return d->result();
    });
    QStringList opened;
    platform::Desktop::SetOpener([&](const QString& path) {
      opened << path;
      return true;
    });
    testsupport::MessageRecorder messages;
    gestures::click(child<QPushButton>(w.get(), "BitBtn2"));
    platform::Desktop::SetOpener({});
    // Zero pending shows the dialog went through the pushed handler.
    QCOMPARE(platform::Modal::Pending(), 0);
    // Hidden files are listed too, so a hidden file left beside the export would fail the
    // single-file check.
    QCOMPARE(QDir(folder.dir()).entryList(QDir::Files | QDir::Hidden), QStringList{written});
    // The format is told from the file's bytes, not from its name.
    QCOMPARE(formatOfBytes(folder.path(written)), format);
    QCOMPARE(messages.texts(), QStringList{"导出成功  "});
    QCOMPARE(opened, QStringList{folder.dir()});
    QCOMPARE(offered, (QStringList{"Excel 文档 (*.xls)", "Text files (*.txt)", "Comma separated values (*.csv)",
                                   "HTML file (*.htm)", "Word 文档 (*.rtf)", "Excel 工作簿 (*.xlsx)"}));
    if (format == "xlsx" || format == "BIFF2") {
      // Read back as a sheet: the heading row and the five lines, numbers as numbers.
      const QList<QStringList> rows = testsupport::ReadSheetFile(folder.path(written));
      QCOMPARE(rows.size(), 6);
      QCOMPARE(rows[0].mid(0, 4), (QStringList{"审核否", "单据号", "年份", "月份"}));
      // Row 4 is L5; columns 8 to 11 hold 户号, 户名, 款项类别 and 金额.
      QCOMPARE(rows[4].mid(8, 4), (QStringList{"201", "王12", "水费", "15.5"}));
    }
  }

  // The print preview of the list, landscape, under the title "费用明细表".
  void detailPrintPreview() {
    auto w = open<charging::TFormsdcx>();
    QString title;
    // Starts as Portrait, so a dialog that is not a print preview leaves a value the check
    // rejects.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    platform::Modal::Push([&](QDialog* d) {
      title = d->windowTitle();
      if (auto* preview = qobject_cast<QPrintPreviewDialog*>(d)) orientation = preview->printer()->pageLayout().orientation();
      return 7;
    });
    gestures::click(child<QPushButton>(w.get(), "BitBtn55"));
    QCOMPARE(title, QString("费用明细表"));
    QCOMPARE(orientation, QPageLayout::Landscape);
    // Zero pending shows the preview went through the pushed handler.
    QCOMPARE(platform::Modal::Pending(), 0);
  }
};

// QTEST_MAIN builds the application object and runs the private slots in declaration order, with
// init before each.
QTEST_MAIN(FeeQueriesTest)
#include "test_win_feequeries.moc"
