/*
 * Runs the test program's own binary again as several workstation processes and coordinates them
 * over their standard streams. RunWorkstations starts each child with the workstation flag and the
 * connection parameters as arguments, reads lines until each one says "ws:ready", then writes a
 * single "go <t>" line to all of them. In the child, RunAsWorkstation rebuilds the parameters,
 * runs the mode, and Workstation::ready blocks on standard input until t. Once each child has
 * exited, the parent gathers its "ws:" lines (reports, begin and end times) and works out overlap
 * and duration from them; lines without that prefix are ignored.
 */
#include "support/Workstations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

namespace {

constexpr const char* kFlag = "--workstation";
// The password reaches the child through its environment, not through its argument list.
constexpr const char* kPasswordVariable = "ESTATE_WORKSTATION_PASSWORD";

// The lines a workstation writes to its standard output for the harness.
void Say(const QString& line) {
  // The "ws:" prefix lets the parent pick these lines out of any other output. Flushing at once
  // matters because the parent blocks until it has read a whole line.
  const QByteArray bytes = ("ws:" + line + "\n").toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
  std::fflush(stdout);
}

qint64 Now() { return QDateTime::currentMSecsSinceEpoch(); }

}  // namespace

void Workstation::connect(platform::Connection& connection) const { connection.open(database); }

void Workstation::ready() {
  // ready is called again after the mode returns, so a mode that already passed the barrier does
  // not wait a second time.
  if (released) return;
  Say("ready");
  // "go <t>": all begin at the moment t (ms since the epoch), not each when its word arrived.
  std::string go;
  std::getline(std::cin, go);
  // The time is the second word of the line: "go 5300" gives 5300. If standard input closes
  // without a line, this yields 0 and the wait ends at once.
  const qint64 at = QString::fromStdString(go).section(' ', 1, 1).toLongLong();
  while (Now() < at) QThread::usleep(200);
  released = true;
  Say(QString("began %1").arg(Now()));
}

// Newlines become blanks so that one report stays one line, because the parent splits the output
// on '\n'.
void Workstation::report(const QString& line) { Say("report " + QString(line).replace('\n', ' ')); }

bool RunAsWorkstation(int argc, char** argv, const std::map<QString, WorkstationMode>& modes, int* exitCode) {
  // Without the flag this is an ordinary test run, and main goes on to the tests.
  if (argc < 2 || std::strcmp(argv[1], kFlag) != 0) return false;
  // --workstation <mode> <index> <engine> <sqlite path> <host> <port> <database> <user> [args...]
  if (argc < 10) {
    std::fprintf(stderr, "workstation: too few arguments\n");
    *exitCode = 2;
    return true;
  }
  const QString mode = QString::fromLocal8Bit(argv[2]);
  const auto found = modes.find(mode);
  if (found == modes.end()) {
    std::fprintf(stderr, "workstation: no mode %s\n", argv[2]);
    *exitCode = 2;
    return true;
  }
  std::unique_ptr<QCoreApplication> app;
  if (found->second.windows) app = std::make_unique<QApplication>(argc, argv);
  else app = std::make_unique<QCoreApplication>(argc, argv);
  Workstation ws;
  ws.index = QString::fromLocal8Bit(argv[3]).toInt();
  const QString engine = QString::fromLocal8Bit(argv[4]);
  ws.database.engine = engine == "postgresql" ? platform::Engine::PostgreSQL : platform::Engine::SQLite;
  ws.database.sqlitePath = QString::fromLocal8Bit(argv[5]);
  ws.database.host = QString::fromLocal8Bit(argv[6]);
  ws.database.port = QString::fromLocal8Bit(argv[7]).toInt();
  ws.database.database = QString::fromLocal8Bit(argv[8]);
  ws.database.user = QString::fromLocal8Bit(argv[9]);
  ws.database.password = qEnvironmentVariable(kPasswordVariable);
  // Anything past the fixed arguments is the mode's own, in order.
  for (int i = 10; i < argc; ++i) ws.args << QString::fromLocal8Bit(argv[i]);
  try {
    *exitCode = found->second.run(ws);
  } catch (const platform::DbError& e) {
    std::fprintf(stderr, "workstation %d: %s\n", ws.index, qPrintable(e.message()));
    *exitCode = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "workstation %d: %s\n", ws.index, e.what());
    *exitCode = 1;
  }
  // A mode that never called ready only now says "ws:ready"; without this call the parent would
  // wait for that line until the timeout.
  ws.ready();  // a mode that never waited counts as begun when it ended
  Say(QString("ended %1").arg(Now()));
  return true;
}

QStringList WorkstationsRun::allReports() const {
  QStringList out;
  for (const QStringList& r : reports) out << r;
  return out;
}

WorkstationsRun RunWorkstations(const QString& mode, const platform::ConnectionParams& database, int count,
                                const std::function<QStringList(int)>& argsOf, int timeoutMs) {
  WorkstationsRun run;
  std::vector<std::unique_ptr<QProcess>> stations;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kPasswordVariable, database.password);
  const QString engine = database.engine == platform::Engine::PostgreSQL ? "postgresql" : "sqlite";
  for (int i = 0; i < count; ++i) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::SeparateChannels);
    QStringList args{kFlag, mode, QString::number(i), engine, database.sqlitePath, database.host,
                     QString::number(database.port), database.database, database.user};
    if (argsOf) args << argsOf(i);
    p->start(QCoreApplication::applicationFilePath(), args);
    stations.push_back(std::move(p));
  }
  // Kills this station and every other one still running, records the station's exit code and
  // error output, and returns a run whose ran is still false.
  auto failed = [&](int i, const QString& what) {
    QProcess& p = *stations[i];
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished(5000);
    }
    run.failure = QString("workstation %1 %2 (exit %3): %4")
                      .arg(i)
                      .arg(what)
                      .arg(p.exitCode())
                      .arg(QString::fromUtf8(p.readAllStandardError()).trimmed());
    for (auto& other : stations)
      if (other->state() != QProcess::NotRunning) {
        other->kill();
        other->waitForFinished(5000);
      }
    return run;
  };
  // The barrier: every one set up before anyone begins.
  std::vector<QByteArray> early(count);
  for (int i = 0; i < count; ++i) {
    QProcess& p = *stations[i];
    if (!p.waitForStarted(30000)) return failed(i, "did not start");
    for (;;) {
      while (!p.canReadLine())
        if (!p.waitForReadyRead(timeoutMs)) return failed(i, "ended or hung before it was ready");
      const QByteArray line = p.readLine();
      early[i] += line;
      if (line.trimmed() == "ws:ready") break;
    }
  }
  // Written out now: a QProcess passes on what it buffered only while someone waits on it.
  // Everyone begins a moment from now, however late the word reaches each one.
  const QByteArray go = QString("go %1\n").arg(Now() + 300).toUtf8();
  for (auto& p : stations) {
    p->write(go);
    p->waitForBytesWritten(10000);
    // Closing the channel gives each child end-of-file once the go line has been read.
    p->closeWriteChannel();
  }
  qint64 lastBegun = 0, firstEnded = 0, firstBegun = 0, lastEnded = 0;
  for (int i = 0; i < count; ++i) {
    QProcess& p = *stations[i];
    if (!p.waitForFinished(timeoutMs)) return failed(i, "did not end in time");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return failed(i, "failed");
    QStringList reports;
    qint64 began = -1, ended = -1;
    const QStringList lines = QString::fromUtf8(early[i] + p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
      if (line.startsWith("ws:report ")) reports << line.mid(10);
      else if (line.startsWith("ws:began ")) began = line.mid(9).toLongLong();
      else if (line.startsWith("ws:ended ")) ended = line.mid(9).toLongLong();
    }
    if (began < 0 || ended < 0) return failed(i, "did not say when it began and ended");
    run.reports << reports;
    // The first station seeds the four extremes; every later one widens them.
    lastBegun = i == 0 ? began : qMax(lastBegun, began);
    firstBegun = i == 0 ? began : qMin(firstBegun, began);
    firstEnded = i == 0 ? ended : qMin(firstEnded, ended);
    lastEnded = i == 0 ? ended : qMax(lastEnded, ended);
  }
  run.ran = true;
  // Begins at 100 and 120 and ends at 150 and 400 give 120 < 150, which counts as overlapped. A
  // single station never does.
  run.overlapped = count > 1 && lastBegun < firstEnded;
  // In that example, (400 − 100) / 1000 gives 0.3 seconds.
  run.seconds = (lastEnded - firstBegun) / 1000.0;
  return run;
}

}  // namespace testsupport
