// Reading charge detail rows: the paged grid model and the Dataset against a raw forward-only
// QSqlQuery, on 1,000 and 1,000,000 rows of d_mxb, on SQLite and (when the test server is
// configured, ESTATE_TEST_PG_PORT) on PostgreSQL.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlError>
#include <QTextStream>
#include <cstdio>

#include "core/Schema.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "support/TestSupport.h"

namespace {

const char* kColumns[] = {"djh", "hh", "hm", "xmmc", "je", "nf", "yf", "drq"};

void fill(platform::Connection& c, int rows) {
  c.exec("delete from d_mxb");
  const QString pick =
      "'SD240101001' || substr('0000' || (x % 10000), -4), 'H' || (x % 100000), '住户' || (x % 100000), "
      "case x % 3 when 0 then '水费' when 1 then '电费' else '物业费' end, "
      "(x % 500) * 1.5, 2024, 1 + x % 12";
  if (c.engine() == platform::Engine::SQLite) {
    c.exec(QString("with recursive s(x) as (select 1 union all select x + 1 from s where x < %1) "
                   "insert into d_mxb(djh, hh, hm, xmmc, je, nf, yf, drq) "
                   "select %2, date('2024-01-01', '+' || (x % 365) || ' days') from s")
               .arg(rows)
               .arg(pick));
  } else {
    QString pg = pick;
    pg.replace("substr('0000' || (x % 10000), -4)", "lpad((x % 10000)::text, 4, '0')");
    c.exec(QString("insert into d_mxb(djh, hh, hm, xmmc, je, nf, yf, drq) "
                   "select %2, date '2024-01-01' + (x % 365) from generate_series(1, %1) as g(x)")
               .arg(rows)
               .arg(pg));
    c.exec("analyze d_mxb");
  }
}

const QString kList = "select * from d_mxb order by iid";

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

double gridOpenMs(platform::Connection& c) {
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    platform::Dataset list(c, "qdjcx");
    list.model();
    QElapsedTimer t;
    t.start();
    list.SetSQL(kList);
    list.Open();
    volatile int shown = list.model()->loadedRows();
    (void)shown;
    best = std::min(best, msSince(t));
  }
  return best;
}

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
  return msSince(t);
}

double rawReadMs(platform::Connection& c, qint64* sum) {
  QElapsedTimer t;
  t.start();
  QSqlQuery q(c.database());
  q.setForwardOnly(true);
  if (!q.exec(kList)) qFatal("%s", qPrintable(q.lastError().text()));
  const QSqlRecord r = q.record();
  int idx[8];
  for (int i = 0; i < 8; ++i) idx[i] = r.indexOf(kColumns[i]);
  qint64 n = 0;
  while (q.next())
    for (int i : idx) n += q.value(i).isValid();
  *sum = n;
  return msSince(t);
}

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
    const double fillMs = msSince(t);
    const double grid = gridOpenMs(c);
    qint64 a = 0, b = 0;
    // Warm the cache once, then take the better of two rounds each.
    rawReadMs(c, &a);
    double raw = std::min(rawReadMs(c, &a), rawReadMs(c, &a));
    double ds = std::min(datasetReadMs(c, &b), datasetReadMs(c, &b));
    if (a != b) qFatal("row counts differ: %lld vs %lld", a, b);
    std::printf("%-10s %9d rows | fill %8.0f ms | grid first rows %7.2f ms | read all: raw %8.1f ms (%7.0f rows/s), "
                "Dataset %8.1f ms (%7.0f rows/s) = %5.1f%% of raw rate\n",
                name, rows, fillMs, grid, raw, rows / raw * 1000, ds, rows / ds * 1000, raw / ds * 100);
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
