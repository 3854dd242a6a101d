// Saving charge documents: 5,000 documents through the editor's save (SaveChargeDocument:
// conversion, the number drawn under its lock, header, four lines, one transaction each)
// beside the raw engine at its best (SQLite's own prepared statements through its C interface;
// on PostgreSQL libpq's prepared statements in pipeline mode, as the save sends them: the
// lock, the draw (the existence test, the number kept on the server), the inserts that write
// the drawn number, and the commit, all in one round trip; one transaction per document)
// running
//   - the same statements as the save (the lock and the draw on PostgreSQL, the existence test
//     on SQLite, the inserts): like with like, the figure the target is judged by;
//   - the inserts alone, for comparison.
// On SQLite and, when the test server is configured (ESTATE_TEST_PG_PORT), on PostgreSQL.
// The machine is shared: the three are measured in turn, 1,000 documents each on fresh
// databases, over seven rounds; the figures are the medians of the rates and of each round's
// ratio (a load that comes and goes then weighs on both sides of a ratio alike), with their
// minimum and maximum.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QVariant>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

#include "charging/ChargeDocument.h"
#include "core/DataModule.h"
#include "support/SaveWorkers.h"
#include "support/TestSupport.h"
#include "BenchSupport.h"

namespace {

constexpr int kDocuments = 1000;
constexpr int kRounds = 7;

QString Number(int i) {
  return "SD" + QDate::currentDate().toString("yyMMdd") + "001" + QString::number(i + 1).rightJustified(4, '0');
}

// CPU time of this process so far, in seconds (on SQLite the engine's work is in it too).
double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}
double lastCpuPerDoc = 0;  // ms of CPU per document in the last measure

using bench::Median;
using bench::Spread;

double SaveRate() {
  testsupport::ProgramEnvironment fresh(false);
  QElapsedTimer t;
  const double cpu = CpuSeconds();
  t.start();
  for (int i = 0; i < kDocuments; ++i) {
    charging::ChargeDocumentTexts texts = testsupport::SampleChargeDocument(i);
    texts.djh = Number(i);
    const charging::SaveResult r = charging::SaveChargeDocument(texts, true);
    if (!r.ok || r.lines != 4) qFatal("save failed: %s", qPrintable(r.message));
  }
  const double rate = kDocuments / (t.nsecsElapsed() / 1e9);
  lastCpuPerDoc = (CpuSeconds() - cpu) * 1000 / kDocuments;
  return rate;
}

const char* kExistsSql = "select count(*) as expr1001 from d_djb where djh= ";

// The draw as the save sends it while the number wanted is free: the existence test, the
// number kept on the server for the statements that follow.
const char* kDrawSql =
    "select set_config('estate.docno', case when not exists (select 1 from d_djb where djh = $1) then $1::text end, true)";

double RawPostgresRate(PGconn* c, bool sameStatements) {
  bench::Pipeline pipe(c);
  pipe.prepare("lock", "select pg_advisory_xact_lock($1)");
  pipe.prepare("d", kDrawSql);
  const bench::Placeholders placeholders = sameStatements ? bench::Placeholders::DrawnNumber : bench::Placeholders::Numbered;
  pipe.prepare("h", bench::RawHeaderSql(placeholders));
  pipe.prepare("p", bench::RawPropertySql(placeholders));
  pipe.prepare("l", bench::RawLineSql(placeholders));
  // Without the number when the server draws it.
  auto values = [sameStatements](const QList<QByteArray>& row) { return sameStatements ? row.mid(1) : row; };
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kDocuments; ++i) {
    const bench::RawDocument d = bench::RawDocumentValues(i, Number(i).toUtf8());
    pipe.plain("BEGIN");
    if (sameStatements) {
      pipe.send("lock", {"20240305001"});
      pipe.send("d", {d.header[0]});
    }
    pipe.send("h", values(d.header));
    pipe.send("p", values(d.property));
    for (const auto& line : d.lines) pipe.send("l", values(line));
    pipe.plain("COMMIT");
    pipe.roundTrip();
  }
  const double rate = kDocuments / (t.nsecsElapsed() / 1e9);
  return rate;
}

double RawSqliteRate(sqlite3* db, bool sameStatements) {
  auto prepare = [db](const QString& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db));
    return st;
  };
  sqlite3_stmt* header = prepare(bench::RawHeaderSql(bench::Placeholders::Question));
  sqlite3_stmt* property = prepare(bench::RawPropertySql(bench::Placeholders::Question));
  sqlite3_stmt* line = prepare(bench::RawLineSql(bench::Placeholders::Question));
  sqlite3_stmt* exists = prepare(QString(kExistsSql) + "?");
  auto run = [db](sqlite3_stmt* st, const QList<QByteArray>& values) {
    for (int k = 0; k < values.size(); ++k) {
      bool number = false;
      const double d = values[k].toDouble(&number);
      if (number) sqlite3_bind_double(st, k + 1, d);
      else sqlite3_bind_text(st, k + 1, values[k].constData(), int(values[k].size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(st);
    while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) qFatal("%s", sqlite3_errmsg(db));
    sqlite3_reset(st);
  };
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kDocuments; ++i) {
    const bench::RawDocument d = bench::RawDocumentValues(i, Number(i).toUtf8());
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (sameStatements) run(exists, {d.header[0]});
    run(header, d.header);
    run(property, d.property);
    for (const auto& l : d.lines) run(line, l);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db));
  }
  const double rate = kDocuments / (t.nsecsElapsed() / 1e9);
  for (sqlite3_stmt* st : {header, property, line, exists}) sqlite3_finalize(st);
  return rate;
}

double RawRate(bool sameStatements) {
  testsupport::ProgramEnvironment fresh(false);
  platform::Connection& con = core::dbhouse->adoacccon;
  const double cpu = CpuSeconds();
  const double rate = con.engine() == platform::Engine::PostgreSQL
                          ? RawPostgresRate(con.pg(), sameStatements)
                          : RawSqliteRate(bench::SqliteHandle(con),
                                          sameStatements);
  lastCpuPerDoc = (CpuSeconds() - cpu) * 1000 / kDocuments;
  return rate;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  core::CurrentOperatorUserId = "001";
  QStringList engines = {"sqlite"};
  if (!qEnvironmentVariable("ESTATE_TEST_PG_PORT").isEmpty()) engines << "postgresql";
  std::printf("Saving %d charge documents (1 header + 4 lines each, one transaction per document),\n"
              "medians of %d rounds\n\n", kDocuments, kRounds);
  std::printf("%-11s | %-20s | %-24s | %-17s | %-24s | %-17s | %s\n", "engine", "save (doc/s)",
              "raw, same stmts (doc/s)", "ratio", "raw, inserts (doc/s)", "ratio", "target: ratio to same >= 0.8");
  bool allMet = true;
  for (const QString& engine : engines) {
    qputenv("ESTATE_TEST_ENGINE", engine.toUtf8());
    std::vector<double> saves, same, inserts, toSame, toInserts, saveCpu, sameCpu;
    for (int round = 0; round < kRounds; ++round) {
      saves.push_back(SaveRate());
      saveCpu.push_back(lastCpuPerDoc);
      same.push_back(RawRate(true));
      sameCpu.push_back(lastCpuPerDoc);
      inserts.push_back(RawRate(false));
      toSame.push_back(saves.back() / same.back());
      toInserts.push_back(saves.back() / inserts.back());
    }
    const double ratio = Median(toSame);
    allMet = allMet && ratio >= 0.8;
    std::printf("%-11s | %-20s | %-24s | %-17s | %-24s | %-17s | %s\n", qPrintable(engine),
                qPrintable(Spread(saves, "%.0f")), qPrintable(Spread(same, "%.0f")), qPrintable(Spread(toSame, "%.2f")),
                qPrintable(Spread(inserts, "%.0f")), qPrintable(Spread(toInserts, "%.2f")),
                ratio >= 0.8 ? "met" : "NOT met");
    std::printf("%-11s   CPU of this process a document: save %.3f ms, raw same statements %.3f ms\n", "",
                Median(saveCpu), Median(sameCpu));
  }
  if (engines.size() == 1) std::printf("\n(PostgreSQL skipped: ESTATE_TEST_PG_PORT not set)\n");
  return allMet ? 0 : 1;
}
