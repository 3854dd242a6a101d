/*
 * Support code for the benchmark programs. It provides timing figures, an offscreen application,
 * shared databases built once, and the process-wide program state a measure runs in. It also times
 * warm button clicks, raw reads under forced plan alternatives on SQLite and PostgreSQL, and
 * batches inserts through a libpq pipeline. RunMeasures readies each engine's database and then
 * starts this same executable once per run with --child. In the child, RunAsChild runs the measure
 * with g_memory set and prints one RESULT line, which RunChild parses. Alternatives and
 * IndexAlternatives inspect EXPLAIN output to build the plans that BestPlanMs then times through
 * RawRead.
 */
#include "BenchSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>

#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Modal.h"
#include "support/SaveWorkers.h"

namespace bench {

// ---------------------------------------------------------------- figures

double ms(qint64 ns) { return ns / 1e6; }

// The vector is taken by value, so sorting leaves the caller's copy alone. Example: {3,1,2,4}
// sorts to {1,2,3,4}, and index 4/2 = 2 gives 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

QString Spread(const std::vector<double>& v, const char* format) {
  const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
  // The format is built by repeating `format`: "%.2f" becomes "%.2f (%.2f-%.2f)". It is then
  // filled with the median, minimum and maximum; {1,2,3} gives "2.00 (1.00-3.00)".
  return QString::asprintf((QString(format) + " (" + format + "-" + format + ")").toUtf8().constData(), Median(v),
                           *lo, *hi);
}

// ---------------------------------------------------------------- the process

int& BenchApplication::Offscreen(int& argc) {
  // This runs inside the base-class initializer, so the variable is set before QApplication reads
  // its platform; returning argc lets the call sit in the argument list.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return argc;
}

BenchApplication::BenchApplication(int& argc, char** argv) : QApplication(Offscreen(argc), argv) {
  // When stdout is a pipe, C stdio would otherwise buffer it fully.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
}

QStringList ConfiguredEngines() {
  QStringList engines{"sqlite"};
  if (!qEnvironmentVariableIsEmpty("ESTATE_TEST_PG_PORT")) engines << "postgresql";
  else std::printf("PostgreSQL skipped (ESTATE_TEST_PG_PORT not set)\n");
  return engines;
}

sqlite3* SqliteHandle(platform::Connection& c) {
  // The driver's handle is a QVariant holding a sqlite3*; data() points at that pointer, hence the
  // cast to pointer-to-pointer. Only a SQLite connection may be passed.
  return *static_cast<sqlite3* const*>(c.database().driver()->handle().data());
}

// ---------------------------------------------------------------- the databases, built once

QString benchDir() { return qEnvironmentVariable("ESTATE_BENCH_DIR", "/tmp/estate-bench"); }

platform::ConnectionParams benchParams(platform::Engine engine, const QString& sqliteFile, const QString& pgDatabase) {
  platform::ConnectionParams p;
  p.engine = engine;
  if (engine == platform::Engine::SQLite) {
    // The file may not exist yet: createIfMissing lets the first open create it, and
    // EnsureDatabase makes its folder first.
    p.sqlitePath = benchDir() + "/" + sqliteFile;
    p.createIfMissing = true;
  } else {
    p.host = qEnvironmentVariable("ESTATE_TEST_PG_HOST", "127.0.0.1");
    // An unset port reads as 0.
    p.port = qEnvironmentVariable("ESTATE_TEST_PG_PORT").toInt();
    p.user = qEnvironmentVariable("ESTATE_TEST_PG_USER", "postgres");
    p.database = pgDatabase;
  }
  return p;
}

void EnsureDatabase(const platform::ConnectionParams& p, const char* what,
                    const std::function<void(platform::Connection&)>& fill,
                    const std::function<void(platform::Connection&)>& existing) {
  if (p.engine == platform::Engine::PostgreSQL) {
    // This connects to the "postgres" maintenance database, because the benchmark database may not
    // exist yet.
    QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "bench-admin");
    admin.setHostName(p.host);
    admin.setPort(p.port);
    admin.setUserName(p.user);
    admin.setDatabaseName("postgres");
    if (!admin.open()) qFatal("PostgreSQL: %s", qPrintable(admin.lastError().text()));
    QSqlQuery q(admin);
    q.exec(QString("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(p.database));
    // Short-circuit: CREATE runs only when the lookup found no row, and the fatal error fires only
    // if that CREATE fails; q then holds the CREATE's error.
    if (!q.next() && !q.exec(QString("CREATE DATABASE %1 TEMPLATE template1 ENCODING 'UTF8'").arg(p.database)))
      qFatal("%s", qPrintable(q.lastError().text()));
    admin.close();
  } else {
    // Only the folder is made; opening with createIfMissing creates the file.
    QDir().mkpath(QFileInfo(p.sqlitePath).path());
  }
  platform::Connection c("bench-fill");
  c.open(p);
  // bench_filled is only checked here, never created, so unless `fill` creates it the next run
  // builds again.
  if (core::ExistingTables(c).contains("bench_filled")) {
    if (existing) existing(c);
    return;
  }
  std::printf("%s: building %s (once)...\n", p.engine == platform::Engine::SQLite ? "SQLite" : "PostgreSQL", what);
  QElapsedTimer t;
  t.start();
  // The schema is created only on a database with no tables at all. A database with tables but no
  // bench_filled gets `fill` again on its existing schema.
  if (core::ExistingTables(c).isEmpty()) core::CreateSharedDatabase(c);
  fill(c);
  std::printf("  built in %.0f s\n", t.elapsed() / 1000.0);
}

// ---------------------------------------------------------------- the program around a measure

Program::Program(const platform::ConnectionParams& shared, const std::function<void(core::TGlobal&)>& settings) {
  // folder is a member, so it already exists when the body runs. The settings file lives in it,
  // and so goes away with the Program.
  core::GlobalSettings = new core::TGlobal(folder.path("estatefee.ini"));
  core::GlobalSettings->strall = "1";
  // The callback runs after the defaults, so it can override strall.
  if (settings) settings(*core::GlobalSettings);
  core::IsSuperUser = true;
  core::dbhouse = new core::Tdbhouse;
  core::dbhouse->adoacccon.open(shared);
  // The shared connection is opened before the local database.
  testsupport::OpenNewLocalDatabase(folder);
}

// Only one Program should live at a time: the constructor overwrites the process-wide pointers,
// and this destructor deletes whatever they hold.
Program::~Program() {
  platform::Modal::Reset();
  delete core::dbhouse;
  core::dbhouse = nullptr;
  delete core::GlobalSettings;
  // The pointers are nulled so the next Program starts with none set.
  core::GlobalSettings = nullptr;
}

void CloseWindow(QWidget* w) {
  w->close();
  // close() may only schedule the widget's deletion; sending the posted DeferredDelete events
  // carries it out now, so a QPointer to the window reads null after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<double> TimeWarmClicks(QAbstractButton* button, int clicks,
                                   const std::function<void(const QElapsedTimer&)>& started,
                                   const std::function<void()>& clicked) {
  // The warm-up click is untimed, and processing its events afterwards means the first timed click
  // starts with no queue left over.
  button->click();
  QApplication::processEvents();
  std::vector<double> runs;
  for (int i = 0; i < clicks; ++i) {
    QElapsedTimer t;
    t.start();
    if (started) started(t);
    button->click();
    // Only the synchronous part of the click is timed; what it posts is processed after `clicked`,
    // outside the clock.
    runs.push_back(ms(t.nsecsElapsed()));
    if (clicked) clicked();
    QApplication::processEvents();
  }
  return runs;
}

// ---------------------------------------------------------------- the engine's raw reads

QString Unforced(const QString& text) {
  // The pattern includes the leading whitespace, so "from t indexed by t_a where" becomes "from t
  // where". The copy is needed because replace modifies its string.
  static const QRegularExpression named(R"(\s+indexed\s+by\s+\w+)", QRegularExpression::CaseInsensitiveOption);
  return QString(text).replace(named, QString());
}

QList<Alternative> Alternatives(platform::Connection& c, const platform::Dataset& ds, const QString& named,
                                const QString& table) {
  const QString text = Unforced(named);
  // SQLite gets the planner's own choice (an empty alternative), then a full scan forced by
  // turning "from t " into "from t not indexed ". The replacement needs that exact lower-case text
  // with its trailing space; BestPlanMs skips the alternative when it is absent.
  if (c.engine() == platform::Engine::SQLite)
    return QList<Alternative>{{{}, {}, {}, {}}, {{}, "from " + table + " ", "from " + table + " not indexed ", {}}} +
           IndexAlternatives(c, ds, text, table);
  // PostgreSQL gets the planner's choice, then index scans switched off, then sequential scans
  // switched off. These SETs last for the session, so each alternative resets exactly what it set,
  // or later reads would inherit it.
  return QList<Alternative>{
             {{}, {}, {}, {}},
             {{"SET enable_indexscan=off", "SET enable_bitmapscan=off", "SET enable_indexonlyscan=off"},
              {}, {}, {"RESET enable_indexscan", "RESET enable_bitmapscan", "RESET enable_indexonlyscan"}},
             {{"SET enable_seqscan=off"}, {}, {}, {"RESET enable_seqscan"}}} +
         IndexAlternatives(c, ds, text, table);
}

namespace {

// PostgreSQL: the dataset's parameters of a statement in libpq's text form, in placeholder order.
struct PgTexts {
  std::vector<QByteArray> values;
  // The pointers refer to the bytes in values, so they are valid only while this object lives; it
  // must outlive the libpq call that receives them.
  std::vector<const char*> pointers;
  PgTexts(const platform::Dataset& ds, const platform::Dataset::Prepared& st) {
    for (const QString& name : st.paramOrder) {
      const QVariant v = ds.Param(name);
      // Dates go as ISO text. A null QVariant becomes an empty string, which is sent as '' and not
      // as SQL NULL, because a null pointer is never passed.
      values.push_back(v.typeId() == QMetaType::QDate ? v.toDate().toString("yyyy-MM-dd").toUtf8()
                                                      : v.toString().toUtf8());
    }
    for (const QByteArray& v : values) pointers.push_back(v.constData());
  }
  int count() const { return int(pointers.size()); }
};

// PostgreSQL: the lines of the plan of `text` with the dataset's parameters (EXPLAIN, sent as
// the raw read sends the statement).
QStringList PgPlan(platform::Connection& c, const platform::Dataset& ds, const QString& text) {
  // prepare yields the $-numbered text together with the order of parameter names, and PgTexts
  // follows that order.
  const platform::Dataset::Prepared st = platform::Dataset::prepare(text, c.engine());
  const PgTexts values(ds, st);
  // Null types, lengths and formats mean text parameters whose types the server infers. EXPLAIN
  // returns one text row per plan line, read from column 0.
  PGresult* r = PQexecParams(c.pg(), ("explain " + st.pgSql).toUtf8().constData(), values.count(), nullptr,
                             values.pointers.data(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_TUPLES_OK) qFatal("%s\n%s", PQresultErrorMessage(r), qPrintable(st.pgSql));
  QStringList lines;
  for (int i = 0; i < PQntuples(r); ++i) lines << QString::fromUtf8(PQgetvalue(r, i, 0));
  PQclear(r);
  return lines;
}

bool PgSorts(const QStringList& plan) {
  // Matches a Sort or Incremental Sort node at the start of a line, after the "->" arrow, or after
  // indentation. Example: "  ->  Sort  (cost=...)" matches.
  static const QRegularExpression sort(R"((^|->\s*|\s)(Incremental )?Sort\s)");
  return std::any_of(plan.begin(), plan.end(), [](const QString& l) { return sort.match(l).hasMatch(); });
}

// PostgreSQL: each index of `table` forced as the one the statement is read through (see
// IndexAlternatives).
QList<Alternative> PgIndexAlternatives(platform::Connection& c, const platform::Dataset& ds, const QString& text,
                                       const QString& table) {
  // The table's indexes, each with the statement that drops it (an index of a constraint goes
  // with its constraint).
  QList<QPair<QString, QString>> indexes;
  {
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    PGresult* r = PQexecParams(
        c.pg(),
        "select ic.relname, con.conname from pg_index i join pg_class ic on ic.oid = i.indexrelid "
        "left join pg_constraint con on con.conindid = i.indexrelid and con.conrelid = i.indrelid "
        "where i.indrelid = $1::regclass order by ic.relname",
        1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) qFatal("%s", PQresultErrorMessage(r));
    for (int i = 0; i < PQntuples(r); ++i) {
      const QString index = QString::fromUtf8(PQgetvalue(r, i, 0));
      // An index backing a constraint (primary key, unique) cannot be dropped with DROP INDEX, so
      // its constraint is dropped instead, e.g. "ALTER TABLE t DROP CONSTRAINT t_pkey".
      const QString drop = PQgetisnull(r, i, 1) ? "DROP INDEX " + index
                                                : QString("ALTER TABLE %1 DROP CONSTRAINT %2")
                                                      .arg(table, QString::fromUtf8(PQgetvalue(r, i, 1)));
      indexes << QPair<QString, QString>{index, drop};
    }
    PQclear(r);
  }
  // Whether the planner's own plan sorts: an index read that avoids that sort is worth keeping
  // even without a condition.
  const bool sortsUnforced = PgSorts(PgPlan(c, ds, text));
  QList<Alternative> out;
  for (const auto& [index, unused] : indexes) {
    QStringList others;
    for (const auto& [other, drop] : indexes)
      if (other != index) others << drop;
    // Inside one transaction, every other index is dropped and sequential scans are switched off,
    // so only this index remains. SET LOCAL and the drops both vanish at the ROLLBACK that serves
    // as the reset.
    const QStringList forced = QStringList{"BEGIN", others.join("; "), "SET LOCAL enable_seqscan=off"};
    // With bitmap scans off the index is read by plain or index-only scans; with those off, it is
    // read by a bitmap scan.
    const QStringList kinds[] = {{"SET LOCAL enable_bitmapscan=off"},
                                 {"SET LOCAL enable_indexscan=off", "SET LOCAL enable_indexonlyscan=off"}};
    for (const QStringList& kind : kinds) {
      const Alternative a{forced + kind, {}, {}, {"ROLLBACK"}};
      // The plan is taken with the setup applied, then rolled back at once so the next index sees
      // the table whole again.
      for (const QString& s : a.setup) c.exec(s);
      const QStringList plan = PgPlan(c, ds, text);
      for (const QString& s : a.reset) c.exec(s);
      const QString on = QRegularExpression::escape(index);
      // The index name is escaped so its characters match literally. The pattern matches "Index
      // Scan using X on", "Index Only Scan using X on", or "Bitmap Index Scan on X" followed by a
      // space or the end of the line.
      const QRegularExpression uses("(Index Scan|Index Only Scan) using " + on + " on |Bitmap Index Scan on " + on + "(\\s|$)");
      const bool read = std::any_of(plan.begin(), plan.end(), [&](const QString& l) { return uses.match(l).hasMatch(); });
      const bool searched = std::any_of(plan.begin(), plan.end(), [](const QString& l) { return l.contains("Index Cond:"); });
      const bool covering = std::any_of(plan.begin(), plan.end(), [](const QString& l) { return l.contains("Index Only Scan"); });
      // Since only this index is left, an "Index Cond:" or "Index Only Scan" anywhere in the plan
      // can only concern it.
      if (read && (searched || covering || (sortsUnforced && !PgSorts(plan)))) out << a;
    }
  }
  return out;
}

}  // namespace

QList<Alternative> IndexAlternatives(platform::Connection& c, const platform::Dataset& ds, const QString& named,
                                     const QString& table) {
  const QString text = Unforced(named);
  if (c.engine() == platform::Engine::PostgreSQL) return PgIndexAlternatives(c, ds, text, table);
  QList<Alternative> out;
  const QString from = "from " + table + " ";
  // SQLite's alternatives work by textual replacement of "from <table> ", so a statement without
  // that text gets none.
  if (!text.contains(from)) return out;
  // The plan's lines of a statement, with the statement's values (a LIKE prefix is read from an
  // index only when its pattern is known); false when the engine finds no plan.
  auto planOf = [&](const QString& sql, QStringList* lines) {
    // The plan rows of EXPLAIN QUERY PLAN are (id, parent, notused, detail), and value(3) is the
    // detail.
    const platform::Dataset::Prepared p = platform::Dataset::prepare("explain query plan " + sql, c.engine());
    QSqlQuery plan(c.database());
    if (!plan.prepare(p.sql)) return false;
    ds.bindInto(plan, p);
    if (!plan.exec()) return false;
    while (plan.next()) *lines << plan.value(3).toString();
    return true;
  };
  // Whether the statement sorts when it reads the table itself.
  QStringList unforced;
  // If this plan fails, unforced stays empty and sortsUnforced is false.
  planOf(QString(text).replace(from, from + "not indexed "), &unforced);
  // SQLite reports a sort in a detail such as "USE TEMP B-TREE FOR ORDER BY".
  const bool sortsUnforced = unforced.join('\n').contains("TEMP B-TREE");
  QSqlQuery indexes(c.database());
  indexes.prepare("select name from pragma_index_list(?) where partial = 0 order by name");
  indexes.addBindValue(table);
  if (!indexes.exec()) qFatal("%s", qPrintable(indexes.lastError().text()));
  while (indexes.next()) {
    const QString index = indexes.value(0).toString();
    const Alternative a{{}, from, from + "indexed by " + index + " ", {}};
    QString sql = text;
    sql.replace(a.from, a.to);
    // No plan: the index cannot serve the statement.
    QStringList lines;
    if (!planOf(sql, &lines)) continue;
    bool searched = false, walked = false, covering = false, sorts = false;
    // Capture 1 is COVERING, capture 2 the index name. "SEARCH t USING INDEX i (a=?)" counts as
    // searched for i; "SCAN t USING COVERING INDEX i" counts as walked and covering.
    static const QRegularExpression search(R"(^SEARCH \S+ USING (COVERING )?INDEX (\S+) \()");
    static const QRegularExpression scan(R"(^SCAN \S+ USING (COVERING )?INDEX (\S+)$)");
    for (const QString& detail : lines) {
      if (detail.contains("TEMP B-TREE")) sorts = true;
      if (const auto m = search.match(detail); m.hasMatch() && m.captured(2) == index) searched = true;
      if (const auto m = scan.match(detail); m.hasMatch() && m.captured(2) == index) {
        walked = true;
        covering = covering || !m.captured(1).isEmpty();
      }
    }
    // A full walk is kept only when it is covering, or when it removes a sort the plain scan
    // needed.
    if (searched || (walked && (covering || (sortsUnforced && !sorts)))) out << a;
  }
  return out;
}

namespace {

// PostgreSQL: libpq's single-row read of the statement, every value of every row.
qint64 RawReadPg(platform::Connection& c, const platform::Dataset& ds, const platform::Dataset::Prepared& st) {
  const QVariant handle = c.database().driver()->handle();
  // Like SqliteHandle: the driver's QVariant holds a PGconn*, so only a PostgreSQL connection may
  // be passed.
  PGconn* pg = *static_cast<PGconn* const*>(handle.data());
  const PgTexts values(ds, st);
  // Single-row mode must be set right after sending and before any result is read; either call
  // failing is fatal.
  if (!PQsendQueryParams(pg, st.pgSql.toUtf8().constData(), values.count(), nullptr, values.pointers.data(), nullptr,
                         nullptr, 0) ||
      !PQsetSingleRowMode(pg))
    qFatal("%s", PQerrorMessage(pg));
  qint64 rows = 0;
  // PQgetvalue gives "" for a NULL, so [0] always exists. Summing into a volatile forces every
  // value to be read.
  volatile char keep = 0;
  // Rows arrive as PGRES_SINGLE_TUPLE results. A final zero-row PGRES_TUPLES_OK ends the set, and
  // a null result ends the loop.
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

}  // namespace

qint64 RawRead(platform::Connection& c, const platform::Dataset& ds, const QString& text, int limit,
               const Alternative& plan, PgRead pg) {
  QString sql = text;
  // QString::replace changes every occurrence, including any in subqueries.
  if (!plan.from.isEmpty()) sql.replace(plan.from, plan.to);
  // limit 100 appends " LIMIT 100" at the very end of the statement.
  if (limit > 0) sql += QString(" LIMIT %1").arg(limit);
  const platform::Dataset::Prepared p = platform::Dataset::prepare(sql, c.engine());
  for (const QString& s : plan.setup) c.exec(s);
  if (pg == PgRead::SingleRow && c.engine() == platform::Engine::PostgreSQL) return RawReadPg(c, ds, p);
  QSqlQuery q(c.database());
  // Forward-only reading avoids caching the rows. LowPrecisionDouble returns numeric columns as
  // doubles instead of strings.
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  if (!q.prepare(p.sql)) qFatal("%s\n%s", qPrintable(q.lastError().text()), qPrintable(p.sql));
  ds.bindInto(q, p);
  if (!q.exec()) qFatal("%s\n%s", qPrintable(q.lastError().text()), qPrintable(p.sql));
  const int cols = q.record().count();
  qint64 rows = 0;
  QVariant keep;
  while (q.next()) {
    // Fetching each column into keep makes the driver convert every value.
    for (int i = 0; i < cols; ++i) keep = q.value(i);
    ++rows;
  }
  return rows;
}

double BestPlanMs(platform::Connection& c, const platform::Dataset& ds, const QString& named, int limit,
                  const QList<Alternative>& alternatives, PgRead pg) {
  const QString text = Unforced(named);
  // If every alternative is skipped, 1e12 is returned unchanged.
  double best = 1e12;
  for (const Alternative& a : alternatives) {
    if (!a.from.isEmpty() && !text.contains(a.from)) continue;
    for (int round = 0; round < 2; ++round) {  // the second round is the warm one
      // Setup runs on both rounds because the reset after each round undoes it.
      for (const QString& s : a.setup) c.exec(s);
      QElapsedTimer t;
      t.start();
      // The alternative is passed without its setup and reset, which run around this call, so
      // RawRead does not run the setup a second time.
      RawRead(c, ds, text, limit, {{}, a.from, a.to, {}}, pg);
      const double elapsed = ms(t.nsecsElapsed());
      if (round == 1) best = std::min(best, elapsed);
      for (const QString& s : a.reset) c.exec(s);
    }
  }
  return best;
}

void SyncPipeline(PGconn* c, int sent) {
  // Each statement's result is followed by a null. With sent = 3, the results come as R1, null,
  // R2, null, R3, null, then the sync result. A null is skipped without counting.
  if (PQpipelineSync(c) != 1) qFatal("%s", PQerrorMessage(c));
  for (int done = 0; done < sent;) {
    PGresult* r = PQgetResult(c);
    if (!r) continue;  // the end of one statement's results
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) qFatal("%s", PQerrorMessage(c));
    PQclear(r);
    ++done;
  }
  // The loop ends right after R3, leaving its trailing null, which is skipped here to reach the
  // sync result.
  PGresult* sync = PQgetResult(c);
  while (!sync) sync = PQgetResult(c);  // past the end of the last statement's results
  if (PQresultStatus(sync) != PGRES_PIPELINE_SYNC) qFatal("pipeline: %s", PQerrorMessage(c));
  PQclear(sync);
}

// ---------------------------------------------------------------- a charge document, raw

RawDocument RawDocumentValues(int i, const QByteArray& number) {
  const charging::ChargeDocumentTexts d = testsupport::SampleChargeDocument(i);
  const QByteArray date = "2024-03-05", xh = d.xh.toUtf8(), empty;
  auto u = [](const QString& s) { return s.toUtf8(); };
  RawDocument r;
  // The 58 values follow RawHeaderSql's 58 columns, and every value is text. The header's water
  // 43, electricity 12 and first item 5 reappear as the amounts of lines[0..2]; the property
  // amount is 120.
  r.header = {number, "2024", "3", empty, date, xh, u(d.hh), u(d.hm), u(d.xqmc), empty, "100", "120", "20", "1.5",
              "21.5", "2", "43", "10", "30", "20", "0", "20", "0.6", "12", u(d.xmmc[0]), u(d.xmlb[0]), "5",
              empty, empty, "0", empty, empty, "0", empty, empty, "0", "180", u(d.czy), u(d.sfy), "80", "1.5", "1",
              "120", u(d.wybz), u(d.bclx), empty, date, u(d.dmc), u(d.dymc), u(d.dyf), u(d.sbzsm), empty, empty,
              empty, empty, empty, empty, empty};
  r.property = {number, empty, xh, u(d.hh), u(d.hm), u(d.xqmc), u("物业费"), u("物业费"), "120", "2024", "03", date,
                u(d.czy), u(d.sfy), "80", "1", "1.5", u(d.dmc), u(d.dymc), date, u(d.dyf), u(d.wybz)};
  const QByteArray names[3][3] = {{u("水费"), "43", u(d.sbzsm)}, {u("电费"), "12", empty}, {u(d.xmmc[0]), "5", empty}};
  const QByteArray shown[3] = {u("水费"), u("电费"), u(d.xmlb[0])};
  // Each line k takes its name, amount and note from names[k] and its shown category from
  // shown[k]: water, electricity, then the document's first item.
  for (int k = 0; k < 3; ++k)
    r.lines[k] = {number, empty, xh, u(d.hh), u(d.hm), u(d.xqmc), names[k][0], shown[k], names[k][1], "2024", "03",
                  date, u(d.czy), u(d.sfy), u(d.dmc), u(d.dymc), date, u(d.dyf), names[k][2]};
  return r;
}

namespace {

// The values' placeholders of a row of n columns, the number first.
QString ValuesOf(int n, Placeholders p) {
  QStringList v;
  // With n = 3: Question gives "values(?,?,?)", Numbered gives "values($1,$2,$3)", and DrawnNumber
  // gives "values(nullif(current_setting('estate.docno'), ''),$1,$2)". nullif turns an unset,
  // empty setting into NULL.
  if (p == Placeholders::DrawnNumber) v << "nullif(current_setting('estate.docno'), '')";
  for (int i = 1; i <= n - (p == Placeholders::DrawnNumber ? 1 : 0); ++i)
    v << (p == Placeholders::Question ? QString("?") : "$" + QString::number(i));
  return "values(" + v.join(',') + ")";
}

}  // namespace

QString RawHeaderSql(Placeholders p) {
  // The count passed to ValuesOf must equal the column list's length: 58 here, 22 and 19 below.
  return "insert into d_djb(djh,nf,yf,sgdh,drq,xh,hh,hm,xqmc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje,dds1,dds2,ddl,dsh,"
         "dhjsl,ddj,dje,xmmc1,xmlb1,xmje1,xmmc2,xmlb2,xmje2,xmmc3,xmlb3,xmje3,xmmc4,xmlb4,xmje4,zje,czy,sfy,wymj,"
         "wydj,wysl,wyje,wybz,bclx,zbzsm,sfrq,dmc,dymc,dyf,sbzsm,dbzsm,fwbzsm,xmbzsm1,xmbzsm2,xmbzsm3,xmbzsm4,"
         "xmbzsm5) " + ValuesOf(58, p);
}
QString RawPropertySql(Placeholders p) {
  return "insert into d_mxb(djh,sgdh,xh,hh,hm,xqmc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,wymj,wysl,wydj,dmc,dymc,sfrq,dyf,"
         "bzsm) " + ValuesOf(22, p);
}
QString RawLineSql(Placeholders p) {
  return "insert into d_mxb(djh,sgdh,xh,hh,hm,xqmc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,dmc,dymc,sfrq,dyf,bzsm) " + ValuesOf(19, p);
}

// Pipeline mode is entered lazily, by the first send or plain, not here.
Pipeline::Pipeline(PGconn* c) : c_(c) {}

Pipeline::~Pipeline() {
  // libpq refuses to leave pipeline mode while results are pending, so roundTrip must come first
  // for the exit to succeed.
  if (PQpipelineStatus(c_) != PQ_PIPELINE_OFF) PQexitPipelineMode(c_);
}

void Pipeline::prepare(const char* name, const QString& sql) {
  // PQprepare waits for its own result, which pipeline mode does not allow, so every prepare must
  // precede the first queued statement.
  if (PQpipelineStatus(c_) != PQ_PIPELINE_OFF) qFatal("prepare %s: the pipeline has begun", name);
  PGresult* r = PQprepare(c_, name, sql.toUtf8().constData(), 0, nullptr);
  if (PQresultStatus(r) != PGRES_COMMAND_OK) qFatal("%s", PQerrorMessage(c_));
  PQclear(r);
}

void Pipeline::send(const char* name, const QList<QByteArray>& values) {
  if (PQpipelineStatus(c_) == PQ_PIPELINE_OFF && PQenterPipelineMode(c_) != 1) qFatal("%s", PQerrorMessage(c_));
  std::vector<const char*> v;
  // A default QByteArray's constData is "", never null, so an empty value is sent as '' rather
  // than NULL.
  for (const QByteArray& b : values) v.push_back(b.constData());
  if (PQsendQueryPrepared(c_, name, int(v.size()), v.data(), nullptr, nullptr, 0) != 1) qFatal("%s", PQerrorMessage(c_));
  // sent_ counts the results that roundTrip must read.
  ++sent_;
}

void Pipeline::plain(const char* sql) {
  if (PQpipelineStatus(c_) == PQ_PIPELINE_OFF && PQenterPipelineMode(c_) != 1) qFatal("%s", PQerrorMessage(c_));
  if (PQsendQueryParams(c_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 1) qFatal("%s", PQerrorMessage(c_));
  ++sent_;
}

void Pipeline::roundTrip() {
  SyncPipeline(c_, sent_);
  // The pipeline mode stays on after the sync; only the count restarts.
  sent_ = 0;
}

// ---------------------------------------------------------------- measures in child processes

namespace {
// g_memory points at RunAsChild's local sampler while the measure runs, and is null otherwise.
MemorySampler* g_memory = nullptr;
}

MemorySampler* ChildMemory() { return g_memory; }

bool RunAsChild(const QStringList& args,
                const std::function<QJsonObject(const QString& measure, platform::Engine engine)>& measure) {
  const int child = args.indexOf("--child");
  // Index 0 is the program path, so both -1 (absent) and 0 mean this is not a child.
  if (child <= 0) return false;
  // A missing --engine makes the index 0, which is the program path, so the engine falls back to
  // SQLite.
  const platform::Engine engine = args.value(args.indexOf("--engine") + 1) == "postgresql"
                                      ? platform::Engine::PostgreSQL
                                      : platform::Engine::SQLite;
  MemorySampler memory;
  g_memory = &memory;
  const QJsonObject r = measure(args.value(child + 1), engine);
  std::printf("RESULT %s\n", QJsonDocument(r).toJson(QJsonDocument::Compact).constData());
  std::fflush(stdout);
  // The pointer is cleared before the sampler it points to goes out of scope.
  g_memory = nullptr;
  return true;
}

QJsonObject RunChild(const QString& measure, const QString& engine) {
  QProcess p;
  // The child's stderr passes straight through, while stdout is captured for the RESULT line.
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QCoreApplication::applicationFilePath(), {"--child", measure, "--engine", engine});
  if (!p.waitForFinished(-1) || p.exitCode() != 0) qFatal("%s on %s failed", qPrintable(measure), qPrintable(engine));
  // The first line starting with "RESULT " wins; mid(7) drops that prefix, and any other output is
  // ignored.
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (line.startsWith("RESULT ")) return QJsonDocument::fromJson(line.mid(7)).object();
  qFatal("%s on %s gave no result", qPrintable(measure), qPrintable(engine));
}

Results RunMeasures(const QStringList& engines, const QStringList& measures, int runs,
                    const std::function<void(platform::Engine)>& ensure) {
  Results results;
  for (const QString& engine : engines) {
    // ensure runs in the parent once per engine, before its children, so no child builds the
    // database.
    ensure(engine == "sqlite" ? platform::Engine::SQLite : platform::Engine::PostgreSQL);
    for (const QString& measure : measures)
      for (int run = 0; run < runs; ++run) {
        const QJsonObject r = RunChild(measure, engine);
        std::printf("%s %s run %d: %s\n", qPrintable(engine), qPrintable(measure), run + 1,
                    QJsonDocument(r).toJson(QJsonDocument::Compact).constData());
        results[engine][measure].push_back(r);
      }
  }
  return results;
}

}  // namespace bench
