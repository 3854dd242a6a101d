#pragma once
// Database connections of the program: the shared database (SQLite file or PostgreSQL server)
// and the workstation's local SQLite file. Everything engine-specific lives here and in Dataset.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/DbFailure.h"

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
typedef struct sqlite3_stmt sqlite3_stmt;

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

// A statement's text as the engines take it: the named parameters (":name") become positional
// ones, so one name may stand several times; "select top N" (SQL Server) becomes LIMIT N;
// PostgreSQL's LIKE reads a backslash as SQLite's does, a plain character (PgLikeWithoutEscape).
struct StatementText {
  QString sql;             // with "?" placeholders
  QString pgSql;           // the same with PostgreSQL's numbered placeholders "$1", "$2", ...
                           // and "escape ''" after every LIKE's pattern that names no escape
  QStringList paramOrder;  // parameter names, lower case, in placeholder order
};
StatementText ParseStatement(const QString& text);

// Parameter values in libpq's text format, all in one buffer (a statement binds dozens).
struct PgValues {
  QByteArray arena;             // each value followed by a NUL
  std::vector<int> offsets;     // where each value starts in the arena; -1 for NULL
  std::vector<unsigned> types;  // each value's type; 0: the statement decides
  void addNull() {
    offsets.push_back(-1);
    types.push_back(0);
  }
  void add(const char* text, qsizetype length, unsigned type);
  void addUtf8(QStringView text, unsigned type = 0);
  std::vector<const char*> pointers() const;
  QString longestText() const;  // the longest value, as text
};

// A database error as the windows show it: a message box with message(), said in the clerk's
// language. A failure the engine reported (FromEngine) carries the sentence for what happened
// (see DbFailure.h); the engine's own text and the statement went to the failure log.
class DbError : public std::runtime_error {
 public:
  enum class Kind {
    Statement,       // the database refused a statement (or the program refused its values)
    ConnectionLost,  // the server connection broke; nothing of the action was kept
    CommitUnknown,   // the connection broke while committing: the outcome is not known
  };
  explicit DbError(const QString& message, QString sqlState = QString(), Kind kind = Kind::Statement);
  // The failure technical (the engine's text, then the statement) as the clerk is told it;
  // the technical text is written to the failure log here, once.
  static DbError FromEngine(Engine engine, const QString& technical, const QString& sqlState,
                            Kind kind = Kind::Statement, const QString& field = QString());
  // A failure of a known kind with the technical text behind it (logged here, once).
  static DbError Of(DbFailure failure, const QString& technical, const QString& sqlState = QString(),
                    Kind kind = Kind::Statement, const QString& field = QString());
  // The same, for a failure whose cause the failure log holds already (a connection that could
  // not be opened again, logged by the opening): said to the clerk, not logged a second time.
  static DbError AlreadyLogged(DbFailure failure, const QString& technical, const QString& sqlState = QString(),
                               Kind kind = Kind::Statement, const QString& field = QString());
  // The program's own sentence for a failure whose technical text is not logged yet: whoever
  // passes it on to the clerk logs it (LogNow); one mended unseen is not a failure to log.
  static DbError Unlogged(const QString& message, const QString& technical, const QString& sqlState, Kind kind);
  // Writes the failure to the log, when it is not there yet.
  void LogNow();
  QString message() const { return message_; }
  // What happened (Other for the program's own messages).
  DbFailure failure() const { return failure_; }
  // The engine's text and the statement; empty for the program's own messages.
  const QString& technical() const { return technical_; }
  // The failure went to the failure log when it was made (FromEngine, Of); the program's own
  // messages did not.
  bool logged() const { return logged_; }
  // The server's SQLSTATE (PostgreSQL), or the SQLite result code as text; may be empty.
  const QString& sqlState() const { return sqlState_; }
  Kind kind() const { return kind_; }
  // The server aborted the transaction to let another one go on (deadlock detected,
  // serialization failure): running the same transaction again may well succeed.
  bool transactionMayBeRetried() const { return sqlState_ == "40P01" || sqlState_ == "40001"; }

 private:
  QString message_;
  QString sqlState_;
  Kind kind_;
  DbFailure failure_ = DbFailure::Other;
  QString technical_;
  bool logged_ = false;
};

// The time a write waits for a lock another workstation holds (SQLite's busy timeout, the
// PostgreSQL session's lock_timeout) before the clerk is told that the record is busy. Read
// when a connection opens; tests shorten it.
void SetLockWaitMilliseconds(int milliseconds);
int LockWaitMilliseconds();

// The value a queued read (QueueReadValue) found.
struct QueuedValue {
  bool answered = false;  // the read ran
  QVariant value;         // the first value of its first row, as text; null for no row or NULL
};

class Connection {
 public:
  explicit Connection(QString name);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Closes any open connection first; throws DbError when the database cannot be opened
  // (on SQLite also when the file is not a database, is cut short, or holds no table).
  void open(const ConnectionParams& params);
  void close();
  bool isOpen() const;
  Engine engine() const { return params_.engine; }
  const ConnectionParams& params() const { return params_; }
  const QString& name() const { return name_; }
  QSqlDatabase database() const;
  // PostgreSQL: the server connection underneath the driver; nullptr otherwise.
  PGconn* pg() const;

  // Runs one statement without parameters (schema scripts, settings); throws DbError. On
  // PostgreSQL its LIKEs read a backslash as a plain character, as statements with parameters do.
  void exec(const QString& sql);
  // True while a Transaction guard is active on this connection.
  int transactionDepth() const { return transactionDepth_; }
  // Grows with every open: prepared statements of an earlier open are prepared again.
  int generation() const { return generation_; }
  // SQLite: whether the database holds an index of this name (compared ignoring case, as SQLite
  // compares names): a file laid out by another tool may lack one a statement would name. The
  // names are read from sqlite_master once for each open of the connection. False on
  // PostgreSQL. Throws DbError.
  bool hasIndex(const QString& name);

  // When the server connection breaks (server restarted, network), the next statement that
  // notices reopens the connection with the same parameters and fails with one message that
  // the action must be done again; a statement is never sent twice. Off by default: the
  // data module turns it on for the shared database.
  void setReconnectAfterLoss(bool on) { reconnectAfterLoss_ = on; }
  // A break mended by reopening is logged when it is met (the clerk is told to do the action
  // again), unless the connection's user begins again by itself: then the break's error
  // (ConnectionLost, CommitUnknown) is not logged yet, and whoever passes it on logs it.
  void setReconnectQuietly(bool on) { reconnectQuietly_ = on; }
  // Called before every statement: reopens a connection found broken, or throws DbError.
  void ensureUsable();
  // Throws the DbError for a failed statement; when the failure is a broken server
  // connection, the connection is reopened first (see setReconnectAfterLoss).
  // valueHint: the longest text the failed statement carried; a text too long for its column
  // (or its index) is named by the caption of the field that holds it.
  [[noreturn]] void fail(const QString& message, const QString& sqlState = QString(), bool committing = false,
                         const QString& valueHint = QString());

  // PostgreSQL streams a forward-only result over the connection itself, so no other
  // statement may run until it is read to its end. The reading dataset registers here, and
  // any other statement first asks it to take its remaining rows into memory (and sends the
  // queued writes, below).
  void setStreamer(const void* owner, std::function<void()> takeRemainingRows);
  void releaseStreamer(const void* owner);
  void quiesce(const void* requester = nullptr);
  // Only the first half of quiesce: the streaming reader takes its rows, queued writes wait.
  void takeStreamedRows(const void* requester = nullptr);

  // SQLite: a read statement not yet read to its end keeps the snapshot it began on, and a
  // write on the same connection then finds the database locked once another workstation has
  // written (no wait helps). Readers with rows still to read register here; every write (and
  // every write transaction) first has them take their remaining rows into memory, which ends
  // their statements.
  void holdReader(const void* owner, std::function<void()> takeRemainingRows);
  void dropReader(const void* owner);
  void releaseReaders(const void* requester = nullptr);

  // PostgreSQL, inside a transaction: writes whose row count nobody reads wait here and go to
  // the server together with the next statement or the commit, in one round trip (libpq's
  // pipeline mode). An error of one of them surfaces there; the transaction then rolls back.
  // The transaction's BEGIN and its locks wait here the same way.
  // statement: a name from pgStatement (empty: text is sent as it stands, without
  // parameters); values: the parameters in libpq's text format. into: for a read of one value
  // queued among the writes (QueueReadValue), where its value goes once it has run.
  void queueWrite(const QByteArray& statement, PgValues values, const QString& text,
                  std::shared_ptr<QueuedValue> into = {});
  bool hasQueuedWrites() const { return !queued_.empty(); }

  // A write statement prepared once per connection: its parsed text, and the engine's
  // prepared statement (SQLite's own, or the names PostgreSQL knows it by per parameter types).
  struct PreparedWrite {
    StatementText text;
    sqlite3_stmt* sqlite = nullptr;
    QHash<QByteArray, QByteArray> pgNames;
  };
  // The prepared write for this text, parsed on first use (the engine's statement is prepared
  // by sqliteStatement / pgStatement).
  PreparedWrite& preparedWrite(const QString& text);
  // SQLite: the statement prepared on this connection; throws DbError.
  sqlite3_stmt* sqliteStatement(PreparedWrite& write);
  // PostgreSQL: the name of the server-side prepared statement for these parameter types,
  // preparing it on first use; throws DbError.
  QByteArray pgStatement(PreparedWrite& write, const std::vector<unsigned>& types);

 private:
  friend class Transaction;
  void openSqlite(const ConnectionParams& params);
  void openPostgres(const ConnectionParams& params);
  bool serverConnectionBroken() const;
  void forgetServerState();
  // The connection could not be opened again after it broke (reopening: what open() threw;
  // breakText: the failed statement's text, empty when none was sent): the clerk is told that
  // the server is out of reach, and the failure log holds it once.
  [[noreturn]] void failReopening(const DbError& reopening, const QString& breakText, const QString& sqlState,
                                  DbError::Kind kind);
  QString name_;
  ConnectionParams params_;
  // The driver's connection and libpq's, kept at hand: every statement (and every row read)
  // asks for them, and the toolkit's lookup by name takes a lock each time.
  QSqlDatabase db_;
  PGconn* pgConn_ = nullptr;
  int transactionDepth_ = 0;
  int generation_ = 0;
  QSet<QString> indexNames_;  // SQLite: the database's indexes, lower case, as read on
  int indexNamesOn_ = -1;     // this generation
  bool reconnectAfterLoss_ = false;
  bool reconnectQuietly_ = false;
  bool lost_ = false;  // the connection broke and could not be reopened yet
  // SQLite: the file was found read-only. SQLite keeps a file it opened read-only so for as long
  // as it is open, so the next statement outside a transaction opens it again: once write
  // access is given back, the program saves without a restart.
  bool reopenFile_ = false;
  const void* streamer_ = nullptr;
  std::vector<std::pair<const void*, std::function<void()>>> readers_;
  std::function<void()> takeRemaining_;
  void forgetPreparedWrites();
  // Sends the queued writes (and COMMIT when commit is true) in one pipeline; throws DbError.
  void flushQueuedWrites(bool commit);
  friend QVariantList ReadValues(Connection&, const QList<QPair<QString, QVariantMap>>&,
                                 const std::function<bool(const QVariantList&)>&);
  // Sends what is queued, then the given statements, in one pipeline; returns their results
  // (the caller clears them). Throws DbError.
  struct PipelinedQuery {
    QByteArray statement;  // a prepared statement's name; empty: text is sent as it stands
    PgValues values;
    QString text;          // the statement as written (also for messages)
    std::shared_ptr<QueuedValue> into = {};  // a queued read: where its value goes
  };
  std::vector<PGresult*> runPipeline(std::vector<PipelinedQuery> queries, bool commit);
  bool beginQueued_ = false;  // the transaction's BEGIN has not gone to the server yet
  using QueuedWrite = PipelinedQuery;
  std::vector<QueuedWrite> queued_;
  QHash<QString, PreparedWrite> writes_;  // by statement text
  int preparedCounter_ = 0;
};

// Writes that belong together: commits in commit(), rolls back when destroyed uncommitted.
// Nested guards join the outer transaction; only the outermost one commits.
// On SQLite the transaction takes the write lock when it begins (BEGIN IMMEDIATE), so a
// second workstation waits its turn (busy timeout) instead of failing part way.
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
  int generation_ = 0;
};

// Brings the planner's statistics of the tables named up to date after many rows were written
// at once (the database tool's loads, a household import), so that lists choose their indexes
// well. Only the program's own tables are named: on PostgreSQL an ANALYZE of the whole database
// also reaches the server's shared catalogue, which only a superuser may analyse (a warning a
// table for any other role).
void RefreshStatistics(Connection& connection, const QStringList& tables);

// Inside a transaction that writes many rows into a table that may have been empty or small
// when its statements were first planned (an import into a new database): on PostgreSQL every
// statement until the transaction ends is planned for its own values and the table as it is at
// that moment, not run on a plan cached while the table held a handful of rows (a key lookup
// planned as a scan of a small table would scan the whole table for every row later on).
// Nothing to do on SQLite, which plans each statement against its indexes alone.
void PlanForTheTableAsItIs(Connection& connection);

// Runs body in one transaction and commits it. A transaction the server aborted as a deadlock
// or a serialization failure runs again from the start, so body must read what it needs inside
// itself and have no effect outside the database before it returns. Throws DbError.
// Inside an outer transaction body simply joins it (the outermost one decides on a rerun).
void RunTransaction(Connection& connection, const std::function<void()>& body);

// Serialises every transaction that takes the same key until it ends (commit or rollback):
// a transaction-scoped advisory lock on PostgreSQL, taken before the transaction's next
// statement runs (it travels to the server with that statement), so that statement already
// sees what the previous holder committed. On SQLite every write transaction already holds
// the database's one write lock, so nothing more is needed. Throws DbError outside a
// transaction.
void LockUntilTransactionEnds(Connection& connection, const QString& key);

// The first value of the first row of each select (a null QVariant for no row), read in one
// round trip to the server: on PostgreSQL one pipeline that also carries what the transaction
// has queued (its BEGIN, its locks), so that reads taken right after a lock cost no round trip
// of their own. Each select with its parameters by name. Values come back as text (numbers
// too). The selects are prepared once per connection: meant for reads of one value by a key
// or in an index's order. Where reads cost no round trip (SQLite) they run one after the
// other, and stop when `more` (given the values so far) says the rest is not needed; the
// values not read are null. Throws DbError.
QVariantList ReadValues(Connection& connection, const QList<QPair<QString, QVariantMap>>& selects,
                        const std::function<bool(const QVariantList&)>& more = {});

// On PostgreSQL inside a transaction: a select of one value that waits with the queued writes
// and goes to the server with them (with the next statement or the commit), in the same round
// trip and in its place among them; its value is known once it has run. Elsewhere it runs at
// once, as ReadValues does. Throws DbError.
std::shared_ptr<QueuedValue> QueueReadValue(Connection& connection, const QString& select, const QVariantMap& params);

}  // namespace platform
