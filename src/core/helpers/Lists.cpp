#include "core/helpers/Lists.h"

namespace core {

QStringList QueryTexts(platform::Dataset& ds, const QString& sql) {
  ds.Close();
  ds.ClearSQL();
  ds.AddSQL(sql);
  ds.Open();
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
  scratch.Close();
  scratch.ClearSQL();
  scratch.AddSQL("drop table if exists " + table);
  scratch.ExecSQL();
  scratch.ClearSQL();
  scratch.AddSQL("create temporary table " + table + " as ");
  for (const QString& line : selectLines) scratch.AddSQL(line);
  bind(scratch, params);
  scratch.ExecSQL();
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
