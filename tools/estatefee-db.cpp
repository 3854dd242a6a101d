// estatefee-db: creates the program's databases from the schema shipped with it.
//   estatefee-db --shared-sqlite dat/khjfdb.db --local dat/qwmdemo.db --sample
//   estatefee-db --shared-pg "host=127.0.0.1 port=10067 dbname=khjfdb user=sa password=..."
//   estatefee-db --conn estatefee.conn [--server HOST]     (the program folder's connection file)
// A database that already holds tables is left alone unless --force is given; with --force its
// tables are dropped and created anew, in the same transaction.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "core/ConnectionFile.h"
#include "core/Schema.h"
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
  {
    // The planner chooses its indexes from statistics of what was just loaded.
    platform::RefreshStatistics(connection);
  }
  out().flush();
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
  const QCommandLineOption sample("sample", "Add sample estates, households and charge items.");
  const QCommandLineOption force("force", "Replace the tables of a database that already has some.");
  parser.addOptions({sharedSqlite, sharedPg, conn, server, local, sample, force});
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
      } else {
        const QFileInfo file(parser.value(conn));
        const core::ConnectionSettings settings = core::LoadConnectionFile(file.absoluteFilePath());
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
