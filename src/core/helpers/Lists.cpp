#include "core/helpers/Lists.h"

#include "core/helpers/Statements.h"

namespace core {

QStringList QueryTexts(platform::Dataset& ds, const QString& sql) {
  OpenWith(ds, sql);
  QStringList texts;
  const QString column = ds.FieldNames().value(0);
  while (!ds.Eof()) {
    texts << ds.FieldByName(column).AsString();
    ds.Next();
  }
  ds.Close();
  return texts;
}

namespace {
void bind(platform::Dataset& ds, const QHash<QString, QVariant>& params) {
  for (auto it = params.constBegin(); it != params.constEnd(); ++it) ds.SetParam(it.key(), it.value());
}
}  // namespace

void KeepRows(platform::Dataset& scratch, const QString& table, const QStringList& selectLines,
              const QHash<QString, QVariant>& params) {
  // The table is laid out once per connection, from the select's own columns, and then emptied
  // and filled again for every query: dropping it would change the connection's schema, which
  // SQLite refuses while any other statement on the connection is still being read.
  auto run = [&](const QString& head, const QString& tail) {
    scratch.Close();
    scratch.ClearSQL();
    scratch.AddSQL(head);
    for (const QString& line : selectLines) scratch.AddSQL(line);
    scratch.AddSQL(tail);
    bind(scratch, params);
    scratch.ExecSQL();
  };
  run("create temporary table if not exists " + table + " as select * from (", ") as shape where 1=0");
  scratch.Close();
  scratch.ClearSQL();
  scratch.AddSQL("delete from " + table);
  scratch.ExecSQL();
  run("insert into " + table + " select * from (", ") as listed");
}

void LockRowsInKeyOrder(platform::Dataset& scratch, const QString& table, const QString& key,
                        const QString& keySubquery, const QHash<QString, QVariant>& params) {
  if (scratch.connection().engine() != platform::Engine::PostgreSQL) return;
  scratch.Close();
  scratch.ClearSQL();
  scratch.AddSQL(QString("select count(*) as expr1000 from (select %1 from %2 where %1 in (%3) order by %1 for update) "
                         "as locked")
                     .arg(key, table, keySubquery));
  bind(scratch, params);
  scratch.Open();
  scratch.Close();
}

}  // namespace core
