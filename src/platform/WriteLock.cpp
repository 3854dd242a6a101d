#include "platform/WriteLock.h"

namespace platform {

void LockTableForWrite(Connection& connection, const QString& table) {
  if (connection.transactionDepth() == 0) throw DbError("LockTableForWrite: no transaction");
  if (connection.engine() == Engine::PostgreSQL) {
    // Conflicts with itself and with every row change, not with plain reads.
    connection.exec("LOCK TABLE " + table + " IN SHARE ROW EXCLUSIVE MODE");
  } else {
    // A write statement that changes nothing still takes the write lock; taken before any
    // read, the transaction's view of the file starts after the previous writer's commit.
    connection.exec("UPDATE " + table + " SET rowid = rowid WHERE 0");
  }
}

}  // namespace platform
