// Reading charge detail rows: the paged grid model and the Dataset against the engine's own
// client at its best, reading the same statement and the same 8 values of every row: SQLite's
// C interface (sqlite3_step, each value taken by its type), libpq in single-row mode (each value
// taken as the text the server sent). On 1,000 and 1,000,000 rows of d_mxb, on SQLite and (when
// the test server is configured, ESTATE_TEST_PG_PORT) on PostgreSQL; minimum, median and
// maximum of 3 runs of each, the raw read and the Dataset taking turns.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlError>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

#include "core/Schema.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "support/TestSupport.h"
#include "BenchSupport.h"

namespace {

// The eight columns every reader takes from each row; both raw readers look their positions up by
// name, so the order of select * does not matter.
const char* kColumns[] = {"djh", "hh", "hm", "xmmc", "je", "nf", "yf", "drq"};

// Replaces all of d_mxb with `rows` rows generated inside the engine in one statement, so each
// size starts from an empty table.
void fill(platform::Connection& c, int rows) {
  c.exec("delete from d_mxb");
  // Column expressions over the row counter x, shared by both engines; djh keeps the last four
  // digits of x, zero-padded: x = 7 gives '0007' and x = 12345 gives '2345', so at most 10,000
  // numbers repeat across a million rows.
  const QString pick =
      "'SD240101001' || substr('0000' || (x % 10000), -4), 'H' || (x % 100000), '住户' || (x % 100000), "
      "case x % 3 when 0 then '水费' when 1 then '电费' else '物业费' end, "
      "(x % 500) * 1.5, 2024, 1 + x % 12";
  // A recursive CTE counts x from 1 to rows; arg fills %1 with the count and %2 with the
  // expressions, and drq spreads the rows over 365 days from the start of 2024.
  if (c.engine() == platform::Engine::SQLite) {
    c.exec(QString("with recursive s(x) as (select 1 union all select x + 1 from s where x < %1) "
                   "insert into d_mxb(djh, hh, hm, xmmc, je, nf, yf, drq) "
                   "select %2, date('2024-01-01', '+' || (x % 365) || ' days') from s")
               .arg(rows)
               .arg(pick));
  } else {
    QString pg = pick;
    // PostgreSQL's substr does not count a negative start from the end, so the padding is
    // rewritten with lpad, which yields the same four digits.
    pg.replace("substr('0000' || (x % 10000), -4)", "lpad((x % 10000)::text, 4, '0')");
    c.exec(QString("insert into d_mxb(djh, hh, hm, xmmc, je, nf, yf, drq) "
                   "select %2, date '2024-01-01' + (x % 365) from generate_series(1, %1) as g(x)")
               .arg(rows)
               .arg(pg));
    // Fresh statistics after the bulk insert, so the planner knows the new row count before any
    // read is timed.
    c.exec("analyze d_mxb");
  }
}

// The one statement every reader runs, all columns in iid order, so the raw reads and the Dataset
// fetch the same rows in the same order.
const QString kList = "select * from d_mxb order by iid";

// Best of five opens of a fresh Dataset; its model is created before the clock starts, so only
// SetSQL, Open and the rows the model loads at once are timed.
double gridOpenMs(platform::Connection& c) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    platform::Dataset list(c, "qdjcx");
    list.model();
    QElapsedTimer t;
    t.start();
    list.SetSQL(kList);
    list.Open();
    // Reading loadedRows into a volatile keeps the call from being dropped, so the time ends with
    // the first rows in the model.
    volatile int shown = list.model()->loadedRows();
    (void)shown;
    best = std::min(best, bench::ms(t.nsecsElapsed()));
  }
  return best;
}

// A full forward read through the Dataset, construction and Open included; *sum counts the values
// that came back valid, and runEngine expects rows × 8.
double datasetReadMs(platform::Connection& c, qint64* sum) {
  QElapsedTimer t;
  t.start();
  platform::Dataset q(c, "qcx");
  q.SetSQL(kList);
  q.Open();
  qint64 n = 0;
  while (!q.Eof()) {
    for (const char* col : kColumns) n += q.FieldByName(col).Value().isValid();
    q.Next();
  }
  *sum = n;
  return bench::ms(t.nsecsElapsed());
}

// Takes each value by its stored type; every branch adds one for the values this fill writes (none
// is -1), so *sum also reaches rows × 8.
double rawSqliteMs(sqlite3* db, qint64* sum) {
  QElapsedTimer t;
  t.start();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, kList.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) qFatal("%s", sqlite3_errmsg(db));
  int idx[8];
  for (int i = 0; i < 8; ++i)
    for (int c = 0; c < sqlite3_column_count(st); ++c)
      if (qstrcmp(sqlite3_column_name(st, c), kColumns[i]) == 0) idx[i] = c;
  qint64 n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int i : idx) {
      switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: n += sqlite3_column_int64(st, i) != -1; break;
        case SQLITE_FLOAT: n += sqlite3_column_double(st, i) != -1; break;
        case SQLITE_TEXT: n += sqlite3_column_text(st, i) != nullptr; break;
        // NULL and blob values count one without being read.
        default: n += 1;
      }
    }
  }
  sqlite3_finalize(st);
  *sum = n;
  return bench::ms(t.nsecsElapsed());
}

// Single-row mode must be set right after the send, before any result is taken; libpq then hands
// over one result per row instead of holding the whole table.
double rawPostgresMs(PGconn* c, qint64* sum) {
  QElapsedTimer t;
  t.start();
  if (!PQsendQueryParams(c, kList.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) ||
      !PQsetSingleRowMode(c))
    qFatal("%s", PQerrorMessage(c));
  int idx[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  qint64 n = 0;
  while (PGresult* r = PQgetResult(c)) {
    const ExecStatusType s = PQresultStatus(r);
    if (s == PGRES_SINGLE_TUPLE) {
      // Positions come from the first row's result, since none exists before it; -1 in idx[0]
      // means not yet looked up.
      if (idx[0] < 0)
        for (int i = 0; i < 8; ++i) idx[i] = PQfnumber(r, kColumns[i]);
      for (int i : idx) n += PQgetisnull(r, 0, i) || PQgetvalue(r, 0, i)[0] != '\x01';
    } else if (s != PGRES_TUPLES_OK) {
      qFatal("%s", PQerrorMessage(c));
    }
    PQclear(r);
  }
  *sum = n;
  return bench::ms(t.nsecsElapsed());
}

double rawReadMs(platform::Connection& c, qint64* sum) {
  if (c.engine() == platform::Engine::PostgreSQL) return rawPostgresMs(c.pg(), sum);
  return rawSqliteMs(bench::SqliteHandle(c), sum);
}

// ESTATE_TEST_ENGINE must be set before the temporary database and connection are made, since they
// pick their engine from it.
void runEngine(platform::Engine engine) {
  qputenv("ESTATE_TEST_ENGINE", engine == platform::Engine::SQLite ? "sqlite" : "postgresql");
  if (!testsupport::engineAvailable()) {
    std::printf("%-10s skipped (no PostgreSQL test server configured)\n", "PostgreSQL");
    return;
  }
  testsupport::TempDatabase db;
  platform::Connection c("bench");
  db.open(c);
  core::CreateSharedDatabase(c);
  const char* name = engine == platform::Engine::SQLite ? "SQLite" : "PostgreSQL";
  for (int rows : {1000, 1000000}) {
    QElapsedTimer t;
    t.start();
    fill(c, rows);
    const double fillMs = bench::ms(t.nsecsElapsed());
    const double grid = gridOpenMs(c);
    qint64 a = 0, b = 0;
    // Warm the cache once, then three rounds, the raw read and the Dataset taking turns.
    rawReadMs(c, &a);
    std::vector<double> raw, ds, share;
    for (int round = 0; round < 3; ++round) {
      raw.push_back(rawReadMs(c, &a));
      ds.push_back(datasetReadMs(c, &b));
      // Raw time as a share of the Dataset's: raw 80 ms against Dataset 100 ms gives 80%, the
      // Dataset reading at 80% of the raw rate.
      share.push_back(raw.back() / ds.back() * 100);
    }
    // Both readers must have seen every value of the last round, e.g. 8,000 for 1,000 rows, or the
    // times would compare different work.
    if (a != rows * 8 || b != rows * 8) qFatal("values read: %lld and %lld of %lld", a, b, qint64(rows) * 8);
    // Sorted, share[1] is the median of the three rounds and share[0], share[2] its range.
    std::sort(share.begin(), share.end());
    std::printf("%-10s %9d rows | fill %8.0f ms | grid first rows %7.2f ms | read all, ms: raw %s, Dataset %s | "
                "Dataset rate = %.0f%% (%.0f-%.0f%%) of raw\n",
                name, rows, fillMs, grid, qPrintable(bench::Spread(raw, "%.1f")), qPrintable(bench::Spread(ds, "%.1f")),
                share[1], share[0], share[2]);
    // Flushed per line so the small table's result shows before the million-row fill starts.
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::printf("Dataset and grid model on d_mxb (8 fields read per row)\n");
  runEngine(platform::Engine::SQLite);
  runEngine(platform::Engine::PostgreSQL);
  return 0;
}
