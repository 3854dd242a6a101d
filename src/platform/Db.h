#pragma once
// Database connections of the program: the shared database (SQLite file or PostgreSQL server)
// and the workstation's local SQLite file. Everything engine-specific lives here and in Dataset.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <stdexcept>

namespace platform {

enum class Engine { SQLite, PostgreSQL };

struct ConnectionParams {
  Engine engine = Engine::SQLite;
  QString sqlitePath;          // SQLite: the database file
  QString host = "127.0.0.1";  // PostgreSQL
  int port = 10067;
  QString database = "khjfdb";
  QString user = "sa";
  QString password;
  bool createIfMissing = false;  // SQLite: open may create an empty file
};

// A database error as the windows show it: a message box with the driver's text.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message);
  QString message() const { return message_; }

 private:
  QString message_;
};

class Connection {
 public:
  explicit Connection(QString name);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Closes any open connection first; throws DbError when the database cannot be opened.
  void open(const ConnectionParams& params);
  void close();
  bool isOpen() const;
  Engine engine() const { return params_.engine; }
  const ConnectionParams& params() const { return params_; }
  const QString& name() const { return name_; }
  QSqlDatabase database() const;

  // Runs one statement without parameters (schema scripts, settings); throws DbError.
  void exec(const QString& sql);
  // True while a Transaction guard is active on this connection.
  int transactionDepth() const { return transactionDepth_; }
  // Grows with every open: prepared statements of an earlier open are prepared again.
  int generation() const { return generation_; }

  // PostgreSQL streams a forward-only result over the connection itself, so no other
  // statement may run until it is read to its end. The reading dataset registers here, and
  // any other statement first asks it to take its remaining rows into memory.
  void setStreamer(const void* owner, std::function<void()> takeRemainingRows);
  void releaseStreamer(const void* owner);
  void quiesce(const void* requester = nullptr);

 private:
  friend class Transaction;
  QString name_;
  ConnectionParams params_;
  int transactionDepth_ = 0;
  int generation_ = 0;
  const void* streamer_ = nullptr;
  std::function<void()> takeRemaining_;
};

// Writes that belong together: commits in commit(), rolls back when destroyed uncommitted.
// Nested guards join the outer transaction; only the outermost one commits.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();
  void rollback();

 private:
  Connection& connection_;
  bool outermost_ = false;
  bool finished_ = false;
};

// Brings the planner's statistics up to date after many rows were written at once (the
// database tool's loads, a household import), so that lists choose their indexes well.
void RefreshStatistics(Connection& connection, const QString& table = QString());

// Runs body in one transaction and commits it. A transaction the server aborted as a deadlock
// or a serialization failure runs again from the start, so body must read what it needs inside
// itself and have no effect outside the database before it returns. Throws DbError.
void RunTransaction(Connection& connection, const std::function<void()>& body);

}  // namespace platform
