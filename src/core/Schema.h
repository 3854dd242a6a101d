#pragma once
// Creates the program's databases from the schema files shipped with it (schema/*.sql,
// compiled in as resources), and fills sample data for a first look.

#include <QStringList>

#include "platform/Db.h"

namespace core {

// The statements that lay out the shared database on an engine, from the one schema source
// schema/shared.sql with the engine's types filled in.
QStringList SharedSchemaStatements(platform::Engine engine);
// The shared database khjfdb: every table, key and index, and the first rows (operator
// "admin" with the documented first password, the menu catalogue and admin's grants, one
// company-title row). Runs in one transaction. Throws platform::DbError.
void CreateSharedDatabase(platform::Connection& connection);
// The workstation's local database: the charge print buffer and the sale lines.
void CreateLocalDatabase(platform::Connection& connection);
// A few estates, buildings, households and charge items; on the member side a second
// warehouse, service staff, members with their cards, exchange goods, goods and their stock.
void AddSampleData(platform::Connection& connection);
// The tables the schema files lay out, in the files' order (lower-case names): the program's
// own tables of the shared and of the local database.
QStringList SharedTableNames();
QStringList LocalTableNames();
// The tables the database holds now (lower-case names).
QStringList ExistingTables(platform::Connection& connection);
// Runs a script of statements separated by ";" at line ends; "--" starts a comment line.
void RunScript(platform::Connection& connection, const QString& script);
// The text of a schema file compiled into the program (":/schema/<name>").
QString SchemaFile(const QString& name);

// The first password of the operator "admin" (stated in the README).
inline constexpr const char* kAdminFirstPassword = "123456";

}  // namespace core
