// The household import at scale: 100,000 households from an .xlsx written by LibreOffice (text
// cells in its shared-string table), through the import the dialog runs (reading, conversion,
// pinyin initials, the replacing delete and the insert of every row, the statistics refreshed
// at the end), measured beside the raw engine running the same statements on the same rows at
// its best in the same run, in transactions of 10,000 rows: on SQLite the delete by number and
// the insert of every row, prepared once, through SQLite's C interface; on PostgreSQL, as the
// import writes there, one delete of a transaction's numbers and one insert of its rows sent as
// arrays, through libpq in pipeline mode (a transaction's statements travel together); and on
// both the same ANALYZE at the end. Also the peak of the memory the process allocates (and of
// its resident size) while importing 10,000 and 100,000 households, which must not grow with
// the rows (SQLite's page cache, which the connection bounds at 32 MB, shown apart). Also
// 20,000 households imported into a new database (its statistics say the table is empty)
// beside the same import into the database then filled and analysed: the time a row must be
// the same. Minimum, median and maximum of 3 runs. SQLite always; PostgreSQL too when
// ESTATE_TEST_PG_PORT is set. Everything is written under /tmp and removed.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "charging/WorkbookImport.h"
#include "core/DataModule.h"
#include "platform/Pinyin.h"
#include "support/OfficeSuite.h"
#include "support/TestSupport.h"
#include "BenchSupport.h"

namespace {

constexpr int kRows = 100000;
constexpr int kSmall = 10000;
constexpr int kNew = 20000;       // households imported into a new database
constexpr int kTransactionRows = 10000;  // as the import commits
constexpr int kRuns = 3;

using bench::Spread;

struct Row {
  int xh;
  QString hh, hm, xqmc, dmc, dymc, lxdh, sfmj;
  double mj, dj;
};

const QString kSurnames = "张王李赵刘陈杨黄周吴徐孙胡朱高林何郭马罗";
const QString kGiven = "伟芳娜秀敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂英华";

Row MakeRow(int i) {
  Row r;
  r.xh = i + 1;
  r.hh = QString("%1-%2-%3").arg(i % 20 + 1).arg(i / 20 % 30 + 1).arg(i / 600 + 101);
  r.hm = QString(kSurnames[i % kSurnames.size()]) + kGiven[i / 20 % kGiven.size()] + kGiven[i / 400 % kGiven.size()];
  r.xqmc = QString("小区%1").arg(i % 10);
  r.dmc = QString("%1栋").arg(i / 10 % 50 + 1);
  r.dymc = QString("%1单元").arg(i % 4 + 1);
  r.lxdh = QString("138%1").arg(i, 8, 10, QChar('0'));
  r.mj = 60 + (i % 900) / 10.0;
  r.dj = 1.2;
  r.sfmj = i % 3 ? "是" : "否";
  return r;
}

// The workbook: a CSV of the rows converted by LibreOffice.
QString MakeWorkbook(const QString& dir, int rows) {
  const QString csv = QDir(dir).filePath(QString("households%1.csv").arg(rows));
  QFile f(csv);
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(csv));
  f.write("排序序号,户号,户名,区域名称,楼栋名称,单元名称,联系电话,面积,单价,物业费按面积收费否\n");
  for (int i = 0; i < rows; ++i) {
    const Row r = MakeRow(i);
    f.write(QString("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10\n")
                .arg(r.xh)
                .arg(r.hh, r.hm, r.xqmc, r.dmc, r.dymc, r.lxdh)
                .arg(r.mj)
                .arg(r.dj)
                .arg(r.sfmj)
                .toUtf8());
  }
  f.close();
  const QString xlsx = testsupport::ConvertWithOffice({csv}, "xlsx", dir).value(0);
  QFile::remove(csv);
  if (xlsx.isEmpty()) qFatal("LibreOffice did not convert the workbook");
  return xlsx;
}

void Empty(platform::Connection& c) { c.exec("delete from d_khmcb"); }

const char* const kDeleteSql = "delete from d_khmcb where hh= ";
const char* const kInsertSql = "insert into d_khmcb(xh,hh,hm,xqmc,lxdh,mj,dj,sfmj,dmc,dymc,pyzjh) values";
// PostgreSQL, a transaction's rows at once: every number deleted, then the rows inserted from
// one array a column, a number that comes again later in the batch left to its last row.
const char* const kDeleteAllSql = "delete from d_khmcb where hh = any($1::citext[])";
const char* const kInsertAllSql =
    "insert into d_khmcb(xh,hh,hm,xqmc,lxdh,mj,dj,sfmj,dmc,dymc,pyzjh) "
    "select r.xh,r.hh,r.hm,r.xqmc,r.lxdh,r.mj,r.dj,r.sfmj,r.dmc,r.dymc,r.pyzjh "
    "from unnest($1::integer[],$2::citext[],$3::text[],$4::text[],$5::text[],$6::float8[],$7::float8[],$8::text[],"
    "$9::text[],$10::text[],$11::text[]) with ordinality as r(xh,hh,hm,xqmc,lxdh,mj,dj,sfmj,dmc,dymc,pyzjh,n) "
    "where r.hh <> '' and not exists (select 1 from unnest($2::citext[]) with ordinality as later(hh,n) "
    "where later.hh = r.hh and later.n > r.n) order by r.n";

QList<QByteArray> Values(const Row& r, const QString& initials) {
  return {QByteArray::number(r.xh), r.hh.toUtf8(), r.hm.toUtf8(), r.xqmc.toUtf8(), r.lxdh.toUtf8(),
          QByteArray::number(r.mj), QByteArray::number(r.dj), r.sfmj.toUtf8(), r.dmc.toUtf8(), r.dymc.toUtf8(),
          initials.toUtf8()};
}

void MustPg(bool ok, PGconn* c) {
  if (!ok) qFatal("%s", PQerrorMessage(c));
}

// libpq in pipeline mode: each transaction's delete and insert of all its rows sent without
// waiting, then the results read; the arrays' text written here from the rows' values.
void RawPostgres(PGconn* c, const std::vector<Row>& rows, const QStringList& initials) {
  constexpr int kColumns = 11;
  constexpr int kNumbers = 1;  // the column of the household number
  MustPg(PQenterPipelineMode(c) == 1, c);
  for (size_t from = 0; from < rows.size(); from += kTransactionRows) {
    const size_t to = std::min(rows.size(), from + kTransactionRows);
    std::vector<QByteArray> arrays(kColumns, QByteArray("{"));
    for (size_t i = from; i < to; ++i) {
      const QList<QByteArray> v = Values(rows[i], initials[int(i)]);
      for (int k = 0; k < kColumns; ++k) {
        QByteArray& a = arrays[k];
        if (i > from) a += ',';
        a += '"';
        for (char ch : v[k]) {
          if (ch == '"' || ch == '\\') a += '\\';
          a += ch;
        }
        a += '"';
      }
    }
    std::vector<const char*> p;
    for (QByteArray& a : arrays) p.push_back((a += '}').constData());
    MustPg(PQsendQueryParams(c, "begin", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1, c);
    MustPg(PQsendQueryParams(c, kDeleteAllSql, 1, nullptr, &p[kNumbers], nullptr, nullptr, 0) == 1, c);
    MustPg(PQsendQueryParams(c, kInsertAllSql, kColumns, nullptr, p.data(), nullptr, nullptr, 0) == 1, c);
    MustPg(PQsendQueryParams(c, "commit", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1, c);
    bench::SyncPipeline(c, 4);
  }
  MustPg(PQsendQueryParams(c, "analyze d_khmcb", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1, c);
  bench::SyncPipeline(c, 1);
  MustPg(PQexitPipelineMode(c) == 1, c);
}

void RawSqlite(sqlite3* db, const std::vector<Row>& rows, const QStringList& initials) {
  sqlite3_stmt* del = nullptr;
  sqlite3_stmt* ins = nullptr;
  if (sqlite3_prepare_v2(db, (QByteArray(kDeleteSql) + "?").constData(), -1, &del, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, (QByteArray(kInsertSql) + "(?,?,?,?,?,?,?,?,?,?,?)").constData(), -1, &ins, nullptr) !=
          SQLITE_OK)
    qFatal("%s", sqlite3_errmsg(db));
  for (size_t from = 0; from < rows.size(); from += kTransactionRows) {
    const size_t to = std::min(rows.size(), from + kTransactionRows);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (size_t i = from; i < to; ++i) {
      const Row& r = rows[i];
      const QByteArray hh = r.hh.toUtf8();
      sqlite3_bind_text(del, 1, hh.constData(), int(hh.size()), SQLITE_STATIC);
      if (sqlite3_step(del) != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db));
      sqlite3_reset(del);
      const QList<QByteArray> v = Values(r, initials[int(i)]);
      for (int k = 0; k < v.size(); ++k) {
        if (k == 0) sqlite3_bind_int(ins, 1, r.xh);
        else if (k == 5) sqlite3_bind_double(ins, 6, r.mj);
        else if (k == 6) sqlite3_bind_double(ins, 7, r.dj);
        else sqlite3_bind_text(ins, k + 1, v[k].constData(), int(v[k].size()), SQLITE_TRANSIENT);
      }
      if (sqlite3_step(ins) != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db));
      sqlite3_reset(ins);
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db));
  }
  sqlite3_finalize(del);
  sqlite3_finalize(ins);
  // The statistics refreshed as the import ends them: a sampled analysis.
  if (sqlite3_exec(db, "PRAGMA analysis_limit=1000; ANALYZE d_khmcb", nullptr, nullptr, nullptr) != SQLITE_OK)
    qFatal("%s", sqlite3_errmsg(db));
}

// The same rows, ready in memory (their initials computed beforehand), written raw.
double RawSeconds(platform::Connection& c, const std::vector<Row>& rows, const QStringList& initials) {
  Empty(c);
  QElapsedTimer t;
  t.start();
  if (c.engine() == platform::Engine::PostgreSQL) RawPostgres(c.pg(), rows, initials);
  else RawSqlite(bench::SqliteHandle(c), rows, initials);
  return t.nsecsElapsed() / 1e9;
}

double ImportSeconds(platform::Connection& c, const QString& workbook, int expected) {
  Empty(c);
  QElapsedTimer t;
  t.start();
  const charging::ImportOutcome o = charging::ImportHouseholds(core::dbhouse->adoacccon, workbook);
  const double s = t.nsecsElapsed() / 1e9;
  if (!o.complete() || o.stored != expected) qFatal("import: %s", qPrintable(o.report()));
  return s;
}

struct Result {
  QString engine;
  std::vector<double> raw, import, ratio;
  std::vector<double> newMs, filledMs;  // a row's time: new database, filled and analysed
  // Growth of the peaks over what the process held before, importing 10,000 and 100,000 rows:
  // private memory (what the import allocates) and resident size (which also counts the pages
  // of the database file read through SQLite's memory map, and its page cache).
  double privateSmall = 0, privateLarge = 0, residentSmall = 0, residentLarge = 0;
  // SQLite: the growth of the connection's page cache during those imports (held by the
  // connection up to its bound, counted in the private memory above).
  double cacheSmall = 0, cacheLarge = 0;
};

// SQLite: the memory the connection's page cache holds now, in MB (0 on PostgreSQL).
double SqliteCacheMb(platform::Connection& c) {
  if (c.engine() != platform::Engine::SQLite) return 0;
  int used = 0, highest = 0;
  sqlite3_db_status(bench::SqliteHandle(c), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
  return used / 1048576.0;
}

Result Run(const char* engine, const QString& small, const QString& large, const std::vector<Row>& rows,
           const QStringList& initials) {
  qputenv("ESTATE_TEST_ENGINE", engine);
  Result r;
  r.engine = testsupport::engineName();
  testsupport::ProgramEnvironment env(false);
  platform::Connection& c = core::dbhouse->adoacccon;

  // Peak memory while importing: the growth of the peak over what the process held before
  // (after a first import has loaded what every import needs once).
  ImportSeconds(c, small, kSmall);
  for (const auto& [file, count, privatePeak, residentPeak, cacheGrowth] :
       {std::tuple{small, kSmall, &r.privateSmall, &r.residentSmall, &r.cacheSmall},
        std::tuple{large, kRows, &r.privateLarge, &r.residentLarge, &r.cacheLarge}}) {
    Empty(c);
    const double cacheBefore = SqliteCacheMb(c);
    const double residentBefore = MemorySampler::residentMb();
    const double privateBefore = MemorySampler::privateMb();
    ResetResidentPeak();
    MemorySampler sampler;
    ImportSeconds(c, file, count);
    *privatePeak = sampler.peakAnonMb() - privateBefore;
    *residentPeak = MemorySampler::peakResidentMb() - residentBefore;
    *cacheGrowth = SqliteCacheMb(c) - cacheBefore;
  }
  for (int run = 0; run < kRuns; ++run) {
    r.raw.push_back(kRows / RawSeconds(c, rows, initials));
    r.import.push_back(kRows / ImportSeconds(c, large, kRows));
    r.ratio.push_back(r.import.back() / r.raw.back());
    std::printf("%s run %d: raw %.0f rows/s, import %.0f rows/s\n", qPrintable(r.engine), run + 1, r.raw.back(),
                r.import.back());
  }
  return r;
}

// 20,000 households into a new database, then the same workbook again into the database as the
// first import left it (filled, its statistics brought up to date at the import's end).
void RunNewDatabase(Result* r, const QString& workbook) {
  for (int run = 0; run < kRuns; ++run) {
    testsupport::ProgramEnvironment fresh(false);
    platform::Connection& c = core::dbhouse->adoacccon;
    QElapsedTimer t;
    t.start();
    charging::ImportOutcome o = charging::ImportHouseholds(c, workbook);
    r->newMs.push_back(t.nsecsElapsed() / 1e6 / kNew);
    if (!o.complete() || o.stored != kNew) qFatal("import: %s", qPrintable(o.report()));
    t.start();
    o = charging::ImportHouseholds(c, workbook);
    r->filledMs.push_back(t.nsecsElapsed() / 1e6 / kNew);
    if (!o.complete() || o.stored != kNew) qFatal("import: %s", qPrintable(o.report()));
    std::printf("%s run %d: new database %.3f ms a row, filled %.3f ms a row\n", qPrintable(r->engine), run + 1,
                r->newMs.back(), r->filledMs.back());
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench::BenchApplication app(argc, argv);
  testsupport::TempFolder folder;
  QElapsedTimer t;
  t.start();
  const QString small = MakeWorkbook(folder.dir(), kSmall);
  const QString large = MakeWorkbook(folder.dir(), kRows);
  const QString fresh = MakeWorkbook(folder.dir(), kNew);
  std::printf("workbooks written by LibreOffice in %.1f s (%.1f MB for %d rows)\n", t.nsecsElapsed() / 1e9,
              QFileInfo(large).size() / 1048576.0, kRows);
  std::vector<Row> rows;
  QStringList initials;
  for (int i = 0; i < kRows; ++i) {
    rows.push_back(MakeRow(i));
    initials << platform::PinyinInitials(rows.back().hm, platform::PinyinText::PersonName);
  }

  std::vector<Result> results;
  const QStringList engines = bench::ConfiguredEngines();
  const QString only = qEnvironmentVariable("ESTATE_BENCH_ENGINE");
  for (const QString& engine : engines) {
    if (!only.isEmpty() && only != engine) continue;
    results.push_back(Run(engine.toUtf8().constData(), small, large, rows, initials));
    RunNewDatabase(&results.back(), fresh);
  }

  std::printf("\nHousehold import, %d rows from .xlsx: median (min-max) of %d runs\n\n", kRows, kRuns);
  std::printf("%-11s %22s %22s %20s %19s %20s %20s %21s %24s\n", "engine", "raw rows/s", "import rows/s", "ratio",
              "private +MB 10,000", "private +MB 100,000", "resident +MB 10,000", "resident +MB 100,000",
              "of it page cache +MB");
  bool ok = true;
  for (const Result& r : results) {
    std::printf("%-11s %22s %22s %20s %19.1f %20.1f %20.1f %21.1f %13.1f / %8.1f\n", qPrintable(r.engine),
                qPrintable(Spread(r.raw, "%.0f")), qPrintable(Spread(r.import, "%.0f")), qPrintable(Spread(r.ratio)),
                r.privateSmall, r.privateLarge, r.residentSmall, r.residentLarge, r.cacheSmall, r.cacheLarge);
    // Ten times the rows may not take noticeably more private memory (a few MB aside): the
    // sheet streams. SQLite's page cache is bounded by the connection's settings, not by the
    // rows, and is taken off; so is the database file's pages in the resident size.
    ok = ok && bench::Median(r.ratio) >= 0.5 &&
         r.privateLarge - r.cacheLarge <= r.privateSmall - r.cacheSmall + 8;
  }
  std::printf("\n%d households, ms a row: into a new database / into the same database filled and analysed\n\n", kNew);
  for (const Result& r : results) {
    std::vector<double> ratio;
    for (size_t i = 0; i < r.newMs.size(); ++i) ratio.push_back(r.newMs[i] / r.filledMs[i]);
    const bool same = bench::Median(ratio) <= 1.5;
    ok = ok && same;
    std::printf("%-11s new %s  filled %s  new/filled %s  (%.1f s for %d rows) %s\n", qPrintable(r.engine),
                qPrintable(Spread(r.newMs, "%.3f")), qPrintable(Spread(r.filledMs, "%.3f")),
                qPrintable(Spread(ratio)), bench::Median(r.newMs) * kNew / 1000, kNew, same ? "" : "NOT the same");
  }
  std::printf("\ntargets: import at least half the raw rate; private memory not growing with the rows; a row into a\n"
              "new database as quick as into a filled one (within 1.5x): %s\n",
              ok ? "met" : "NOT met");
  return 0;
}
