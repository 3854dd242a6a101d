/*
 * Deletes rows by key and inserts rows into one table in bulk, with an engine chosen by the
 * connection's kind. The SQLite engine prepares one insert and one delete on the driver's raw
 * sqlite3 handle and reuses them for each row by bind, step and reset. The PostgreSQL engine
 * builds statements of up to kRows literal rows formatted by the driver. Both call the
 * connection's quiesce before they touch the database, and both report failures as DbError.
 */
#include "platform/BulkWriter.h"

#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include "platform/Text.h"

namespace platform {

class BulkWriter::Engine {
 public:
  virtual ~Engine() = default;
  virtual void deleteKeys(const QList<QVariant>& keys) = 0;
  virtual void insertRows(const QList<QList<QVariant>>& rows) = 0;
};

namespace {

// Placeholders(3) gives "?,?,?".
QString Placeholders(int n) {
  QStringList marks;
  for (int i = 0; i < n; ++i) marks << "?";
  return marks.join(',');
}

// ---------------------------------------------------------------- SQLite

class SqliteEngine : public BulkWriter::Engine {
 public:
  SqliteEngine(Connection& connection, const QString& table, const QStringList& columns, const QString& key)
      : connection_(connection) {
    connection_.quiesce();
    const QVariant handle = connection_.database().driver()->handle();
    // The handle is only used when the driver reports it as a sqlite3 pointer; any other driver
    // throws here.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) throw DbError("BulkWriter: no SQLite handle");
    db_ = *static_cast<sqlite3* const*>(handle.data());
    // Table, column and key names are spliced into the text as they are; only values are bound.
    insert_ = prepare("insert into " + table + "(" + columns.join(',') + ") values(" + Placeholders(columns.size()) + ")");
    delete_ = prepare("delete from " + table + " where " + key + "=?");
  }
  ~SqliteEngine() override {
    // Finalizing a null statement is a no-op in SQLite, so a constructor that threw after one
    // prepare leaves nothing wrong here.
    sqlite3_finalize(insert_);
    sqlite3_finalize(delete_);
  }

  void deleteKeys(const QList<QVariant>& keys) override {
    connection_.quiesce();
    // One step of the delete statement per key.
    for (const QVariant& key : keys) run(delete_, {key});
  }
  void insertRows(const QList<QList<QVariant>>& rows) override {
    connection_.quiesce();
    for (const QList<QVariant>& row : rows) run(insert_, row);
  }

 private:
  sqlite3_stmt* prepare(const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &statement, nullptr) != SQLITE_OK)
      throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)) + "\n" + sql);
    return statement;
  }
  void run(sqlite3_stmt* statement, const QList<QVariant>& values) {
    // Texts are bound from the QStrings themselves: they live until the step below.
    QList<QString> texts;
    // Reserved so that appending never reallocates the list while earlier texts are already bound.
    texts.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
      const QVariant& v = values[i];
      // SQLite parameters count from 1.
      const int index = i + 1;
      int rc = SQLITE_OK;
      if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(statement, index);
      } else {
        // Types not listed, unsigned 64-bit among them, fall to the text branch.
        switch (v.typeId()) {
          case QMetaType::Int:
          case QMetaType::LongLong:
          case QMetaType::UInt:
          case QMetaType::Short:
          case QMetaType::UShort: rc = sqlite3_bind_int64(statement, index, v.toLongLong()); break;
          case QMetaType::Bool: rc = sqlite3_bind_int(statement, index, v.toBool() ? 1 : 0); break;
          case QMetaType::Double:
          case QMetaType::Float: rc = sqlite3_bind_double(statement, index, v.toDouble()); break;
          default: {
            // Dates as the "yyyy-MM-dd" texts SQLite keeps them as.
            texts << (v.typeId() == QMetaType::QDate ? DateToText(v.toDate()) : v.toString());
            const QString& t = texts.last();
            // The length is in bytes: two per UTF-16 unit.
            rc = sqlite3_bind_text16(statement, index, t.utf16(), static_cast<int>(t.size() * 2), SQLITE_STATIC);
          }
        }
      }
      if (rc != SQLITE_OK) fail(statement);
    }
    // An insert or delete that finishes returns SQLITE_DONE; anything else is a failure.
    if (sqlite3_step(statement) != SQLITE_DONE) fail(statement);
    // Reset so the statement can run again; every run binds every parameter afresh.
    sqlite3_reset(statement);
  }
  [[noreturn]] void fail(sqlite3_stmt* statement) {
    // The message is read before the reset.
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(statement);
    // Bindings are cleared so that the next run starts from nothing.
    sqlite3_clear_bindings(statement);
    throw DbError(message);
  }

  Connection& connection_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

// ---------------------------------------------------------------- PostgreSQL

class PostgresEngine : public BulkWriter::Engine {
 public:
  // Rows per statement: a few hundred rows make a statement of some tens of kilobytes.
  static constexpr int kRows = 500;

  PostgresEngine(Connection& connection, const QString& table, const QStringList& columns, const QString& key)
      : connection_(connection), table_(table), columns_(columns), key_(key) {}

  void deleteKeys(const QList<QVariant>& keys) override {
    // 1200 keys give three statements of 500, 500 and 200 keys.
    for (qsizetype from = 0; from < keys.size(); from += kRows) {
      QStringList values;
      for (qsizetype i = from; i < qMin(keys.size(), from + kRows); ++i) values << literal(keys[i]);
      exec("delete from " + table_ + " where " + key_ + " in (" + values.join(',') + ")");
    }
  }
  void insertRows(const QList<QList<QVariant>>& rows) override {
    for (qsizetype from = 0; from < rows.size(); from += kRows) {
      QString sql = "insert into " + table_ + "(" + columns_.join(',') + ") values ";
      for (qsizetype r = from; r < qMin(rows.size(), from + kRows); ++r) {
        QStringList values;
        for (const QVariant& v : rows[r]) values << literal(v);
        // A comma goes before every row but the first of its chunk.
        sql += (r > from ? ",(" : "(") + values.join(',') + ")";
      }
      exec(sql);
    }
  }

 private:
  QString literal(const QVariant& v) const {
    QSqlField field(QString(), v.metaType());
    // A cleared field is null, which the driver formats as its NULL literal.
    if (v.isNull() || !v.isValid()) field.clear();
    else field.setValue(v);
    // Texts are quoted and escaped by the driver, not here.
    return connection_.database().driver()->formatValue(field);
  }
  void exec(const QString& sql) {
    connection_.quiesce();
    QSqlQuery q(connection_.database());
    // A failing chunk throws; chunks already executed are not undone here.
    if (!q.exec(sql)) throw DbError(q.lastError().text());
  }

  Connection& connection_;
  QString table_;
  QStringList columns_;
  QString key_;
};

}  // namespace

BulkWriter::BulkWriter(Connection& connection, const QString& table, const QStringList& columns, const QString& keyColumn) {
  // Any connection that is not SQLite gets the PostgreSQL engine.
  if (connection.engine() == platform::Engine::SQLite)
    engine_ = std::make_unique<SqliteEngine>(connection, table, columns, keyColumn);
  else
    engine_ = std::make_unique<PostgresEngine>(connection, table, columns, keyColumn);
}

BulkWriter::~BulkWriter() = default;

void BulkWriter::deleteKeys(const QList<QVariant>& keys) { engine_->deleteKeys(keys); }
void BulkWriter::insertRows(const QList<QList<QVariant>>& rows) { engine_->insertRows(rows); }

}  // namespace platform
