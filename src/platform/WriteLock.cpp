#include "platform/WriteLock.h"

namespace platform {

void LockTableForWrite(Connection& connection, const QString& table) {
  if (connection.transactionDepth() == 0) throw DbError("LockTableForWrite: no transaction");
  // Conflicts with itself and with every row change, not with plain reads.
  if (connection.engine() == Engine::PostgreSQL) connection.exec("LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE");
}

}  // namespace platform
