// One schema source lays out both engines: the tables, columns (kind, NOT NULL, default, text
// order), keys and indexes PostgreSQL and SQLite hold after creation are the same, apart from
// the statements the source marks as one engine's own. Needs the PostgreSQL test server.
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <sqlite3.h>

#include "core/Schema.h"
#include "platform/Db.h"
#include "support/TestSupport.h"

namespace {

// A database's layout as comparable lines, one per table, column, key and index.
using Layout = QMap<QString, QString>;

// Brings a column default to the form both engines share: lower case, no trailing cast, booleans
// as 0 and 1. For example, "'否'::character varying" becomes "'否'" and "TRUE" becomes "1".
QString NormalDefault(QString d) {
  d = d.trimmed().toLower();
  d.remove(QRegularExpression(R"(::[a-z ]+$)"));
  if (d == "false") return "0";
  if (d == "true") return "1";
  return d;
}

// Any failed statement ends the whole test run through qFatal, so a broken query can never produce
// an empty layout that would wrongly compare equal.
QSqlQuery Run(const platform::Connection& c, const QString& sql) {
  QSqlQuery q(c.database());
  if (!q.exec(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
  return q;
}

// Takes the raw sqlite3 handle from the Qt driver so that sqlite3_table_column_metadata can
// report, for each column, its declared type, collation, NOT NULL flag, primary key flag and
// autoincrement flag.
Layout SqliteLayout(platform::Connection& c) {
  Layout out;
  sqlite3* db = *static_cast<sqlite3* const*>(c.database().driver()->handle().data());
  // Leaves out SQLite's own tables whose names start with sqlite, such as the one AUTOINCREMENT
  // keeps.
  QSqlQuery tables = Run(c, "select name from sqlite_master where type='table' and name not like 'sqlite%'");
  QStringList names;
  while (tables.next()) names << tables.value(0).toString();
  for (const QString& t : names) {
    out.insert("table " + t, "");
    QSqlQuery cols = Run(c, QString("pragma table_info(%1)").arg(t));
    while (cols.next()) {
      const QString col = cols.value(1).toString();
      const char *type = nullptr, *collation = nullptr;
      int notNull = 0, primary = 0, autoincrement = 0;
      sqlite3_table_column_metadata(db, nullptr, t.toUtf8().constData(), col.toUtf8().constData(), &type, &collation,
                                    &notNull, &primary, &autoincrement);
      // The declared type maps onto five kinds; any other declared type counts as text.
      const QString declared = QString::fromLatin1(type).toUpper();
      QString kind = declared == "REAL" ? "float" : declared == "DATE" ? "date" : declared == "BOOLEAN" ? "boolean"
                     : declared == "INTEGER" ? "integer" : "text";
      // An autoincrementing primary key is reported as identity, to match PostgreSQL's identity
      // columns.
      if (primary && autoincrement) kind = "identity";
      // Binary is SQLite's default order and is blanked below. A text column on the default order
      // then prints as "text  " with two spaces, as PostgreSQL's empty collation_name does.
      const QString order = kind == "text" ? QString::fromLatin1(collation).toLower() : QString();
      out.insert(QString("column %1.%2").arg(t, col),
                 QString("%1 %2 notnull=%3 default=%4")
                     .arg(kind, order == "binary" ? QString() : order)
                     .arg(kind == "identity" ? 1 : notNull)
                     .arg(NormalDefault(cols.value(4).toString())));
    }
    QSqlQuery indexes = Run(c, QString("pragma index_list(%1)").arg(t));
    QList<QStringList> list;
    while (indexes.next())
      list << QStringList{indexes.value(1).toString(), indexes.value(2).toString(), indexes.value(3).toString()};
    for (const QStringList& ix : list) {
      QSqlQuery info = Run(c, QString("pragma index_info(%1)").arg(ix[0]));
      QStringList columns;
      while (info.next()) columns << info.value(2).toString();
      // Constraint indexes are keyed by table and columns, because their automatic names differ
      // between the engines. Created indexes are keyed by their own names.
      if (ix[2] == "u") out.insert(QString("unique %1(%2)").arg(t, columns.join(',')), "");
      else if (ix[2] == "c")
        out.insert("index " + ix[0], QString("%1(%2)%3").arg(t, columns.join(','), ix[1] == "1" ? " unique" : ""));
    }
  }
  return out;
}

// Reads the same line formats from information_schema and pg_catalog, limited to the current
// schema.
Layout PostgresLayout(platform::Connection& c) {
  Layout out;
  QSqlQuery tables = Run(c, "select table_name from information_schema.tables where table_schema = current_schema()"
                            " and table_type = 'BASE TABLE'");
  while (tables.next()) out.insert("table " + tables.value(0).toString(), "");
  QSqlQuery cols = Run(c, "select table_name, column_name, udt_name, is_nullable, column_default, collation_name,"
                          " is_identity from information_schema.columns where table_schema = current_schema()");
  while (cols.next()) {
    const QString udt = cols.value(2).toString();
    const bool identity = cols.value(6).toString() == "YES";
    QString kind = udt == "float8" ? "float" : udt == "date" ? "date" : udt == "bool" ? "boolean"
                   : (udt == "int4" || udt == "int8") ? "integer" : "text";
    if (identity) kind = "identity";
    const QString order = kind == "text" ? cols.value(5).toString().toLower() : QString();
    out.insert(QString("column %1.%2").arg(cols.value(0).toString(), cols.value(1).toString()),
               QString("%1 %2 notnull=%3 default=%4")
                   .arg(kind, order)
                   .arg(cols.value(3).toString() == "NO" ? 1 : 0)
                   .arg(identity ? QString() : NormalDefault(cols.value(4).toString())));
  }
  // Keys (primary keys stand in the columns as identity) and indexes, by their columns.
  QSqlQuery ix = Run(c,
                     "select t.relname, i.relname, x.indisunique, x.indisprimary,"
                     " exists(select 1 from pg_constraint k where k.conindid = x.indexrelid and k.contype = 'u'),"
                     " (select string_agg(a.attname, ',' order by n.ord) from unnest(x.indkey) with ordinality"
                     "  as n(attnum, ord) join pg_attribute a on a.attrelid = t.oid and a.attnum = n.attnum)"
                     " from pg_index x join pg_class i on i.oid = x.indexrelid join pg_class t on t.oid = x.indrelid"
                     " join pg_namespace s on s.oid = t.relnamespace where s.nspname = current_schema()");
  while (ix.next()) {
    const QString table = ix.value(0).toString(), name = ix.value(1).toString(), columns = ix.value(5).toString();
    // Primary key indexes are skipped; the identity kind already covers them.
    if (ix.value(3).toBool()) continue;
    if (ix.value(4).toBool()) out.insert(QString("unique %1(%2)").arg(table, columns), "");
    else out.insert("index " + name, QString("%1(%2)%3").arg(table, columns, ix.value(2).toBool() ? " unique" : ""));
  }
  return out;
}

// Names of the indexes only one engine's statements create.
QSet<QString> IndexesOf(platform::Engine engine) {
  QSet<QString> out;
  // Captures the name that follows CREATE [UNIQUE] INDEX. Statements that do not match the pattern
  // are ignored.
  static const QRegularExpression create(R"(CREATE\s+(?:UNIQUE\s+)?INDEX\s+(\w+))", QRegularExpression::CaseInsensitiveOption);
  for (const QString& s : core::SharedSchemaStatements(engine)) {
    const auto m = create.match(s);
    if (m.hasMatch()) out.insert(m.captured(1));
  }
  return out;
}

}  // namespace

class TestSchemaLayout : public QObject {
  Q_OBJECT

 private slots:
  // A QSKIP here skips every test in the class.
  void initTestCase() {
    if (qEnvironmentVariable("ESTATE_TEST_PG_PORT").isEmpty())
      QSKIP("PostgreSQL test server not configured (ESTATE_TEST_PG_PORT)");
  }

  void bothEnginesLayOutTheSameDatabase() {
    testsupport::TempDatabase liteDb(platform::Engine::SQLite), pgDb(platform::Engine::PostgreSQL);
    platform::Connection lite("layout-sqlite"), pg("layout-pg");
    liteDb.open(lite);
    pgDb.open(pg);
    core::CreateSharedDatabase(lite);
    core::CreateSharedDatabase(pg);

    Layout a = SqliteLayout(lite), b = PostgresLayout(pg);
    // A small count would mean the reads returned too little for the comparison to prove anything.
    QVERIFY(a.size() > 300);  // 25 tables and their columns, keys and indexes were read
    // Prefix-search indexes are each engine's own: SQLite's compare as its LIKE does, and
    // PostgreSQL's are expressions over lower(), which its citext LIKE compares (text_pattern_ops
    // for a prefix, trigrams for any part of a text).
    const QSet<QString> liteOnly = IndexesOf(platform::Engine::SQLite) - IndexesOf(platform::Engine::PostgreSQL);
    const QSet<QString> pgOnly = IndexesOf(platform::Engine::PostgreSQL) - IndexesOf(platform::Engine::SQLite);
    QVERIFY(!liteOnly.isEmpty());
    // remove returns how many entries it took out, so each engine-only index must have been read
    // exactly once.
    for (const QString& name : liteOnly) QVERIFY2(a.remove("index " + name) == 1, qPrintable(name));
    for (const QString& name : pgOnly) {
      // Only prefix and trigram indexes may exist on PostgreSQL alone.
      QVERIFY2(name.endsWith("_prefix") || name.endsWith("_trgm"), qPrintable(name));
      QVERIFY2(b.remove("index " + name) == 1, qPrintable(name));
    }

    // Differences are gathered in both directions so that one failure message lists all of them at
    // once.
    QStringList differences;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it)
      if (!b.contains(it.key())) differences << "SQLite only: " + it.key() + " " + it.value();
      else if (b.value(it.key()) != it.value())
        differences << QString("%1: SQLite %2, PostgreSQL %3").arg(it.key(), it.value(), b.value(it.key()));
    for (auto it = b.constBegin(); it != b.constEnd(); ++it)
      if (!a.contains(it.key())) differences << "PostgreSQL only: " + it.key() + " " + it.value();
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join('\n')));

    // Spot checks that the comparison looks at what matters.
    QCOMPARE(a.value("column d_djb.djh"), QString("text pinyin notnull=1 default="));
    QCOMPARE(a.value("column d_djb.shf"), QString("text pinyin notnull=0 default='否'"));
    QCOMPARE(a.value("column d_djb.sfxz"), QString("boolean  notnull=0 default=0"));
    QCOMPARE(a.value("column d_djb.iid"), QString("identity  notnull=1 default="));
    QCOMPARE(a.value("column userk.pd"), QString("text  notnull=0 default="));
    // Days are dates on both engines (a date column read as text on one of them would differ).
    for (const char* column : {"d_djb.drq", "d_djb.sfrq", "d_mxb.sfrq", "jf_khzlb.djrq", "jf_xhgmb.rq", "jf_pdb.drq"}) {
      QCOMPARE(a.value(QString("column ") + column), QString("date  notnull=0 default="));
      QCOMPARE(b.value(QString("column ") + column), QString("date  notnull=0 default="));
    }
    QVERIFY(a.contains("unique d_djb(djh)"));
    QVERIFY(a.contains("unique userk(dm)"));
    QCOMPARE(a.value("index ix_d_djb_hh_iid"), QString("d_djb(hh,iid)"));
  }

  // Both engines order Chinese text the same way, by pinyin, Latin letters first.
  void bothEnginesSortAlike() {
    // Pure-ASCII names sort before Chinese ones, case-insensitively, and character by character
    // rather than numerically: "10号商铺" comes before "2号", and "ab" before "AC".
    testsupport::TempDatabase liteDb(platform::Engine::SQLite), pgDb(platform::Engine::PostgreSQL);
    platform::Connection lite("order-sqlite"), pg("order-pg");
    liteDb.open(lite);
    pgDb.open(pg);
    const QStringList names = {"张三", "李四", "王五", "阿强", "赵六", "ab", "AC", "Zoe", "10号商铺", "2号", "欧阳",
                               "钱七", "孙八", "zhang", "东区", "西区", "南区", "北区", "中", "a"};
    QList<QStringList> orders;
    for (platform::Connection* c : {&lite, &pg}) {
      core::CreateSharedDatabase(*c);
      // The names are pasted into the SQL as they stand; none of them contains a quote.
      for (const QString& n : names) c->exec(QString("insert into d_khmcb (xh, hh, hm) values (1, 'x', '%1')").arg(n));
      QSqlQuery q = Run(*c, "select hm from d_khmcb order by hm");
      QStringList order;
      while (q.next()) order << q.value(0).toString();
      orders << order;
    }
    // Both engines must agree with each other and with the fixed order below.
    QCOMPARE(orders[0], orders[1]);
    QCOMPARE(orders[0], QStringList({"10号商铺", "2号", "a", "ab", "AC", "zhang", "Zoe", "阿强", "北区", "东区", "李四",
                                     "南区", "欧阳", "钱七", "孙八", "王五", "西区", "张三", "赵六", "中"}));
  }
};

// QTEST_MAIN runs both slots after initTestCase, which may skip them all.
QTEST_MAIN(TestSchemaLayout)
#include "test_schema_layout.moc"
