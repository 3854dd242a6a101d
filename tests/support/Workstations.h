#pragma once
// Several workstations at the same moment, on either engine: each one a process of its own
// (the test program started again in a named mode) with its own connection to the shared
// database. The processes set themselves up (connect, open a window, type), say they are ready
// and wait; once all of them are, they are released together and do their work. The harness
// collects what each reported and says whether they overlapped: every workstation was still
// at work when the last one began.
//
// In the test program:
//   int main(int argc, char** argv) {
//     int exitCode = 0;
//     if (testsupport::RunAsWorkstation(argc, argv, {{"save", SaveOne}}, &exitCode)) return exitCode;
//     ... QTest::qExec as usual
//   }
//   int SaveOne(testsupport::Workstation& ws) { ...set up...; ws.ready(); ...work...; ws.report("saved"); return 0; }
// and in a test function:
//   const auto run = testsupport::RunWorkstations("save", db.params(), 8);
//   QVERIFY2(run.ran, qPrintable(run.failure)); QVERIFY(run.overlapped);

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include "platform/Db.h"

namespace testsupport {

// What one workstation process knows and does.
class Workstation {
 public:
  int index = 0;                         // 0 .. count - 1
  platform::ConnectionParams database;  // the shared database
  QStringList args;                      // the mode's own arguments

  // Opens `connection` on the shared database.
  void connect(platform::Connection& connection) const;
  // Set up: says so and waits until every workstation is, then returns (the barrier). A mode
  // that does not call it is released as soon as it starts.
  void ready();
  // A line of the result, collected by the harness in order.
  void report(const QString& line);

  bool released = false;
};

struct WorkstationMode {
  std::function<int(Workstation&)> run;  // the exit code: 0 when the workstation did its part
  bool windows = false;                  // runs under a QApplication (windows offscreen)
};

// Call first thing in main(): when this process was started as a workstation it runs its mode
// and returns true with the exit code; otherwise returns false.
bool RunAsWorkstation(int argc, char** argv, const std::map<QString, WorkstationMode>& modes, int* exitCode);

struct WorkstationsRun {
  bool ran = false;         // every workstation started, was ready, was released and ended with 0
  bool overlapped = false;  // the last one began before the first one ended
  QString failure;          // why not ran: which workstation, its exit and its error output
  QList<QStringList> reports;  // per workstation, the lines it reported
  double seconds = 0;       // from the first one begun to the last one ended
  // All reported lines of all workstations.
  QStringList allReports() const;
};

// Starts `count` workstations in `mode` on `database`, releases them together and waits for
// them (each may take up to timeoutMs). argsOf(i) gives workstation i its own arguments.
WorkstationsRun RunWorkstations(const QString& mode, const platform::ConnectionParams& database, int count,
                                const std::function<QStringList(int)>& argsOf = {}, int timeoutMs = 600000);

}  // namespace testsupport
