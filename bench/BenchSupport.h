#pragma once
// What the benchmarks share: figures (milliseconds, median, spread), the databases built once
// under ESTATE_BENCH_DIR, the program around a window, the engine's raw reads under each plan
// alternative, warm clicks, and the parent that runs each measure in a child process of its own.

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "platform/Dataset.h"
#include "platform/Db.h"
#include "support/TestSupport.h"
#include "MemorySampler.h"

class QAbstractButton;
struct pg_conn;
struct sqlite3;
namespace core {
class TGlobal;
}

namespace bench {

// ---------------------------------------------------------------- figures

double ms(qint64 ns);
// The middle value (the upper of the two middle ones for an even count); 0 of none.
double Median(std::vector<double> v);
// "median (minimum-maximum)", each in `format`.
QString Spread(const std::vector<double>& v, const char* format = "%.2f");

// ---------------------------------------------------------------- the process

// A benchmark's application: offscreen unless QT_QPA_PLATFORM names a platform, standard
// output written line by line (a parent reads its children's results as they come).
class BenchApplication : public QApplication {
 public:
  BenchApplication(int& argc, char** argv);

 private:
  static int& Offscreen(int& argc);
};

// The engines measured: SQLite, and PostgreSQL when ESTATE_TEST_PG_PORT names a server (said
// when it does not).
QStringList ConfiguredEngines();

// SQLite's own handle of a connection (for its C interface).
sqlite3* SqliteHandle(platform::Connection& c);

// ---------------------------------------------------------------- the databases, built once

QString benchDir();
// The benchmark's shared database: the SQLite file `sqliteFile` under benchDir(), or the
// PostgreSQL database `pgDatabase` on the test server.
platform::ConnectionParams benchParams(platform::Engine engine, const QString& sqliteFile, const QString& pgDatabase);

// Creates the database when missing (the PostgreSQL database, or the folder of the SQLite file)
// and fills it once: the shared schema, `fill`, and a table bench_filled that marks it done.
// A database filled earlier is handed to `existing` instead. `what` names it in the progress
// line ("the member database").
void EnsureDatabase(const platform::ConnectionParams& p, const char* what,
                    const std::function<void(platform::Connection&)>& fill,
                    const std::function<void(platform::Connection&)>& existing = {});

// ---------------------------------------------------------------- the program around a measure

// The program as a superuser sees it, on the shared database `shared` and a local database of
// its own; `settings` sets what a benchmark needs beyond "all records".
struct Program {
  testsupport::TempFolder folder;
  explicit Program(const platform::ConnectionParams& shared,
                   const std::function<void(core::TGlobal&)>& settings = {});
  ~Program();
};

template <typename W>
QPointer<W> OpenWindow() {
  QPointer<W> w = new W;
  w->resize(1024, 700);
  w->show();
  QApplication::processEvents();
  return w;
}
void CloseWindow(QWidget* w);

// One warm-up click of `button`, then `clicks` timed: the milliseconds until each click
// returned. `started` runs as each timed click's clock starts; `clicked` after each timed click,
// before the events it posted are processed.
std::vector<double> TimeWarmClicks(QAbstractButton* button, int clicks,
                                   const std::function<void(const QElapsedTimer&)>& started = {},
                                   const std::function<void()>& clicked = {});

// ---------------------------------------------------------------- the engine's raw reads

// A plan alternative: statements set before (and reset after) a read, and text replaced in
// the statement. Only the read is timed.
struct Alternative {
  QStringList setup;
  QString from, to;
  QStringList reset;
};

// `text` without the index it names (SQLite's INDEXED BY), as the planner would read it unaided.
// The alternatives and the best plan start from it: the planner's own choice is one of them,
// each index the statement can use another, the one the program named among them.
QString Unforced(const QString& text);

// The plans of `text` the engine's best is taken from: as the planner chooses, `table` read
// without an index (on PostgreSQL: scans only), indexes only (PostgreSQL), and `table` read
// through each of its indexes the statement can use (IndexAlternatives). A baseline taken over
// all of them shows a planner's weaker choice in the ratio.
QList<Alternative> Alternatives(platform::Connection& c, const platform::Dataset& ds, const QString& text,
                                const QString& table);

// `text` with `table` read through one of its indexes, one alternative for each index the
// engine can use for the statement: one it searches by a condition, or one it reads whole where
// that spares a sort or the table's rows (a covering index). An index the statement could only
// walk whole, to look up every row and sort them after, is left out: the table scan does the
// same for less. SQLite names the index (INDEXED BY). PostgreSQL has no such clause: the planner
// is left no other way, in a transaction rolled back after the read, with the table's other
// indexes dropped and the scans that need none switched off; each index is read once by plain
// index scans and once by bitmap scans.
QList<Alternative> IndexAlternatives(platform::Connection& c, const platform::Dataset& ds, const QString& text,
                                     const QString& table);

// How PostgreSQL's rows are read raw: through Qt's driver, or libpq's single-row read.
enum class PgRead { QtDriver, SingleRow };

// Reads `text` with the dataset's parameters through a plain forward-only query, every value of
// every row (of the first `limit` rows when limit > 0), under the alternative `plan` (its setup
// run, its replacement made; its reset is the caller's). Returns the rows read.
qint64 RawRead(platform::Connection& c, const platform::Dataset& ds, const QString& text, int limit = -1,
               const Alternative& plan = {}, PgRead pg = PgRead::QtDriver);

// The best warm time of `text` under each alternative (each read twice, the second timed); an
// alternative whose replacement does not occur in the statement is passed over.
double BestPlanMs(platform::Connection& c, const platform::Dataset& ds, const QString& text, int limit,
                  const QList<Alternative>& alternatives, PgRead pg = PgRead::QtDriver);

// Sends a pipeline sync and reads the results of the `sent` statements queued before it (each
// must have succeeded), then the sync's own.
void SyncPipeline(pg_conn* c, int sent);
// A connection in pipeline mode (entered on construction, left on destruction): statements are
// queued and sent together, each round trip waiting for all their results (each must succeed).
class Pipeline {
 public:
  explicit Pipeline(pg_conn* c);
  ~Pipeline();
  // Prepares `sql` as `name` (before the first statement is queued).
  void prepare(const char* name, const QString& sql);
  void send(const char* name, const QList<QByteArray>& values);  // a prepared statement
  void plain(const char* sql);                                    // a statement without values
  void roundTrip();

 private:
  pg_conn* c_;
  int sent_ = 0;
};

// ---------------------------------------------------------------- a charge document, raw
// The rows of sample document i (testsupport::SampleChargeDocument) as text, in the order of
// the columns of the statements below, the document's number first: what the save inserts.
struct RawDocument {
  QList<QByteArray> header, property, lines[3];
};
RawDocument RawDocumentValues(int i, const QByteArray& number);
// The save's inserts with SQLite's placeholders (?), with numbered ones ($1, ...), or with the
// number the server drew earlier in the same transaction (as the save writes it on PostgreSQL:
// the values then begin with the second column, RawDocument's rows without their first).
enum class Placeholders { Question, Numbered, DrawnNumber };
QString RawHeaderSql(Placeholders p);
QString RawPropertySql(Placeholders p);
QString RawLineSql(Placeholders p);

// ---------------------------------------------------------------- measures in child processes

// The memory sampler of the measure running in this process (set by RunAsChild).
MemorySampler* ChildMemory();

// In a child started by RunChild (--child M --engine E): runs `measure` for M on E with this
// process's memory sampled, prints its result for the parent and returns true; false in the
// parent.
bool RunAsChild(const QStringList& args,
                const std::function<QJsonObject(const QString& measure, platform::Engine engine)>& measure);

// Runs one measure on one engine in a child process of this program; its result.
QJsonObject RunChild(const QString& measure, const QString& engine);

using Results = std::map<QString, std::map<QString, std::vector<QJsonObject>>>;  // engine -> measure -> runs

// Every measure `runs` times on every engine (`ensure` readies an engine's database first),
// each run in a child process, each result printed as it comes.
Results RunMeasures(const QStringList& engines, const QStringList& measures, int runs,
                    const std::function<void(platform::Engine)>& ensure);

}  // namespace bench
