#include "core/Rights.h"

#include <QList>
#include <QPair>

namespace core {

namespace {
void InsertGrant(platform::Dataset& writer, const QString& code, const QString& function, const QString& caption) {
  writer.Close();
  writer.ClearSQL();
  writer.AddSQL("insert into yhqxb(loginuser,funcename,funccname)");
  writer.AddSQL(" values(:t0,:t1,:t2)");
  writer.SetParam("t0", code);
  writer.SetParam("t1", function);
  writer.SetParam("t2", caption);
  writer.ExecSQL();
}
}  // namespace

void LockOperatorGrants(platform::Dataset& writer, const QString& code) {
  // Writing the operator's own row takes its row lock until the transaction ends (PostgreSQL;
  // an SQLite transaction holds the write lock from its start); the column written is not
  // used otherwise.
  writer.Close();
  writer.ClearSQL();
  writer.AddSQL("update userk set grant1=grant1 where dm= :dm ");
  writer.SetParam("dm", code);
  writer.ExecSQL();
}

void ReplaceGrant(platform::Dataset& writer, const QString& code, const QString& function, const QString& caption) {
  writer.Close();
  writer.ClearSQL();
  writer.AddSQL("delete from yhqxb where funcename=:fdde and loginuser= :user ");
  writer.SetParam("fdde", function);
  writer.SetParam("user", code);
  writer.ExecSQL();
  InsertGrant(writer, code, function, caption);
}

int GrantAllFunctions(platform::Dataset& reader, platform::Dataset& writer, const QString& code) {
  int written = 0;
  platform::RunTransaction(writer.connection(), [&] {
    written = 0;
    LockOperatorGrants(writer, code);
    writer.Close();
    writer.ClearSQL();
    writer.AddSQL("delete from yhqxb where loginuser=:swqdqq ");
    writer.SetParam("swqdqq", code);
    writer.ExecSQL();

    // The catalogue: main functions, then sub functions (name and caption of each).
    QList<QPair<QString, QString>> functions;
    const std::pair<const char*, std::pair<const char*, const char*>> catalogue[] = {
        {"select * from fcd order by ownerename ", {"ownerename", "ownercname"}},
        {"select * from scd order by ownerename,funcename ", {"funcename", "funccname"}}};
    for (const auto& [sql, columns] : catalogue) {
      reader.Close();
      reader.ClearSQL();
      reader.AddSQL(sql);
      reader.Open();
      for (reader.First(); !reader.Eof(); reader.Next())
        functions.append({reader.FieldByName(columns.first).AsString(), reader.FieldByName(columns.second).AsString()});
      reader.Close();
    }
    for (const auto& [function, caption] : functions) {
      InsertGrant(writer, code, function, caption);
      ++written;
    }
  });
  return written;
}

}  // namespace core
