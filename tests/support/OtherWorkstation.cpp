/*
 * The parent half starts the test program again with a flag and the connection settings, then
 * talks to it line by line over stdin and stdout. The child half is entered from main through
 * RunAsOtherWorkstation; it opens its own connection and executes each line it reads. Each
 * statement gets one answer line, so run only makes sense after started() is true, and one
 * statement at a time.
 */
#include "support/OtherWorkstation.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace testsupport {

namespace {
constexpr const char* kFlag = "--other-workstation";
}

OtherWorkstation::OtherWorkstation(const platform::ConnectionParams& database) {
  process_ = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The password travels in the environment rather than among the arguments; the child reads it
  // back from the same variable.
  env.insert("ESTATE_OTHER_PASSWORD", database.password);
  process_->setProcessEnvironment(env);
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The argument order must match the argv indices read in RunAsOtherWorkstation: flag, engine,
  // SQLite path, host, port, database, user.
  process_->start(QCoreApplication::applicationFilePath(),
                  {kFlag, database.engine == platform::Engine::PostgreSQL ? "postgresql" : "sqlite",
                   database.sqlitePath, database.host, QString::number(database.port), database.database,
                   database.user});
  // It counts as started only when the child's first line is "ready"; a connection error answers
  // "error ..." instead.
  started_ = process_->waitForStarted(30000) && answer() == "ready";
}

OtherWorkstation::~OtherWorkstation() {
  if (process_->state() == QProcess::NotRunning) return;
  process_->write("quit\n");
  process_->waitForBytesWritten(5000);
  if (!process_->waitForFinished(30000)) process_->kill();
}

// Waits up to a minute per read until a whole line is there; a timeout returns an answer shaped
// like the child's own errors.
QString OtherWorkstation::answer() {
  while (!process_->canReadLine())
    if (!process_->waitForReadyRead(60000)) return QStringLiteral("error no answer");
  return QString::fromUtf8(process_->readLine()).trimmed();
}

QString OtherWorkstation::run(const QString& statement) {
  process_->write(statement.toUtf8() + "\n");
  process_->waitForBytesWritten(5000);
  return answer();
}

bool RunAsOtherWorkstation(int argc, char** argv, int* exitCode) {
  // Eight arguments: the program name, the flag and the six connection values.
  if (argc < 8 || std::strcmp(argv[1], kFlag) != 0) return false;
  QCoreApplication app(argc, argv);
  platform::ConnectionParams p;
  p.engine = std::strcmp(argv[2], "postgresql") == 0 ? platform::Engine::PostgreSQL : platform::Engine::SQLite;
  p.sqlitePath = QString::fromLocal8Bit(argv[3]);
  p.host = QString::fromLocal8Bit(argv[4]);
  p.port = QString::fromLocal8Bit(argv[5]).toInt();
  p.database = QString::fromLocal8Bit(argv[6]);
  p.user = QString::fromLocal8Bit(argv[7]);
  p.password = qEnvironmentVariable("ESTATE_OTHER_PASSWORD");
  platform::Connection connection("other-workstation");
  try {
    connection.open(p);
  } catch (const platform::DbError& e) {
    std::printf("error %s\n", qPrintable(e.technical().isEmpty() ? e.message() : e.technical()));
    std::fflush(stdout);
    *exitCode = 1;
    return true;
  }
  // Flushed at once because the parent blocks on reading this line through a pipe.
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    const QString statement = QString::fromStdString(line).trimmed();
    if (statement == "quit") break;
    try {
      connection.exec(statement);
      std::printf("ok\n");
    } catch (const platform::DbError& e) {
      // Newlines in the error text become spaces, so one statement always gets one answer line.
      std::printf("error %s\n", qPrintable(QString(e.technical()).replace('\n', ' ')));
    }
    std::fflush(stdout);
  }
  *exitCode = 0;
  return true;
}

}  // namespace testsupport
