#pragma once
// One statement on a dataset, as every use of a dataset goes: close it, set its text, bind the
// named parameters, then execute or open it.
//   Execute(dbhouse->qup, "update jf_khzlb set zjfs=zjfs+ :zjfs where djh= :djh ", {{"zjfs", 5}, {"djh", key}});

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <utility>

#include "platform/Dataset.h"

namespace core {

using SqlParams = std::initializer_list<std::pair<const char*, QVariant>>;

inline void Prepare(platform::Dataset& ds, const QString& sql, SqlParams params) {
  ds.Close();
  ds.ClearSQL();
  ds.AddSQL(sql);
  for (const auto& [name, value] : params) ds.SetParam(QString::fromLatin1(name), value);
}

// An INSERT, UPDATE or DELETE; returns the rows it touched.
inline int Execute(platform::Dataset& ds, const QString& sql, SqlParams params = {}) {
  Prepare(ds, sql, params);
  return ds.ExecSQL();
}

inline void OpenWith(platform::Dataset& ds, const QString& sql, SqlParams params = {}) {
  Prepare(ds, sql, params);
  ds.Open();
}

// Opens a dataset as the grid of a picker lists it, a page at a time: a search that finds many
// rows reads their first page and their count, never all of them (a search that decides
// between taking its one row and showing the picker asks for the count before the picker's
// grid exists).
inline void OpenListed(platform::Dataset& ds) {
  ds.model();
  ds.Open();
}

inline void OpenListedWith(platform::Dataset& ds, const QString& sql, SqlParams params = {}) {
  Prepare(ds, sql, params);
  OpenListed(ds);
}

// The first row's field of a column (a count or a sum: "expr1001"), the dataset closed again;
// a null field when there is no row.
inline platform::Field ReadField(platform::Dataset& ds, const QString& sql, SqlParams params, const QString& column) {
  OpenWith(ds, sql, params);
  platform::Field field = ds.Eof() ? platform::Field() : ds.FieldByName(column);
  ds.Close();
  return field;
}

}  // namespace core
