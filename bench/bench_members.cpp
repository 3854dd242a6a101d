// The member side at scale: 200,000 members, 2,000,000 purchase lines over six years, 400,000 points
// movements, 50,000 goods in each of 5 warehouses (250,000 goods and 250,000 stock rows) and
// 50,000 stock counts, on SQLite and, when ESTATE_TEST_PG_PORT names a server, on PostgreSQL.
// Each measure runs in a process of its own (its peak memory is its own), three times or
// --runs N:
//   desk-card    the customer desk's card swipe (one member)
//   desk-name    the desk's name search (11 members)
//   desk-phone   the desk's phone search (100 members, the last registered)
//   stock        库存查询 for "商品1234" (a contains search, 55 rows of all warehouses)
//   khjfcx       客户积分查询 of all members (200,000 rows in card order)
//   xhtj         消费统计 over the last 30 days as a clerk opens it (their own name in the
//                operator box: the fifth of the range's lines they entered)
//   xhtj-all     the same for every operator (about 28,000 purchase lines of 27,000 members)
//   goods-picker a purchase's goods search with no code typed (">>>"): every goods row of
//                every warehouse (250,000) listed in the picker
// Each is the window's query as a clerk starts it (the button's click until it returns with
// the first rows, the count and the sums on screen), the best of five warm clicks, beside the
// engine's best plan for the same statements in the same process, read after each click (so
// both are timed under the same load of the machine): every statement the window
// sent for its first screen, read raw (libpq's single-row read on PostgreSQL, a plain forward
// read on SQLite) with the first page's limit, and for a list longer than a page its count, each under
// every plan alternative (as planned, scans only, indexes only; on SQLite the table read whole
// and through each index the statement can use, INDEXED BY), the best taken. For 消费统计 the
// baseline is the engine's best single pass over the lines: every member's group of the range
// formed on the server, counted and totalled (what the count and the totals need at the least).
// Reported per measure: minimum, median and maximum over the runs of the window, of the
// baseline and of their ratio (paired within each run), and the peak private memory.
//
// The databases are built once under ESTATE_BENCH_DIR (default /tmp/estate-bench) and reused:
// an SQLite file, and a PostgreSQL database estate_bench_members on the server. Delete them when
// done (rm -r the folder; DROP DATABASE estate_bench_members).
#include <QApplication>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Modal.h"
#include "points/TFormdcspxx.h"
#include "points/TFormftgl.h"
#include "points/TFormkccx.h"
#include "points/TFormkhjfcx.h"
#include "points/TFormxhtj.h"
#include "BenchSupport.h"

namespace {

const char* const kPgDatabase = "estate_bench_members";
constexpr int kClicks = 5;  // timed clicks per run, after one that warms the caches

platform::ConnectionParams benchParams(platform::Engine engine) {
  return bench::benchParams(engine, "khjfdb-members.sqlite", kPgDatabase);
}

// ---------------------------------------------------------------- the database, built once

// Each table filled by one statement on the server side, all in one transaction: the rows of a
// series, numbered i from 0. {pad:N:x} is x zero-padded to N digits; {day:x} the day x days
// before today.
void Fill(platform::Connection& c) {
  const bool sqlite = c.engine() == platform::Engine::SQLite;
  auto expand = [&](QString sql, int rows) {
    static const QRegularExpression pad(R"(\{pad:(\d+):([^}]+)\})"), day(R"(\{day:([^}]+)\})");
    for (auto m = pad.match(sql); m.hasMatch(); m = pad.match(sql))
      sql.replace(m.capturedStart(), m.capturedLength(),
                  sqlite ? "printf('%0" + m.captured(1) + "d', " + m.captured(2) + ")"
                         : QString("lpad((%2)::text, %1, '0')").arg(m.captured(1), m.captured(2)));
    for (auto m = day.match(sql); m.hasMatch(); m = day.match(sql))
      sql.replace(m.capturedStart(), m.capturedLength(),
                  sqlite ? QString("date('now', 'localtime', '-' || (%1) || ' days')").arg(m.captured(1))
                         : QString("(current_date - (%1)::integer)").arg(m.captured(1)));
    const QString series = sqlite ? QString("(WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM s WHERE i < %1) "
                                            "SELECT i FROM s) AS n")
                                        .arg(rows - 1)
                                  : QString("generate_series(0, %1) AS n(i)").arg(rows - 1);
    return sql.replace("{series}", series);
  };
  platform::Transaction t(c);
  c.exec(expand("INSERT INTO jf_ckb(ckmc) SELECT '仓库' || (i + 1) FROM {series}", 5));
  c.exec(expand("INSERT INTO jf_khzlb(djh,khkh,khxm,pyzjh,khxb,khdh,khsj,addr,bz,ygxm,zjfs,zxhje,zcbje,zylje,djrq,xhrq) "
                "SELECT 'KH' || {pad:8:i}, 'K' || {pad:7:i}, '会员' || i, 'hy' || i, "
                "CASE WHEN i % 2 = 0 THEN '男' ELSE '女' END, '0571' || {pad:7:i}, '139' || {pad:8:i}, "
                "'幸福路' || (i % 1000) || '号', '', '员工' || (i % 20), i % 5000, (i % 10000) * 1.5, "
                "(i % 10000) * 1.05, (i % 10000) * 0.45, {day:i % 1500}, {day:i % 400} FROM {series}",
                200000));
  c.exec(expand("INSERT INTO jf_xhgmb(djhr,djh,khkh,khxm,pyzjh,khxb,khdh,khsj,addr,czlx,gmlx,rq,sj,xhje,cbje,ylje,"
                "jf,nf,yf,bzsm,ygxm,czy) "
                "SELECT 'XF' || {pad:9:i}, 'KH' || {pad:8:i % 200000}, 'K' || {pad:7:i % 200000}, "
                "'会员' || (i % 200000), 'hy' || (i % 200000), '男', '', '', '', '消费', '金额', {day:i % 2190}, "
                "'10:00:00', 10 + i % 500, (10 + i % 500) * 0.7, (10 + i % 500) * 0.3, 10 + i % 500, '2026', '1', '', "
                "'员工' || (i % 20), '操作员' || (i % 5) FROM {series}",
                2000000));
  c.exec(expand("INSERT INTO jf_dhmxb(djhr,djh,khkh,khxm,pyzjh,czlx,rq,sj,yjfs,jfs,xjfs,spmc,dgjf,dhsl,bzsm,ygxm,czy) "
                "SELECT 'DH' || {pad:9:i}, 'KH' || {pad:8:i % 200000}, 'K' || {pad:7:i % 200000}, "
                "'会员' || (i % 200000), 'hy' || (i % 200000), '兑换', {day:i % 365}, '10:00:00', 1000, 100, 900, "
                "'礼品' || (i % 100), 100, 1, '', '员工' || (i % 20), '操作员' || (i % 5) FROM {series}",
                400000));
  c.exec(expand("INSERT INTO jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc) "
                "SELECT 'SP' || {pad:6:i % 50000}, '商品' || (i % 50000), 'sp' || (i % 50000), '个', 7, 10, 10, "
                "'仓库' || (1 + i / 50000) FROM {series}",
                250000));
  c.exec(expand("INSERT INTO jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) "
                "SELECT 'SP' || {pad:6:i % 50000}, '商品' || (i % 50000), '个', i % 300, (i % 300) * 7, "
                "'仓库' || (1 + i / 50000) FROM {series}",
                250000));
  c.exec(expand("INSERT INTO jf_pdb(spbh,spmc,dw,kcsl,pdsl,yksl,bz,drq,ckmc) "
                "SELECT 'SP' || {pad:6:i}, '商品' || i, '个', 10, 9, -1, '', {day:i % 365}, '仓库1' FROM {series}",
                50000));
  c.exec("CREATE TABLE bench_filled (n integer)");
  t.commit();
  if (!sqlite) c.exec("VACUUM ANALYZE");
  platform::RefreshStatistics(c, core::SharedTableNames());
}

// A database built by an earlier schema gets the indexes (and extensions) added since.
void AddNewIndexes(platform::Connection& c) {
  const platform::Engine engine = c.engine();
  static const QRegularExpression index(R"(^\s*CREATE\s+(UNIQUE\s+)?(INDEX|EXTENSION)\s+(?!IF\s))",
                                        QRegularExpression::CaseInsensitiveOption);
  bool added = false;
  for (const QString& s : core::SharedSchemaStatements(engine)) {
    const auto m = index.match(s);
    if (!m.hasMatch()) continue;
    QString sql = s;
    sql.insert(m.capturedEnd(), "IF NOT EXISTS ");
    platform::Dataset q(c, "bench-index");
    q.SetSQL(QString("select count(*) from %1 where %2 = :n")
                 .arg(engine == platform::Engine::SQLite ? "sqlite_master" : "pg_class",
                      engine == platform::Engine::SQLite ? "name" : "relname"));
    const QString name = sql.section(QRegularExpression("\\s+"), m.captured(1).isEmpty() ? 5 : 6, m.captured(1).isEmpty() ? 5 : 6);
    q.SetParam("n", name.toLower());
    q.Open();
    const bool missing = q.FieldAt(0).AsInteger() == 0;
    q.Close();
    if (!missing) continue;
    std::printf("  adding %s\n", qPrintable(sql.simplified()));
    c.exec(sql);
    added = true;
  }
  if (added) {
    if (engine == platform::Engine::PostgreSQL) c.exec("ANALYZE");
    platform::RefreshStatistics(c, core::SharedTableNames());
  }
}

void EnsureDatabase(platform::Engine engine) {
  bench::EnsureDatabase(benchParams(engine), "the member database", Fill, AddNewIndexes);
}

// ---------------------------------------------------------------- the engine's best plan and a window's clicks

double BestPlanMs(platform::Connection& c, const platform::Dataset& ds, int limit, const QString& table,
                  const QString& statement = QString()) {
  const QString text = statement.isEmpty() ? ds.lastStatement() : statement;
  return bench::BestPlanMs(c, ds, text, limit, bench::Alternatives(c, ds, text, table), bench::PgRead::SingleRow);
}

// A list longer than its first page is counted too (its length shows in the grid): the
// engine's best count of the same statement.
double CountMs(platform::Connection& c, const platform::Dataset& ds, int listed, const QString& table) {
  if (listed <= platform::DatasetModel::kPageRows) return 0;
  return BestPlanMs(c, ds, -1, table, "select count(*) from (" + ds.lastStatement() + ") as counted");
}

// Warm clicks of a button (after one that warms the caches), each followed by the engine's
// baseline for what the window sent: the window and its baseline are timed under the same load
// of the machine, whose processors' speed changes from one second to the next. The best click,
// the median click, the best baseline, and the window's peak memory, taken before the first
// baseline read (the window's memory stays flat from click to click).
void TimeClicks(QAbstractButton* button, QJsonObject& r, const std::function<double()>& baseline) {
  std::vector<double> raw;
  const std::vector<double> runs = bench::TimeWarmClicks(button, kClicks, {}, [&] {
    QApplication::processEvents();  // pages sent ahead are read before the baseline reads
    if (raw.empty()) r["peak_anon_mb"] = bench::ChildMemory()->peakAnonMb();
    raw.push_back(baseline());
  });
  r["ms"] = *std::min_element(runs.begin(), runs.end());
  r["median_click_ms"] = bench::Median(runs);
  r["raw_ms"] = *std::min_element(raw.begin(), raw.end());
}

void Choose(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  if (i < 0) qFatal("no entry %s", qPrintable(text));
  box->setCurrentIndex(i);
  emit box->activated(i);
}

// ---------------------------------------------------------------- measures (one per process)

QJsonObject MeasureDesk(const QString& which) {
  auto w = bench::OpenWindow<points::TFormftgl>();
  const int page = platform::DatasetModel::kPageRows;
  QString preset, text;
  if (which == "card") preset = "客户卡号", text = "K0123456";
  else if (which == "name") preset = "特定名字的客户", text = "会员19999";
  else preset = "特定电话或手机的客户", text = "13900199";
  Choose(w->findChild<QComboBox*>("ComboBox1"), preset);
  w->findChild<QLineEdit*>("Edit1")->setText(text);
  QJsonObject r;
  platform::Connection& c = core::dbhouse->adoacccon;
  platform::Dataset& ds = core::dbhouse->qftkh;
  TimeClicks(w->findChild<QPushButton*>("spSkinButton4"), r, [&] {
    return BestPlanMs(c, ds, page, "jf_khzlb") + CountMs(c, ds, ds.RecordCount(), "jf_khzlb");
  });
  r["listed"] = ds.RecordCount();
  bench::CloseWindow(w);
  return r;
}

QJsonObject MeasureStock() {
  auto w = bench::OpenWindow<points::TFormkccx>();
  w->findChild<QLineEdit*>("Edit1")->setText("商品1234");
  QJsonObject r;
  platform::Connection& c = core::dbhouse->adoacccon;
  TimeClicks(w->findChild<QPushButton*>("spSkinButton4"), r, [&] {
    const bool sums = core::dbhouse->qsum.lastStatement().contains("jf_kcb");
    return BestPlanMs(c, core::dbhouse->qkccx, platform::DatasetModel::kPageRows, "jf_kcb") +
           (sums ? BestPlanMs(c, core::dbhouse->qsum, -1, "jf_kcb") : 0.0);
  });
  r["listed"] = core::dbhouse->qkccx.RecordCount();
  bench::CloseWindow(w);
  return r;
}

QJsonObject MeasureKhjfcx() {
  auto w = bench::OpenWindow<points::TFormkhjfcx>();
  QJsonObject r;
  platform::Connection& c = core::dbhouse->adoacccon;
  platform::Dataset& ds = core::dbhouse->qkhjfcx;
  TimeClicks(w->findChild<QPushButton*>("BitBtn1"), r, [&] {
    return BestPlanMs(c, ds, platform::DatasetModel::kPageRows, "jf_khzlb") +
           CountMs(c, ds, ds.RecordCount(), "jf_khzlb");
  });
  r["listed"] = ds.RecordCount();
  bench::CloseWindow(w);
  return r;
}

QJsonObject MeasureXhtj(bool everyOperator) {
  if (!everyOperator) {
    // A clerk who entered a fifth of the lines opens the window: it shows their name in the
    // operator box.
    core::dbhouse->adoacccon.exec("insert into userk(dm,loginuser,userid) select 'op1','操作员1','091' "
                                  "where not exists (select 1 from userk where dm='op1')");
    core::CurrentOperatorName = "操作员1";
  }
  auto w = bench::OpenWindow<points::TFormxhtj>();
  auto* operators = w->findChild<QComboBox*>("cbczy");
  if (everyOperator) operators->setCurrentIndex(operators->findText("管理所有记录"));
  if (operators->currentText() != (everyOperator ? "管理所有记录" : "操作员1")) qFatal("operator box: %s", qPrintable(operators->currentText()));
  QJsonObject r;
  platform::Dataset& ds = core::dbhouse->qxhtj;
  TimeClicks(w->findChild<QPushButton*>("spSkinButton4"), r, [&] {
    // The engine's best single pass over the range's lines that forms every member's group,
    // counts the groups and sums the totals (what the count and the totals on screen need at
    // the least; one row comes back): the statement as written for the window ("group by
    // khxm,khkh order by khxm,khkh") with the window's conditions, grouped in that order and
    // in the other, each under every plan alternative.
    static const QRegularExpression where(R"(\sfrom jf_xhgmb\s+(?:indexed by \w+\s+)?(where\s.*?)\s+group by)",
                                          QRegularExpression::DotMatchesEverythingOption);
    const auto m = where.match(ds.lastStatement());
    if (!m.hasMatch()) qFatal("no conditions in %s", qPrintable(ds.lastStatement()));
    double best = 1e12;
    for (const char* groups : {"khxm,khkh", "khkh,khxm"}) {
      const QString grouped = "select khxm,khkh,sum(cbje) as expr1001,sum(xhje) as expr1002,sum(ylje) as expr1003 "
                              "from jf_xhgmb " + m.captured(1) + " group by " + groups + " order by khxm,khkh";
      best = std::min(best, BestPlanMs(core::dbhouse->adoacccon, ds, -1, "jf_xhgmb",
                                       "select count(*),sum(expr1001),sum(expr1002),sum(expr1003) from (" + grouped +
                                           ") as grouped_lines"));
    }
    return best;
  });
  r["listed"] = ds.RecordCount();
  bench::CloseWindow(w);
  return r;
}

// The purchase dialog's ">>>" with no code typed: every goods row of every warehouse found, and
// the picker shown on them (then cancelled).
QJsonObject MeasureGoodsPicker() {
  platform::Modal::SetHandler([](QDialog*) {
    QApplication::processEvents();
    return 7;
  });
  QPushButton search;
  QObject::connect(&search, &QPushButton::clicked, [] { points::FindGoods(nullptr, QString()); });
  QJsonObject r;
  platform::Connection& c = core::dbhouse->adoacccon;
  platform::Dataset& ds = core::dbhouse->qdcspxx;
  TimeClicks(&search, r, [&] {
    return BestPlanMs(c, ds, platform::DatasetModel::kPageRows, "jf_spmcb") + CountMs(c, ds, ds.RecordCount(), "jf_spmcb");
  });
  r["listed"] = ds.Active() ? ds.RecordCount() : -1;
  platform::Modal::Reset();
  return r;
}

// One measure in this process (a child of the parent that runs them all).
QJsonObject Measure(const QString& measure, platform::Engine engine) {
  bench::Program program(benchParams(engine));
  if (measure.startsWith("desk-")) return MeasureDesk(measure.mid(5));
  if (measure == "stock") return MeasureStock();
  if (measure == "khjfcx") return MeasureKhjfcx();
  if (measure == "xhtj") return MeasureXhtj(false);
  if (measure == "xhtj-all") return MeasureXhtj(true);
  if (measure == "goods-picker") return MeasureGoodsPicker();
  qFatal("unknown measure %s", qPrintable(measure));
}

struct Spread {
  double min, median, max;
};
Spread SpreadOf(const std::vector<QJsonObject>& runs, const std::function<double(const QJsonObject&)>& f) {
  std::vector<double> v;
  for (const auto& r : runs) v.push_back(f(r));
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (bench::RunAsChild(args, Measure)) return 0;
  QStringList engines = bench::ConfiguredEngines();
  if (args.contains("--engine")) engines = {args.value(args.indexOf("--engine") + 1)};
  const int only = args.indexOf("--only");
  const QStringList measures = only > 0 ? args.value(only + 1).split(',')
                                        : QStringList{"desk-card", "desk-name", "desk-phone", "stock", "khjfcx", "xhtj",
                                                      "xhtj-all", "goods-picker"};
  const int runs = std::max(3, args.contains("--runs") ? args.value(args.indexOf("--runs") + 1).toInt() : 3);

  bench::Results results = bench::RunMeasures(engines, measures, runs, EnsureDatabase);

  std::printf("\nMember side at scale; min / median / max of %d runs (window: best of %d warm clicks)\n", runs, kClicks);
  for (const QString& engine : engines) {
    std::printf("\n%s\n", engine == "sqlite" ? "SQLite" : "PostgreSQL");
    for (const QString& measure : measures) {
      const auto& rs = results[engine][measure];
      const Spread t = SpreadOf(rs, [](const QJsonObject& r) { return r["ms"].toDouble(); });
      const Spread raw = SpreadOf(rs, [](const QJsonObject& r) { return r["raw_ms"].toDouble(); });
      const Spread ratio = SpreadOf(rs, [](const QJsonObject& r) { return r["ms"].toDouble() / r["raw_ms"].toDouble(); });
      const Spread anon = SpreadOf(rs, [](const QJsonObject& r) { return r["peak_anon_mb"].toDouble(); });
      std::printf("  %-11s listed %6d  window %7.1f / %7.1f / %7.1f ms  baseline %7.1f / %7.1f / %7.1f ms  "
                  "ratio %5.2f / %5.2f / %5.2f  peak private %4.0f MB\n",
                  qPrintable(measure), rs.front()["listed"].toInt(), t.min, t.median, t.max, raw.min, raw.median,
                  raw.max, ratio.min, ratio.median, ratio.max, anon.max);
    }
  }
  return 0;
}
