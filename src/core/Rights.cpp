#include "core/Rights.h"

#include <QList>
#include <QPair>

#include "core/helpers/Statements.h"

namespace core {

namespace {
void InsertGrant(platform::Dataset& writer, const QString& code, const QString& function, const QString& caption) {
  Execute(writer, "insert into yhqxb(loginuser,funcename,funccname) values(:t0,:t1,:t2)",
          {{"t0", code}, {"t1", function}, {"t2", caption}});
}
}  // namespace

void LockOperatorGrants(platform::Dataset& writer, const QString& code) {
  // Writing the operator's own row takes its row lock until the transaction ends (PostgreSQL;
  // an SQLite transaction holds the write lock from its start); the column written is not
  // used otherwise.
  Execute(writer, "update userk set grant1=grant1 where dm= :dm ", {{"dm", code}});
}

void ReplaceGrant(platform::Dataset& writer, const QString& code, const QString& function, const QString& caption) {
  Execute(writer, "delete from yhqxb where funcename=:fdde and loginuser= :user ", {{"fdde", function}, {"user", code}});
  InsertGrant(writer, code, function, caption);
}

int GrantAllFunctions(platform::Dataset& reader, platform::Dataset& writer, const QString& code) {
  int written = 0;
  platform::RunTransaction(writer.connection(), [&] {
    written = 0;
    LockOperatorGrants(writer, code);
    Execute(writer, "delete from yhqxb where loginuser=:swqdqq ", {{"swqdqq", code}});

    // The catalogue: main functions, then sub functions (name and caption of each).
    QList<QPair<QString, QString>> functions;
    const std::pair<const char*, std::pair<const char*, const char*>> catalogue[] = {
        {"select * from fcd order by ownerename ", {"ownerename", "ownercname"}},
        {"select * from scd order by ownerename,funcename ", {"funcename", "funccname"}}};
    for (const auto& [sql, columns] : catalogue) {
      OpenWith(reader, sql);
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
