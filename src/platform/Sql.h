#pragma once
// Conditions whose best text differs between the engines, with the same result on both.

#include <QDate>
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

// " indexed by <index> " on SQLite, where a statement names the index it is read by; nothing on
// PostgreSQL, whose planner weighs its indexes from statistics of their own. Nothing either where
// the connection's database lacks the index (a file laid out by another tool): SQLite refuses a
// statement that names an index it does not hold, and without the name reads it as it plans.
QString IndexedBy(Connection& connection, const QString& index);
// " not indexed " on SQLite, where a statement reads its table whole; nothing on PostgreSQL.
QString NotIndexed(Engine engine);

// Whether a read on a connection of its own goes on beside this program's reads: a server does
// that work, so a list's totals are read there while its first page is read here. An SQLite
// file is read by this program itself, and a second reader there only competes with the first
// (a list of a few rows took half as long again): its totals are read first, on the list's
// own connection.
bool ReadsAlongside(Engine engine);

// The first and last dates of a table's date column, for judging how much of the table a
// date range covers. SQLite keeps no statistics of value ranges (this build gathers no
// sqlite_stat4) and takes every two-sided range for a sixty-fourth of the table; a list tells
// it better from these. Read on SQLite only (two reads of an index the column leads);
// PostgreSQL's own statistics know its ranges, and there the span stays unknown.
struct DateSpan {
  QDate first, last;
  // The part of the span's days that from..to covers (1 when the span is unknown).
  double share(const QDate& from, const QDate& to) const;
  // The calendar months the span touches (0 when unknown).
  int months() const;
};
DateSpan DateSpanOf(Connection& connection, const QString& table, const QString& column);

// "column>= :fromParam and column<= :toParam", the same rows on both engines. On SQLite the
// condition tells the planner the part of the table the range covers (share, from DateSpan),
// with likelihood(): the document list's two-year default range spans every document, and
// taken for a sixty-fourth it would be read through the date's index rather than a better one.
QString DateRange(Engine engine, const QString& column, const QString& fromParam, const QString& toParam,
                  double share);

// "column= :param", the same rows on both engines. On SQLite the condition tells the planner the
// part of the table one value of the column holds (share), with likelihood(): the statistics
// are sampled (RefreshStatistics reads a thousand rows of each index), so a column of a few
// values, such as the operator who entered a line, looks as if each value held a thousand rows
// of millions, and its index would be read before a month's date range that finds a tenth of
// the rows it does.
QString EqualTo(Engine engine, const QString& column, const QString& param, double share);

}  // namespace platform
