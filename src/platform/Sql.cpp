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

}  // namespace platform
