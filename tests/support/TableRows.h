#pragma once
// Rows read back from a database the way a check reads them.

#include <QString>
#include <QStringList>

namespace platform {
class Connection;
}

namespace testsupport {

// The rows of a statement, each as its fields' texts (as the windows show them) joined by "|".
QStringList TableRows(platform::Connection& connection, const QString& sql);

// A file of tests/data.
QString Fixture(const QString& name);

}  // namespace testsupport
