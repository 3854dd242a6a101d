/*
 * Reads a statement's rows as "|"-joined texts for comparison, with fields in FieldNames order,
 * and builds fixture paths from the compile-time source directory.
 */
#include "support/TableRows.h"

#include "platform/Dataset.h"

namespace testsupport {

QStringList TableRows(platform::Connection& connection, const QString& sql) {
  platform::Dataset q(connection, "check");
  q.SetSQL(sql);
  q.Open();
  QStringList out;
  for (; !q.Eof(); q.Next()) {
    QStringList fields;
    for (const QString& f : q.FieldNames()) fields << q.FieldByName(f).AsString();
    out << fields.join('|');
  }
  return out;
}

QString Fixture(const QString& name) { return QStringLiteral(ESTATE_SOURCE_DIR "/tests/data/") + name; }

}  // namespace testsupport
