#pragma once
// Filling pick lists from the database, and the rows a list showed kept on the server.

#include <QHash>
#include <QStringList>
#include <QVariant>

#include "platform/Dataset.h"

namespace core {

// The texts of the first column of every row the statement returns, read through a scratch
// dataset that is closed again afterwards ("select distinct xqmc from d_khmcb order by xqmc ").
QStringList QueryTexts(platform::Dataset& ds, const QString& sql);

// Keeps the rows a select returns in a temporary table of the connection (replacing what it
// held): the keys and states of the rows a list showed when it was queried, so that an action
// on "all listed" rows acts on exactly those, whatever other workstations changed or added
// since. selectLines is the select, line by line; params its parameters.
void KeepRows(platform::Dataset& scratch, const QString& table, const QStringList& selectLines,
              const QHash<QString, QVariant>& params);

// Inside a transaction: locks the rows of table whose key the subquery returns, in ascending
// key order, before they are written. Bulk writes of several workstations over overlapping rows
// then wait for each other instead of deadlocking (PostgreSQL locks rows; an SQLite write holds
// the whole file, so nothing is needed there).
void LockRowsInKeyOrder(platform::Dataset& scratch, const QString& table, const QString& key,
                        const QString& keySubquery, const QHash<QString, QVariant>& params);

}  // namespace core
