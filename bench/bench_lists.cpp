// Charge-document management at 1,000,000 documents (100,000 households over 10 months,
// 10 estates), on SQLite and, when ESTATE_TEST_PG_PORT names a server, on PostgreSQL. Each
// measure runs in a process of its own (its peak memory is its own), three times; the median
// is reported beside the raw engine running the same statements in the same run:
//   scroll      the whole-year list (1,000,000 rows) scrolled page by page to its end, every
//               shown cell read, against a raw forward read of the same statement
//   query-*     the window's query (tick reset, first rows on screen and the sum) for one month
//               and estate (the month's dates, or the year's dates and the month chosen in the
//               month box), the whole year and one household, against the engine's best plan
//               for the first page and the sum of the same statements, one after the other
//               (the best over the plan alternatives, each index forced among them); each the best of warm
//               runs (the window's median of five clicks beside it; window, best plan and
//               their ratio also as median, minimum and maximum of the runs); also the time the window
//               is held (the click until control is back with the event loop), the time until
//               the listed documents' keys are read for the bulk actions (in the background),
//               and the time a bulk action takes to put that many keys into its table
//   export-xlsx 100,000 rows (January) to .xlsx; export-xls 60,000 rows (1-17 January) to
//               BIFF2 .xls; against a raw read of the same rows
//   print       10,000 receipts (March, one estate) from the menu entry to the finished PDF
//               (buffer, preview, every page rendered), in pages a second
// Peak memory: the process's peak resident size (VmHWM, which counts the database file pages
// read through SQLite's memory map) and its peak private memory (RssAnon, sampled), both taken
// before the raw engine reads in the same process. Ratios pair each run with the raw engine in
// the same run and report the median of the three.
//
// The databases are built once under ESTATE_BENCH_DIR (default /tmp/estate-bench) and reused:
// an SQLite file, and a PostgreSQL database estate_bench_1m on the server. Delete them when
// done (rm -r the folder; DROP DATABASE estate_bench_1m).
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>

#include "charging/TFormdjgl.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/Lists.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "platform/ReportPreview.h"
#include "BenchSupport.h"

namespace {

using bench::ms;
using bench::Median;
using bench::RawRead;

constexpr int kHouseholds = 100000;
constexpr int kMonths = 10;
const char* const kPgDatabase = "estate_bench_1m";
constexpr int kQueryClicks = 5;  // timed queries per run, after one that warms the caches

platform::ConnectionParams benchParams(platform::Engine engine) {
  return bench::benchParams(engine, "khjfdb-1m.sqlite", kPgDatabase);
}

// ---------------------------------------------------------------- memory

// The peaks of the window's own work, taken before the raw engine reads in the same process.
void NotePeaks(QJsonObject& r) {
  r["peak_anon_mb"] = bench::ChildMemory()->peakAnonMb();
  r["peak_rss_mb"] = MemorySampler::peakResidentMb();
}

// ---------------------------------------------------------------- the database, built once

void Fill(platform::Connection& c) {
  const bool sqlite = c.engine() == platform::Engine::SQLite;
  const QString last = QString::number(kHouseholds * kMonths - 1), h = QString::number(kHouseholds);
  platform::Transaction t(c);
  QString docs, households;
  if (sqlite) {
    docs = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < {LAST}) "
           "INSERT INTO d_djb(djh,nf,yf,drq,xh,hh,hm,xqmc,dmc,dymc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje,"
           "dds1,dds2,ddl,dsh,dhjsl,ddj,dje,xmlb1,xmje1,wymj,wydj,wysl,wyje,zje,czy,sfy,bclx,dyf,shf,sfxz) "
           "SELECT printf('SD%08d', i), 2024, 1 + i / {H}, printf('2024-%02d-%02d', 1 + i / {H}, 1 + (i % 28)), "
           "1 + i % {H}, printf('%06d', i % {H}), '住户' || (i % {H}), '小区' || (i % 10), (i % 50) || '栋', "
           "(i % 4) || '单元', '', 100, 112, 12, 0, 12, 3.5, 42, 500, 620, 120, 0, 120, 0.6, 72, "
           "'垃圾费', 5, 88.5, 0.8, 1, 70.8, 189.8, '王五', '李收', '水电物业费', "
           "CASE WHEN i % 3 = 0 THEN '是' ELSE '否' END, '否', 0 FROM n";
    households = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < {H} - 1) "
                 "INSERT INTO d_khmcb(xh,hh,hm,xqmc,dmc,dymc) SELECT 1 + i, printf('%06d', i), '住户' || i, "
                 "'小区' || (i % 10), (i % 50) || '栋', (i % 4) || '单元' FROM n";
  } else {
    docs = "INSERT INTO d_djb(djh,nf,yf,drq,xh,hh,hm,xqmc,dmc,dymc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje,"
           "dds1,dds2,ddl,dsh,dhjsl,ddj,dje,xmlb1,xmje1,wymj,wydj,wysl,wyje,zje,czy,sfy,bclx,dyf,shf,sfxz) "
           "SELECT 'SD' || lpad(i::text, 8, '0'), 2024, 1 + i / {H}, make_date(2024, 1 + i / {H}, 1 + i % 28), "
           "1 + i % {H}, lpad((i % {H})::text, 6, '0'), '住户' || (i % {H}), '小区' || (i % 10), (i % 50) || '栋', "
           "(i % 4) || '单元', '', 100, 112, 12, 0, 12, 3.5, 42, 500, 620, 120, 0, 120, 0.6, 72, "
           "'垃圾费', 5, 88.5, 0.8, 1, 70.8, 189.8, '王五', '李收', '水电物业费', "
           "CASE WHEN i % 3 = 0 THEN '是' ELSE '否' END, '否', false FROM generate_series(0, {LAST}) AS i";
    households = "INSERT INTO d_khmcb(xh,hh,hm,xqmc,dmc,dymc) SELECT 1 + i, lpad(i::text, 6, '0'), '住户' || i, "
                 "'小区' || (i % 10), (i % 50) || '栋', (i % 4) || '单元' FROM generate_series(0, {H} - 1) AS i";
  }
  c.exec(docs.replace("{LAST}", last).replace("{H}", h));
  c.exec(households.replace("{H}", h));
  c.exec("CREATE TABLE bench_filled (n integer)");
  t.commit();
  if (!sqlite) c.exec("VACUUM ANALYZE");
  platform::RefreshStatistics(c, core::SharedTableNames());
}

void EnsureDatabase(platform::Engine engine) {
  bench::EnsureDatabase(benchParams(engine), "the database of 1,000,000 documents", Fill);
}

// ---------------------------------------------------------------- the engine's best plan

// The best of the plan alternatives: as the planner chooses, a forced full scan, and the index
// plans alone (on SQLite each index of the documents the statement can use, INDEXED BY).
double BestPlanMs(platform::Connection& c, const platform::Dataset& ds, const QString& text, int limit) {
  return bench::BestPlanMs(c, ds, text, limit, bench::Alternatives(c, ds, text, "d_djb"));
}

void SetFilters(charging::TFormdjgl* w, const QString& household, const QString& from, const QString& to,
                const QString& estate, const QString& month) {
  w->findChild<QLineEdit*>("Edit1")->setText(household);
  w->findChild<QLineEdit*>("Edit2")->setText(from);
  w->findChild<QLineEdit*>("Edit3")->setText(to);
  auto* area = w->findChild<QComboBox*>("ComboBox1");
  area->setCurrentIndex(area->findText(estate));
  auto* months = w->findChild<QComboBox*>("ComboBox2");
  months->setCurrentIndex(months->findText(month));
  if (area->currentText() != estate || months->currentText() != month) qFatal("filter not available");
}

// Records when the grid was first painted after a moment.
class PaintClock : public QObject {
 public:
  explicit PaintClock(QWidget* viewport) { viewport->installEventFilter(this); }
  void arm(const QElapsedTimer* t) {
    timer_ = t;
    paintedMs_ = -1;
  }
  double paintedMs() const { return paintedMs_; }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && timer_ && paintedMs_ < 0) paintedMs_ = ms(timer_->nsecsElapsed());
    return false;
  }

 private:
  const QElapsedTimer* timer_ = nullptr;
  double paintedMs_ = -1;
};

// ---------------------------------------------------------------- measures (one per process)

QJsonObject MeasureQuery(const QString& which) {
  QPointer<charging::TFormdjgl> w = bench::OpenWindow<charging::TFormdjgl>();
  if (which == "month") SetFilters(w, "", "2024-03-01", "2024-03-31", "小区3", "3");
  // The month chosen in the month box, the date range left as wide as the year's.
  else if (which == "estate-month") SetFilters(w, "", "2024-01-01", "2024-12-31", "小区3", "3");
  else if (which == "year") SetFilters(w, "", "2024-01-01", "2024-12-31", "所有", "所有");
  else SetFilters(w, "000123", "2024-01-01", "2024-12-31", "所有", "所有");
  auto* grid = w->findChild<platform::Grid*>("dbgrid3");
  PaintClock clock(grid->viewport());
  auto* query = w->findChild<QPushButton*>("BitBtn1");
  // The query is timed as the engine's best plan is: the best of warm runs (the median beside),
  // after one that warms the engine's cache, as a person's second query would find it.
  // After each click the keys are waited for, so that every click starts as a clerk's query after
  // a pause would.
  std::vector<double> shownRuns, keptRuns;
  const QElapsedTimer* clickTimer = nullptr;
  const std::vector<double> doneRuns = bench::TimeWarmClicks(
      query, kQueryClicks,
      [&](const QElapsedTimer& t) {
        clock.arm(&t);
        clickTimer = &t;
      },
      [&] {
        shownRuns.push_back(clock.paintedMs());
        const qint64 keys = w->ListedKeyCount();
        keptRuns.push_back(ms(clickTimer->nsecsElapsed()));
        if (keys != core::dbhouse->qdjcx.RecordCount())
          qFatal("%lld keys read, %d listed", keys, core::dbhouse->qdjcx.RecordCount());
      });
  QJsonObject r;
  r["shown_ms"] = *std::min_element(shownRuns.begin(), shownRuns.end());
  r["shown_median_ms"] = Median(shownRuns);
  r["done_ms"] = Median(doneRuns);
  r["kept_ms"] = Median(keptRuns);
  r["listed"] = core::dbhouse->qdjcx.RecordCount();
  r["sum"] = w->StatusPanelText(1);
  NotePeaks(r);
  {
    // What a bulk action over all listed documents adds: that many keys put into its table.
    std::vector<qint64> keys(size_t(core::dbhouse->qdjcx.RecordCount()));
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = qint64(i) + 1;
    QElapsedTimer fill;
    fill.start();
    core::KeepKeys(core::dbhouse->qup, "bench_listed", "d_djb", "iid", "shf", keys, "否");
    r["fill_ms"] = ms(fill.nsecsElapsed());
  }
  // The engine's best plan for the same result: the tick reset, the list statement's first page
  // and the sum (with the count) as the window ran them.
  platform::Connection& c = core::dbhouse->adoacccon;
  QElapsedTimer reset;
  reset.start();
  {
    platform::Dataset q(c, "raw-reset");
    q.SetSQL("update d_djb set sfxz= :t0 where drq>= :rq0 and drq<= :rq1 and sfxz= :t1");
    q.SetParam("t0", false);
    q.SetParam("t1", true);
    q.SetParam("rq0", QDate::fromString(w->findChild<QLineEdit*>("Edit2")->text(), "yyyy-MM-dd"));
    q.SetParam("rq1", QDate::fromString(w->findChild<QLineEdit*>("Edit3")->text(), "yyyy-MM-dd"));
    q.ExecSQL();
  }
  const double resetMs = ms(reset.nsecsElapsed());
  const double list = BestPlanMs(c, core::dbhouse->qdjcx, core::dbhouse->qdjcx.lastStatement(),
                                 platform::DatasetModel::kPageRows);
  // The sum statement as the window ran it (with the list's parameters).
  const double sum = BestPlanMs(c, core::dbhouse->qdjcx, w->TotalsStatement(), -1);
  r["raw_ms"] = resetMs + list + sum;
  bench::CloseWindow(w);
  return r;
}

QJsonObject MeasureScroll() {
  platform::Dataset& list = core::dbhouse->qdjcx;
  list.SetUpdateTarget("d_djb", "iid");
  platform::Grid grid;
  grid.setDataset(&list);
  grid.resize(1024, 600);
  list.SetSQL("select * from d_djb where drq>= :rq0 and drq<= :rq1 order by xh,nf,iid");
  list.SetParam("rq0", QDate(2024, 1, 1));
  list.SetParam("rq1", QDate(2024, 12, 31));
  list.Open();
  grid.show();
  QApplication::processEvents();
  platform::DatasetModel* m = list.model();
  const int total = m->rowCount();
  const int cols = m->columnCount();
  const int screen = 30;  // rows a screen shows
  QElapsedTimer t;
  t.start();
  QVariant keep;
  int maxHeld = 0;
  for (int top = 0; top < total; top += screen) {
    for (int r = top; r < std::min(total, top + screen); ++r)
      for (int c = 0; c < cols; ++c) keep = m->data(m->index(r, c), Qt::EditRole);
    maxHeld = std::max(maxHeld, m->residentRows());
  }
  const double elapsed = ms(t.nsecsElapsed());
  QJsonObject r;
  r["rows"] = total;
  r["ms"] = elapsed;
  r["held"] = maxHeld;
  NotePeaks(r);
  t.restart();
  const qint64 raw = RawRead(core::dbhouse->adoacccon, list, list.lastStatement(), -1, {}, bench::PgRead::SingleRow);
  r["raw_ms"] = ms(t.nsecsElapsed());
  if (raw != total) qFatal("raw read %lld rows, list %d", raw, total);
  return r;
}

QJsonObject MeasureExport(bool xlsx, const QString& path) {
  QPointer<charging::TFormdjgl> w = bench::OpenWindow<charging::TFormdjgl>();
  if (xlsx) SetFilters(w, "", "2024-01-01", "2024-01-31", "所有", "1");
  else SetFilters(w, "", "2024-01-01", "2024-01-17", "所有", "1");
  w->findChild<QPushButton*>("BitBtn1")->click();
  auto* grid = w->findChild<platform::Grid*>("dbgrid3");
  platform::setSaveFileAnswerProvider([path](const platform::SaveFileRequest&) { return platform::SaveFileAnswer{path, 0}; });
  platform::Messages::SetResponder([](const platform::Message&) { return int(platform::ResultYes); });
  QElapsedTimer t;
  t.start();
  const bool ok = xlsx ? core::ExportGridToExcel(grid) : core::ExportGridEhToXlsFile(&core::dbhouse->qdjcx, grid);
  const double elapsed = ms(t.nsecsElapsed());
  if (!ok || !QFileInfo::exists(path)) qFatal("export failed");
  QJsonObject r;
  r["rows"] = core::dbhouse->qdjcx.RecordCount();
  r["ms"] = elapsed;
  r["bytes"] = QFileInfo(path).size();
  NotePeaks(r);
  t.restart();
  RawRead(core::dbhouse->adoacccon, core::dbhouse->qdjcx, core::dbhouse->qdjcx.lastStatement());
  r["raw_ms"] = ms(t.nsecsElapsed());
  QFile::remove(path);
  bench::CloseWindow(w);
  return r;
}

QJsonObject MeasurePrint(const QString& pdf) {
  QPointer<charging::TFormdjgl> w = bench::OpenWindow<charging::TFormdjgl>();
  SetFilters(w, "", "2024-03-01", "2024-03-31", "小区3", "3");
  w->findChild<QPushButton*>("BitBtn1")->click();
  int pages = 0;
  platform::Modal::Push([](QDialog* d) {
    d->findChild<QRadioButton*>("rb1")->setChecked(true);
    d->findChild<QPushButton*>("BitBtn1")->click();
    return d->result();
  });
  platform::Modal::Push([&](QDialog* d) {
    auto* preview = qobject_cast<platform::ReportPreview*>(d);
    if (!preview || !preview->savePdf(pdf)) qFatal("no PDF");
    pages = preview->pageCount();
    return 7;
  });
  QElapsedTimer t;
  t.start();
  w->findChild<QAction*>("MenuItem12")->trigger();
  const double elapsed = ms(t.nsecsElapsed());
  QJsonObject r;
  r["pages"] = pages;
  r["ms"] = elapsed;
  r["documents"] = core::dbhouse->qdjcx.RecordCount();
  r["bytes"] = QFileInfo(pdf).size();
  NotePeaks(r);
  t.restart();
  RawRead(core::dbhouse->adoacccon, core::dbhouse->qdjcx, core::dbhouse->qdjcx.lastStatement());
  r["raw_ms"] = ms(t.nsecsElapsed());
  QFile::remove(pdf);
  bench::CloseWindow(w);
  return r;
}

// One measure in this process (a child of the parent that runs them all).
QJsonObject Measure(const QString& measure, platform::Engine engine) {
  bench::Program program(benchParams(engine), [](core::TGlobal& settings) {
    settings.s_dydx = "1";
    settings.strdybtr = "阳光物业收费收据";
  });
  const QString folder = program.folder.dir();
  if (measure == "scroll") return MeasureScroll();
  if (measure.startsWith("query-")) return MeasureQuery(measure.mid(6));
  if (measure == "export-xlsx") return MeasureExport(true, folder + "/list.xlsx");
  if (measure == "export-xls") return MeasureExport(false, folder + "/list.xls");
  if (measure == "print") return MeasurePrint(folder + "/receipts.pdf");
  qFatal("unknown measure %s", qPrintable(measure));
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (bench::RunAsChild(args, Measure)) return 0;
  if (!QFileInfo::exists(QCoreApplication::applicationDirPath() + "/report/st_2.html"))
    qFatal("report templates missing beside the benchmark");

  const QStringList engines = bench::ConfiguredEngines();
  const int only = args.indexOf("--only");
  const QStringList measures = only > 0 ? args.value(only + 1).split(',')
                                        : QStringList{"query-month", "query-estate-month", "query-year", "query-household", "scroll",
                                                      "export-xlsx", "export-xls", "print"};
  const int runs = args.contains("--runs") ? args.value(args.indexOf("--runs") + 1).toInt() : 3;

  bench::Results results = bench::RunMeasures(engines, measures, runs, EnsureDatabase);

  // A figure of every run.
  auto figures = [](const std::vector<QJsonObject>& runs, const char* key) {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r.value(key).toDouble());
    return v;
  };
  auto med = [&](const std::vector<QJsonObject>& runs, const char* key) { return bench::Median(figures(runs, key)); };
  auto spread = [&](const std::vector<QJsonObject>& runs, const char* key) {
    return bench::Spread(figures(runs, key), "%.1f");
  };
  // The ratio of each run to the raw engine in the same run; their median.
  auto ratios = [](const std::vector<QJsonObject>& runs, const char* key, const char* raw) {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r.value(key).toDouble() / r.value(raw).toDouble());
    return v;
  };
  auto pairedRatio = [&](const std::vector<QJsonObject>& runs, const char* key, const char* raw) {
    return bench::Median(ratios(runs, key, raw));
  };
  std::printf("\nCharge-document management, 1,000,000 documents; median of %d runs\n", runs);
  for (const QString& engine : engines) {
    std::printf("\n%s\n", engine == "sqlite" ? "SQLite" : "PostgreSQL");
    for (const QString& measure : measures) {
      const auto& rs = results[engine][measure];
      const double anon = med(rs, "peak_anon_mb"), rss = med(rs, "peak_rss_mb");
      if (measure.startsWith("query-")) {
        const double shown = med(rs, "shown_ms"), raw = med(rs, "raw_ms"), done = med(rs, "done_ms");
        const double ratio = pairedRatio(rs, "shown_ms", "raw_ms");
        std::printf("  %-16s listed %8d  first rows+sum %8.1f ms (median click %8.1f)  best plan %8.1f ms  "
                    "ratio %5.2f  (window idle after %8.1f ms)  peak %5.0f MB private / %5.0f MB resident  %s\n",
                    qPrintable(measure), int(med(rs, "listed")), shown, med(rs, "shown_median_ms"), raw, ratio, done,
                    anon, rss, ratio <= 1.5 && shown < 500 ? "met" : "NOT met");
        std::printf("  %-16s window held (click to event loop) %s ms  %s;  keys read %s ms;  "
                    "a bulk action keeps them in %s ms  (median (min-max))\n",
                    "", qPrintable(spread(rs, "done_ms")), done < 500 ? "met" : "NOT met",
                    qPrintable(spread(rs, "kept_ms")), qPrintable(spread(rs, "fill_ms")));
        std::printf("  %-16s first rows+sum %s ms;  best plan %s ms;  ratio %s  (median (min-max))\n", "",
                    qPrintable(spread(rs, "shown_ms")), qPrintable(spread(rs, "raw_ms")),
                    qPrintable(bench::Spread(ratios(rs, "shown_ms", "raw_ms"))));
      } else if (measure == "scroll") {
        const double rows = med(rs, "rows"), t = med(rs, "ms"), raw = med(rs, "raw_ms");
        const double ratio = pairedRatio(rs, "raw_ms", "ms");
        std::printf("  %-16s %8.0f rows  %8.0f rows/s  raw %8.0f rows/s  ratio %5.2f  held <= %d rows  "
                    "peak %5.0f MB private / %5.0f MB resident  %s\n",
                    qPrintable(measure), rows, rows / t * 1000, rows / raw * 1000, ratio, int(med(rs, "held")),
                    anon, rss, ratio >= 0.5 && anon < 150 ? "met" : "NOT met");
      } else if (measure.startsWith("export")) {
        const double t = med(rs, "ms"), raw = med(rs, "raw_ms");
        std::printf("  %-16s %8d rows  %8.0f ms  raw read %8.0f ms  peak %5.0f MB private / %5.0f MB resident  %s\n",
                    qPrintable(measure), int(med(rs, "rows")), t, raw, anon, rss, anon < 150 ? "met" : "NOT met");
      } else if (measure == "print") {
        const double t = med(rs, "ms"), pages = med(rs, "pages");
        std::printf("  %-16s %8d documents  %6d pages  %8.0f ms  %6.1f pages/s  raw read %6.0f ms  "
                    "peak %5.0f MB private / %5.0f MB resident  %s\n",
                    qPrintable(measure), int(med(rs, "documents")), int(pages), t, pages / t * 1000,
                    med(rs, "raw_ms"), anon, rss, pages / t * 1000 >= 100 && anon < 150 ? "met" : "NOT met");
      }
    }
  }
  return 0;
}
