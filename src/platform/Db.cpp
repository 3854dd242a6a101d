#include "platform/Db.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "platform/Collation.h"
#include "platform/Sql.h"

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

QString PgErrorText(const PGresult* result, PGconn* connection) {
  QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(connection)).trimmed();
  if (text.isEmpty() && connection) text = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
  return text;
}

QString PgSqlState(const PGresult* result) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  return state ? QString::fromLatin1(state) : QString();
}

// A key of a transaction-scoped lock: a 64-bit FNV-1a hash of its text, the same in every
// process and on every workstation.
qint64 LockKeyOf(const QString& key) {
  quint64 hash = 14695981039346656037ull;
  for (char c : key.toUtf8()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<qint64>(hash);
}

quint32 BigEndian32(const unsigned char* bytes) {
  return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | quint32(bytes[3]);
}

sqlite3* SqliteHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.data());
}

// An SQLite file that is not a database, or whose last pages were cut off, would otherwise
// open and then fail at the first statement that reads the damaged part.
void CheckSqliteFile(QSqlDatabase& db, const QString& path, bool mayBeEmpty) {
  QSqlQuery q(db);
  if (!q.exec("select count(*) from sqlite_master") || !q.next()) {
    const QString technical = path + ": " + q.lastError().text();
    // Readable but on a read-only file system or in a folder that cannot be written: SQLite
    // cannot lay out the files its shared readers and writers need beside the database.
    const QFileInfo file(path);
    if (access(QFile::encodeName(file.absolutePath()).constData(), W_OK) != 0 ||
        access(QFile::encodeName(file.absoluteFilePath()).constData(), W_OK) != 0)
      throw DbError::Of(DbFailure::ReadOnly, technical, q.lastError().nativeErrorCode());
    // Not a database at all, or one whose first pages are damaged: the engine's code says which.
    throw DbError::FromEngine(Engine::SQLite, technical, q.lastError().nativeErrorCode());
  }
  const int tables = q.value(0).toInt();
  if (tables == 0 && !mayBeEmpty)
    throw DbError::Of(DbFailure::Damaged, QString("数据库文件 %1 是空的，里面没有任何数据表").arg(path));

  // The header names the database's size in pages; a file shorter than that lost its end.
  // While a write-ahead log holds pages not yet copied back, the file may lag behind it.
  // The file is read through SQLite's own handle while the statement above still holds its
  // read lock: a second descriptor of the file, once closed, would drop SQLite's locks.
  const QFileInfo wal(path + "-wal");
  if (wal.exists() && wal.size() > 0) return;
  sqlite3* native = SqliteHandle(db);
  sqlite3_file* file = nullptr;
  if (!native || sqlite3_file_control(native, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods)
    return;
  sqlite3_int64 size = 0;
  unsigned char header[100] = {};
  if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 100 ||
      file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK)
    return;
  if (memcmp(header, "SQLite format 3", 16) != 0) return;
  quint32 pageSize = (quint32(header[16]) << 8) | quint32(header[17]);
  if (pageSize == 1) pageSize = 65536;
  const quint32 pages = BigEndian32(header + 28);
  const bool sizeValid = BigEndian32(header + 24) == BigEndian32(header + 92);
  const qint64 expected = qint64(pages) * pageSize;
  if (sizeValid && pages > 0 && size < expected)
    throw DbError::Of(DbFailure::Damaged,
                      QString("数据库文件 %1 不完整: 只有 %2 字节，应有 %3 字节").arg(path).arg(size).arg(expected));
}

const QString kReconnected = QStringLiteral(
    "与数据库服务器的连接断开了，现已重新连接。\n刚才的操作没有完成，请再做一次。");
const QString kCommitReconnected = QStringLiteral(
    "保存时与数据库服务器的连接断开了，不能确定刚才的修改是否已经保存。\n现已重新连接，"
    "请先查看数据是否已经保存，再决定是否重做。");

}  // namespace

StatementText ParseStatement(const QString& text) {
  StatementText out;
  QString sql = text;
  static const QRegularExpression top(R"(^(\s*select\s+(?:distinct\s+)?)top\s+(\d+)\s+)",
                                      QRegularExpression::CaseInsensitiveOption);
  if (sql.contains(QLatin1String("top"), Qt::CaseInsensitive)) {
    const QRegularExpressionMatch m = top.match(sql);
    if (m.hasMatch()) {
      const QString n = m.captured(2);
      sql = (m.captured(1) + sql.mid(m.capturedEnd(0))).trimmed();
      if (sql.endsWith(';')) sql.chop(1);
      sql += " LIMIT " + n;
    }
  }
  QString& result = out.sql;
  QString& pg = out.pgSql;
  result.reserve(sql.size());
  pg.reserve(sql.size() + 16);
  const int n = sql.size();
  for (int i = 0; i < n; ++i) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {
      // A quoted text or name is copied as it stands ('' and "" double their quote).
      int j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      const QStringView quoted = QStringView(sql).mid(i, j - i + 1);
      result += quoted;
      pg += quoted;
      i = j;
      continue;
    }
    if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_') &&
        !(i > 0 && (sql[i - 1] == ':' || sql[i - 1].isLetterOrNumber() || sql[i - 1] == '_'))) {
      int j = i + 1;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_')) ++j;
      out.paramOrder << sql.mid(i + 1, j - i - 1).toLower();
      result += '?';
      pg += '$' + QString::number(out.paramOrder.size());
      i = j - 1;
      continue;
    }
    result += c;
    pg += c;
  }
  pg = PgLikeWithoutEscape(pg);
  return out;
}

void PgValues::add(const char* text, qsizetype length, unsigned type) {
  offsets.push_back(int(arena.size()));
  types.push_back(type);
  arena.append(text, length);
  arena.append('\0');
}

// UTF-16 to UTF-8 straight into the buffer: a save writes dozens of short texts, and a
// conversion of its own for each would cost an allocation each.
void PgValues::addUtf8(QStringView text, unsigned type) {
  offsets.push_back(int(arena.size()));
  types.push_back(type);
  const qsizetype at = arena.size();
  arena.resize(at + text.size() * 3 + 1);
  char* out = arena.data() + at;
  const char16_t* p = text.utf16();
  const char16_t* end = p + text.size();
  while (p < end) {
    char32_t c = *p++;
    if (c >= 0xD800 && c < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;  // a lone surrogate, as the toolkit writes it
    if (c < 0x80) {
      *out++ = char(c);
    } else if (c < 0x800) {
      *out++ = char(0xC0 | (c >> 6));
      *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *out++ = char(0xE0 | (c >> 12));
      *out++ = char(0x80 | ((c >> 6) & 0x3F));
      *out++ = char(0x80 | (c & 0x3F));
    } else {
      *out++ = char(0xF0 | (c >> 18));
      *out++ = char(0x80 | ((c >> 12) & 0x3F));
      *out++ = char(0x80 | ((c >> 6) & 0x3F));
      *out++ = char(0x80 | (c & 0x3F));
    }
  }
  *out++ = '\0';
  arena.resize(out - arena.data());
}

QString PgValues::longestText() const {
  int longest = -1, length = -1;
  for (size_t i = 0; i < offsets.size(); ++i) {
    if (offsets[i] < 0) continue;
    const int n = int(qstrlen(arena.constData() + offsets[i]));
    if (n > length) {
      length = n;
      longest = offsets[i];
    }
  }
  return longest < 0 ? QString() : QString::fromUtf8(arena.constData() + longest, length);
}

std::vector<const char*> PgValues::pointers() const {
  std::vector<const char*> out(offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) out[i] = offsets[i] < 0 ? nullptr : arena.constData() + offsets[i];
  return out;
}

DbError::DbError(const QString& message, QString sqlState, Kind kind)
    : std::runtime_error(message.toStdString()), message_(message), sqlState_(std::move(sqlState)), kind_(kind) {}

DbError DbError::Of(DbFailure failure, const QString& technical, const QString& sqlState, Kind kind,
                    const QString& field) {
  DbError e = AlreadyLogged(failure, technical, sqlState, kind, field);  // logged here and now
  LogDbFailure(e.message_, (sqlState.isEmpty() ? QString() : "[" + sqlState + "] ") + technical);
  return e;
}

DbError DbError::AlreadyLogged(DbFailure failure, const QString& technical, const QString& sqlState, Kind kind,
                               const QString& field) {
  DbError e(ClerkText(failure, field), sqlState, kind);
  e.failure_ = failure;
  e.technical_ = technical;
  e.logged_ = true;
  return e;
}

DbError DbError::Unlogged(const QString& message, const QString& technical, const QString& sqlState, Kind kind) {
  DbError e(message, sqlState, kind);
  e.technical_ = technical;
  return e;
}

void DbError::LogNow() {
  if (logged_) return;
  LogDbFailure(message_, technical_);
  logged_ = true;
}

DbError DbError::FromEngine(Engine engine, const QString& technical, const QString& sqlState, Kind kind,
                            const QString& field) {
  // A rule of the database itself (a trigger's RAISE) speaks the clerk's language already:
  // its own sentence is shown, the rest goes to the log.
  const bool raisedByRule = engine == Engine::PostgreSQL ? sqlState == "P0001" : sqlState == "1811";
  if (raisedByRule) {
    QString sentence = technical.section('\n', 0, 0).trimmed();
    if (sentence.startsWith("ERROR:")) sentence = sentence.mid(6).trimmed();
    DbError e(sentence, sqlState, kind);
    e.technical_ = technical;
    LogDbFailure(sentence, "[" + sqlState + "] " + technical);
    e.logged_ = true;
    return e;
  }
  DbFailure failure = ClassifyDbFailure(engine, sqlState, technical);
  if (kind != Kind::Statement && failure == DbFailure::Other) failure = DbFailure::Unreachable;
  return Of(failure, technical, sqlState, kind, field);
}

namespace {
int& lockWait() {
  static int milliseconds = 10000;
  return milliseconds;
}
}  // namespace

void SetLockWaitMilliseconds(int milliseconds) { lockWait() = milliseconds; }
int LockWaitMilliseconds() { return lockWait(); }

Connection::Connection(QString name) : name_(std::move(name)) {}

Connection::~Connection() {
  try {
    close();
  } catch (...) {
  }
  db_ = QSqlDatabase();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase Connection::database() const { return db_.isValid() ? db_ : QSqlDatabase::database(name_, false); }

bool Connection::isOpen() const { return db_.isValid() && db_.isOpen(); }

// Also while the driver counts a broken connection as closed: its state is read here.
PGconn* Connection::pg() const { return params_.engine == Engine::PostgreSQL ? pgConn_ : nullptr; }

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

void Connection::holdReader(const void* owner, std::function<void()> takeRemainingRows) {
  dropReader(owner);
  readers_.emplace_back(owner, std::move(takeRemainingRows));
}

void Connection::dropReader(const void* owner) {
  std::erase_if(readers_, [owner](const auto& reader) { return reader.first == owner; });
}

void Connection::releaseReaders(const void* requester) {
  // Each reader drops itself while it takes its rows: work on a copy.
  auto readers = readers_;
  for (auto& [owner, take] : readers)
    if (owner != requester && take) take();
  std::erase_if(readers_, [requester](const auto& reader) { return reader.first != requester; });
}

void Connection::takeStreamedRows(const void* requester) {
  if (!streamer_ || streamer_ == requester) return;
  auto take = std::move(takeRemaining_);
  streamer_ = nullptr;
  takeRemaining_ = nullptr;
  if (take) take();
}

void Connection::quiesce(const void* requester) {
  takeStreamedRows(requester);
  if (!queued_.empty()) flushQueuedWrites(false);
}

void Connection::queueWrite(const QByteArray& statement, PgValues values, const QString& text,
                            std::shared_ptr<QueuedValue> into) {
  queued_.push_back({statement, std::move(values), text, std::move(into)});
}

std::vector<PGresult*> Connection::runPipeline(std::vector<PipelinedQuery> queries, bool commit) {
  std::vector<PipelinedQuery> all = std::move(queued_);
  queued_.clear();
  beginQueued_ = false;
  const size_t ownFrom = all.size();
  for (PipelinedQuery& q : queries) all.push_back(std::move(q));
  if (commit) all.push_back({QByteArray(), {}, QStringLiteral("COMMIT")});
  std::vector<PGresult*> own;
  if (all.empty()) return own;
  PGconn* c = pg();
  if (!c) fail("数据库连接没有打开");
  if (!PQenterPipelineMode(c)) fail(PgErrorText(nullptr, c), QString(), commit);
  bool sent = true;
  for (const PipelinedQuery& q : all) {
    const std::vector<const char*> values = q.values.pointers();
    if (q.statement.isEmpty()) {
      sent = sent && PQsendQueryParams(c, q.text.toUtf8().constData(), int(values.size()),
                                       reinterpret_cast<const Oid*>(q.values.types.data()), values.data(), nullptr,
                                       nullptr, 0);
      continue;
    }
    sent = sent && PQsendQueryPrepared(c, q.statement.constData(), int(values.size()), values.data(), nullptr, nullptr, 0);
  }
  sent = sent && PQpipelineSync(c);
  // Each statement's result (or its being skipped after an error), then the end of the pipeline.
  QString error, state, failedText, failedValue;
  bool rolledBack = false;
  size_t answered = 0;
  PGresult* single = nullptr;
  for (int idle = 0; sent && idle < 3;) {
    PGresult* r = PQgetResult(c);
    if (!r) {
      if (PQstatus(c) == CONNECTION_BAD) break;
      ++idle;
      continue;
    }
    idle = 0;
    ExecStatusType status = PQresultStatus(r);
    // libpq leaves the single-row mode of a streamed read on for the first statement of the
    // next pipeline: its rows then come one result each, ended by an empty result. Only the
    // first row is wanted here (reads of one value).
    if (status == PGRES_SINGLE_TUPLE) {
      if (single) PQclear(r);
      else single = r;
      continue;
    }
    if (single) {
      if (status == PGRES_TUPLES_OK && PQntuples(r) == 0) {
        PQclear(r);
        r = single;
      } else {
        PQclear(single);
      }
      single = nullptr;
    }
    if (status == PGRES_PIPELINE_SYNC) {
      PQclear(r);
      break;
    }
    if (status == PGRES_FATAL_ERROR && error.isEmpty()) {
      error = PgErrorText(r, c);
      state = PgSqlState(r);
      failedText = answered < all.size() ? all[answered].text : QString();
      failedValue = answered < all.size() ? all[answered].values.longestText() : QString();
    }
    if (commit && answered + 1 == all.size() && status == PGRES_COMMAND_OK)
      rolledBack = qstrcmp(PQcmdStatus(r), "ROLLBACK") == 0;
    if (answered >= ownFrom && answered < ownFrom + queries.size() && status == PGRES_TUPLES_OK) {
      own.push_back(r);
    } else {
      if (answered < all.size() && all[answered].into && status == PGRES_TUPLES_OK) {
        all[answered].into->answered = true;
        all[answered].into->value = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0)
                                        ? QVariant(QString::fromUtf8(PQgetvalue(r, 0, 0)))
                                        : QVariant();
      }
      PQclear(r);
    }
    ++answered;
  }
  if (single) PQclear(single);
  PQexitPipelineMode(c);
  if (!sent && error.isEmpty()) error = PgErrorText(nullptr, c);
  if (!error.isEmpty() || PQstatus(c) == CONNECTION_BAD || own.size() != queries.size()) {
    for (PGresult* r : own) PQclear(r);
    if (error.isEmpty()) error = PgErrorText(nullptr, c);
    fail(error + (failedText.isEmpty() ? QString() : "\n" + failedText), state, commit, failedValue);
  }
  if (rolledBack) throw DbError("事务中有语句出错，全部修改已撤销");
  return own;
}

void Connection::flushQueuedWrites(bool commit) {
  if (queued_.empty() && !commit) return;
  runPipeline({}, commit);
}

void Connection::forgetPreparedWrites() {
  for (PreparedWrite& w : writes_)
    if (w.sqlite) sqlite3_finalize(w.sqlite);
  writes_.clear();
}

void Connection::forgetServerState() {
  streamer_ = nullptr;
  takeRemaining_ = nullptr;
  queued_.clear();
  beginQueued_ = false;
  transactionDepth_ = 0;
  forgetPreparedWrites();
  // Datasets and transaction guards compare generations: whatever they began on the old
  // connection is gone.
  ++generation_;
}

void Connection::close() {
  try {
    quiesce();
  } catch (const DbError&) {
    // The rows still on their way are not wanted any more.
  }
  lost_ = false;
  // SQLite closes a connection only once its statements are finalized.
  forgetPreparedWrites();
  pgConn_ = nullptr;
  if (!db_.isValid()) return;
  if (db_.isOpen()) db_.close();
  forgetServerState();
}

void Connection::open(const ConnectionParams& params) {
  close();
  ++generation_;
  const QString driver = params.engine == Engine::SQLite ? "QSQLITE" : "QPSQL";
  if (QSqlDatabase::contains(name_) && database().driverName() != driver) {
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }
  params_ = params;
  if (params.engine == Engine::SQLite) openSqlite(params);
  else openPostgres(params);
  lost_ = false;
}

void Connection::openSqlite(const ConnectionParams& params) {
  // Opening an SQLite file that does not exist would silently create an empty database. The
  // system's reason goes to the log: no such file, no such folder (a share not mounted), or a
  // folder this account may not look into.
  struct stat status;
  if (!params.createIfMissing && ::stat(QFile::encodeName(params.sqlitePath).constData(), &status) != 0)
    throw DbError::Of(DbFailure::Missing, QString("%1: 数据库文件不存在 (%2)")
                                              .arg(params.sqlitePath, QString::fromLocal8Bit(strerror(errno))));
  const bool mayBeEmpty = params.createIfMissing;
  QSqlDatabase db = QSqlDatabase::contains(name_) ? database() : QSqlDatabase::addDatabase("QSQLITE", name_);
  db_ = db;
  db.setDatabaseName(params.sqlitePath);
  db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(LockWaitMilliseconds()));
  if (!db.open())
    throw DbError::FromEngine(Engine::SQLite, params.sqlitePath + ": " + db.lastError().text(),
                              db.lastError().nativeErrorCode());
  try {
    // Text columns sort by pinyin: no table may be read before the collation is known.
    RegisterSqliteCollations(db);
    CheckSqliteFile(db, params.sqlitePath, mayBeEmpty);
    QSqlQuery q(db);
    // Several workstations (processes) share one file: WAL lets readers and a writer meet.
    q.exec("PRAGMA journal_mode=WAL");
    q.exec("PRAGMA synchronous=NORMAL");
    q.exec("PRAGMA foreign_keys=OFF");
    SetSqliteCaches(db);
  } catch (...) {
    db.close();
    throw;
  }
}

namespace {
bool ServerOutOfReach(const ConnectionParams& params) {
  const QByteArray host = params.host.toUtf8(), port = params.port > 0 ? QByteArray::number(params.port) : QByteArray(),
                   dbname = params.database.toUtf8(), user = params.user.toUtf8();
  const char* keys[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
  const char* values[] = {host.constData(), port.constData(), dbname.constData(), user.constData(), "5", nullptr};
  const PGPing ping = PQpingParams(keys, values, 0);
  return ping == PQPING_NO_RESPONSE || ping == PQPING_REJECT;
}
}  // namespace

void Connection::openPostgres(const ConnectionParams& params) {
  QSqlDatabase db = QSqlDatabase::contains(name_) ? database() : QSqlDatabase::addDatabase("QPSQL", name_);
  db_ = db;
  db.setHostName(params.host);
  db.setPort(params.port);
  db.setDatabaseName(params.database);
  db.setUserName(params.user);
  db.setPassword(params.password);
  // Text literals keep backslashes as they are from the first moment of the session: the
  // setting is given at connection start, which a later change of the server's configuration
  // (a reload) does not override.
  db.setConnectOptions("connect_timeout=5;options='-c standard_conforming_strings=on'");
  if (!db.open()) {
    // The server could not be reached, or refused this connection (its account, its settings).
    // libpq words its text in the desktop's language, so the server itself is asked: one that
    // does not answer, or does not take connections yet, is out of reach; one that answers has
    // refused this account or database.
    const QString text = db.lastError().text();
    const bool unreachable = ServerOutOfReach(params);
    throw DbError::Of(unreachable ? DbFailure::Unreachable : DbFailure::Other, text, db.lastError().nativeErrorCode());
  }
  // The driver names the type by the structure behind libpq's typedef.
  const QVariant handle = db.driver()->handle();
  if (handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0))
    pgConn_ = *static_cast<PGconn* const*>(handle.data());
  PGconn* c = pg();
  if (!c) {
    db.close();
    throw DbError("PostgreSQL 驱动没有提供服务器连接");
  }
  // The session pins what the program's statements rely on, whatever the server's defaults.
  PGresult* r = PQexec(c,
                       QString("SET standard_conforming_strings = on; SET client_encoding = 'UTF8'; "
                               "SET datestyle = 'ISO, YMD'; SET lock_timeout = %1")
                           .arg(LockWaitMilliseconds())
                           .toUtf8()
                           .constData());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  const QString error = ok ? QString() : PgErrorText(r, c);
  PQclear(r);
  const char* conforming = PQparameterStatus(c, "standard_conforming_strings");
  if (!ok || !conforming || qstrcmp(conforming, "on") != 0) {
    db.close();
    pgConn_ = nullptr;
    throw DbError(QString("数据库连接的设置不对(standard_conforming_strings): %1").arg(error));
  }
}

bool Connection::serverConnectionBroken() const {
  PGconn* c = pg();
  return c && PQstatus(c) == CONNECTION_BAD;
}

void Connection::ensureUsable() {
  if (reopenFile_ && transactionDepth_ == 0) {
    releaseReaders();
    const ConnectionParams params = params_;
    open(params);  // still read-only: it says so again, and the next try opens it again
    reopenFile_ = false;
    return;
  }
  if (lost_ && reconnectAfterLoss_) {
    try {
      open(params_);
    } catch (const DbError& e) {
      failReopening(e, QString(), e.sqlState(), DbError::Kind::ConnectionLost);
    }
    return;
  }
  if (serverConnectionBroken()) {
    // Broken before this action sent anything: reopening costs it nothing.
    if (!reconnectAfterLoss_) fail(QString::fromUtf8(PQerrorMessage(pg())).trimmed(), "08006");
    const ConnectionParams params = params_;
    forgetServerState();
    try {
      open(params);
    } catch (const DbError& e) {
      failReopening(e, QString(), e.sqlState(), DbError::Kind::ConnectionLost);
    }
  }
  if (!isOpen()) throw DbError("数据库连接没有打开");
}

void Connection::failReopening(const DbError& reopening, const QString& breakText, const QString& sqlState,
                               DbError::Kind kind) {
  lost_ = true;
  const QString cause = reopening.technical().isEmpty() ? reopening.message() : reopening.technical();
  const QString technical = breakText.isEmpty() ? cause : breakText + "\n" + cause;
  // open() logged the server out of reach (or an account it refused) already, with the time and
  // the operator: the action that met it is one entry in the log.
  if (reopening.logged()) throw DbError::AlreadyLogged(DbFailure::Unreachable, technical, sqlState, kind);
  throw DbError::Of(DbFailure::Unreachable, technical, sqlState, kind);
}

void Connection::fail(const QString& message, const QString& sqlState, bool committing, const QString& valueHint) {
  if (!serverConnectionBroken()) {
    const DbFailure failure = ClassifyDbFailure(params_.engine, sqlState, message);
    if (failure == DbFailure::ReadOnly && params_.engine == Engine::SQLite) reopenFile_ = true;
    // A damaged file is named in the log: the shared database's, or this workstation's own.
    const bool namesFile = failure == DbFailure::Damaged && params_.engine == Engine::SQLite;
    throw DbError::FromEngine(params_.engine, namesFile ? params_.sqlitePath + ": " + message : message, sqlState,
                              DbError::Kind::Statement,
                              failure == DbFailure::TooLong ? CaptionOfFieldHolding(valueHint) : QString());
  }
  const DbError::Kind kind = committing ? DbError::Kind::CommitUnknown : DbError::Kind::ConnectionLost;
  forgetServerState();
  database().close();
  pgConn_ = nullptr;
  lost_ = true;
  if (!reconnectAfterLoss_) throw DbError::Of(DbFailure::Unreachable, message, sqlState, kind);
  try {
    open(params_);
  } catch (const DbError& e) {
    failReopening(e, message, sqlState, kind);
  }
  // Reopened: the clerk is told to do the action again; the break itself goes to the log.
  DbError reopened = DbError::Unlogged(committing ? kCommitReconnected : kReconnected, message, sqlState, kind);
  if (!reconnectQuietly_) reopened.LogNow();
  throw reopened;
}

void Connection::exec(const QString& sql) {
  ensureUsable();
  quiesce();
  releaseReaders();
  if (params_.engine == Engine::PostgreSQL) {
    PGconn* c = pg();
    PGresult* r = PQexec(c, PgLikeWithoutEscape(sql).toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
      PQclear(r);
      return;
    }
    const QString error = PgErrorText(r, c), state = PgSqlState(r);
    PQclear(r);
    fail(error + "\n" + sql, state);
  }
  QSqlQuery q(database());
  if (!q.exec(sql)) fail(q.lastError().text() + "\n" + sql, q.lastError().nativeErrorCode());
}

bool Connection::hasIndex(const QString& name) {
  if (params_.engine != Engine::SQLite) return false;
  if (indexNamesOn_ != generation_) {
    ensureUsable();
    const QString sql = "select name from sqlite_master where type = 'index'";
    QSqlQuery q(database());
    if (!q.exec(sql)) fail(q.lastError().text() + "\n" + sql, q.lastError().nativeErrorCode());
    QSet<QString> names;
    while (q.next()) names.insert(q.value(0).toString().toLower());
    indexNames_ = std::move(names);
    indexNamesOn_ = generation_;
  }
  return indexNames_.contains(name.toLower());
}

Connection::PreparedWrite& Connection::preparedWrite(const QString& text) {
  auto found = writes_.find(text);
  if (found != writes_.end()) return *found;
  // A long run builds few distinct statements; should one ever build many, start afresh.
  if (writes_.size() >= 256) {
    forgetPreparedWrites();
    if (PGconn* c = pg()) PQclear(PQexec(c, "DEALLOCATE ALL"));
  }
  PreparedWrite w;
  w.text = ParseStatement(text);
  return *writes_.insert(text, w);
}

sqlite3_stmt* Connection::sqliteStatement(PreparedWrite& write) {
  if (write.sqlite) return write.sqlite;
  QSqlDatabase db = database();
  const QVariant handle = db.driver()->handle();
  sqlite3* native = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                        ? *static_cast<sqlite3* const*>(handle.data())
                        : nullptr;
  if (!native) fail("数据库连接没有打开");
  const QByteArray sql = write.text.sql.toUtf8();
  if (sqlite3_prepare_v2(native, sql.constData(), int(sql.size()), &write.sqlite, nullptr) != SQLITE_OK) {
    write.sqlite = nullptr;
    fail(QString::fromUtf8(sqlite3_errmsg(native)) + "\n" + write.text.sql,
         QString::number(sqlite3_extended_errcode(native)));
  }
  return write.sqlite;
}

QByteArray Connection::pgStatement(PreparedWrite& write, const std::vector<unsigned>& types) {
  const QByteArray key(reinterpret_cast<const char*>(types.data()), qsizetype(types.size() * sizeof(unsigned)));
  auto found = write.pgNames.constFind(key);
  if (found != write.pgNames.constEnd()) return *found;
  PGconn* c = pg();
  if (!c) fail("数据库连接没有打开");
  const QByteArray name = "estate_" + QByteArray::number(++preparedCounter_);
  PGresult* r = PQprepare(c, name.constData(), write.text.pgSql.toUtf8().constData(), int(types.size()),
                          reinterpret_cast<const Oid*>(types.data()));
  if (PQresultStatus(r) != PGRES_COMMAND_OK) {
    const QString error = PgErrorText(r, c), state = PgSqlState(r);
    PQclear(r);
    fail(error + "\n" + write.text.pgSql, state);
  }
  PQclear(r);
  write.pgNames.insert(key, name);
  return name;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection& connection) : connection_(connection) {
  connection_.ensureUsable();
  if (connection_.transactionDepth_ == 0) {
    connection_.quiesce();
    if (connection_.engine() == Engine::PostgreSQL) {
      // BEGIN goes to the server with the transaction's first statement, in one round trip.
      connection_.queued_.push_back({QByteArray(), {}, QStringLiteral("BEGIN")});
      connection_.beginQueued_ = true;
    } else {
      // The write lock is taken now: a transaction that read first could not wait for it
      // later and would be refused at once when another workstation writes.
      // Nor may an earlier read of this connection still pin an old snapshot.
      connection_.releaseReaders();
      sqlite3* db = SqliteHandle(connection_.database());
      const int rc = db ? sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_MISUSE;
      if (rc != SQLITE_OK)
        connection_.fail(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString("数据库连接没有打开"),
                         QString::number(rc));
    }
    outermost_ = true;
  }
  generation_ = connection_.generation();
  ++connection_.transactionDepth_;
}

Transaction::~Transaction() {
  if (finished_) return;
  try {
    rollback();
  } catch (...) {
    // Nothing more can be done while an error is already on its way.
  }
}

void Transaction::commit() {
  if (finished_) return;
  finished_ = true;
  if (generation_ != connection_.generation())
    throw DbError(kReconnected, QString(), DbError::Kind::ConnectionLost);
  --connection_.transactionDepth_;
  if (!outermost_) return;
  connection_.takeStreamedRows();
  if (connection_.engine() == Engine::PostgreSQL && connection_.hasQueuedWrites()) {
    // The queued writes and the commit go in one round trip.
    try {
      connection_.flushQueuedWrites(true);
    } catch (const DbError& e) {
      if (e.kind() == DbError::Kind::Statement)
        if (PGconn* c = connection_.pg()) PQclear(PQexec(c, "ROLLBACK"));
      throw;
    }
    return;
  }
  if (connection_.engine() == Engine::PostgreSQL) {
    PGconn* c = connection_.pg();
    PGresult* r = PQexec(c, "COMMIT");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // A transaction a failed statement had aborted answers COMMIT with ROLLBACK.
    const bool rolledBack = ok && qstrcmp(PQcmdStatus(r), "ROLLBACK") == 0;
    const QString error = ok ? QString() : PgErrorText(r, c), state = PgSqlState(r);
    PQclear(r);
    if (!ok) connection_.fail(error, state, true);
    if (rolledBack) throw DbError("事务中有语句出错，全部修改已撤销");
    return;
  }
  sqlite3* db = SqliteHandle(connection_.database());
  const int rc = db ? sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) : SQLITE_MISUSE;
  if (rc != SQLITE_OK) {
    const QString error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString("数据库连接没有打开");
    if (db) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    connection_.fail(error + "\nCOMMIT", QString::number(rc));
  }
}

void Transaction::rollback() {
  if (finished_) return;
  finished_ = true;
  if (generation_ != connection_.generation()) return;  // that connection is gone, and with it the transaction
  if (connection_.transactionDepth_ > 0) --connection_.transactionDepth_;
  if (!outermost_) return;
  const bool begun = !connection_.beginQueued_;  // BEGIN went out with an earlier statement
  connection_.queued_.clear();                  // rolled back anyway: never sent
  connection_.beginQueued_ = false;
  if (!begun || !connection_.isOpen()) return;
  connection_.takeStreamedRows();
  if (connection_.engine() == Engine::PostgreSQL) {
    PQclear(PQexec(connection_.pg(), "ROLLBACK"));
  } else if (sqlite3* db = SqliteHandle(connection_.database())) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void RefreshStatistics(Connection& connection, const QStringList& tables) {
  if (tables.isEmpty()) return;
  QStringList names;
  for (QString table : tables) names << '"' + table.replace('"', "\"\"") + '"';
  if (connection.engine() == Engine::PostgreSQL) {
    connection.exec("ANALYZE " + names.join(", "));
    return;
  }
  // SQLite: a sampled analysis, quick on millions of rows and as good for choosing indexes. Its
  // ANALYZE takes one table at a time.
  connection.exec("PRAGMA analysis_limit=1000");
  for (const QString& name : names) connection.exec("ANALYZE " + name);
}

void PlanForTheTableAsItIs(Connection& connection) {
  if (connection.transactionDepth() == 0) throw DbError("PlanForTheTableAsItIs: no transaction");
  if (connection.engine() == Engine::PostgreSQL) connection.exec("set local plan_cache_mode = force_custom_plan");
}

void RunTransaction(Connection& connection, const std::function<void()>& body) {
  if (connection.transactionDepth() > 0) {
    body();
    return;
  }
  constexpr int kAttempts = 6;
  for (int attempt = 1;; ++attempt) {
    try {
      Transaction transaction(connection);
      body();
      transaction.commit();
      return;
    } catch (const DbError& e) {
      if (!e.transactionMayBeRetried() || attempt == kAttempts) throw;
    }
    // The two transactions met head-on; a short pause of varying length lets the other one
    // finish before this one starts again.
    QThread::msleep(QRandomGenerator::global()->bounded(5u, 25u) * attempt);
  }
}

void LockUntilTransactionEnds(Connection& connection, const QString& key) {
  if (connection.transactionDepth() == 0) throw DbError(QString("“%1”只能在事务中加锁").arg(key));
  if (connection.engine() == Engine::SQLite) return;
  connection.ensureUsable();
  connection.takeStreamedRows();
  // Sent with the next statement: the server takes the lock before it runs that statement.
  Connection::PreparedWrite& lock = connection.preparedWrite("select pg_advisory_xact_lock(:key)");
  PgValues values;
  const QByteArray number = QByteArray::number(LockKeyOf(key));
  values.add(number.constData(), number.size(), 20);  // bigint
  const QByteArray statement = connection.pgStatement(lock, values.types);
  connection.queueWrite(statement, std::move(values), "select pg_advisory_xact_lock: " + key);
}

namespace {

// The parameters of a read by name, each value sent as text and typed by the statement.
PgValues ReadParams(const StatementText& text, const QVariantMap& params) {
  QVariantMap lower;
  for (auto it = params.begin(); it != params.end(); ++it) lower.insert(it.key().toLower(), it.value());
  PgValues values;
  for (const QString& name : text.paramOrder) {
    if (!lower.contains(name)) throw DbError(QString("参数 %1 没有赋值").arg(name));
    const QVariant v = lower.value(name);
    if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
      throw DbError(QString("“%1”的内容含有不能保存的空字符(NUL)，请删除后再试").arg(name));
    if (v.isNull()) values.addNull();
    else values.addUtf8(v.toString());
  }
  return values;
}

}  // namespace

QVariantList ReadValues(Connection& connection, const QList<QPair<QString, QVariantMap>>& selects,
                        const std::function<bool(const QVariantList&)>& more) {
  connection.ensureUsable();
  connection.takeStreamedRows();
  QVariantList out;
  const bool sqlite = connection.engine() == Engine::SQLite;
  std::vector<Connection::PipelinedQuery> queries;
  for (const auto& [text, params] : selects) {
    if (sqlite && !out.isEmpty() && more && !more(out)) {
      out << QVariant();
      continue;
    }
    Connection::PreparedWrite& w = connection.preparedWrite(text);
    PgValues values = ReadParams(w.text, params);
    if (sqlite) {
      sqlite3_stmt* st = connection.sqliteStatement(w);
      const std::vector<const char*> texts = values.pointers();
      for (size_t i = 0; i < texts.size(); ++i) {
        if (!texts[i]) sqlite3_bind_null(st, int(i) + 1);
        else sqlite3_bind_text(st, int(i) + 1, texts[i], -1, SQLITE_STATIC);
      }
      const int rc = sqlite3_step(st);
      QVariant value;
      if (rc == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                  sqlite3_column_bytes(st, 0));
      const QString error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st)));
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) connection.fail(error + "\n" + text, QString::number(rc));
      out << value;
      continue;
    }
    // Prepared once: these are reads of one value by key or in index order, which a plan made
    // once for any values answers as well as one made for each (and planning a range over
    // collated text costs more than reading it).
    const QByteArray statement = connection.pgStatement(w, values.types);
    queries.push_back({statement, std::move(values), text});
  }
  if (sqlite) return out;
  std::vector<PGresult*> results = connection.runPipeline(std::move(queries), false);
  for (PGresult* r : results) {
    out << (PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QVariant(QString::fromUtf8(PQgetvalue(r, 0, 0)))
                                                       : QVariant());
    PQclear(r);
  }
  return out;
}

std::shared_ptr<QueuedValue> QueueReadValue(Connection& connection, const QString& select, const QVariantMap& params) {
  auto into = std::make_shared<QueuedValue>();
  if (connection.engine() != Engine::PostgreSQL || connection.transactionDepth() == 0) {
    into->value = ReadValues(connection, {{select, params}}).value(0);
    into->answered = true;
    return into;
  }
  connection.ensureUsable();
  connection.takeStreamedRows();
  Connection::PreparedWrite& w = connection.preparedWrite(select);
  PgValues values = ReadParams(w.text, params);
  const QByteArray statement = connection.pgStatement(w, values.types);
  connection.queueWrite(statement, std::move(values), select, into);
  return into;
}

}  // namespace platform
