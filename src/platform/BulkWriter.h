#pragma once
// Writing many rows of one table at the speed of the engine, for imports: inserts of rows
// into given columns, and deletes of the rows whose key column holds one of given values.
// Values are typed as a Dataset binds them (QString text, int/qint64 integer, double float,
// bool, QDate date, a null QVariant NULL) and never become part of a statement's text
// unescaped. Runs inside the caller's transaction.
//   SQLite: one prepared statement run once per row, its values bound natively.
//   PostgreSQL: statements of many rows each, the values escaped by the driver, so a
//   thousand rows cost a few round trips instead of a thousand.

#include <QStringList>
#include <QVariant>
#include <memory>

#include "platform/Db.h"

namespace platform {

class BulkWriter {
 public:
  // table, columns and keyColumn are names from the program's own code.
  BulkWriter(Connection& connection, const QString& table, const QStringList& columns, const QString& keyColumn);
  ~BulkWriter();
  BulkWriter(const BulkWriter&) = delete;
  BulkWriter& operator=(const BulkWriter&) = delete;

  // Deletes every row whose key is one of keys; throws DbError.
  void deleteKeys(const QList<QVariant>& keys);
  // Inserts the rows, each a value per column, in order; throws DbError.
  void insertRows(const QList<QList<QVariant>>& rows);

  class Engine;

 private:
  std::unique_ptr<Engine> engine_;
};

}  // namespace platform
