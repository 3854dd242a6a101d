// Several workstations saving at once: the save rate of 8 workstations (each a process of its
// own with its own connection) beside the rate of one workstation, in the same run, on a fresh
// database each time, each workstation charging households of its own:
//   - 8 different operators (numbers of different bases: nothing serialises them), target at
//     least 4 times the single rate;
//   - one operator on all 8 (every number drawn from one base, the draws serialised), target
//     no error and at least the single rate.
// On PostgreSQL when the test server is configured (ESTATE_TEST_PG_PORT), and on SQLite for
// comparison (one file: its writers always take turns). Three rounds; median (minimum-maximum).
// On PostgreSQL the backends of the workstations are sampled every few milliseconds while they
// save (pg_stat_activity): the share of samples in which a backend waited for the number lock
// (an advisory lock), for its workstation (the client: the round trip, the workstation's own
// work between two statements of a transaction), ran, or waited for something else.
// Beside them, in the same rounds, the engine at its best doing the same work: 1 and 8 clients
// on their own connections, each document as the workstations send it (the read of the number
// the editor shows when a document is begun; then one pipeline: BEGIN, the number lock, the
// number drawn and kept on the server, header, four lines, COMMIT), through libpq's prepared
// statements with nothing in between (its draw reads only the highest number: the plain form of
// the program's). Its own ratios tell what the server allows on this machine, where the
// workstations' processes and the server share the processors.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <thread>
#include <vector>

#include "core/Schema.h"
#include "platform/Db.h"
#include "support/SaveWorkers.h"
#include "support/TestSupport.h"
#include "BenchSupport.h"

namespace {

constexpr int kRounds = 3;
constexpr int kEach = 250;

using bench::Median;
using bench::Spread;

// What the workstations' backends do, sampled while they save: samples by state.
class WaitSampler {
 public:
  explicit WaitSampler(const platform::ConnectionParams& p) {
    if (p.engine != platform::Engine::PostgreSQL) return;
    const QByteArray info = testsupport::ConnInfo(p).toUtf8();
    conn_ = PQconnectdb(info.constData());
    if (PQstatus(conn_) != CONNECTION_OK) return;
    const QByteArray db = p.database.toUtf8();
    thread_ = std::thread([this, db] {
      const char* values[] = {db.constData()};
      while (!stop_) {
        PGresult* r = PQexecParams(conn_,
                                   "select coalesce(wait_event_type, 'running'), coalesce(wait_event, ''), state "
                                   "from pg_stat_activity where datname = $1 and pid <> pg_backend_pid() "
                                   "and backend_type = 'client backend'",
                                   1, nullptr, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
          for (int i = 0; i < PQntuples(r); ++i) {
            const QString type = PQgetvalue(r, i, 0), event = PQgetvalue(r, i, 1), state = PQgetvalue(r, i, 2);
            if (state == "idle") continue;  // between transactions: the workstation's own work
            if (type == "Lock" && event == "advisory") ++counts_["number lock"];
            else if (type == "Client") ++counts_["workstation (in a transaction)"];
            else if (type == "running") ++counts_["running"];
            else ++counts_[type + ":" + event];
          }
        PQclear(r);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
    });
  }
  ~WaitSampler() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (conn_) PQfinish(conn_);
  }
  QString report() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    long total = 0;
    for (const auto& [k, n] : counts_) total += n;
    QStringList parts;
    for (const auto& [k, n] : counts_)
      if (n * 100 >= total) parts << QString("%1 %2%").arg(k).arg(n * 100.0 / total, 0, 'f', 0);
    return parts.join(", ");
  }

 private:
  PGconn* conn_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::map<QString, long> counts_;
};

// One measurement on a fresh shared database; the rate in documents a second, -1 on errors.
double Rate(int workstations, int each, bool oneOperator, QStringList* errors, QString* waits = nullptr) {
  testsupport::TempDatabase db;
  {
    platform::Connection setup("bench-setup");
    db.open(setup);
    core::CreateSharedDatabase(setup);
  }
  testsupport::SaveWorkload w;
  w.workstations = workstations;
  w.documentsEach = each;
  w.oneOperator = oneOperator;
  WaitSampler sampler(db.params());
  const testsupport::SaveOutcome o = testsupport::RunSaveWorkers(db.params(), w);
  if (waits) *waits = sampler.report();
  *errors += o.messages;
  if (!o.ran || o.failed > 0 || o.saved != workstations * each) return -1;
  return o.rate();
}

// The engine at its best doing what the workstations do (see the top): `clients` threads, each
// with a connection of its own, `each` documents each; documents a second, from the first
// client's start to the last one's end.
double EngineRate(int clients, int each, bool oneOperator) {
  testsupport::TempDatabase db;
  {
    platform::Connection setup("bench-setup");
    db.open(setup);
    core::CreateSharedDatabase(setup);
  }
  const platform::ConnectionParams p = db.params();
  const QByteArray info = testsupport::ConnInfo(p).toUtf8();
  const QByteArray day = QDate::currentDate().toString("yyMMdd").toUtf8();
  // The highest number of a base ($1, $2 = the base and the base followed by "zzzzzzzz"), and
  // the draw keeping the next one on the server for the inserts ($1 the base).
  const char* highest = "select djh from d_djb where djh >= $1 and djh <= $2 order by djh desc limit 1";
  const char* draw =
      "select set_config('estate.docno', cast($1 as text) || lpad(cast(coalesce(cast(substr(top_no, 12) as bigint), 0) + 1 "
      "as text), 4, '0'), true) from (select (select djh from d_djb where djh >= $2 and djh <= $3 "
      "order by djh desc limit 1) as top_no) s";
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<qint64> begun(clients), ended(clients);
  QElapsedTimer clock;
  clock.start();
  // One client's documents on its connection c (the pipeline left before the connection ends).
  auto save = [&](PGconn* c, int k) {
    bench::Pipeline pipe(c);
    pipe.prepare("top", highest);
    pipe.prepare("lock", "select pg_advisory_xact_lock($1)");
    pipe.prepare("draw", draw);
    pipe.prepare("h", bench::RawHeaderSql(bench::Placeholders::DrawnNumber));
    pipe.prepare("p", bench::RawPropertySql(bench::Placeholders::DrawnNumber));
    pipe.prepare("l", bench::RawLineSql(bench::Placeholders::DrawnNumber));
    const QByteArray op = oneOperator ? QByteArray("001") : QByteArray::number(k + 1).rightJustified(3, '0');
    const QByteArray base = "SD" + day + op, hi = base + "zzzzzzzz", key = QByteArray::number(oneOperator ? 1 : k + 1);
    ++ready;
    while (!go) std::this_thread::yield();
    begun[k] = clock.nsecsElapsed();
    for (int i = 0; i < each; ++i) {
      const bench::RawDocument d = bench::RawDocumentValues(k * each + i, QByteArray());
      pipe.send("top", {base, hi});
      pipe.roundTrip();
      pipe.plain("BEGIN");
      pipe.send("lock", {key});
      pipe.send("draw", {base, base, hi});
      pipe.send("h", d.header.mid(1));
      pipe.send("p", d.property.mid(1));
      for (const auto& line : d.lines) pipe.send("l", line.mid(1));
      pipe.plain("COMMIT");
      pipe.roundTrip();
    }
    ended[k] = clock.nsecsElapsed();
  };
  auto client = [&](int k) {
    PGconn* c = PQconnectdb(info.constData());
    if (PQstatus(c) != CONNECTION_OK) qFatal("%s", PQerrorMessage(c));
    save(c, k);
    PQfinish(c);
  };
  std::vector<std::thread> threads;
  for (int k = 0; k < clients; ++k) threads.emplace_back(client, k);
  while (ready < clients) std::this_thread::yield();
  go = true;
  for (std::thread& t : threads) t.join();
  const qint64 first = *std::min_element(begun.begin(), begun.end()), last = *std::max_element(ended.begin(), ended.end());
  return clients * each / ((last - first) / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  if (testsupport::RunAsSaveWorker(argc, argv, &exitCode)) return exitCode;
  QCoreApplication app(argc, argv);
  QStringList engines = {"sqlite"};
  if (!qEnvironmentVariable("ESTATE_TEST_PG_PORT").isEmpty()) engines.prepend("postgresql");
  std::printf("Saving documents from 8 workstations at once beside 1 workstation (%d documents each,\n"
              "medians of %d rounds)\n\n", kEach, kRounds);
  std::printf("%-11s | %11s | %16s | %-18s | %15s | %-18s | %s\n", "engine", "1 (doc/s)", "8 operators", "x",
              "1 operator", "x", "errors");
  bool met = true;
  for (const QString& engine : engines) {
    qputenv("ESTATE_TEST_ENGINE", engine.toUtf8());
    std::vector<double> single, many, one, xMany, xOne;
    std::vector<double> rawSingle, rawMany, rawOne, rawXMany, rawXOne;  // the engine itself
    QStringList errors, manyWaits, oneWaits;
    const bool postgres = engine == "postgresql";
    for (int round = 0; round < kRounds; ++round) {
      QString waits;
      single.push_back(Rate(1, kEach * 2, true, &errors));
      many.push_back(Rate(8, kEach, false, &errors, &waits));
      manyWaits << waits;
      one.push_back(Rate(8, kEach, true, &errors, &waits));
      oneWaits << waits;
      xMany.push_back(many.back() / single.back());
      xOne.push_back(one.back() / single.back());
      if (!postgres) continue;
      rawSingle.push_back(EngineRate(1, kEach * 2, true));
      rawMany.push_back(EngineRate(8, kEach, false));
      rawOne.push_back(EngineRate(8, kEach, true));
      rawXMany.push_back(rawMany.back() / rawSingle.back());
      rawXOne.push_back(rawOne.back() / rawSingle.back());
    }
    const double m = Median(xMany), o = Median(xOne);
    std::printf("%-11s | %11.0f | %16.0f | %-18s | %15.0f | %-18s | %lld\n", qPrintable(engine), Median(single),
                Median(many), qPrintable(Spread(xMany)), Median(one), qPrintable(Spread(xOne)),
                static_cast<long long>(errors.size()));
    if (postgres) {
      std::printf("%-11s | %11.0f | %16.0f | %-18s | %15.0f | %-18s |\n", " the engine", Median(rawSingle),
                  Median(rawMany), qPrintable(Spread(rawXMany)), Median(rawOne), qPrintable(Spread(rawXOne)));
      for (int round = 0; round < kRounds; ++round)
        std::printf("    round %d, backends' samples: 8 operators: %s\n                             1 operator: %s\n",
                    round + 1, qPrintable(manyWaits[round]), qPrintable(oneWaits[round]));
    }
    for (const QString& e : errors.mid(0, 5)) std::printf("    %s\n", qPrintable(e));
    if (engine == "postgresql") met = m >= 4 && o >= 1 && errors.isEmpty();
  }
  if (engines.size() == 1) std::printf("\n(PostgreSQL skipped: ESTATE_TEST_PG_PORT not set)\n");
  else std::printf("\nPostgreSQL targets (8 operators >= 4x, 1 operator >= 1x, no error): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
