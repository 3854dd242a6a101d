#include "core/helpers/Lists.h"

namespace core {

QStringList QueryTexts(platform::Dataset& ds, const QString& sql) {
  ds.Close();
  ds.ClearSQL();
  ds.AddSQL(sql);
  ds.Open();
  QStringList texts;
  const QString column = ds.FieldNames().value(0);
  while (!ds.Eof()) {
    texts << ds.FieldByName(column).AsString();
    ds.Next();
  }
  ds.Close();
  return texts;
}

}  // namespace core
