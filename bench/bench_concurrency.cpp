// Several workstations saving at once: the save rate of 8 workstations (each a process of its
// own with its own connection) beside the rate of one workstation, in the same run, on a fresh
// database each time:
//   - 8 different operators (numbers of different bases: nothing serialises them), target at
//     least 4 times the single rate;
//   - one operator on all 8 (every number drawn from one base, the draws serialised), target
//     no error and at least the single rate.
// On PostgreSQL when the test server is configured (ESTATE_TEST_PG_PORT), and on SQLite for
// comparison (one file: its writers always take turns). Three rounds; medians.
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Schema.h"
#include "platform/Db.h"
#include "support/SaveWorkers.h"
#include "support/TestSupport.h"

namespace {

constexpr int kRounds = 3;
constexpr int kEach = 250;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One measurement on a fresh shared database; the rate in documents a second, -1 on errors.
double Rate(int workstations, int each, bool oneOperator, QStringList* errors) {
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
  const testsupport::SaveOutcome o = testsupport::RunSaveWorkers(db.params(), w);
  *errors += o.messages;
  if (!o.ran || o.failed > 0 || o.saved != workstations * each) return -1;
  return o.rate();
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
  std::printf("%-11s | %11s | %16s | %6s | %15s | %6s | %s\n", "engine", "1 (doc/s)", "8 operators", "x", "1 operator",
              "x", "errors");
  std::printf("------------+-------------+------------------+--------+-----------------+--------+-------\n");
  bool met = true;
  for (const QString& engine : engines) {
    qputenv("ESTATE_TEST_ENGINE", engine.toUtf8());
    std::vector<double> single, many, one, xMany, xOne;
    QStringList errors;
    for (int round = 0; round < kRounds; ++round) {
      single.push_back(Rate(1, kEach * 2, true, &errors));
      many.push_back(Rate(8, kEach, false, &errors));
      one.push_back(Rate(8, kEach, true, &errors));
      xMany.push_back(many.back() / single.back());
      xOne.push_back(one.back() / single.back());
    }
    const double m = Median(xMany), o = Median(xOne);
    std::printf("%-11s | %11.0f | %16.0f | %6.2f | %15.0f | %6.2f | %lld\n", qPrintable(engine), Median(single),
                Median(many), m, Median(one), o, static_cast<long long>(errors.size()));
    for (const QString& e : errors.mid(0, 5)) std::printf("    %s\n", qPrintable(e));
    if (engine == "postgresql") met = m >= 4 && o >= 1 && errors.isEmpty();
  }
  if (engines.size() == 1) std::printf("\n(PostgreSQL skipped: ESTATE_TEST_PG_PORT not set)\n");
  else std::printf("\nPostgreSQL targets (8 operators >= 4x, 1 operator >= 1x, no error): %s\n", met ? "met" : "NOT met");
  return met ? 0 : 1;
}
