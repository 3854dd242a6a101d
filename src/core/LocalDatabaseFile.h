#pragma once
// Backup and restore of the workstation's local database file (dat/qwmdemo.db, reached through
// the data module's connection bdado). Both close the connection only for the file operations and
// open it again before they return: a failed or refused restore leaves the previous file open and
// in use, and a file is never replaced by anything but a complete, checked copy.

#include <QString>

#include "platform/Db.h"

namespace core {

enum class LocalFileResult {
  Done,
  CopyFailed,    // the copy could not be made (disk full, no permission, file vanished)
  NotADatabase,  // the chosen file is no database with the local tables (corrupt, truncated, other)
  InUse,         // another program holds the live file open
};

// True when the file is an intact SQLite database holding every table of the local database.
// why (when given) receives the reason otherwise.
bool IsLocalDatabaseFile(const QString& path, QString* why = nullptr);

// Copies the live file of `local` to <folder>/qwmdemo.db. The connection is closed for the copy,
// so the copy holds every committed change; an existing backup is replaced only by a complete,
// checked copy.
LocalFileResult BackupLocalDatabase(platform::Connection& local, const QString& folder, QString* error = nullptr);

// Replaces the live file of `local` by a copy of `source`: the copy is made beside the live file
// and checked first; the live file is then exchanged by renames and the connection reopened on
// the new file. On any failure the previous file stays (or is put back) and the connection is
// open on it again.
LocalFileResult RestoreLocalDatabase(platform::Connection& local, const QString& source, QString* error = nullptr);

}  // namespace core
