/*
 * Reads, writes and converts the connection file of the shared database. SaveConnectionFile writes
 * the seven settings as "key=value" lines through a QSaveFile and gives the file owner-only
 * permissions. LoadConnectionFile first makes an existing file private, then lays the file's
 * values over the defaults of ConnectionSettings; it writes those defaults when the file is
 * missing. ToParams turns the loaded settings into platform connection parameters for PostgreSQL
 * or SQLite.
 */
#include "core/ConnectionFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace core {

bool SaveConnectionFile(const QString& path, const ConnectionSettings& s) {
  // QSaveFile writes to a temporary file and only replaces the file at path on commit, so a failed
  // write leaves the previous file as it was.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QTextStream out(&f);
  out << "# Shared database of the estate fee program. Keep this file readable by its owner only.\n"
      << "engine=" << s.engine << "\n"
      << "sqlite_file=" << s.sqliteFile << "\n"
      << "login_port=" << s.loginPort << "\n"
      << "reconnect_port=" << s.reconnectPort << "\n"
      << "database=" << s.database << "\n"
      << "user=" << s.user << "\n"
      << "password=" << s.password << "\n";
  out.flush();
  if (!f.commit()) return false;
  // The owner-only mode is applied once more to the committed file at its final path.
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return true;
}

// The file holds the database password: nobody but its owner may read it.
static void KeepPrivate(const QString& path, QString* notice) {
  constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther | QFileDevice::ExeOther;
  if (!(QFile::permissions(path) & others)) return;
  const bool done = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (!notice) return;
  *notice = done ? QString("连接文件 %1 原来其他用户也能读取(其中有数据库口令)，现已改为只有本用户可以读写。").arg(path)
                 : QString("连接文件 %1 其他用户也能读取(其中有数据库口令)，而且无法更改它的权限。"
                           "请让管理员把它改为只有本用户可以读写。").arg(path);
}

ConnectionSettings LoadConnectionFile(const QString& path, QString* notice) {
  ConnectionSettings s;
  // KeepPrivate only fills *notice when it finds group or other bits set; a file that is already
  // private leaves notice untouched.
  if (QFileInfo::exists(path)) KeepPrivate(path, notice);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    // Only a file that does not exist is written with defaults; a file that exists but cannot be
    // opened is left alone. Either way the defaults are returned.
    if (!QFileInfo::exists(path)) SaveConnectionFile(path, s);
    return s;
  }
  while (!f.atEnd()) {
    // Each line is trimmed, and keys are matched in lower case; the last of duplicate keys wins.
    // For example, "Login_Port = 5432" sets loginPort to 5432, while a non-numeric port becomes 0
    // through toInt.
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const int eq = line.indexOf('=');
    if (eq < 0) continue;
    const QString key = line.left(eq).trimmed().toLower();
    const QString value = line.mid(eq + 1).trimmed();
    if (key == "engine") s.engine = value.toLower();
    else if (key == "sqlite_file") s.sqliteFile = value;
    else if (key == "login_port") s.loginPort = value.toInt();
    else if (key == "reconnect_port") s.reconnectPort = value.toInt();
    else if (key == "database") s.database = value;
    else if (key == "user") s.user = value;
    else if (key == "password") s.password = value;
  }
  return s;
}

platform::ConnectionParams ToParams(const ConnectionSettings& s, const QString& programFolder,
                                    const QString& server, int port) {
  platform::ConnectionParams p;
  // Any engine text other than "postgresql" (lower-cased on load) selects SQLite.
  if (s.engine == "postgresql") {
    p.engine = platform::Engine::PostgreSQL;
    p.host = server.trimmed().isEmpty() ? QString("127.0.0.1") : server.trimmed();
    p.port = port;
    p.database = s.database;
    p.user = s.user;
    p.password = s.password;
  } else {
    p.engine = platform::Engine::SQLite;
    // A relative file is joined to the program folder: "dat/khjfdb.db" with folder "/opt/app"
    // gives "/opt/app/dat/khjfdb.db".
    p.sqlitePath = QDir::isAbsolutePath(s.sqliteFile) ? s.sqliteFile : QDir(programFolder).filePath(s.sqliteFile);
  }
  return p;
}

}  // namespace core
