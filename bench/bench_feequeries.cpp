// The fee queries at scale: 2,000,000 charge lines (100,000 households, about a year of
// documents). Each of the three windows runs its query as it opens with its default filters
// (detail: fill dates today - 365 .. today + 365; summary: every area; reconciliation: charge
// dates of the last 60 days), measured from the click until its first rows and its total are
// on screen, beside the raw engine time of the same statements (plain QSqlQuery, values bound,
// the first 200 rows of the list as the window shows them and the whole total). Median of 5.
// SQLite always; PostgreSQL too when ESTATE_TEST_PG_PORT is set. Databases under /tmp.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <functional>

#include "charging/TFormdzcx.h"
#include "charging/TFormsdcx.h"
#include "charging/TFormsfhzcx.h"
#include "core/DataModule.h"
#include "core/Settings.h"
#include "platform/GridFooter.h"
#include "support/TestSupport.h"
#include "BenchSupport.h"

namespace {

// Each of the 100,000 households gets 20 lines: i % kHouseholds picks the household and i /
// kHouseholds, 0 to 19, the step back in time.
constexpr int kLines = 2000000;
constexpr int kHouseholds = 100000;
// Each window is queried five times; the median is the third of the sorted times.
constexpr int kRuns = 5;

using bench::ms;

// Lines over the last 360 days, a quarter each water, electricity, property fee and another
// item; one in fifty of amount 0; a third charged five days after their fill date.
void Fill(platform::Connection& c) {
  const bool sqlite = c.engine() == platform::Engine::SQLite;
  platform::Transaction t(c);
  if (sqlite) {
    // Household i gets xh = i + 1, the same xh a line takes from i % 100,000 + 1, so every line
    // has its household.
    c.exec(QString("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < {H}-1) "
                   "INSERT INTO d_khmcb(xh,hh,hm,xqmc,dmc,dymc,mj,dj,sfmj,pyzjh) SELECT i+1, printf('%06d', i), '住户' || i, "
                   "'小区' || (i % 10), (i % 50) || '栋', (i % 4) || '单元', 80, 1.2, '是', 'ZH' FROM n")
               .replace("{H}", QString::number(kHouseholds)));
    c.exec(QString("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i < {N}-1), "
                   "d(i, drq) AS (SELECT i, date('now', '-' || ((i / {H}) * 18 + i % 15) || ' days') FROM n) "
                   "INSERT INTO d_mxb(djh,sgdh,xh,hh,hm,xqmc,dmc,dymc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,wymj,wysl,wydj,"
                   "sfrq,dyf,bzsm,shf) SELECT printf('SD%09d', i / 2), '', i % {H} + 1, printf('%06d', i % {H}), "
                   "'住户' || (i % {H}), '小区' || (i % {H} % 10), (i % {H} % 50) || '栋', (i % {H} % 4) || '单元', "
                   "x, x, CASE WHEN i % 50 = 0 THEN 0 ELSE 10 + i % 90 END, CAST(strftime('%Y', drq) AS INTEGER), "
                   "CAST(strftime('%m', drq) AS INTEGER), drq, CASE i % 3 WHEN 0 THEN '王五' WHEN 1 THEN '赵敏' ELSE '钱多' END, "
                   "'收款员', 0, 0, 0, CASE WHEN i % 3 = 0 THEN date(drq, '+5 days') END, "
                   "CASE WHEN i % 3 = 0 THEN '是' ELSE '否' END, '', '否' "
                   "FROM (SELECT i, drq, CASE i % 4 WHEN 0 THEN '水费' WHEN 1 THEN '电费' WHEN 2 THEN '物业费' ELSE '垃圾清运费' END AS x FROM d)")
               .replace("{N}", QString::number(kLines))
               .replace("{H}", QString::number(kHouseholds)));
  } else {
    c.exec(QString("INSERT INTO d_khmcb(xh,hh,hm,xqmc,dmc,dymc,mj,dj,sfmj,pyzjh) SELECT i+1, lpad(i::text, 6, '0'), "
                   "'住户' || i, '小区' || (i % 10), (i % 50) || '栋', (i % 4) || '单元', 80, 1.2, '是', 'ZH' "
                   "FROM generate_series(0, {H}-1) AS i")
               .replace("{H}", QString::number(kHouseholds)));
    // The same lines for PostgreSQL; current_date minus a number is a date, and drq + 5 the charge
    // date.
    c.exec(QString("INSERT INTO d_mxb(djh,sgdh,xh,hh,hm,xqmc,dmc,dymc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,wymj,wysl,wydj,"
                   "sfrq,dyf,bzsm,shf) SELECT 'SD' || lpad((i / 2)::text, 9, '0'), '', i % {H} + 1, lpad((i % {H})::text, 6, '0'), "
                   "'住户' || (i % {H}), '小区' || (i % {H} % 10), (i % {H} % 50) || '栋', (i % {H} % 4) || '单元', x, x, "
                   "CASE WHEN i % 50 = 0 THEN 0 ELSE 10 + i % 90 END, extract(year from drq)::int, extract(month from drq)::int, "
                   "drq, CASE i % 3 WHEN 0 THEN '王五' WHEN 1 THEN '赵敏' ELSE '钱多' END, '收款员', 0, 0, 0, "
                   "CASE WHEN i % 3 = 0 THEN drq + 5 END, CASE WHEN i % 3 = 0 THEN '是' ELSE '否' END, '', '否' "
                   "FROM (SELECT i, current_date - ((i / {H}) * 18 + i % 15) AS drq, "
                   "CASE i % 4 WHEN 0 THEN '水费' WHEN 1 THEN '电费' WHEN 2 THEN '物业费' ELSE '垃圾清运费' END AS x "
                   "FROM generate_series(0, {N}-1) AS i) AS g")
               .replace("{N}", QString::number(kLines))
               .replace("{H}", QString::number(kHouseholds)));
  }
  // The fourth item name the lines use is also added to d_sfxmb, inside the same transaction.
  c.exec("insert into d_sfxmb(xmlb,xmmc) values('垃圾清运费','垃圾清运费')");
  t.commit();
  // Statistics after the fill; both engines run a plain ANALYZE.
  c.exec(sqlite ? "ANALYZE" : "ANALYZE");
}

// The statements as a window builds them, run raw: the list's first 200 rows and the total.
double Raw(platform::Connection& c, const QString& list, const QString& sum, const QVariantList& values) {
  const bool sqlite = c.engine() == platform::Engine::SQLite;
  // Values bind in order; SQLite gets dates as yyyy-MM-dd text, the form drq and sfrq hold there,
  // PostgreSQL the QDate itself.
  auto bind = [&](QSqlQuery& q) {
    for (const QVariant& v : values)
      q.addBindValue(sqlite && v.typeId() == QMetaType::QDate ? QVariant(v.toDate().toString("yyyy-MM-dd")) : v);
  };
  QElapsedTimer t;
  t.start();
  QSqlQuery rows(c.database());
  rows.setForwardOnly(true);
  // Only the first 200 rows are read, what the window shows; a failed prepare stops the run.
  if (!rows.prepare(list + " LIMIT 200")) qFatal("%s", qPrintable(rows.lastError().text()));
  bind(rows);
  if (!rows.exec()) qFatal("%s", qPrintable(rows.lastError().text()));
  QVariant keep;
  const int cols = rows.record().count();
  while (rows.next())
    for (int i = 0; i < cols; ++i) keep = rows.value(i);
  QSqlQuery total(c.database());
  if (!total.prepare(sum)) qFatal("%s", qPrintable(total.lastError().text()));
  bind(total);
  // An aggregate without GROUP BY returns one row even when nothing matches, so a missing row
  // means the statement failed.
  if (!total.exec() || !total.next()) qFatal("%s", qPrintable(total.lastError().text()));
  keep = total.value(0);
  return ms(t.nsecsElapsed());
}

// shown and raw are medians in milliseconds; total is the text the window displays.
struct Measure {
  QString window;
  double shown = 0, raw = 0;
  QString total;
};

// W is the window type, built on the stack per call and closed at the end; the first processEvents
// lets it finish showing before the first timed click.
template <typename W>
Measure Time(const QString& name, const char* button, const std::function<QString(W*)>& total,
             const std::function<double()>& raw) {
  Measure m;
  m.window = name;
  W w;
  w.resize(1000, 700);
  w.show();
  QApplication::processEvents();
  auto* query = w.template findChild<QPushButton*>(button);
  std::vector<double> shown, raws;
  for (int i = 0; i < kRuns; ++i) {
    QElapsedTimer t;
    t.start();
    // Click, forced repaint and pending events together are the shown time; the raw statements run
    // right after each click.
    query->click();
    w.repaint();  // the first rows and the total on screen
    QApplication::processEvents();
    shown.push_back(ms(t.nsecsElapsed()));
    raws.push_back(raw());
  }
  m.shown = bench::Median(shown);
  m.raw = bench::Median(raws);
  // Read after the last run, from the window's own footer or status panel.
  m.total = total(&w);
  w.close();
  return m;
}

std::vector<Measure> Run(const char* engineEnv) {
  qputenv("ESTATE_TEST_ENGINE", engineEnv);
  testsupport::ProgramEnvironment env(false);
  core::GlobalSettings->strall = "1";
  platform::Connection& c = core::dbhouse->adoacccon;
  QElapsedTimer t;
  t.start();
  Fill(c);
  const QString engine = testsupport::engineName();
  std::printf("%s: %d lines filled in %.1f s\n", qPrintable(engine), kLines, t.nsecsElapsed() / 1e9);
  const QDate today = QDate::currentDate();
  std::vector<Measure> out;
  // Detail window: the raw statements bind its defaults, every household and name, fill dates a
  // year either side of today, and je <> 0, which drops the one line in fifty with amount 0.
  out.push_back(Time<charging::TFormsdcx>(
      engine + " 明细", "BitBtn1", [](charging::TFormsdcx* w) { return w->footer->text("je"); }, [&] {
        const QString where = "from d_mxb where (hh like ? or hm like ? ) and drq>= ? and drq<= ? and je<> ? ";
        return Raw(c, "select * " + where + " order by nf,yf,djh,xh,iid", "select sum(je) as expr1001 " + where,
                   {QString("%"), QString("%"), today.addDays(-365), today.addDays(365), 0});
      }));
  // Summary window: every area through xqmc like '%', one total per item plus the grand total.
  out.push_back(Time<charging::TFormsfhzcx>(
      engine + " 汇总", "BitBtn1", [](charging::TFormsfhzcx* w) { return w->StatusPanelText(1); }, [&] {
        return Raw(c, "select xmlb,sum(je) as expr1001 from d_mxb where xqmc like ? group by xmlb order by xmlb",
                   "select sum(je) as expr1001 from d_mxb where xqmc like ?", {QString("%")});
      }));
  // Reconciliation window, queried with BitBtn42: charge dates in the last 60 days and dyf set, so
  // only lines with i % 3 = 0 can match, since only they have sfrq.
  out.push_back(Time<charging::TFormdzcx>(
      engine + " 对帐", "BitBtn42", [](charging::TFormdzcx* w) { return w->StatusPanelText(1); }, [&] {
        const QString where = "from d_mxb where sfrq>= ? and sfrq<= ? and dyf= ? ";
        return Raw(c, "select sfrq,xmlb,sum(je) as expr1001 " + where + "group by sfrq,xmlb order by sfrq,xmlb",
                   "select sum(je) as expr1001 " + where, {today.addDays(-60), today, QString("是")});
      }));
  for (const Measure& m : out)
    std::printf("%s: shown %.1f ms, raw %.1f ms, total %s\n", qPrintable(m.window), m.shown, m.raw, qPrintable(m.total));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchApplication app(argc, argv);
  // --engine sqlite|postgresql measures one engine only.
  const QStringList args = app.arguments();
  // "--engine postgresql" gives only = "postgresql" and skips SQLite; with --engine as the last
  // argument value returns an empty string and both engines run.
  const QString only = args.contains("--engine") ? args.value(args.indexOf("--engine") + 1) : QString();
  const bool sqlite = only.isEmpty() || only == "sqlite", postgresql = only.isEmpty() || only == "postgresql";
  std::vector<Measure> all;
  if (sqlite) all = Run("sqlite");
  // PostgreSQL runs only when asked for and its port is set; the skip notice prints only when it
  // was asked for.
  if (postgresql && !qEnvironmentVariableIsEmpty("ESTATE_TEST_PG_PORT")) {
    const std::vector<Measure> pg = Run("postgresql");
    all.insert(all.end(), pg.begin(), pg.end());
  } else if (postgresql) {
    std::printf("PostgreSQL skipped (ESTATE_TEST_PG_PORT not set)\n");
  }
  std::printf("\nFee queries over %d charge lines, default filters (median of %d runs)\n\n", kLines, kRuns);
  std::printf("%-18s %12s %10s %7s %16s\n", "window", "shown ms", "raw ms", "ratio", "total");
  bool ok = true;
  for (const Measure& m : all) {
    const double ratio = m.shown / m.raw;
    std::printf("%-18s %12.1f %10.1f %7.2f %16s\n", qPrintable(m.window), m.shown, m.raw, ratio, qPrintable(m.total));
    // The target takes only the ratio, on every window of every engine: shown 45 ms against raw 30
    // ms gives 1.5, which still meets it.
    ok = ok && ratio <= 1.5;
  }
  std::printf("\ntarget: first rows and total within 1.5x the raw statements: %s\n", ok ? "met" : "NOT met");
  return 0;
}
