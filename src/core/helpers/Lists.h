#pragma once
// Filling pick lists from the database, and the rows a list showed kept on the server.

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/Dataset.h"

namespace core {

// The texts of the first column of every row the statement returns, read through a scratch
// dataset that is closed again afterwards ("select distinct xqmc from d_khmcb order by xqmc ").
QStringList QueryTexts(platform::Dataset& ds, const QString& sql);

// Keeps keys in a temporary table of the connection (replacing what it held), one row a key with
// the same state beside each: the keys of the rows a list showed in one state when it was
// queried (read by a platform::SnapshotKeyReader), so that an action on "all listed" rows acts on
// exactly those, whatever other workstations changed or added since. The table is laid out once
// per connection as (keyColumn, stateColumn) of sourceTable; it is filled in one statement.
void KeepKeys(platform::Dataset& scratch, const QString& table, const QString& sourceTable, const QString& keyColumn,
              const QString& stateColumn, const std::vector<qint64>& keys, const QString& state);

// Inside a transaction: locks the rows of table whose key the subquery returns, in ascending
// key order, before they are written. Bulk writes of several workstations over overlapping rows
// then wait for each other instead of deadlocking (PostgreSQL locks rows; an SQLite write holds
// the whole file, so nothing is needed there).
void LockRowsInKeyOrder(platform::Dataset& scratch, const QString& table, const QString& key,
                        const QString& keySubquery, const QHash<QString, QVariant>& params);

}  // namespace core
