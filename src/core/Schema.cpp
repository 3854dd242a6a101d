#include "core/Schema.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include "core/Passwords.h"
#include "platform/Dataset.h"
#include "platform/Pinyin.h"

// The schema files live in a static library: nothing references the resource object, so the
// linker would drop it unless its initialiser is named here.
static void InitSchemaResources() {
  static bool done = false;
  if (!done) {
    Q_INIT_RESOURCE(schema);
    done = true;
  }
}

namespace core {

QString SchemaFile(const QString& name) {
  InitSchemaResources();
  QFile f(":/schema/" + name);
  if (!f.open(QIODevice::ReadOnly)) throw platform::DbError(QString("缺少数据库脚本: %1").arg(name));
  return QString::fromUtf8(f.readAll());
}

// Splits the script into statements: a statement ends with a ";" at the end of a line that is not
// inside a quoted text; lines starting with "--" outside quoted text are comments.
static QStringList SplitStatements(const QString& script) {
  QStringList statements;
  QString current;
  bool inQuote = false;
  const QStringList lines = script.split('\n');
  for (QString line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    if (!inQuote && line.trimmed().startsWith("--")) continue;
    for (QChar c : line)
      if (c == '\'') inQuote = !inQuote;  // a doubled '' toggles twice and stays in the text
    if (!current.isEmpty() || !line.trimmed().isEmpty()) current += line + '\n';
    const QString trimmed = line.trimmed();
    if (!inQuote && trimmed.endsWith(';')) {
      QString statement = current.trimmed();
      statement.chop(1);  // the closing ";"
      if (!statement.trimmed().isEmpty()) statements << statement.trimmed();
      current.clear();
    }
  }
  if (!current.trimmed().isEmpty()) statements << current.trimmed();
  return statements;
}

void RunScript(platform::Connection& connection, const QString& script) {
  for (const QString& statement : SplitStatements(script)) connection.exec(statement);
}

void CreateSharedDatabase(platform::Connection& connection) {
  const QString tables = SchemaFile(connection.engine() == platform::Engine::SQLite ? "shared.sqlite.sql"
                                                                                    : "shared.postgresql.sql");
  const QString seed = SchemaFile("seed.sql");
  // Hashing takes a moment: done before the transaction so it stays short.
  const QString adminHash = HashPassword(QString::fromLatin1(kAdminFirstPassword));

  // Tables, first rows and admin's password commit together or not at all.
  platform::Transaction transaction(connection);
  RunScript(connection, tables);
  RunScript(connection, seed);
  platform::Dataset q(connection, "schema_pd");
  q.SetSQL("update userk set pd= :pd where dm= :dm");
  q.SetParam("pd", adminHash);
  q.SetParam("dm", QString("admin"));
  q.ExecSQL();
  transaction.commit();
}

void CreateLocalDatabase(platform::Connection& connection) {
  const QString script = SchemaFile("local.sql");
  platform::Transaction transaction(connection);
  RunScript(connection, script);
  transaction.commit();
}

void AddSampleData(platform::Connection& connection) {
  const QString script = SchemaFile("sample.sql");
  platform::Transaction transaction(connection);
  RunScript(connection, script);
  // The search key of every row without one: the pinyin initials of its name.
  struct NameTable {
    const char* table;
    const char* key;
    const char* name;
  };
  const NameTable named[] = {{"d_khmcb", "xh", "hm"},      {"jf_khzlb", "iid", "khxm"}, {"jf_ygb", "iid", "ygxm"},
                             {"jf_spmcbd", "iid", "spmc"}, {"jf_spmcb", "iid", "spmc"}};
  for (const NameTable& t : named) {
    platform::Dataset rows(connection, "sample_rows");
    rows.SetSQL(QString("select %1, %2 from %3 where pyzjh is null or pyzjh = '' order by %1").arg(t.key, t.name, t.table));
    rows.Open();
    QList<QPair<qint64, QString>> missing;
    while (!rows.Eof()) {
      missing.append({rows.FieldByName(t.key).AsInteger(), rows.FieldByName(t.name).AsString()});
      rows.Next();
    }
    rows.Close();
    platform::Dataset up(connection, "sample_pyzjh");
    up.SetSQL(QString("update %1 set pyzjh= :pyzjh where %2= :k").arg(t.table, t.key));
    for (const auto& [key, name] : missing) {
      up.SetParam("pyzjh", platform::PinyinInitials(name));
      up.SetParam("k", key);
      up.ExecSQL();
    }
  }
  transaction.commit();
}

QStringList ExistingTables(platform::Connection& connection) {
  if (!connection.isOpen()) throw platform::DbError("数据库连接没有打开");
  const QString sql =
      connection.engine() == platform::Engine::SQLite
          ? "select name from sqlite_master where type = 'table' and name not like 'sqlite^_%' escape '^'"
          : "select table_name from information_schema.tables"
            " where table_schema = current_schema() and table_type = 'BASE TABLE'";
  QSqlQuery q(connection.database());
  if (!q.exec(sql)) throw platform::DbError(q.lastError().text());
  QStringList tables;
  while (q.next()) tables << q.value(0).toString().toLower();
  tables.sort();
  return tables;
}

}  // namespace core
