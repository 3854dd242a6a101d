#include "platform/Sql.h"

#include <QStringList>

namespace platform {

QString PrefixMatchAny(Engine engine, const QString& table, const QString& key,
                       const QList<QPair<QString, QString>>& columnsAndParams) {
  if (engine == Engine::PostgreSQL) return LikeAny(engine, columnsAndParams);
  QStringList parts;
  for (const auto& [column, param] : columnsAndParams)
    parts << QString("select %1 from %2 where %3 like :%4").arg(key, table, column, param);
  return key + " in (" + parts.join(" union ") + ")";
}

QString LikeAny(Engine engine, const QList<QPair<QString, QString>>& columnsAndParams) {
  QStringList parts;
  for (const auto& [column, param] : columnsAndParams) {
    if (engine == Engine::PostgreSQL)
      parts << QString("lower(%1::text) like lower(:%2)").arg(column, param);
    else
      parts << QString("%1 like :%2").arg(column, param);
  }
  return "(" + parts.join(" or ") + ")";
}

QString GroupsWithTotals(Engine engine, const QString& columns, const QString& from, const QString& groupBy,
                         const QString& countName, const QList<GroupTotal>& totals, const QString& orderBy) {
  if (engine == Engine::PostgreSQL) {
    QString over = ",count(*) over () as " + countName;
    for (const GroupTotal& t : totals) over += QString(",sum(%1) over () as %2").arg(t.aggregate, t.name);
    return "select * from (select " + columns + over + " " + from + " group by " + groupBy +
           ") as grouped order by " + orderBy;
  }
  QString sums = "count(*) as " + countName;
  for (const GroupTotal& t : totals) sums += QString(",sum(%1) as %2").arg(t.column, t.name);
  return "with grouped as materialized (select " + columns + " " + from + " group by " + groupBy +
         "), totals as (select " + sums + " from grouped) select * from grouped, totals order by " + orderBy;
}

}  // namespace platform
