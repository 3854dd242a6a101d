// estatefee-db: creates the program's databases from the schema shipped with it.
//   estatefee-db --shared-sqlite dat/khjfdb.db --local dat/qwmdemo.db --sample
//   estatefee-db --shared-pg "host=127.0.0.1 port=10067 dbname=khjfdb user=sa password=..."
//   estatefee-db --conn estatefee.conn [--server HOST]     (the program folder's connection file)
//   estatefee-db --new-server "host=H port=P user=postgres password=..." --conn estatefee.conn
//       creates the login role and the database the connection file names on a PostgreSQL
//       server (connecting as the administrator given), with a freshly generated password,
//       writes the server, the port and that password into the connection file, then lays out
//       the tables as for --conn.
// A database that already holds tables is left alone unless --force is given; with --force its
// tables are dropped and created anew, in the same transaction.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include "core/ConnectionFile.h"
#include "core/Schema.h"
#include "platform/Dataset.h"
#include "platform/Db.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}
QTextStream& err() {
  static QTextStream stream(stderr);
  return stream;
}

// "host=.. port=.. dbname=.. user=.. password=.." (libpq keyword form, values without blanks).
bool ParsePgConnInfo(const QString& text, platform::ConnectionParams* params, QString* error) {
  params->engine = platform::Engine::PostgreSQL;
  params->password.clear();
  for (const QString& pair : text.split(' ', Qt::SkipEmptyParts)) {
    const int eq = pair.indexOf('=');
    if (eq <= 0) {
      *error = QString("unreadable connection item '%1'").arg(pair);
      return false;
    }
    const QString key = pair.left(eq).toLower();
    const QString value = pair.mid(eq + 1);
    if (key == "host") params->host = value;
    else if (key == "port") params->port = value.toInt();
    else if (key == "dbname") params->database = value;
    else if (key == "user") params->user = value;
    else if (key == "password") params->password = value;
    else {
      *error = QString("unknown connection key '%1'").arg(key);
      return false;
    }
  }
  return true;
}

QString Describe(const platform::ConnectionParams& p) {
  if (p.engine == platform::Engine::SQLite) return "SQLite file " + p.sqlitePath;
  return QString("PostgreSQL database %1 on %2:%3").arg(p.database, p.host).arg(p.port);
}

void DropTables(platform::Connection& connection, const QStringList& tables) {
  for (const QString& table : tables)
    connection.exec(connection.engine() == platform::Engine::PostgreSQL
                        ? QString("DROP TABLE IF EXISTS \"%1\" CASCADE").arg(table)
                        : QString("DROP TABLE IF EXISTS \"%1\"").arg(table));
}

// Creates one database; returns false (after a message) when it refused or failed.
bool Create(const platform::ConnectionParams& params, bool shared, bool force, bool sample) {
  platform::Connection connection(shared ? "estatefee-db-shared" : "estatefee-db-local");
  connection.open(params);
  const QStringList existing = core::ExistingTables(connection);
  if (!existing.isEmpty() && !force) {
    err() << Describe(params) << " already holds " << existing.size()
          << " tables; nothing was changed (use --force to replace them)\n";
    return false;
  }
  {
    platform::Transaction transaction(connection);
    if (!existing.isEmpty()) {
      DropTables(connection, existing);
      out() << "dropped " << existing.size() << " existing tables of " << Describe(params) << "\n";
    }
    if (shared) {
      core::CreateSharedDatabase(connection);
      out() << "created the shared database in " << Describe(params)
            << " (operator admin, first password " << core::kAdminFirstPassword << ")\n";
      if (sample) {
        core::AddSampleData(connection);
        out() << "added sample estates, households and charge items, and members, staff, goods and stock\n";
      }
    } else {
      core::CreateLocalDatabase(connection);
      out() << "created the local database in " << Describe(params) << "\n";
    }
    transaction.commit();
  }
  // The planner chooses its indexes from statistics of what was just loaded: the program's own
  // tables, as the schema names them (the server's catalogue is not the role's to analyse).
  platform::RefreshStatistics(connection, shared ? core::SharedTableNames() : core::LocalTableNames());
  out().flush();
  return true;
}

// A password for a new server role: 24 letters and digits from the system's random source.
QString GeneratePassword() {
  static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  QString out;
  for (int i = 0; i < 24; ++i) out += QChar(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
  return out;
}

// Role and database names go into statements that take no parameters: only plain names pass.
bool PlainName(const QString& name) {
  static const QRegularExpression plain("^[a-z_][a-z0-9_]{0,62}$");
  return plain.match(name).hasMatch();
}

bool Exists(platform::Connection& admin, const QString& sql, const QString& name) {
  platform::Dataset q(admin, "exists");
  q.SetSQL(sql);
  q.SetParam("name", name);
  q.Open();
  const bool found = !q.IsEmpty();
  q.Close();
  return found;
}

// Creates the role and the database of the connection file on the server and writes the
// generated password into the file. Returns the parameters to lay out the tables with, or
// false after a message.
bool CreateServerDatabase(const platform::ConnectionParams& adminParams, const QString& connFile, bool force,
                          platform::ConnectionParams* shared) {
  core::ConnectionSettings settings = core::LoadConnectionFile(connFile);
  if (!PlainName(settings.user) || !PlainName(settings.database)) {
    err() << "the connection file's user and database must be plain lower-case names\n";
    return false;
  }
  platform::Connection admin("estatefee-db-admin");
  admin.open(adminParams);
  const bool roleExists = Exists(admin, "select rolname from pg_roles where rolname = :name", settings.user);
  const bool databaseExists = Exists(admin, "select datname from pg_database where datname = :name", settings.database);
  if ((roleExists || databaseExists) && !force) {
    err() << "the server already has " << (roleExists ? "the role " + settings.user : "the database " + settings.database)
          << "; nothing was changed (use --force to give the role a new password and replace the tables)\n";
    return false;
  }
  const QString password = GeneratePassword();  // letters and digits only: safe as a literal
  admin.exec(QString("%1 ROLE %2 LOGIN PASSWORD '%3'").arg(roleExists ? "ALTER" : "CREATE", settings.user, password));
  // The password exists only here now: into the file (readable by its owner only) at once.
  settings.engine = "postgresql";
  settings.password = password;
  settings.loginPort = adminParams.port;
  if (!core::SaveConnectionFile(connFile, settings)) {
    err() << "could not write " << connFile << "; the role " << settings.user << " was given a password nobody knows\n";
    return false;
  }
  if (!databaseExists)
    admin.exec(QString("CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0").arg(settings.database,
                                                                                            settings.user));
  admin.close();
  *shared = core::ToParams(settings, QFileInfo(connFile).absolutePath(), adminParams.host, adminParams.port);
  out() << "created the role " << settings.user << " with a new password and the database " << settings.database
        << "; both are written into " << connFile << "\n";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("estatefee-db");
  QCommandLineParser parser;
  parser.setApplicationDescription("Creates the databases of the estate fee program.");
  parser.addHelpOption();
  const QCommandLineOption sharedSqlite("shared-sqlite", "Create the shared database in an SQLite file.", "FILE");
  const QCommandLineOption sharedPg("shared-pg", "Create the shared database on PostgreSQL (libpq keywords).",
                                    "CONNINFO");
  const QCommandLineOption conn("conn", "Create the shared database named by a connection file.", "FILE");
  const QCommandLineOption server("server", "Server host for a PostgreSQL connection file.", "HOST");
  const QCommandLineOption local("local", "Create the local workstation database (SQLite file).", "FILE");
  const QCommandLineOption newServer("new-server",
                                     "Create the role and database of the connection file (--conn) on a PostgreSQL "
                                     "server, connecting as this administrator (libpq keywords).",
                                     "ADMIN_CONNINFO");
  const QCommandLineOption sample("sample", "Add sample estates, households and charge items.");
  const QCommandLineOption force("force", "Replace the tables of a database that already has some.");
  parser.addOptions({sharedSqlite, sharedPg, conn, server, newServer, local, sample, force});
  parser.process(app);

  const int sharedChoices = int(parser.isSet(sharedSqlite)) + int(parser.isSet(sharedPg)) + int(parser.isSet(conn));
  if (sharedChoices > 1) {
    err() << "choose one of --shared-sqlite, --shared-pg and --conn\n";
    return 2;
  }
  if (sharedChoices == 0 && !parser.isSet(local)) {
    err() << parser.helpText();
    return 2;
  }
  if (parser.isSet(newServer) && !parser.isSet(conn)) {
    err() << "--new-server needs the connection file to write (--conn)\n";
    return 2;
  }
  if (parser.isSet(sample) && sharedChoices == 0) {
    err() << "--sample needs the shared database (--shared-sqlite, --shared-pg or --conn)\n";
    return 2;
  }

  try {
    bool ok = true;
    if (sharedChoices == 1) {
      platform::ConnectionParams params;
      if (parser.isSet(sharedSqlite)) {
        params.engine = platform::Engine::SQLite;
        params.sqlitePath = QFileInfo(parser.value(sharedSqlite)).absoluteFilePath();
      } else if (parser.isSet(sharedPg)) {
        QString error;
        if (!ParsePgConnInfo(parser.value(sharedPg), &params, &error)) {
          err() << error << "\n";
          return 2;
        }
      } else if (parser.isSet(newServer)) {
        platform::ConnectionParams admin;
        QString error;
        if (!ParsePgConnInfo(parser.value(newServer), &admin, &error)) {
          err() << error << "\n";
          return 2;
        }
        if (!parser.value(newServer).contains("dbname=")) admin.database = "postgres";
        if (parser.isSet(server)) admin.host = parser.value(server);
        if (!CreateServerDatabase(admin, QFileInfo(parser.value(conn)).absoluteFilePath(), parser.isSet(force), &params))
          return 1;
      } else {
        const QFileInfo file(parser.value(conn));
        QString notice;
        const core::ConnectionSettings settings = core::LoadConnectionFile(file.absoluteFilePath(), &notice);
        if (!notice.isEmpty()) err() << notice << "\n";
        params = core::ToParams(settings, file.absolutePath(), parser.value(server), settings.loginPort);
      }
      params.createIfMissing = true;
      if (params.engine == platform::Engine::SQLite) QDir().mkpath(QFileInfo(params.sqlitePath).absolutePath());
      ok = Create(params, true, parser.isSet(force), parser.isSet(sample));
    }
    if (ok && parser.isSet(local)) {
      platform::ConnectionParams params;
      params.engine = platform::Engine::SQLite;
      params.sqlitePath = QFileInfo(parser.value(local)).absoluteFilePath();
      params.createIfMissing = true;
      QDir().mkpath(QFileInfo(params.sqlitePath).absolutePath());
      ok = Create(params, false, parser.isSet(force), false);
    }
    out().flush();
    return ok ? 0 : 1;
  } catch (const platform::DbError& e) {
    err() << "database error: " << e.message() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err() << "error: " << e.what() << "\n";
    return 1;
  }
}
