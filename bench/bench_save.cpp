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

// The values of one document's rows, as text, in the order of the statements' columns.
struct RawDocument {
  QList<QByteArray> header, property, lines[3];
};

RawDocument RawValues(int i) {
  const charging::ChargeDocumentTexts d = testsupport::SampleChargeDocument(i);
  const QByteArray djh = Number(i).toUtf8(), date = "2024-03-05", xh = d.xh.toUtf8(), empty;
  auto u = [](const QString& s) { return s.toUtf8(); };
  RawDocument r;
  r.header = {djh, "2024", "3", empty, date, xh, u(d.hh), u(d.hm), u(d.xqmc), empty, "100", "120", "20", "1.5",
              "21.5", "2", "43", "10", "30", "20", "0", "20", "0.6", "12", u(d.xmmc[0]), u(d.xmlb[0]), "5",
              empty, empty, "0", empty, empty, "0", empty, empty, "0", "180", u(d.czy), u(d.sfy), "80", "1.5", "1",
              "120", u(d.wybz), u(d.bclx), empty, date, u(d.dmc), u(d.dymc), u(d.dyf), u(d.sbzsm), empty, empty,
              empty, empty, empty, empty, empty};
  r.property = {djh, empty, xh, u(d.hh), u(d.hm), u(d.xqmc), u("物业费"), u("物业费"), "120", "2024", "03", date,
                u(d.czy), u(d.sfy), "80", "1", "1.5", u(d.dmc), u(d.dymc), date, u(d.dyf), u(d.wybz)};
  const QByteArray names[3][3] = {{u("水费"), "43", u(d.sbzsm)}, {u("电费"), "12", empty}, {u(d.xmmc[0]), "5", empty}};
  const QByteArray shown[3] = {u("水费"), u("电费"), u(d.xmlb[0])};
  for (int k = 0; k < 3; ++k)
    r.lines[k] = {djh, empty, xh, u(d.hh), u(d.hm), u(d.xqmc), names[k][0], shown[k], names[k][1], "2024", "03",
                  date, u(d.czy), u(d.sfy), u(d.dmc), u(d.dymc), date, u(d.dyf), names[k][2]};
  return r;
}

// The statements' placeholders. drawn: the first value (the number) is the one the server drew
// in the same transaction, as the save writes it; the others are numbered from $1.
bool drawnNumber = false;
QString Placeholders(int n, bool numbered) {
  QStringList p;
  if (numbered && drawnNumber) p << "nullif(current_setting('estate.docno'), '')";
  for (int i = 1; i <= n - (numbered && drawnNumber ? 1 : 0); ++i) p << (numbered ? "$" + QString::number(i) : QString("?"));
  return p.join(',');
}

QString HeaderSql(bool numbered) {
  return "insert into d_djb(djh,nf,yf,sgdh,drq,xh,hh,hm,xqmc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje,dds1,dds2,ddl,dsh,"
         "dhjsl,ddj,dje,xmmc1,xmlb1,xmje1,xmmc2,xmlb2,xmje2,xmmc3,xmlb3,xmje3,xmmc4,xmlb4,xmje4,zje,czy,sfy,wymj,"
         "wydj,wysl,wyje,wybz,bclx,zbzsm,sfrq,dmc,dymc,dyf,sbzsm,dbzsm,fwbzsm,xmbzsm1,xmbzsm2,xmbzsm3,xmbzsm4,"
         "xmbzsm5) values(" + Placeholders(58, numbered) + ")";
}
QString PropertySql(bool numbered) {
  return "insert into d_mxb(djh,sgdh,xh,hh,hm,xqmc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,wymj,wysl,wydj,dmc,dymc,sfrq,dyf,"
         "bzsm) values(" + Placeholders(22, numbered) + ")";
}
QString LineSql(bool numbered) {
  return "insert into d_mxb(djh,sgdh,xh,hh,hm,xqmc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,dmc,dymc,sfrq,dyf,bzsm) values(" +
         Placeholders(19, numbered) + ")";
}

void MustPg(PGresult* r, PGconn* c) {
  const ExecStatusType s = PQresultStatus(r);
  if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) qFatal("%s", PQerrorMessage(c));
  PQclear(r);
}

const char* kExistsSql = "select count(*) as expr1001 from d_djb where djh= ";

// The draw as the save sends it while the number wanted is free: the existence test, the
// number kept on the server for the statements that follow.
const char* kDrawSql =
    "select set_config('estate.docno', case when not exists (select 1 from d_djb where djh = $1) then $1::text end, true)";

double RawPostgresRate(PGconn* c, bool sameStatements) {
  MustPg(PQprepare(c, "lock", "select pg_advisory_xact_lock($1)", 0, nullptr), c);
  MustPg(PQprepare(c, "d", kDrawSql, 0, nullptr), c);
  drawnNumber = sameStatements;
  MustPg(PQprepare(c, "h", HeaderSql(true).toUtf8().constData(), 0, nullptr), c);
  MustPg(PQprepare(c, "p", PropertySql(true).toUtf8().constData(), 0, nullptr), c);
  MustPg(PQprepare(c, "l", LineSql(true).toUtf8().constData(), 0, nullptr), c);
  drawnNumber = false;
  if (PQenterPipelineMode(c) != 1) qFatal("%s", PQerrorMessage(c));
  int sent = 0;
  auto send = [c, &sent](const char* name, const QList<QByteArray>& values) {
    std::vector<const char*> v;
    for (const QByteArray& b : values) v.push_back(b.constData());
    if (PQsendQueryPrepared(c, name, int(v.size()), v.data(), nullptr, nullptr, 0) != 1) qFatal("%s", PQerrorMessage(c));
    ++sent;
  };
  auto plain = [c, &sent](const char* sql) {
    if (PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1) qFatal("%s", PQerrorMessage(c));
    ++sent;
  };
  // Sends what was queued and waits for every result: one round trip.
  auto roundTrip = [c, &sent] {
    bench::SyncPipeline(c, sent);
    sent = 0;
  };
  // Without the number when the server draws it.
  auto values = [sameStatements](const QList<QByteArray>& row) { return sameStatements ? row.mid(1) : row; };
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kDocuments; ++i) {
    const RawDocument d = RawValues(i);
    plain("BEGIN");
    if (sameStatements) {
      send("lock", {"20240305001"});
      send("d", {d.header[0]});
    }
    send("h", values(d.header));
    send("p", values(d.property));
    for (const auto& line : d.lines) send("l", values(line));
    plain("COMMIT");
    roundTrip();
  }
  const double rate = kDocuments / (t.nsecsElapsed() / 1e9);
  if (PQexitPipelineMode(c) != 1) qFatal("%s", PQerrorMessage(c));
  return rate;
}

double RawSqliteRate(sqlite3* db, bool sameStatements) {
  auto prepare = [db](const QString& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db));
    return st;
  };
  sqlite3_stmt* header = prepare(HeaderSql(false));
  sqlite3_stmt* property = prepare(PropertySql(false));
  sqlite3_stmt* line = prepare(LineSql(false));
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
    const RawDocument d = RawValues(i);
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
