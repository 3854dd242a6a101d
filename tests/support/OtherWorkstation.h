#pragma once
// Another workstation on the same shared database, as a process of its own (the calling test
// program started again in this mode): it runs the statements it is sent, one a line, as the
// database tool would ("BEGIN IMMEDIATE", an update, "COMMIT", ...), and answers each with
// "ok" or "error <text>". Its transactions and locks are those of a second program.

#include <QProcess>
#include <QString>
#include <memory>

#include "platform/Db.h"

namespace testsupport {

class OtherWorkstation {
 public:
  // Starts the process and waits until it has connected; started() tells whether it did.
  explicit OtherWorkstation(const platform::ConnectionParams& database);
  ~OtherWorkstation();
  bool started() const { return started_; }
  // Runs one statement there and waits for its answer: "ok" or "error <text>".
  QString run(const QString& statement);

 private:
  QString answer();
  std::unique_ptr<QProcess> process_;
  bool started_ = false;
};

// Call first thing in main(): when this process was started as the other workstation it does
// its part and returns true with the exit code; otherwise returns false.
bool RunAsOtherWorkstation(int argc, char** argv, int* exitCode);

}  // namespace testsupport
