#include "core/helpers/Lists.h"

#include "core/helpers/Statements.h"
#include "platform/SnapshotKeys.h"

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

void KeepKeys(platform::Dataset& scratch, const QString& table, const QString& sourceTable, const QString& keyColumn,
              const QString& stateColumn, const std::vector<qint64>& keys, const QString& state) {
  // The table takes its columns' types from the source table. It is emptied and filled again
  // rather than dropped: dropping it would change the connection's schema, which SQLite refuses
  // while any other statement on the connection is still being read.
  const platform::Engine engine = scratch.connection().engine();
  Execute(scratch, QString("create temporary table if not exists %1 as select %2, %3 from %4 where 1=0")
                       .arg(table, keyColumn, stateColumn, sourceTable));
  Execute(scratch, "delete from " + table);
  if (keys.empty()) return;
  Execute(scratch,
          QString("insert into %1 (%2, %3) select k.value, :state from %4")
              .arg(table, keyColumn, stateColumn, platform::KeyListSource(engine, "keys", "k")),
          {{"state", state}, {"keys", platform::KeyListText(engine, keys)}});
}

void LockRowsInKeyOrder(platform::Dataset& scratch, const QString& table, const QString& key,
                        const QString& keySubquery, const QHash<QString, QVariant>& params) {
  if (scratch.connection().engine() != platform::Engine::PostgreSQL) return;
  scratch.Close();
  scratch.ClearSQL();
  scratch.AddSQL(QString("select count(*) as expr1000 from (select %1 from %2 where %1 in (%3) order by %1 for update) "
                         "as locked")
                     .arg(key, table, keySubquery));
  scratch.SetParams(params);
  scratch.Open();
  scratch.Close();
}

}  // namespace core
