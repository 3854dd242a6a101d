#include "core/LocalDatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <filesystem>
#include <system_error>

#include "core/Schema.h"
#include "platform/Dataset.h"

namespace core {

namespace {

const char* const kBackupName = "qwmdemo.db";

// The tables the local database holds, as its schema lays them out.
QStringList LocalTables() {
  static const QStringList tables = [] {
    platform::Connection scratch("local-schema-" + QUuid::createUuid().toString(QUuid::Id128));
    platform::ConnectionParams p;
    p.engine = platform::Engine::SQLite;
    p.sqlitePath = ":memory:";
    p.createIfMissing = true;
    scratch.open(p);
    CreateLocalDatabase(scratch);
    const QStringList t = ExistingTables(scratch);
    scratch.close();
    return t;
  }();
  return tables;
}

// SQLite keeps a write-ahead log and its index beside a database file while it is open.
QStringList CompanionFiles(const QString& path) { return {path + "-wal", path + "-shm", path + "-journal"}; }

void RemoveWithCompanions(const QString& path) {
  QFile::remove(path);
  for (const QString& f : CompanionFiles(path)) QFile::remove(f);
}

// Renames from over to (replacing it at once, as one step of the file system).
bool Replace(const QString& from, const QString& to, QString* error) {
  std::error_code ec;
  std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
  if (ec && error) *error = QString::fromLocal8Bit(ec.message().c_str());
  return !ec;
}

// A complete copy: the same number of bytes as the source.
bool CopyFile(const QString& from, const QString& to, QString* error) {
  RemoveWithCompanions(to);
  QFile source(from);
  if (!source.copy(to)) {
    if (error) *error = source.errorString();
    QFile::remove(to);
    return false;
  }
  if (QFileInfo(to).size() != QFileInfo(from).size()) {
    if (error) *error = QStringLiteral("复制的文件不完整");
    QFile::remove(to);
    return false;
  }
  return true;
}

std::function<void(RestoreStep)>& restoreStepHook() {
  static std::function<void(RestoreStep)> hook;
  return hook;
}

void ReachedStep(RestoreStep step) {
  if (restoreStepHook()) restoreStepHook()(step);
}

void Reopen(platform::Connection& local, const platform::ConnectionParams& params) {
  try {
    local.open(params);
  } catch (const platform::DbError&) {
    // Reported by the next use of the connection.
  }
}

}  // namespace

bool IsLocalDatabaseFile(const QString& path, QString* why) {
  if (!QFileInfo(path).isFile()) {
    if (why) *why = QStringLiteral("文件不存在");
    return false;
  }
  const QStringList expected = LocalTables();
  platform::Connection check("local-check-" + QUuid::createUuid().toString(QUuid::Id128));
  bool ok = false;
  try {
    platform::ConnectionParams p;
    p.engine = platform::Engine::SQLite;
    p.sqlitePath = path;
    check.open(p);
    platform::Dataset integrity(check, "integrity");
    integrity.SetSQL("PRAGMA quick_check");
    integrity.Open();
    const QString verdict = integrity.Eof() ? QString() : integrity.FieldAt(0).AsString();
    integrity.Close();
    const QStringList tables = ExistingTables(check);
    QStringList missing;
    for (const QString& t : expected)
      if (!tables.contains(t)) missing << t;
    if (verdict != QLatin1String("ok")) {
      if (why) *why = verdict.isEmpty() ? QStringLiteral("数据库文件已损坏") : verdict;
    } else if (!missing.isEmpty()) {
      if (why) *why = QStringLiteral("缺少数据表: %1").arg(missing.join(", "));
    } else {
      ok = true;
    }
  } catch (const platform::DbError& e) {
    if (why) *why = e.message();
  }
  check.close();
  return ok;
}

LocalFileResult BackupLocalDatabase(platform::Connection& local, const QString& folder, QString* error) {
  const platform::ConnectionParams params = local.params();
  const QString live = params.sqlitePath;
  const QString target = QDir(folder).filePath(kBackupName);
  const QString partial = target + ".part";
  local.close();
  LocalFileResult result = LocalFileResult::Done;
  if (!CopyFile(live, partial, error)) {
    result = LocalFileResult::CopyFailed;
  } else if (!IsLocalDatabaseFile(partial, error)) {
    result = LocalFileResult::CopyFailed;
  } else if (!Replace(partial, target, error)) {
    result = LocalFileResult::CopyFailed;
  }
  RemoveWithCompanions(partial);
  Reopen(local, params);
  return result;
}

LocalFileResult RestoreLocalDatabase(platform::Connection& local, const QString& source, QString* error) {
  const platform::ConnectionParams params = local.params();
  const QString live = params.sqlitePath;
  const QString incoming = live + ".restore";
  const QString previous = live + ".previous";

  // 1. A copy beside the live file (same file system, so the exchange below is a rename), checked
  //    before anything of the live file is touched.
  if (!CopyFile(source, incoming, error)) {
    RemoveWithCompanions(incoming);
    return LocalFileResult::CopyFailed;
  }
  if (!IsLocalDatabaseFile(incoming, error)) {
    RemoveWithCompanions(incoming);
    return LocalFileResult::NotADatabase;
  }
  ReachedStep(RestoreStep::CopyChecked);

  // 2. The live file is closed; a log left beside it means another program still has it open.
  local.close();
  for (const QString& f : CompanionFiles(live)) {
    if (QFileInfo::exists(f)) {
      if (error) *error = QStringLiteral("本地数据库正被其他程序使用");
      RemoveWithCompanions(incoming);
      Reopen(local, params);
      return LocalFileResult::InUse;
    }
  }

  // 3. Exchange: the live file steps aside, the checked copy takes its place.
  RemoveWithCompanions(previous);
  if (!Replace(live, previous, error)) {
    RemoveWithCompanions(incoming);
    Reopen(local, params);
    return LocalFileResult::CopyFailed;
  }
  ReachedStep(RestoreStep::LiveSetAside);
  if (!Replace(incoming, live, error)) {
    Replace(previous, live, nullptr);
    RemoveWithCompanions(incoming);
    Reopen(local, params);
    return LocalFileResult::CopyFailed;
  }
  ReachedStep(RestoreStep::Exchanged);

  // 4. The connection opens on the restored file; should it not, the previous file comes back.
  try {
    local.open(params);
  } catch (const platform::DbError& e) {
    if (error) *error = e.message();
    local.close();
    RemoveWithCompanions(live);
    Replace(previous, live, nullptr);
    Reopen(local, params);
    return LocalFileResult::CopyFailed;
  }
  RemoveWithCompanions(previous);
  return LocalFileResult::Done;
}

void SetRestoreStepHook(std::function<void(RestoreStep)> hook) { restoreStepHook() = std::move(hook); }

QString FinishInterruptedRestore(const QString& live) {
  const QString incoming = live + ".restore";
  const QString previous = live + ".previous";
  const bool hasLive = QFileInfo(live).isFile();
  const bool hasIncoming = QFileInfo(incoming).isFile();
  const bool hasPrevious = QFileInfo(previous).isFile();
  if (!hasIncoming && !hasPrevious) return {};

  QString done;
  if (!hasLive) {
    // Cut off between the two renames: the copy was checked before the live file stepped
    // aside, so the restore is finished with it; a copy that no longer checks gives way to the
    // previous file.
    if (hasIncoming && IsLocalDatabaseFile(incoming) && Replace(incoming, live, nullptr)) {
      done = QStringLiteral("finished");
    } else if (hasPrevious && Replace(previous, live, nullptr)) {
      done = QStringLiteral("undone");
    }
  } else if (hasIncoming) {
    // Cut off before the live file was touched: the restore had not begun to replace it.
    done = QStringLiteral("undone");
  } else if (IsLocalDatabaseFile(live)) {
    // Cut off after the exchange: the restored file is in place.
    done = QStringLiteral("finished");
  } else {
    // The file in place is not whole: the previous one comes back.
    RemoveWithCompanions(live);
    if (Replace(previous, live, nullptr)) done = QStringLiteral("undone");
  }
  RemoveWithCompanions(incoming);
  if (QFileInfo(live).isFile()) RemoveWithCompanions(previous);
  return done;
}

}  // namespace core
