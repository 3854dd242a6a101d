#include "core/helpers/DocNumbers.h"

#include "core/DataModule.h"
#include "platform/Db.h"

namespace core {

namespace {

// The highest stored number with a base. The maximum is taken by the sequence's value: a
// longer number (a sequence past 9999) ranks above every shorter one, numbers of one length
// compare as text. Besides the prefix match, the number lies between the base and the base
// followed by "zzzzzzzz" (every letter and digit sorts below "z"): a LIKE alone cannot use
// the number's index on PostgreSQL (citext), the range can, so drawing a number stays an
// index lookup however many documents are stored.
struct NumberSource {
  const char* prefix;
  const char* select;   // the statement; its one parameter is named as param
  const char* param;
};
const NumberSource kSources[] = {
    {"SD",
     "select top 1 djh as expr1000 from d_djb where djh like :djh and djh>= :lo and djh<= :hi "
     "order by length(djh) desc, djh desc",
     "djh"},
    {"DH",
     "select top 1 djhr as expr1000 from jf_dhmxb where djhr like :djhr and djhr>= :lo and djhr<= :hi "
     "order by length(djhr) desc, djhr desc",
     "djhr"},
    {"XH",
     "select top 1 djhr as expr1000 from jf_xhgmb where djhr like :djhr and djhr>= :lo and djhr<= :hi "
     "order by length(djhr) desc, djhr desc",
     "djhr"},
};

constexpr int kBaseLength = 11;  // prefix 2 + yymmdd 6 + operator id 3

}  // namespace

QString NextDocNo(platform::Dataset& cx, const QString& prefix, const QDate& day, const QString& userId) {
  const NumberSource* source = nullptr;
  for (const NumberSource& s : kSources)
    if (prefix == QLatin1String(s.prefix)) source = &s;
  if (!source) throw platform::DbError(QString("未知的单据号前缀“%1”").arg(prefix));

  const QString base = prefix + day.toString("yyMMdd") + userId;
  cx.Close();
  cx.ClearSQL();
  cx.AddSQL(QString::fromLatin1(source->select));
  cx.SetParam(QString::fromLatin1(source->param), base + "%");
  cx.SetParam("lo", base);
  cx.SetParam("hi", base + "zzzzzzzz");
  cx.Open();
  const QString highest = cx.Eof() ? QString() : cx.FieldByName("expr1000").AsString();
  cx.Close();
  if (highest.isEmpty()) return base + "0001";

  // The sequence is everything after the base: four digits, or more past 9999.
  const QString digits = highest.mid(kBaseLength);
  bool ok = !digits.isEmpty();
  for (QChar c : digits) ok = ok && c >= '0' && c <= '9';
  const qint64 sequence = ok ? digits.toLongLong(&ok) : 0;
  if (!ok)
    throw platform::DbError(
        QString("单据号“%1”的序号“%2”不是数字，无法生成新单据号").arg(highest, digits));
  return base + QString::number(sequence + 1).rightJustified(4, '0');
}

QString NextChargeDocNo() { return NextDocNo(dbhouse->cx, "SD", QDate::currentDate(), CurrentOperatorUserId); }
QString NextExchangeDocNo() { return NextDocNo(dbhouse->cx, "DH", QDate::currentDate(), CurrentOperatorUserId); }
QString NextPurchaseDocNo() { return NextDocNo(dbhouse->cx, "XH", QDate::currentDate(), CurrentOperatorUserId); }

int NextHouseholdSerial() {
  platform::Dataset& cx = dbhouse->cx;
  cx.Close();
  cx.ClearSQL();
  cx.AddSQL("select max(xh) as expr1000 from d_khmcb ");
  cx.Open();
  const qint64 highest = cx.Eof() ? 0 : cx.FieldByName("expr1000").AsInteger();
  cx.Close();
  return highest == 0 ? 1 : int(highest + 1);
}

}  // namespace core
