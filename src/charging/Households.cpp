/*
 * Validates and stores households from the new and edit dialogs. Each save first checks the
 * required fields and converts the number texts, and returns a message without touching the
 * database when either fails. Only then does it run a transaction on the dataset's connection: it
 * locks d_khmcb for writing, tests for duplicates, writes the household row and renames the area,
 * building and unit in d_djb and d_mxb for the given year. qcx runs the duplicate counts, qins the
 * insert and qup the update and renames. A message set inside the transaction returns before any
 * write.
 */
#include "charging/Households.h"

#include "core/helpers/Statements.h"
#include "platform/Pinyin.h"
#include "platform/Text.h"
#include "platform/WriteLock.h"

namespace charging {

namespace {

using platform::Dataset;

// The converted numeric fields; xh stays 0 on the update path, where the serial is not converted.
struct Numbers {
  int xh = 0;
  double mj = 0, dj = 0, sdj = 0, ddj = 0;
};

// Converts the number fields; the message names the field whose text does not convert.
QString Convert(const HouseholdTexts& t, bool withSerial, Numbers* n) {
  // Only inserts convert the serial. For example, a typed "12a" returns "排序序号 '12a' 不是有效的整数".
  if (withSerial && !platform::TextToInt(t.xh, &n->xh)) return QStringLiteral("排序序号 '%1' 不是有效的整数").arg(t.xh);
  // Checked in the order mj, dj, sdj, ddj, so only the first text that fails is reported and later
  // targets keep 0.
  const std::pair<const QString*, std::pair<double*, const char*>> fields[] = {
      {&t.mj, {&n->mj, "面积"}}, {&t.dj, {&n->dj, "单价"}}, {&t.sdj, {&n->sdj, "水费单价"}}, {&t.ddj, {&n->ddj, "电费单价"}}};
  for (const auto& [text, target] : fields)
    if (!platform::TextToFloat(*text, target.first))
      return QStringLiteral("%1 '%2' 不是有效的数值").arg(QString::fromUtf8(target.second), *text);
  return {};
}

// A count(*) aliased expr1001.
qint64 Count(Dataset& qcx, const QString& sql, core::SqlParams params) {
  // The value is read by the alias, so every count passed here must name its column expr1001.
  return core::ReadField(qcx, sql, params, "expr1001").AsInteger();
}

// The fields both saves write, bound by name.
void BindFields(Dataset& ds, const HouseholdTexts& t, const Numbers& n) {
  ds.SetParam("hh", t.hh);
  ds.SetParam("hm", t.hm);
  ds.SetParam("xqmc", t.xqmc);
  ds.SetParam("lxdh", t.lxdh);
  ds.SetParam("mj", n.mj);
  ds.SetParam("dj", n.dj);
  ds.SetParam("sfmj", t.sfmj);
  ds.SetParam("dmc", t.dmc);
  ds.SetParam("dymc", t.dymc);
  ds.SetParam("pyzjh", platform::PinyinInitials(t.hm, platform::PinyinText::PersonName));
  ds.SetParam("sdj", n.sdj);
  ds.SetParam("ddj", n.ddj);
}

// The household's documents of the year carry its current area, building and unit names.
void UpdateDocumentNames(Dataset& qup, const HouseholdTexts& t, int year) {
  // Both document tables are matched by the household number as now typed and the year nf.
  for (const char* sql : {"update d_djb set xqmc= :xqmc,dmc= :dmc,dymc= :dymc where hh= :hh and nf= :nf ",
                          "update d_mxb set xqmc= :xqmc,dmc= :dmc,dymc= :dymc where hh= :hh and nf= :nf "}) {
    core::Execute(qup, sql, {{"xqmc", t.xqmc}, {"dmc", t.dmc}, {"dymc", t.dymc}, {"hh", t.hh}, {"nf", year}});
  }
}

}  // namespace

QString MissingHouseholdField(const HouseholdTexts& t) {
  // Checked in this order and only the first empty field is reported; name, phone and the name
  // lists may stay empty.
  if (t.xh.isEmpty()) return QStringLiteral("序号不能为空！");
  if (t.hh.isEmpty()) return QStringLiteral("户号不能为空！");
  if (t.xqmc.isEmpty()) return QStringLiteral("区域名称不能为空！");
  if (t.sfmj.isEmpty()) return QStringLiteral("物业费是否按面积收费不能为空！");
  return {};
}

QString InsertHousehold(Dataset& qcx, Dataset& qins, Dataset& qup, const HouseholdTexts& t, int year) {
  QString message = MissingHouseholdField(t);
  if (!message.isEmpty()) return message;
  Numbers n;
  message = Convert(t, true, &n);
  if (!message.isEmpty()) return message;

  platform::Connection& connection = qins.connection();
  platform::RunTransaction(connection, [&] {
    message.clear();
    // The lock comes before the counts, so no other writer can add the same serial or number
    // between the test and the insert.
    platform::LockTableForWrite(connection, "d_khmcb");
    if (Count(qcx, "select count(*) as expr1001 from d_khmcb where xh= :xh ", {{"xh", n.xh}}) != 0) {
      message = QStringLiteral("存在相同序号,不能保存！");
      return;
    }
    if (Count(qcx, "select count(*) as expr1001 from d_khmcb where hh= :hh ", {{"hh", t.hh}}) != 0) {
      message = QStringLiteral("存在相同户号,不能保存！");
      return;
    }
    // Close and ClearSQL come before AddSQL, so the insert is not appended to the dataset's
    // earlier statement text.
    qins.Close();
    qins.ClearSQL();
    qins.AddSQL("insert into d_khmcb(xh,hh,hm,xqmc,lxdh,mj,dj,sfmj,dmc,dymc,pyzjh,sdj,ddj) "
                "values(:xh,:hh,:hm,:xqmc,:lxdh,:mj,:dj,:sfmj,:dmc,:dymc,:pyzjh,:sdj,:ddj)");
    // The serial is bound here and not in BindFields, because the update shares BindFields and
    // never writes xh.
    qins.SetParam("xh", n.xh);
    BindFields(qins, t, n);
    qins.ExecSQL();
    // The renames run inside the same transaction as the insert, so the household and its
    // documents change together.
    UpdateDocumentNames(qup, t, year);
  });
  return message;
}

QString UpdateHousehold(Dataset& qcx, Dataset& qup, qint64 iid, const HouseholdTexts& t, int year) {
  QString message = MissingHouseholdField(t);
  if (!message.isEmpty()) return message;
  Numbers n;
  message = Convert(t, false, &n);
  if (!message.isEmpty()) return message;

  platform::Connection& connection = qup.connection();
  platform::RunTransaction(connection, [&] {
    message.clear();
    platform::LockTableForWrite(connection, "d_khmcb");
    // A changed number must not be another household's.
    if (Count(qcx, "select count(*) as expr1001 from d_khmcb where hh= :hh and iid<> :iid ",
              {{"hh", t.hh}, {"iid", iid}}) != 0) {
      message = QStringLiteral("存在相同户号,不能保存！");
      return;
    }
    qup.Close();
    qup.ClearSQL();
    qup.AddSQL("update d_khmcb set hh= :hh,hm= :hm,xqmc= :xqmc,lxdh= :lxdh,mj= :mj,dj= :dj,sfmj= :sfmj,"
               "dmc= :dmc,dymc= :dymc,pyzjh= :pyzjh,sdj= :sdj,ddj= :ddj where iid= :iid ");
    BindFields(qup, t, n);
    qup.SetParam("iid", iid);
    // A count of 0 means no row has this iid any more, so the document renames are skipped as
    // well.
    if (qup.ExecSQL() == 0) {
      message = QStringLiteral("此住户已被删除，不能保存！");
      return;
    }
    UpdateDocumentNames(qup, t, year);
  });
  return message;
}

}  // namespace charging
