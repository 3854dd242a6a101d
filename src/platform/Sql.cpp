#include "platform/Sql.h"

#include <QStringList>

namespace platform {

QString PrefixMatchAny(Engine engine, const QString& table, const QString& key,
                       const QList<QPair<QString, QString>>& columnsAndParams) {
  QStringList parts;
  for (const auto& [column, param] : columnsAndParams) {
    if (engine == Engine::PostgreSQL)
      parts << QString("lower(%1::text) like lower(:%2)").arg(column, param);
    else
      parts << QString("select %1 from %2 where %3 like :%4").arg(key, table, column, param);
  }
  if (engine == Engine::PostgreSQL) return "(" + parts.join(" or ") + ")";
  return key + " in (" + parts.join(" union ") + ")";
}

}  // namespace platform
