#pragma once
// The keys of the rows a list showed, with each row's state, as the database stood when the
// list was queried, read without holding the window.
//
// A reader has a connection of its own to the same database, on a thread of its own (a
// connection serves the thread that opened it). start() begins a read snapshot there and returns
// once it stands: PostgreSQL a repeatable-read transaction whose snapshot its first statement
// takes, SQLite a read transaction (in WAL mode a reader holds its snapshot without blocking any
// writer). The thread then reads the rows into memory and ends the snapshot: whatever another
// workstation commits after start() returned is not seen, however long the read takes.
// Nothing the thread does touches a window; a failure is kept and thrown by wait().

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/Db.h"

namespace platform {

// The keys a read returned, grouped by the state their rows had (a few distinct texts).
class StateKeys {
 public:
  // The keys of the rows whose state read exactly `state` (empty when none did).
  const std::vector<qint64>& with(const QString& state) const;
  qint64 count() const;
  void add(const QString& state, qint64 key);

 private:
  std::vector<std::pair<QString, std::vector<qint64>>> groups_;
  size_t last_ = 0;  // rows in a row mostly share their state
};

class SnapshotKeyReader {
 public:
  SnapshotKeyReader();
  ~SnapshotKeyReader();  // discards a read in progress and closes the reader's connection
  SnapshotKeyReader(const SnapshotKeyReader&) = delete;
  SnapshotKeyReader& operator=(const SnapshotKeyReader&) = delete;

  // Begins the snapshot on the reader's connection (opened on first use, and again when the
  // parameters change) and returns; the rows are read after. A read still running is discarded
  // first. select: its first column the key (a whole number), its second the state (text or
  // Null); params: its parameters by name, bound as a Dataset binds them. A failure (also of
  // the beginning) is kept for wait().
  void start(const ConnectionParams& connection, const QString& select, const QHash<QString, QVariant>& params);
  // Ends a read in progress and forgets its keys; returns once its snapshot has ended.
  void discard();
  // A read was started and not discarded (its keys are read, being read, or it failed).
  bool started() const;
  // The keys are read (or the read failed): wait() returns at once.
  bool finished() const;
  // Waits until the keys are read and returns them; throws the DbError the read met.
  const StateKeys& wait();

  // Tests: while held, every reader waits after its snapshot began and before it reads a row,
  // until released (or discarded).
  static void HoldReadsForTest(bool hold);

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

// A list of keys as one parameter of a statement, for a temporary table filled in one statement:
// the table expression, named alias, that yields one row per key in its column "value", and the
// parameter's value. "insert into t (iid) select k.value from " + KeyListSource(engine, "keys",
// "k") with the parameter keys = KeyListText(engine, keys).
QString KeyListSource(Engine engine, const QString& parameter, const QString& alias);
QString KeyListText(Engine engine, const std::vector<qint64>& keys);

}  // namespace platform
