// The member side at scale: 200,000 members, 2,000,000 purchase lines, 400,000 points
// movements, 50,000 goods in each of 5 warehouses (250,000 goods and 250,000 stock rows) and
// 50,000 stock counts, on SQLite and, when ESTATE_TEST_PG_PORT names a server, on PostgreSQL.
// Each measure runs in a process of its own (its peak memory is its own), three times or
// --runs N:
//   desk-card    the customer desk's card swipe (one member)
//   desk-name    the desk's name search (11 members)
//   desk-phone   the desk's phone search (100 members, the last registered)
//   stock        库存查询 for "商品1234" (a contains search, 55 rows of all warehouses)
//   khjfcx       客户积分查询 of all members (200,000 rows in card order)
//   xhtj         消费统计 over the last 30 days (about 165,000 purchase lines)
// Each is the window's query as a clerk starts it (the button's click until it returns with
// the first rows, the count and the sums on screen), the best of five warm clicks, beside the
// engine's best plan for the same statements in the same process: every statement the window
// sent for its first screen, read raw (libpq's single-row read on PostgreSQL, a plain forward
// read on SQLite) with the first page's limit, and for a list longer than a page its count, each under
// every plan alternative (as planned, scans only, indexes only), the best taken. For 消费统计 the
// baseline is the engine's best single pass over the lines: every member's group of the range
// formed on the server and counted (what the count and the totals need at the least).
// Reported per measure: minimum, median and maximum over the runs of the window, of the
// baseline and of their ratio (paired within each run), and the peak private memory.
//
// The databases are built once under ESTATE_BENCH_DIR (default /tmp/estate-bench) and reused:
// an SQLite file, and a PostgreSQL database estate_bench_members on the server. Delete them when
// done (rm -r the folder; DROP DATABASE estate_bench_members).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlDriver>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <functional>
#include <map>

#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Modal.h"
#include "points/TFormftgl.h"
#include "points/TFormkccx.h"
#include "points/TFormkhjfcx.h"
#include "points/TFormxhtj.h"
#include "support/TestSupport.h"
#include "MemorySampler.h"

namespace {

const char* const kPgDatabase = "estate_bench_members";
constexpr int kClicks = 5;  // timed clicks per run, after one that warms the caches

double ms(qint64 ns) { return ns / 1e6; }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

QString benchDir() { return qEnvironmentVariable("ESTATE_BENCH_DIR", "/tmp/estate-bench"); }

platform::ConnectionParams benchParams(platform::Engine engine) {
  platform::ConnectionParams p;
  p.engine = engine;
  if (engine == platform::Engine::SQLite) {
    p.sqlitePath = benchDir() + "/khjfdb-members.sqlite";
    p.createIfMissing = true;
  } else {
    p.host = qEnvironmentVariable("ESTATE_TEST_PG_HOST", "127.0.0.1");
    p.port = qEnvironmentVariable("ESTATE_TEST_PG_PORT").toInt();
    p.user = qEnvironmentVariable("ESTATE_TEST_PG_USER", "postgres");
    p.database = kPgDatabase;
  }
  return p;
}

MemorySampler* g_memory = nullptr;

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
                "'会员' || (i % 200000), 'hy' || (i % 200000), '男', '', '', '', '消费', '金额', {day:i % 365}, "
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
  platform::RefreshStatistics(c);
}

void EnsureDatabase(platform::Engine engine) {
  const platform::ConnectionParams p = benchParams(engine);
  if (engine == platform::Engine::PostgreSQL) {
    QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "bench-admin");
    admin.setHostName(p.host);
    admin.setPort(p.port);
    admin.setUserName(p.user);
    admin.setDatabaseName("postgres");
    if (!admin.open()) qFatal("PostgreSQL: %s", qPrintable(admin.lastError().text()));
    QSqlQuery q(admin);
    q.exec(QString("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(kPgDatabase));
    if (!q.next() && !q.exec(QString("CREATE DATABASE %1 TEMPLATE template1 ENCODING 'UTF8'").arg(kPgDatabase)))
      qFatal("%s", qPrintable(q.lastError().text()));
    admin.close();
  } else {
    QDir().mkpath(benchDir());
  }
  platform::Connection c("bench-fill");
  c.open(p);
  if (core::ExistingTables(c).contains("bench_filled")) {
    // A database built by an earlier schema gets the indexes (and extensions) added since.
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
      platform::RefreshStatistics(c);
    }
    return;
  }
  std::printf("%s: building the member database (once)...\n",
              engine == platform::Engine::SQLite ? "SQLite" : "PostgreSQL");
  QElapsedTimer t;
  t.start();
  if (core::ExistingTables(c).isEmpty()) core::CreateSharedDatabase(c);
  Fill(c);
  std::printf("  built in %.0f s\n", t.elapsed() / 1000.0);
}

// ---------------------------------------------------------------- the program around a measure

struct Program {
  testsupport::TempFolder folder;
  explicit Program(platform::Engine engine) {
    core::GlobalSettings = new core::TGlobal(folder.path("estatefee.ini"));
    core::GlobalSettings->strall = "1";
    core::IsSuperUser = true;
    core::dbhouse = new core::Tdbhouse;
    core::dbhouse->adoacccon.open(benchParams(engine));
    platform::ConnectionParams local;
    local.engine = platform::Engine::SQLite;
    local.sqlitePath = folder.path("qwmdemo.db");
    local.createIfMissing = true;
    core::dbhouse->bdado.open(local);
    core::CreateLocalDatabase(core::dbhouse->bdado);
  }
  ~Program() {
    platform::Modal::Reset();
    delete core::dbhouse;
    core::dbhouse = nullptr;
    delete core::GlobalSettings;
    core::GlobalSettings = nullptr;
  }
};

// Reads a dataset's last statement with its parameters through a plain forward-only query:
// every value of every row (of the first `limit` rows when limit > 0).
// PostgreSQL: libpq's single-row read of the statement, every value of every row.
qint64 RawReadPg(platform::Connection& c, const platform::Dataset& ds, const platform::Dataset::Prepared& st) {
  const QVariant handle = c.database().driver()->handle();
  PGconn* pg = *static_cast<PGconn* const*>(handle.data());
  std::vector<QByteArray> values;
  for (const QString& name : st.paramOrder) {
    const QVariant v = ds.Param(name);
    values.push_back(v.typeId() == QMetaType::QDate ? v.toDate().toString("yyyy-MM-dd").toUtf8() : v.toString().toUtf8());
  }
  std::vector<const char*> pointers;
  for (const QByteArray& v : values) pointers.push_back(v.constData());
  if (!PQsendQueryParams(pg, st.pgSql.toUtf8().constData(), int(pointers.size()), nullptr, pointers.data(), nullptr,
                         nullptr, 0) ||
      !PQsetSingleRowMode(pg))
    qFatal("%s", PQerrorMessage(pg));
  qint64 rows = 0;
  volatile char keep = 0;
  while (PGresult* r = PQgetResult(pg)) {
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_SINGLE_TUPLE) {
      for (int i = 0; i < PQnfields(r); ++i) keep = keep + PQgetvalue(r, 0, i)[0];
      ++rows;
    } else if (status != PGRES_TUPLES_OK) {
      qFatal("%s\n%s", PQresultErrorMessage(r), qPrintable(st.pgSql));
    }
    PQclear(r);
  }
  return rows;
}

qint64 RawRead(platform::Connection& c, const platform::Dataset& ds, const QString& text, int limit,
               const QStringList& setup, const QString& from, const QString& to) {
  QString sql = text;
  if (!from.isEmpty()) sql.replace(from, to);
  if (limit > 0) sql += QString(" LIMIT %1").arg(limit);
  const platform::Dataset::Prepared p = platform::Dataset::prepare(sql, c.engine());
  for (const QString& s : setup) c.exec(s);
  if (c.engine() == platform::Engine::PostgreSQL) return RawReadPg(c, ds, p);
  QSqlQuery q(c.database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  if (!q.prepare(p.sql)) qFatal("%s\n%s", qPrintable(q.lastError().text()), qPrintable(p.sql));
  ds.bindInto(q, p);
  if (!q.exec()) qFatal("%s\n%s", qPrintable(q.lastError().text()), qPrintable(p.sql));
  const int cols = q.record().count();
  qint64 rows = 0;
  QVariant keep;
  while (q.next()) {
    for (int i = 0; i < cols; ++i) keep = q.value(i);
    ++rows;
  }
  return rows;
}

struct Alternative {
  QStringList setup;
  QString from, to;  // text replaced in the statement
  QStringList reset;
};

// The plan alternatives: as the planner chooses, scans only, indexes only; on SQLite also each
// named index forced.
QList<Alternative> Alternatives(platform::Engine engine, const QString& table, const QStringList& sqliteIndexes) {
  if (engine == platform::Engine::SQLite) {
    QList<Alternative> a{{{}, {}, {}, {}}, {{}, "from " + table + " ", "from " + table + " not indexed ", {}}};
    for (const QString& ix : sqliteIndexes) a.append({{}, "from " + table + " ", "from " + table + " indexed by " + ix + " ", {}});
    return a;
  }
  return {{{}, {}, {}, {}},
          {{"SET enable_indexscan=off", "SET enable_bitmapscan=off", "SET enable_indexonlyscan=off"},
           {}, {}, {"RESET enable_indexscan", "RESET enable_bitmapscan", "RESET enable_indexonlyscan"}},
          {{"SET enable_seqscan=off"}, {}, {}, {"RESET enable_seqscan"}}};
}

double BestPlanMs(platform::Connection& c, const platform::Dataset& ds, int limit, const QString& table,
                  const QStringList& sqliteIndexes = {}, const QString& statement = QString()) {
  const QString text = statement.isEmpty() ? ds.lastStatement() : statement;
  double best = 1e12;
  for (const Alternative& a : Alternatives(c.engine(), table, sqliteIndexes)) {
    if (!a.from.isEmpty() && !text.contains(a.from)) continue;
    for (int round = 0; round < 2; ++round) {  // the second round is the warm one
      QElapsedTimer t;
      t.start();
      RawRead(c, ds, text, limit, a.setup, a.from, a.to);
      const double elapsed = ms(t.nsecsElapsed());
      if (round == 1) best = std::min(best, elapsed);
      for (const QString& s : a.reset) c.exec(s);
    }
  }
  return best;
}

// A list longer than its first page is counted too (its length shows in the grid): the
// engine's best count of the same statement.
double CountMs(platform::Connection& c, const platform::Dataset& ds, int listed, const QString& table,
               const QStringList& sqliteIndexes = {}) {
  if (listed <= platform::DatasetModel::kPageRows) return 0;
  return BestPlanMs(c, ds, -1, table, sqliteIndexes, "select count(*) from (" + ds.lastStatement() + ") as counted");
}

// The best and the median of warm clicks of a button (after one that warms the caches).
void TimeClicks(QAbstractButton* button, QJsonObject& r) {
  button->click();
  QApplication::processEvents();
  std::vector<double> runs;
  for (int i = 0; i < kClicks; ++i) {
    QElapsedTimer t;
    t.start();
    button->click();
    runs.push_back(ms(t.nsecsElapsed()));
    QApplication::processEvents();
  }
  r["ms"] = *std::min_element(runs.begin(), runs.end());
  r["median_click_ms"] = Median(runs);
  r["peak_anon_mb"] = g_memory->peakAnonMb();
}

template <typename W>
QPointer<W> Open() {
  QPointer<W> w = new W;
  w->resize(1024, 700);
  w->show();
  QApplication::processEvents();
  return w;
}

void Choose(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  if (i < 0) qFatal("no entry %s", qPrintable(text));
  box->setCurrentIndex(i);
  emit box->activated(i);
}

void Close(QWidget* w) {
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------- measures (one per process)

QJsonObject MeasureDesk(const QString& which) {
  auto w = Open<points::TFormftgl>();
  const int page = platform::DatasetModel::kPageRows;
  QString preset, text;
  if (which == "card") preset = "客户卡号", text = "K0123456";
  else if (which == "name") preset = "特定名字的客户", text = "会员19999";
  else preset = "特定电话或手机的客户", text = "13900199";
  Choose(w->findChild<QComboBox*>("ComboBox1"), preset);
  w->findChild<QLineEdit*>("Edit1")->setText(text);
  QJsonObject r;
  TimeClicks(w->findChild<QPushButton*>("spSkinButton4"), r);
  r["listed"] = core::dbhouse->qftkh.RecordCount();
  r["raw_ms"] = BestPlanMs(core::dbhouse->adoacccon, core::dbhouse->qftkh, page, "jf_khzlb") +
                CountMs(core::dbhouse->adoacccon, core::dbhouse->qftkh, r["listed"].toInt(), "jf_khzlb");
  Close(w);
  return r;
}

QJsonObject MeasureStock() {
  auto w = Open<points::TFormkccx>();
  w->findChild<QLineEdit*>("Edit1")->setText("商品1234");
  QJsonObject r;
  TimeClicks(w->findChild<QPushButton*>("spSkinButton4"), r);
  r["listed"] = core::dbhouse->qkccx.RecordCount();
  platform::Connection& c = core::dbhouse->adoacccon;
  const QString sum = core::dbhouse->qsum.lastStatement();
  r["raw_ms"] = BestPlanMs(c, core::dbhouse->qkccx, platform::DatasetModel::kPageRows, "jf_kcb") +
                (sum.contains("jf_kcb") ? BestPlanMs(c, core::dbhouse->qsum, -1, "jf_kcb") : 0.0);
  Close(w);
  return r;
}

QJsonObject MeasureKhjfcx() {
  auto w = Open<points::TFormkhjfcx>();
  QJsonObject r;
  TimeClicks(w->findChild<QPushButton*>("BitBtn1"), r);
  r["listed"] = core::dbhouse->qkhjfcx.RecordCount();
  r["raw_ms"] = BestPlanMs(core::dbhouse->adoacccon, core::dbhouse->qkhjfcx, platform::DatasetModel::kPageRows,
                           "jf_khzlb", {"ix_jf_khzlb_khkh"}) +
                CountMs(core::dbhouse->adoacccon, core::dbhouse->qkhjfcx, r["listed"].toInt(), "jf_khzlb");
  Close(w);
  return r;
}

QJsonObject MeasureXhtj() {
  auto w = Open<points::TFormxhtj>();
  auto* operators = w->findChild<QComboBox*>("cbczy");
  operators->setCurrentIndex(operators->findText("管理所有记录"));
  QJsonObject r;
  TimeClicks(w->findChild<QPushButton*>("spSkinButton4"), r);
  r["listed"] = core::dbhouse->qxhtj.RecordCount();
  // The engine's best single pass over the lines: every member's group of the range (what the
  // count and the totals need), without the count and totals the window's statement carries.
  QString grouped = core::dbhouse->qxhtj.lastStatement();
  const qsizetype totalsAt = grouped.indexOf(",count(*) over ()");
  if (totalsAt >= 0) grouped.remove(totalsAt, grouped.indexOf(" from jf_xhgmb") - totalsAt);
  // Every group is formed on the server; one row comes back.
  r["raw_ms"] = BestPlanMs(core::dbhouse->adoacccon, core::dbhouse->qxhtj, -1, "jf_xhgmb",
                           {"ix_jf_xhgmb_rq", "ix_jf_xhgmb_rq_khxm_khkh"},
                           "select count(*) from (" + grouped + ") as grouped_lines");
  Close(w);
  return r;
}

int Child(const QString& measure, platform::Engine engine) {
  MemorySampler memory;
  g_memory = &memory;
  QJsonObject r;
  {
    Program program(engine);
    if (measure.startsWith("desk-")) r = MeasureDesk(measure.mid(5));
    else if (measure == "stock") r = MeasureStock();
    else if (measure == "khjfcx") r = MeasureKhjfcx();
    else if (measure == "xhtj") r = MeasureXhtj();
    else qFatal("unknown measure %s", qPrintable(measure));
  }
  std::printf("RESULT %s\n", QJsonDocument(r).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
  return 0;
}

QJsonObject RunChild(const QString& measure, const QString& engine) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QCoreApplication::applicationFilePath(), {"--child", measure, "--engine", engine});
  if (!p.waitForFinished(-1) || p.exitCode() != 0) qFatal("%s on %s failed", qPrintable(measure), qPrintable(engine));
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (line.startsWith("RESULT ")) return QJsonDocument::fromJson(line.mid(7)).object();
  qFatal("%s on %s gave no result", qPrintable(measure), qPrintable(engine));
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
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const QStringList args = app.arguments();
  const int child = args.indexOf("--child");
  if (child > 0) {
    const platform::Engine engine = args.value(args.indexOf("--engine") + 1) == "postgresql"
                                        ? platform::Engine::PostgreSQL
                                        : platform::Engine::SQLite;
    return Child(args.value(child + 1), engine);
  }
  QStringList engines{"sqlite"};
  if (!qEnvironmentVariableIsEmpty("ESTATE_TEST_PG_PORT")) engines << "postgresql";
  else std::printf("PostgreSQL skipped (ESTATE_TEST_PG_PORT not set)\n");
  if (args.contains("--engine")) engines = {args.value(args.indexOf("--engine") + 1)};
  const int only = args.indexOf("--only");
  const QStringList measures = only > 0 ? args.value(only + 1).split(',')
                                        : QStringList{"desk-card", "desk-name", "desk-phone", "stock", "khjfcx", "xhtj"};
  const int runs = std::max(3, args.contains("--runs") ? args.value(args.indexOf("--runs") + 1).toInt() : 3);

  std::map<QString, std::map<QString, std::vector<QJsonObject>>> results;  // engine -> measure -> runs
  for (const QString& engine : engines) {
    EnsureDatabase(engine == "sqlite" ? platform::Engine::SQLite : platform::Engine::PostgreSQL);
    for (const QString& measure : measures)
      for (int run = 0; run < runs; ++run) {
        const QJsonObject r = RunChild(measure, engine);
        std::printf("%s %s run %d: %s\n", qPrintable(engine), qPrintable(measure), run + 1,
                    QJsonDocument(r).toJson(QJsonDocument::Compact).constData());
        results[engine][measure].push_back(r);
      }
  }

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
