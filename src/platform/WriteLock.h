#pragma once
// Serialising the writers of one table across workstations. A write that first tests the
// table ("is this household number free?") and then writes must not interleave with another
// workstation doing the same, or both tests pass and both rows are stored.

#include <QString>

#include "platform/Db.h"

namespace platform {

// Called first inside a transaction: from here to the end of the transaction no other
// connection writes the table, and the reads that follow see every write committed before.
// PostgreSQL locks the table against other writers (readers go on). On SQLite the transaction
// already holds the database's one write lock since it began, so nothing more is taken.
// table is a name from the program's own code, never outside input. Throws DbError.
void LockTableForWrite(Connection& connection, const QString& table);

}  // namespace platform
