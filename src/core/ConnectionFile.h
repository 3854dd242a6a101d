#pragma once
// The connection file beside the INI file (<program>.conn, readable by its owner only): which
// engine holds the shared database and how to reach it. No password is compiled into the
// program: the database tool writes the one it generated for a server database it created.

#include <QString>

#include "platform/Db.h"

namespace core {

struct ConnectionSettings {
  QString engine = "sqlite";               // "sqlite" (embedded file) or "postgresql"
  QString sqliteFile = "dat/khjfdb.db";    // relative to the program folder
  int loginPort = 10067;                   // port used by the login dialog
  int reconnectPort = 8829;                // port used by ReconnectDatabase
  QString database = "khjfdb";
  QString user = "sa";
  QString password;                        // empty: the server asks for none (or ~/.pgpass)
};

// Reads the file; a missing file is written with the defaults (mode 0600) and they are returned.
// A file that other users may read is made readable by its owner only, and *notice then says
// so (or that it could not be done), for the caller to tell once.
ConnectionSettings LoadConnectionFile(const QString& path, QString* notice = nullptr);
bool SaveConnectionFile(const QString& path, const ConnectionSettings& settings);
// The connection parameters for a server text (host) and port; SQLite ignores both.
platform::ConnectionParams ToParams(const ConnectionSettings& settings, const QString& programFolder,
                                    const QString& server, int port);

}  // namespace core
