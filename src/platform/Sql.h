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

}  // namespace platform
