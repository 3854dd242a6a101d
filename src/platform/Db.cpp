#include "platform/Db.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace platform {

namespace {
// SQLite keeps recently read pages in a cache of its own (the default is 2 MB) and reads the
// file through a memory map: lists over a large database stay in memory between pages and
// queries, and pages read through the map are shared with the system's file cache instead of
// being copied. (Sorts and temporary tables stay in temporary files beyond the cache, so a
// sort of a million rows does not take the memory of a million rows.)
void SetSqliteCaches(QSqlDatabase& db) {
  QSqlQuery q(db);
  q.exec("PRAGMA cache_size=-32768");     // KiB: 32 MB
  q.exec("PRAGMA mmap_size=1073741824");  // 1 GB of the file mapped
}
}  // namespace

DbError::DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

Connection::Connection(QString name) : name_(std::move(name)) {}

Connection::~Connection() {
  close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase Connection::database() const { return QSqlDatabase::database(name_, false); }

bool Connection::isOpen() const { return QSqlDatabase::contains(name_) && database().isOpen(); }

void Connection::setStreamer(const void* owner, std::function<void()> takeRemainingRows) {
  quiesce(owner);
  streamer_ = owner;
  takeRemaining_ = std::move(takeRemainingRows);
}

void Connection::releaseStreamer(const void* owner) {
  if (streamer_ != owner) return;
  streamer_ = nullptr;
  takeRemaining_ = nullptr;
}

void Connection::quiesce(const void* requester) {
  if (!streamer_ || streamer_ == requester) return;
  auto take = std::move(takeRemaining_);
  streamer_ = nullptr;
  takeRemaining_ = nullptr;
  if (take) take();
}

void Connection::close() {
  quiesce();
  if (!QSqlDatabase::contains(name_)) return;
  QSqlDatabase db = database();
  if (db.isOpen()) db.close();
  transactionDepth_ = 0;
}

void Connection::open(const ConnectionParams& params) {
  close();
  ++generation_;
  const QString driver = params.engine == Engine::SQLite ? "QSQLITE" : "QPSQL";
  if (QSqlDatabase::contains(name_) && database().driverName() != driver) QSqlDatabase::removeDatabase(name_);
  params_ = params;
  if (params.engine == Engine::SQLite) {
    // Opening an SQLite file that does not exist would silently create an empty database.
    if (!params.createIfMissing && !QFileInfo::exists(params.sqlitePath))
      throw DbError(QString("数据库文件不存在: %1").arg(params.sqlitePath));
    QSqlDatabase db = QSqlDatabase::contains(name_) ? database() : QSqlDatabase::addDatabase("QSQLITE", name_);
    db.setDatabaseName(params.sqlitePath);
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
    if (!db.open()) throw DbError(db.lastError().text());
    QSqlQuery q(db);
    // Several workstations (processes) share one file: WAL lets readers and a writer meet.
    q.exec("PRAGMA journal_mode=WAL");
    q.exec("PRAGMA synchronous=NORMAL");
    q.exec("PRAGMA foreign_keys=OFF");
    SetSqliteCaches(db);
  } else {
    QSqlDatabase db = QSqlDatabase::contains(name_) ? database() : QSqlDatabase::addDatabase("QPSQL", name_);
    db.setHostName(params.host);
    db.setPort(params.port);
    db.setDatabaseName(params.database);
    db.setUserName(params.user);
    db.setPassword(params.password);
    db.setConnectOptions("connect_timeout=5");
    if (!db.open()) {
      throw DbError(db.lastError().text());
    }
    QSqlQuery q(db);
    q.exec("SET client_encoding TO 'UTF8'");
    q.exec("SET datestyle TO ISO, YMD");
  }
}

void Connection::exec(const QString& sql) {
  if (!isOpen()) throw DbError("数据库连接没有打开");
  quiesce();
  QSqlQuery q(database());
  if (!q.exec(sql)) throw DbError(q.lastError().text() + "\n" + sql);
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
  if (!connection_.isOpen()) throw DbError("数据库连接没有打开");
  if (connection_.transactionDepth_ == 0) {
    connection_.quiesce();
    if (!connection_.database().transaction())
      throw DbError(connection_.database().lastError().text());
    outermost_ = true;
  }
  ++connection_.transactionDepth_;
}

Transaction::~Transaction() {
  if (!finished_) rollback();
}

void Transaction::commit() {
  if (finished_) return;
  finished_ = true;
  --connection_.transactionDepth_;
  if (outermost_) connection_.quiesce();
  if (outermost_ && !connection_.database().commit()) {
    QString err = connection_.database().lastError().text();
    connection_.database().rollback();
    throw DbError(err);
  }
}

void Transaction::rollback() {
  if (finished_) return;
  finished_ = true;
  if (connection_.transactionDepth_ > 0) --connection_.transactionDepth_;
  if (outermost_ && connection_.isOpen()) {
    connection_.quiesce();
    connection_.database().rollback();
  }
}

void RefreshStatistics(Connection& connection, const QString& table) {
  const QString statement = table.isEmpty() ? QString("ANALYZE") : "ANALYZE " + table;
  // SQLite: a sampled analysis, quick on millions of rows and as good for choosing indexes.
  if (connection.engine() == Engine::SQLite) connection.exec("PRAGMA analysis_limit=1000");
  connection.exec(statement);
}

void RunTransaction(Connection& connection, const std::function<void()>& body) {
  Transaction transaction(connection);
  body();
  transaction.commit();
}

}  // namespace platform
