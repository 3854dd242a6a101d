// Charge document management at scale: 1,000,000 documents (100,000 households over 10
// months, 10 estates). Measures the window's query for one month and one estate (tick reset,
// first page of the list and the sum, until the grid has painted) against the raw engine time
// of the same list and sum statements read in full, and a batch print of 1,000 receipts
// rendered to PDF. SQLite always; PostgreSQL too when ESTATE_TEST_PG_PORT is set.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>

#include "charging/TFormdjgl.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Modal.h"
#include "platform/ReportPreview.h"
#include "support/TestSupport.h"

namespace {

// Document i (0..999,999) belongs to household i % kHouseholds in month 1 + i / kHouseholds.
constexpr int kHouseholds = 100000;
constexpr int kMonths = 10;

double ms(qint64 ns) { return ns / 1e6; }

// The middle element of a sorted copy, index 2 for the five runs used here; the vector must not be
// empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// 1,000,000 documents generated inside the engine in one statement and one transaction.
void Fill(platform::Connection& c) {
  // One transaction around the single insert, so the million rows go in with one commit.
  platform::Transaction t(c);
  if (c.engine() == platform::Engine::SQLite) {
    // For i = 250,003: month 1 + 2 = 3, day 1 + 19 = 20 (day never passes 28, so every date is
    // valid), household 050003, estate 3; djh is SD followed by i in eight digits.
    c.exec(QString(
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < {LAST}) "
               "INSERT INTO d_djb(djh,nf,yf,drq,xh,hh,hm,xqmc,dmc,dymc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje,"
               "dds1,dds2,ddl,dsh,dhjsl,ddj,dje,xmlb1,xmje1,wymj,wydj,wysl,wyje,zje,czy,sfy,bclx,dyf,shf,sfxz) "
               "SELECT printf('SD%08d', i), 2024, 1 + i / {H}, printf('2024-%02d-%02d', 1 + i / {H}, 1 + (i % 28)), "
               "1 + i % {H}, printf('%06d', i % {H}), '住户' || (i % {H}), '小区' || (i % 10), (i % 50) || '栋', "
               "(i % 4) || '单元', '', 100, 112, 12, 0, 12, 3.5, 42, 500, 620, 120, 0, 120, 0.6, 72, "
               "'垃圾费', 5, 88.5, 0.8, 1, 70.8, 189.8, '王五', '李收', '水电物业费', "
               "CASE WHEN i % 3 = 0 THEN '是' ELSE '否' END, '否', 0 FROM n")
               .replace("{LAST}", QString::number(kHouseholds * kMonths - 1))
               .replace("{H}", QString::number(kHouseholds)));
  } else {
    // The same rows through generate_series and make_date; sfxz takes false here where SQLite
    // takes 0.
    c.exec(QString(
               "INSERT INTO d_djb(djh,nf,yf,drq,xh,hh,hm,xqmc,dmc,dymc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje,"
               "dds1,dds2,ddl,dsh,dhjsl,ddj,dje,xmlb1,xmje1,wymj,wydj,wysl,wyje,zje,czy,sfy,bclx,dyf,shf,sfxz) "
               "SELECT 'SD' || lpad(i::text, 8, '0'), 2024, 1 + i / {H}, make_date(2024, 1 + i / {H}, 1 + i % 28), "
               "1 + i % {H}, lpad((i % {H})::text, 6, '0'), '住户' || (i % {H}), '小区' || (i % 10), (i % 50) || '栋', "
               "(i % 4) || '单元', '', 100, 112, 12, 0, 12, 3.5, 42, 500, 620, 120, 0, 120, 0.6, 72, "
               "'垃圾费', 5, 88.5, 0.8, 1, 70.8, 189.8, '王五', '李收', '水电物业费', "
               "CASE WHEN i % 3 = 0 THEN '是' ELSE '否' END, '否', false FROM generate_series(0, {LAST}) AS i")
               .replace("{LAST}", QString::number(kHouseholds * kMonths - 1))
               .replace("{H}", QString::number(kHouseholds)));
  }
  t.commit();
  // Statistics after the fill so both engines plan the timed queries on the full table; PostgreSQL
  // analyses d_djb only.
  c.exec(c.engine() == platform::Engine::SQLite ? "ANALYZE" : "ANALYZE d_djb");
}

// The list and sum statements as the window builds them for these filters, read in full
// through plain QSqlQuery.
double RawQuery(platform::Connection& c, const QString& estate, int month, const QDate& from, const QDate& to) {
  // The check below expects 10,000 rows: March is i from 200,000 to 299,999, and estate 3 takes
  // one i in ten.
  const bool sqlite = c.engine() == platform::Engine::SQLite;
  const QString where =
      "from d_djb where (hh like ? or hm like ?) and drq>= ? and drq<= ? and xqmc= ? and yf= ? ";
  auto bind = [&](QSqlQuery& q) {
    // "%" for the household number and name patterns matches every row.
    q.addBindValue("%");
    q.addBindValue("%");
    // SQLite gets the dates as yyyy-MM-dd text, the form the fill stores, so text comparison on
    // drq orders correctly; PostgreSQL gets a date.
    q.addBindValue(sqlite ? QVariant(from.toString("yyyy-MM-dd")) : QVariant(from));
    q.addBindValue(sqlite ? QVariant(to.toString("yyyy-MM-dd")) : QVariant(to));
    q.addBindValue(estate);
    q.addBindValue(month);
  };
  QElapsedTimer t;
  t.start();
  QSqlQuery list(c.database());
  list.setForwardOnly(true);
  list.prepare("select * " + where + " order by xh,nf,iid ");
  bind(list);
  if (!list.exec()) qFatal("%s", qPrintable(list.lastError().text()));
  const int cols = list.record().count();
  qint64 rows = 0;
  QVariant keep;
  while (list.next()) {
    // Every value is fetched into keep so each column is converted, not only the row advanced.
    for (int i = 0; i < cols; ++i) keep = list.value(i);
    ++rows;
  }
  QSqlQuery sum(c.database());
  sum.prepare("select sum(zje) as expr1001 " + where);
  bind(sum);
  if (!sum.exec() || !sum.next()) qFatal("%s", qPrintable(sum.lastError().text()));
  keep = sum.value(0);
  const double elapsed = ms(t.nsecsElapsed());
  // The row check runs after the clock is read, so it is not timed.
  if (rows != kHouseholds / 10) qFatal("raw list read %lld rows", rows);
  return elapsed;
}

// fill is in seconds; window, raw and printFill in milliseconds; sum is the status panel text.
struct Result {
  QString engine;
  double fill = 0, window = 0, raw = 0, printFill = 0, pagesPerSecond = 0;
  int pages = 0, listed = 0;
  QString sum;
};

// The build lays the templates out in report/ beside the benchmark.
void CopyTemplates() {
  // Only the presence of st.html beside the executable is checked; without it the run stops at
  // once.
  if (!QFileInfo::exists(QCoreApplication::applicationDirPath() + "/report/st.html"))
    qFatal("report templates missing beside the benchmark");
}

Result Run(const char* engineEnv) {
  // Set before ProgramEnvironment is built, which opens the program's database on that engine.
  qputenv("ESTATE_TEST_ENGINE", engineEnv);
  Result r;
  r.engine = testsupport::engineName();
  testsupport::ProgramEnvironment env;
  core::GlobalSettings->strall = "1";
  core::GlobalSettings->s_dydx = "1";
  core::GlobalSettings->strdybtr = "收费收据";
  core::IsSuperUser = true;

  QElapsedTimer t;
  t.start();
  Fill(core::dbhouse->adoacccon);
  r.fill = ms(t.nsecsElapsed()) / 1000;
  std::printf("%s: filled in %.1f s\n", qPrintable(r.engine), r.fill);

  // The management query: March, estate 小区3 (10,000 documents).
  QPointer<charging::TFormdjgl> w = new charging::TFormdjgl;
  w->resize(1400, 800);
  w->show();
  // Lets the window finish showing before the first timed click.
  QApplication::processEvents();
  const QDate from(2024, 3, 1), to(2024, 3, 31);
  // The same filters RawQuery binds: March 2024, estate 3, month 3.
  w->findChild<QLineEdit*>("Edit2")->setText("2024-03-01");
  w->findChild<QLineEdit*>("Edit3")->setText("2024-03-31");
  w->findChild<QComboBox*>("ComboBox1")->setCurrentText("小区3");
  w->findChild<QComboBox*>("ComboBox2")->setCurrentText("3");
  auto* query = w->findChild<QPushButton*>("BitBtn1");
  std::vector<double> windowTimes, rawTimes;
  for (int i = 0; i < 5; ++i) {
    t.restart();
    query->click();
    // Forcing the paint inside the timed span puts the grid's first rows and the sum on screen
    // before the clock is read.
    w->repaint();  // the first rows and the sum on screen
    QApplication::processEvents();
    windowTimes.push_back(ms(t.nsecsElapsed()));
    // The raw read follows each window query, so the two alternate through the same cache state.
    rawTimes.push_back(RawQuery(core::dbhouse->adoacccon, "小区3", 3, from, to));
  }
  r.window = median(windowTimes);
  r.raw = median(rawTimes);
  // Both read after the last run: status panel 1 of the window and qdjcx's RecordCount.
  r.sum = w->StatusPanelText(1);
  r.listed = core::dbhouse->qdjcx.RecordCount();
  std::printf("%s: query window %.1f ms, raw %.1f ms\n", qPrintable(r.engine), r.window, r.raw);

  // Batch print: 1,000 receipts (households 001200..001299 over the ten months).
  w->findChild<QComboBox*>("ComboBox1")->setCurrentText("所有");
  w->findChild<QComboBox*>("ComboBox2")->setCurrentText("所有");
  w->findChild<QLineEdit*>("Edit1")->setText("0012");
  w->findChild<QLineEdit*>("Edit2")->setText("2024-01-01");
  w->findChild<QLineEdit*>("Edit3")->setText("2024-12-31");
  query->click();
  const QString pdf = env.folder.path("receipts.pdf");
  double renderMs = 0;
  // Handler for a dialog: checks rb1, presses the dialog's BitBtn1 and returns the dialog's
  // result.
  platform::Modal::Push([](QDialog* d) {
    d->findChild<QRadioButton*>("rb1")->setChecked(true);
    d->findChild<QPushButton*>("BitBtn1")->click();
    return d->result();
  });
  QElapsedTimer printTimer;
  // Handler for the preview: printFill is the time from the menu trigger until the preview
  // arrives; it then writes every page to PDF, records the page count and returns 7.
  platform::Modal::Push([&](QDialog* d) {
    r.printFill = ms(printTimer.nsecsElapsed());
    auto* preview = qobject_cast<platform::ReportPreview*>(d);
    QElapsedTimer render;
    render.start();
    if (!preview || !preview->savePdf(pdf)) qFatal("no PDF");
    renderMs = ms(render.nsecsElapsed());
    r.pages = preview->pageCount();
    return 7;
  });
  // Started just before the trigger so total spans the preview's filling and the PDF.
  printTimer.start();
  w->findChild<QAction*>("MenuItem12")->trigger();
  const double total = ms(printTimer.nsecsElapsed());
  Q_UNUSED(renderMs);
  // 1,000 pages in 25,000 ms give 1,000 / 25 = 40 pages a second.
  r.pagesPerSecond = r.pages / (total / 1000);
  r.printFill = r.printFill;

  w->close();
  // Processing deferred deletions now destroys the window if closing scheduled it, before the next
  // engine's run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  platform::Modal::Reset();
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen by default so the benchmark needs no display; a QT_QPA_PLATFORM already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Line buffering prints each progress line as it happens, even through a pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  CopyTemplates();
  std::vector<Result> results;
  results.push_back(Run("sqlite"));
  if (!qEnvironmentVariableIsEmpty("ESTATE_TEST_PG_PORT")) results.push_back(Run("postgresql"));
  else std::printf("PostgreSQL skipped (ESTATE_TEST_PG_PORT not set)\n");

  std::printf("\nCharge document management, 1,000,000 documents (100,000 households x 10 months)\n");
  std::printf("query: March, one estate (10,000 documents); median of 5 runs\n\n");
  std::printf("%-11s %9s %10s %10s %7s %9s %11s %7s %9s %10s\n", "engine", "fill s", "window ms", "raw ms",
              "ratio", "listed", "sum", "pages", "fill ms", "pages/s");
  bool ok = true;
  for (const Result& r : results) {
    const double ratio = r.window / r.raw;
    std::printf("%-11s %9.1f %10.1f %10.1f %7.2f %9d %11s %7d %9.1f %10.1f\n", qPrintable(r.engine), r.fill, r.window,
                r.raw, ratio, r.listed, qPrintable(r.sum), r.pages, r.printFill, r.pagesPerSecond);
    // Every engine must meet all three: window at most 1.5 times raw (120 ms against 100 ms gives
    // 1.2), under 1,000 ms, and at least 30 pages a second.
    ok = ok && ratio <= 1.5 && r.window < 1000 && r.pagesPerSecond >= 30;
  }
  std::printf("\ntargets: window within 1.5x raw and under 1 s; batch print >= 30 pages/s: %s\n",
              ok ? "met" : "NOT met");
  return 0;
}
