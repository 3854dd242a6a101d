#include "platform/Sql.h"

namespace platform {

QString PrefixMatch(Engine engine, const QString& column, const QString& param) {
  if (engine == Engine::PostgreSQL) return QString("lower(%1::text) like lower(:%2)").arg(column, param);
  return QString("%1 like :%2").arg(column, param);
}

}  // namespace platform
