#include "platform/SnapshotKeys.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/Dataset.h"

namespace platform {

// ---------------------------------------------------------------- keys by state

const std::vector<qint64>& StateKeys::with(const QString& state) const {
  static const std::vector<qint64> none;
  for (const auto& [s, keys] : groups_)
    if (s == state) return keys;
  return none;
}

qint64 StateKeys::count() const {
  qint64 n = 0;
  for (const auto& group : groups_) n += qint64(group.second.size());
  return n;
}

void StateKeys::add(const QString& state, qint64 key) {
  if (last_ >= groups_.size() || groups_[last_].first != state) {
    last_ = 0;
    while (last_ < groups_.size() && groups_[last_].first != state) ++last_;
    if (last_ == groups_.size()) groups_.push_back({state, {}});
  }
  groups_[last_].second.push_back(key);
}

// ---------------------------------------------------------------- the reader's thread

namespace {

std::mutex holdMutex;
std::condition_variable holdChanged;
bool readsHeld = false;
SnapshotKeyReader::ReadsInspector readsInspector;  // under holdMutex

void WaitWhileHeld(const std::atomic<bool>& cancelled) {
  std::unique_lock lock(holdMutex);
  holdChanged.wait(lock, [&] { return !readsHeld || cancelled; });
}

void WakeHeldReaders() {
  { std::lock_guard lock(holdMutex); }
  holdChanged.notify_all();
}

bool SameDatabase(const ConnectionParams& a, const ConnectionParams& b) {
  return a.engine == b.engine && a.sqlitePath == b.sqlitePath && a.host == b.host && a.port == b.port &&
         a.database == b.database && a.user == b.user && a.password == b.password;
}

// The snapshot stands once this returns: on PostgreSQL a repeatable-read transaction takes its
// snapshot at its first statement; on SQLite a read transaction takes it at its first read.
void BeginSnapshot(Connection& connection, const ConnectionParams& params, bool bitmaps) {
  for (int attempt = 1;; ++attempt) {
    try {
      if (!connection.isOpen() || !SameDatabase(connection.params(), params)) connection.open(params);
      if (connection.engine() == Engine::PostgreSQL) {
        connection.exec(QString("begin transaction isolation level repeatable read, read only") +
                        (bitmaps ? "; set local enable_indexscan = off" : ""));
        connection.exec("select 1");
      } else {
        connection.exec("begin");
        connection.exec("select count(*) from sqlite_master");
      }
      return;
    } catch (const DbError& e) {
      // A server connection that broke while the reader was idle (the server restarted) is
      // found broken only now and has been opened again: nothing was read yet, so the snapshot
      // simply begins on the new one.
      if (attempt > 1 || e.kind() != DbError::Kind::ConnectionLost || !connection.isOpen()) throw;
    }
  }
}

void EndSnapshot(Connection& connection) {
  try {
    connection.exec("rollback");  // read only: nothing to keep
  } catch (const DbError&) {
    // A connection that cannot end its transaction is closed: the server ends it then.
    connection.close();
  }
}

QList<Field> ReadTotals(Connection& connection, const QString& select, const QHash<QString, QVariant>& params) {
  Dataset ds(connection, "snapshot-totals");
  ds.SetSQL(select);
  ds.SetParams(params);
  ds.Open();
  QList<Field> row;
  for (int i = 0; !ds.Eof() && i < ds.FieldNames().size(); ++i) row << ds.FieldAt(i);
  ds.Close();
  return row;
}

void ReadKeys(Connection& connection, const QString& select, const QHash<QString, QVariant>& params,
              const std::atomic<bool>& cancelled, StateKeys& out) {
  Dataset ds(connection, "snapshot-keys");
  ds.SetSQL(select);
  ds.SetParams(params);
  ds.Open();
  for (int n = 1; !ds.Eof(); ++n, ds.Next()) {
    if ((n & 4095) == 0 && cancelled) break;
    const Field state = ds.FieldAt(1);
    out.add(state.IsNull() ? QString() : state.AsString(), ds.FieldAt(0).AsInteger());
  }
  ds.Close();
}

}  // namespace

struct SnapshotKeyReader::Worker {
  enum class Phase { None, Beginning, Totals, Reading, Done };

  std::mutex mutex;
  std::condition_variable changed;
  // The job handed to the thread.
  bool pending = false;
  bool stopping = false;
  ConnectionParams params;
  QString select, totalsSelect;
  QHash<QString, QVariant> values;
  bool bitmaps = false;
  // The latest job.
  Phase phase = Phase::None;
  bool busy = false;  // the thread works on a job, until its snapshot has ended
  std::exception_ptr error;
  bool totalsRead = false;
  QList<Field> totals;
  StateKeys keys;
  std::atomic<bool> cancelled{false};
  std::thread thread;

  void run();
};

namespace {

// A failure the clerk will be told of: a break of the connection mended by reopening it, not
// logged when it was met, is logged now.
std::exception_ptr PassedOn(std::exception_ptr failure) {
  if (!failure) return failure;
  try {
    std::rethrow_exception(failure);
  } catch (DbError e) {
    if (e.logged() || e.kind() == DbError::Kind::Statement) return failure;
    e.LogNow();
    return std::make_exception_ptr(e);
  } catch (...) {
  }
  return failure;
}

}  // namespace

void SnapshotKeyReader::Worker::run() {
  static std::atomic<int> readers{0};
  // Opened, used and closed on this thread only.
  Connection connection(QString("snapshot-keys-%1").arg(++readers));
  // A server connection found broken before a snapshot begins is simply opened again: no clerk
  // hears of that break, and it is logged only when it is passed on (PassedOn).
  connection.setReconnectAfterLoss(true);
  connection.setReconnectQuietly(true);
  for (;;) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return pending || stopping; });
    if (stopping) break;
    pending = false;
    busy = true;
    const ConnectionParams p = params;
    const QString sql = select, totalsSql = totalsSelect;
    const QHash<QString, QVariant> v = values;
    const bool byBitmap = bitmaps;
    lock.unlock();

    std::exception_ptr failure;
    try {
      BeginSnapshot(connection, p, byBitmap);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure) {
      error = PassedOn(failure);
      phase = Phase::Done;
      busy = false;
      changed.notify_all();
      continue;
    }
    phase = Phase::Totals;
    changed.notify_all();
    lock.unlock();

    QList<Field> sums;
    try {
      SnapshotKeyReader::ReadsInspector inspect;
      {
        std::lock_guard hold(holdMutex);
        inspect = readsInspector;
      }
      if (inspect) inspect(connection, totalsSql.isEmpty() ? QStringList{sql} : QStringList{totalsSql, sql}, v);
      if (!totalsSql.isEmpty() && !cancelled) sums = ReadTotals(connection, totalsSql, v);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (!failure) {
      if (!cancelled) totals = std::move(sums);
      totalsRead = true;
      phase = Phase::Reading;
      changed.notify_all();
    }
    lock.unlock();

    StateKeys read;
    try {
      if (!failure) WaitWhileHeld(cancelled);
      if (!failure && !cancelled) ReadKeys(connection, sql, v, cancelled, read);
    } catch (...) {
      failure = std::current_exception();
    }
    EndSnapshot(connection);
    lock.lock();
    if (!cancelled) {
      keys = std::move(read);
      error = PassedOn(failure);
    }
    phase = Phase::Done;
    busy = false;
    changed.notify_all();
  }
}

SnapshotKeyReader::SnapshotKeyReader() : worker_(std::make_unique<Worker>()) {}

SnapshotKeyReader::~SnapshotKeyReader() {
  Worker& w = *worker_;
  {
    std::lock_guard lock(w.mutex);
    w.stopping = true;
    w.cancelled = true;
  }
  w.changed.notify_all();
  WakeHeldReaders();
  if (w.thread.joinable()) w.thread.join();
}

void SnapshotKeyReader::start(const ConnectionParams& connection, const QString& select,
                              const QHash<QString, QVariant>& params, const QString& totals, bool bitmaps) {
  discard();
  Worker& w = *worker_;
  std::unique_lock lock(w.mutex);
  if (!w.thread.joinable()) w.thread = std::thread([&w] { w.run(); });
  w.cancelled = false;
  w.params = connection;
  w.select = select;
  w.totalsSelect = totals;
  w.values = params;
  w.bitmaps = bitmaps;
  w.phase = Worker::Phase::Beginning;
  w.pending = true;
  w.changed.notify_all();
  if (totals.isEmpty()) w.changed.wait(lock, [&] { return w.phase != Worker::Phase::Beginning; });
}

void SnapshotKeyReader::discard() {
  Worker& w = *worker_;
  w.cancelled = true;
  WakeHeldReaders();
  std::unique_lock lock(w.mutex);
  w.changed.wait(lock, [&] { return !w.busy && !w.pending; });
  w.phase = Worker::Phase::None;
  w.totalsRead = false;
  w.totals.clear();
  w.keys = StateKeys();
  w.error = nullptr;
}

bool SnapshotKeyReader::started() const {
  std::lock_guard lock(worker_->mutex);
  return worker_->phase != Worker::Phase::None;
}

bool SnapshotKeyReader::finished() const {
  std::lock_guard lock(worker_->mutex);
  return worker_->phase == Worker::Phase::Done;
}

const QList<Field>& SnapshotKeyReader::totals() {
  Worker& w = *worker_;
  std::unique_lock lock(w.mutex);
  if (w.phase == Worker::Phase::None) throw DbError("没有读取中的单据");
  w.changed.wait(lock, [&] { return w.phase == Worker::Phase::Reading || w.phase == Worker::Phase::Done; });
  if (!w.totalsRead) {  // the beginning or the totals failed
    if (w.error) std::rethrow_exception(w.error);
    throw DbError("没有读取中的单据");
  }
  return w.totals;
}

const StateKeys& SnapshotKeyReader::wait() {
  Worker& w = *worker_;
  std::unique_lock lock(w.mutex);
  if (w.phase == Worker::Phase::None) throw DbError("没有读取中的单据");
  w.changed.wait(lock, [&] { return w.phase == Worker::Phase::Done; });
  if (w.error) std::rethrow_exception(w.error);
  return w.keys;
}

void SnapshotKeyReader::HoldReadsForTest(bool hold) {
  {
    std::lock_guard lock(holdMutex);
    readsHeld = hold;
  }
  holdChanged.notify_all();
}

void SnapshotKeyReader::InspectReadsForTest(ReadsInspector inspect) {
  std::lock_guard lock(holdMutex);
  readsInspector = std::move(inspect);
}

// ---------------------------------------------------------------- keys as one parameter

QString KeyListSource(Engine engine, const QString& parameter, const QString& alias) {
  // PostgreSQL takes the list as an array, SQLite as a JSON array; either unfolds it in one pass.
  if (engine == Engine::PostgreSQL)
    return QString("unnest(cast(:%1 as bigint[])) as %2(value)").arg(parameter, alias);
  return QString("json_each(:%1) as %2").arg(parameter, alias);
}

QString KeyListText(Engine engine, const std::vector<qint64>& keys) {
  ArrayParam list;
  list.reserve(qsizetype(keys.size()), qsizetype(keys.size()) * 8);
  for (qint64 key : keys) list.append(key);
  QString text = list.text();
  if (engine == Engine::SQLite) {  // the same numbers as a JSON array
    text.front() = QLatin1Char('[');
    text.back() = QLatin1Char(']');
  }
  return text;
}

}  // namespace platform
