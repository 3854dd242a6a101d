#pragma once
// Backup and restore of the workstation's local database file (dat/qwmdemo.db, reached through
// the data module's connection bdado). Both close the connection only for the file operations and
// open it again before they return: a failed or refused restore leaves the previous file open and
// in use, and a file is never replaced by anything but a complete, checked copy.

#include <QString>
#include <functional>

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

// A restore that was cut off (the program killed, the power gone) between its steps leaves the
// checked copy "<live>.restore" and the set-aside file "<live>.previous" beside the live file,
// perhaps without the live file itself. Called before the live file is opened at start-up:
// finishes the restore when its checked copy was already in place or about to take it, and
// otherwise keeps (or puts back) the previous file, so that the live file is always one of the
// two whole files. Leaves nothing beside it. Returns what it did ("" when nothing was left).
QString FinishInterruptedRestore(const QString& live);

// The steps of a restore, for a test that stops the program at one of them.
enum class RestoreStep {
  CopyChecked,   // "<live>.restore" is complete and checked; the live file untouched
  LiveSetAside,  // the live file renamed to "<live>.previous"; no live file
  Exchanged,     // the checked copy renamed to the live file; "<live>.previous" still there
};
void SetRestoreStepHook(std::function<void(RestoreStep)> hook);

}  // namespace core
