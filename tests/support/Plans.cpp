/*
 * Builds a plan by sending the statement again on the same connection behind EXPLAIN QUERY PLAN
 * (SQLite) or EXPLAIN (PostgreSQL), with the same parameter values, and returns one text per plan
 * row. ReadsIndex then searches those texts for an index name.
 */
#include "support/Plans.h"

#include <QRegularExpression>

#include "core/DataModule.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"

namespace testsupport {

QStringList PlanOf(platform::Dataset& ds) {
  // A paged list's last page statement takes precedence over the dataset's own last statement, and
  // comes with the parameters of the model's statement.
  const bool paged = ds.hasModel() && !ds.model()->lastPageStatement().isEmpty();
  const QString sql = paged ? ds.model()->lastPageStatement() : ds.lastStatement();
  if (sql.isEmpty()) qFatal("the dataset has sent no statement");
  QHash<QString, QVariant> params = paged ? ds.model()->statement().params : QHash<QString, QVariant>{};
  if (!paged) {
    // For an unpaged statement, the parameters are collected from its :name placeholders, with
    // their current values on the dataset.
    static const QRegularExpression name(R"(:([A-Za-z_][A-Za-z0-9_]*))");
    for (auto m = name.globalMatch(sql); m.hasNext();) {
      const QString param = m.next().captured(1);
      params.insert(param, ds.Param(param));
    }
  }
  return PlanOf(ds, sql, params);
}

QStringList PlanOf(platform::Dataset& ds, const QString& sql, const QHash<QString, QVariant>& params) {
  platform::Connection& connection = ds.connection();
  const bool sqlite = connection.engine() == platform::Engine::SQLite;
  platform::Dataset plan(connection, "plan_check");
  plan.SetSQL((sqlite ? "explain query plan " : "explain ") + sql);
  static const QRegularExpression name(R"(:([A-Za-z_][A-Za-z0-9_]*))");
  for (auto m = name.globalMatch(sql); m.hasNext();) {
    const QString param = m.next().captured(1);
    // A name missing from params falls back to its lower-case spelling, so :HH takes params["HH"],
    // else params["hh"].
    plan.SetParam(param, params.value(param, params.value(param.toLower())));
  }
  plan.Open();
  QStringList lines;
  // Column 3 of SQLite's EXPLAIN QUERY PLAN is the detail text; PostgreSQL's EXPLAIN has a single
  // column.
  for (; !plan.Eof(); plan.Next()) lines << plan.FieldAt(sqlite ? 3 : 0).AsString();
  plan.Close();
  return lines;
}

bool ReadsIndex(const QStringList& plan, const QString& index) {
  // The name is escaped and must be followed by whitespace or the end, so "ix" does not match a
  // line reading "USING INDEX ix_hh".
  const QRegularExpression use(QString(R"((INDEX|using|on) %1(\s|$))").arg(QRegularExpression::escape(index)));
  for (const QString& line : plan)
    if (use.match(line).hasMatch()) return true;
  return false;
}

}  // namespace testsupport
