#pragma once
// Conditions whose best text differs between the engines, with the same result on both.

#include <QList>
#include <QPair>
#include <QString>

#include "platform/Db.h"

namespace platform {

// "(c1 like :p1 or c2 like :p2 ...)": the rows of table (whose unique key is key) where any
// of the columns begins with its parameter's text (each parameter holds a prefix followed by
// "%"), ignoring letter case as the schema's text columns compare. Written so that an index
// serves each column:
// - SQLite: the rows' keys found by each column's index ("key in (select key ... union ...)");
//   an OR of the prefixes would lose to any range of another column, for want of statistics
//   on value ranges.
// - PostgreSQL: LIKE on its case-insensitive text type has no index support; the condition is
//   written on lower(column), which is what that LIKE compares, and an index on lower(column)
//   serves it.
QString PrefixMatchAny(Engine engine, const QString& table, const QString& key,
                       const QList<QPair<QString, QString>>& columnsAndParams);

// "(c1 like :p1 or c2 like :p2 ...)" for patterns of any form (a prefix "x%" or any part
// "%x%"), ignoring letter case as the schema's text columns compare. On PostgreSQL it is
// written on lower(column), which an index on lower(column) serves: a text_pattern_ops index
// for a prefix, a trigram index (pg_trgm) for any part. SQLite reads it as written.
QString LikeAny(Engine engine, const QList<QPair<QString, QString>>& columnsAndParams);

// PostgreSQL's text of a statement in which every LIKE and ILIKE that names no escape
// character of its own names none ("escape ''"): a backslash in the pattern is then a character
// like any other, as SQLite's LIKE reads it, while "%" and "_" stay wildcards on both engines.
// The clause goes after the whole pattern ("x like :a || '%' escape ''", "lower(x) like
// lower(:a) escape ''"); LIKE's own operator is kept, so a case-insensitive text column still
// compares ignoring case and an index on lower(column) still serves a fixed beginning.
// Quoted texts, quoted names and comments are copied as they stand. Left as written: a LIKE
// with an ESCAPE of its own, LIKE ANY / ALL (which take no ESCAPE), and the LIKE of a table
// definition ("create table b (like a)").
// Every statement the program sends to PostgreSQL passes through here (ParseStatement,
// Connection::exec).
QString PgLikeWithoutEscape(const QString& sql);

// A total over all groups of a grouped list: `name` its output column, `column` the groups'
// output column it adds up, `aggregate` the aggregate over the rows that forms that column
// ("sum(cbje)" for "sum(cbje) as expr1001").
struct GroupTotal {
  QString name;
  QString column;
  QString aggregate;
};

// "select <columns> <from> group by <groupBy> order by <orderBy>" whose every row also
// carries the number of groups (countName) and the totals over all of them, so that one read
// gives the first page, the count and the totals. from: "from t where ..."; groupBy and
// orderBy name output columns. The rows are grouped once on both engines:
// - PostgreSQL: window aggregates over the groups ("count(*) over ()"), the groups formed in
//   a statement of their own and ordered outside it, so that the rows are grouped by hashing
//   and only the groups are sorted.
// - SQLite: the groups formed once (a materialized common table expression), then counted and
//   totalled from there. Its window aggregates would copy every group through a window pass,
//   read them back and sort them all again: together more than the grouping itself.
QString GroupsWithTotals(Engine engine, const QString& columns, const QString& from, const QString& groupBy,
                         const QString& countName, const QList<GroupTotal>& totals, const QString& orderBy);

}  // namespace platform
