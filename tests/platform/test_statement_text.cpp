// A statement's text as each engine is sent it: named parameters become positional ones, and on
// PostgreSQL every LIKE without an escape of its own gets "escape ''" after its whole pattern.
#include <QtTest>

#include "platform/Db.h"

// Each row runs ParseStatement once and checks both texts it returns: the PostgreSQL one against
// the expected string, the SQLite one for no added escape.
class StatementTextTest : public QObject {
  Q_OBJECT

 private slots:
  void postgresText_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("pg");
    // Named parameters are numbered in the order they appear, so ":hh" becomes $1 and ":hm" $2;
    // each LIKE inside the brackets gets its own escape.
    QTest::newRow("each of an or") << "select * from d_djb where (hh like :hh or hm like :hm ) "
                                   << "select * from d_djb where (hh like $1 escape '' or hm like $2 escape '' ) ";
    QTest::newRow("at the end") << "select * from t where x like :a" << "select * from t where x like $1 escape ''";
    // "top 5" is removed and "LIMIT 5" is appended at the end, while the escape stays right after
    // the pattern, before "order by".
    QTest::newRow("before order and limit") << "select top 5 * from t where x like :a order by x"
                                            << "select * from t where x like $1 escape '' order by x LIMIT 5";
    // The pattern runs to the next keyword, so the escape follows "$1 || '%'" rather than the bare
    // parameter.
    QTest::newRow("after a concatenation") << "where x like :a || '%' and y= :b"
                                           << "where x like $1 || '%' escape '' and y= $2";
    QTest::newRow("after a function call") << "where lower(hh::text) like lower(:p) or y"
                                           << "where lower(hh::text) like lower($1) escape '' or y";
    QTest::newRow("after brackets") << "where djh like (cast(:b as text) || '%') and djh >= :lo"
                                    << "where djh like (cast($1 as text) || '%') escape '' and djh >= $2";
    QTest::newRow("inside a case") << "case when t.top_no like '%9999' then 1 else 0 end"
                                   << "case when t.top_no like '%9999' escape '' then 1 else 0 end";
    // A repeated name is not shared: both uses of ":a" get their own numbers, $1 and $2; the
    // escape comes after the closing "end".
    QTest::newRow("a case as the pattern") << "x like case when :a = '' then '%' else :a end and y"
                                           << "x like case when $1 = '' then '%' else $2 end escape '' and y";
    QTest::newRow("before a comparison") << "x like :a = true" << "x like $1 escape '' = true";
    QTest::newRow("before an alias") << "select hm like :a flag from t" << "select hm like $1 escape '' flag from t";
    // Both words of "character varying" belong to the pattern's cast, so the escape goes after the
    // second word.
    QTest::newRow("cast to a type of two words") << "x like :a::character varying and y"
                                                 << "x like $1::character varying escape '' and y";
    QTest::newRow("collation") << "x like :a collate \"C\" or y" << "x like $1 collate \"C\" escape '' or y";
    QTest::newRow("not like, ilike, capitals") << "WHERE A NOT LIKE :a AND B ILIKE :b"
                                               << "WHERE A NOT LIKE $1 escape '' AND B ILIKE $2 escape ''";
    // The inner LIKE is closed with its escape before the bracket, and the outer one gets its own
    // after it.
    QTest::newRow("a like in a subquery of the pattern")
        << "x like (select p from t where q like :a)" << "x like (select p from t where q like $1 escape '') escape ''";
    // The apostrophe inside the line comment must not open a text, or the rest of the statement
    // would be skipped.
    QTest::newRow("before a comment") << "where x like :a -- isn't it\n and y"
                                      << "where x like $1 escape '' -- isn't it\n and y";
    // The backslash-escaped quote inside E'...' does not end the text, so the escape follows the
    // real closing quote.
    QTest::newRow("texts with a backslash escape") << "where x like E'it\\'s' and y like 'b'"
                                                   << "where x like E'it\\'s' escape '' and y like 'b' escape ''";
    // Left as written.
    QTest::newRow("own escape") << "name not like 'sqlite^_%' escape '^'" << "name not like 'sqlite^_%' escape '^'";
    QTest::newRow("own escape after a parameter") << "hm like :f escape '!'" << "hm like $1 escape '!'";
    QTest::newRow("like in texts, names and comments")
        << "select 'a like b', \"like\", ix_hm_like /* like */ from t"
        << "select 'a like b', \"like\", ix_hm_like /* like */ from t";
    // Dollar-quoted text is not scanned for LIKE.
    QTest::newRow("dollar-quoted text") << "select $$ x like y $$ as t" << "select $$ x like y $$ as t";
    // A LIKE followed by ANY, or used in a table definition, gets no escape.
    QTest::newRow("like any") << "x like any(array['a%'])" << "x like any(array['a%'])";
    QTest::newRow("a table definition") << "create table b (like a including all)"
                                        << "create table b (like a including all)";
  }
  void postgresText() {
    QFETCH(QString, in);
    QFETCH(QString, pg);
    const platform::StatementText text = platform::ParseStatement(in);
    QCOMPARE(text.pgSql, pg);
    // SQLite's LIKE has no escape character unless one is named: its text is left alone.
    QVERIFY2(!text.sql.contains("escape ''"), qPrintable(text.sql));
  }
};

QTEST_MAIN(StatementTextTest)
#include "test_statement_text.moc"
