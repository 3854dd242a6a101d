#pragma once
// The keys of the rows a list showed, with each row's state, as the database stood when the
// list was queried, read without holding the window; and, first, the list's totals (its count
// and sums) in the same snapshot, read while the window reads the list's first page.
//
// A reader has a connection of its own to the same database, on a thread of its own (a
// connection serves the thread that opened it). start() begins a read snapshot there, which
// stands once start() has returned (or, with totals, once totals() has): PostgreSQL a
// repeatable-read transaction whose snapshot its first statement takes, SQLite a read
// transaction (in WAL mode a reader holds its snapshot without blocking any writer). The thread
// then reads the totals and the rows into memory and ends the snapshot: whatever another
// workstation commits after that is not seen, however long the read takes, and the count agrees
// with the keys. Nothing the thread does touches a window; a failure is kept and thrown by
// totals() and wait().

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Dataset.h"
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
  // parameters change) and returns once it stands; with totals at once, the caller going on with
  // its own reads meanwhile. The totals and the rows are read after. A read still running is
  // discarded first. select: its first column the key (a whole number), its second the state
  // (text or Null); totals: a select of one row over the same rows (a count and sums), or empty;
  // params: the parameters of both by name, bound as a Dataset binds them. bitmaps: PostgreSQL
  // finds the rows by bitmap scans alone, no plain or index-only scan (the reads take every row,
  // in no order; a bitmap reads each page of the table once, and the planner weighs it by those
  // pages, where it weighs a plain index scan by how the index's first column alone follows the
  // table's order); SQLite reads as the statements say. A failure (also of the beginning) is
  // kept for totals() and wait().
  void start(const ConnectionParams& connection, const QString& select, const QHash<QString, QVariant>& params,
             const QString& totals = QString(), bool bitmaps = false);
  // Waits until the totals are read and returns the fields of their row (none when start() was
  // given no totals); throws the DbError the beginning or the totals met.
  const QList<Field>& totals();
  // Ends a read in progress and forgets its keys; returns once its snapshot has ended.
  void discard();
  // A read was started and not discarded (its keys are read, being read, or it failed).
  bool started() const;
  // The keys are read (or the read failed): wait() returns at once.
  bool finished() const;
  // Waits until the keys are read and returns them; throws the DbError the read met.
  const StateKeys& wait();

  // Tests: while held, every reader waits after its snapshot began and its totals were read, and
  // before it reads a key, until released (or discarded).
  static void HoldReadsForTest(bool hold);
  // Tests: called on the reader's thread once each snapshot has begun, before anything is read,
  // with the reader's connection, the statements it is to read (the totals, when given, then the
  // keys) and their parameters: how that connection plans them. Empty: nothing is called.
  using ReadsInspector =
      std::function<void(Connection& connection, const QStringList& selects, const QHash<QString, QVariant>& params)>;
  static void InspectReadsForTest(ReadsInspector inspect);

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
