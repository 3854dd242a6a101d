#pragma once
// The engine's plan of a statement a window sent, for checks that a list is read through the
// index that serves it.

#include <QHash>
#include <QString>
#include <QVariant>
#include <QStringList>

namespace platform {
class Dataset;
}

namespace testsupport {

// The plan of the statement the dataset last sent (a paged list's page), with the dataset's own
// parameter values: SQLite's EXPLAIN QUERY PLAN lines, PostgreSQL's EXPLAIN lines.
QStringList PlanOf(platform::Dataset& ds);
// The plan of a statement on the dataset's connection with these parameter values (by name).
QStringList PlanOf(platform::Dataset& ds, const QString& sql, const QHash<QString, QVariant>& params);

// True when a line of the plan reads the index (SQLite "USING [COVERING] INDEX ix",
// PostgreSQL "Index [Only] Scan using ix" or "Bitmap Index Scan on ix").
bool ReadsIndex(const QStringList& plan, const QString& index);

}  // namespace testsupport
