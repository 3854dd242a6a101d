#include "core/helpers/DocNumbers.h"

#include "core/DataModule.h"
#include "platform/Clock.h"
#include "platform/Db.h"

namespace core {

namespace {

// The highest stored number with a base. Besides the prefix match, the number lies between
// the base and the base followed by "zzzzzzzz" (every letter and digit sorts below "z"): a
// LIKE alone cannot use the number's index on PostgreSQL (citext), the range can.
// The last number of the index in text order is the highest while sequences have four digits;
// past 9999 a longer number ("10000") sorts below "9999" as text, so once the last is the
// 9999th the maximum is taken by the sequence's value (a longer number ranks above every
// shorter one), which reads every number of the base: rare, and only then.
struct NumberSource {
  const char* prefix;
  const char* select;   // the last number in text order; its prefix parameter is named as param
  const char* byValue;  // the highest by the sequence's value (same parameters)
  const char* param;
  const char* exists;   // counts the records holding one number (parameter param)
};
const NumberSource kSources[] = {
    {"SD", "select top 1 djh as expr1000 from d_djb where djh like :djh and djh>= :lo and djh<= :hi order by djh desc",
     "select top 1 djh as expr1000 from d_djb where djh like :djh and djh>= :lo and djh<= :hi "
     "order by length(djh) desc, djh desc",
     "djh", "select count(*) as expr1001 from d_djb where djh= :djh "},
    {"DH",
     "select top 1 djhr as expr1000 from jf_dhmxb where djhr like :djhr and djhr>= :lo and djhr<= :hi "
     "order by djhr desc",
     "select top 1 djhr as expr1000 from jf_dhmxb where djhr like :djhr and djhr>= :lo and djhr<= :hi "
     "order by length(djhr) desc, djhr desc",
     "djhr", "select count(*) as expr1001 from jf_dhmxb where djhr= :djhr "},
    {"XH",
     "select top 1 djhr as expr1000 from jf_xhgmb where djhr like :djhr and djhr>= :lo and djhr<= :hi "
     "order by djhr desc",
     "select top 1 djhr as expr1000 from jf_xhgmb where djhr like :djhr and djhr>= :lo and djhr<= :hi "
     "order by length(djhr) desc, djhr desc",
     "djhr", "select count(*) as expr1001 from jf_xhgmb where djhr= :djhr "},
};

constexpr int kBaseLength = 11;  // prefix 2 + yymmdd 6 + operator id 3

// prefix + yymmdd + operator id (the day written by hand: it is drawn at every save).
QString BaseOf(const QString& prefix, const QDate& day, const QString& userId) {
  const int yy = day.year() % 100, mm = day.month(), dd = day.day();
  const char digits[6] = {char('0' + yy / 10), char('0' + yy % 10), char('0' + mm / 10),
                          char('0' + mm % 10), char('0' + dd / 10), char('0' + dd % 10)};
  return prefix + QLatin1String(digits, 6) + userId;
}

const NumberSource& SourceOf(const QString& prefix) {
  for (const NumberSource& s : kSources)
    if (prefix == QLatin1String(s.prefix)) return s;
  throw platform::DbError(QString("未知的单据号前缀“%1”").arg(prefix));
}

}  // namespace

// The number after the highest stored one of a base ("0001" when there is none).
static QString NumberAfter(const QString& base, const QString& highest) {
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

// The highest number of the base: the last in text order, or, once that is the 9999th, the
// highest by the sequence's value (see kSources).
static QString Highest(platform::Dataset& cx, const NumberSource& source, const QString& base, QString last) {
  if (!last.endsWith(QLatin1String("9999"))) return last;
  cx.Close();
  cx.ClearSQL();
  cx.AddSQL(QString::fromLatin1(source.byValue));
  cx.SetParam(QString::fromLatin1(source.param), base + "%");
  cx.SetParam("lo", base);
  cx.SetParam("hi", base + "zzzzzzzz");
  cx.Open();
  last = cx.Eof() ? QString() : cx.FieldByName("expr1000").AsString();
  cx.Close();
  return last;
}

QString NextDocNo(platform::Dataset& cx, const QString& prefix, const QDate& day, const QString& userId) {
  const NumberSource* source = &SourceOf(prefix);
  const QString base = BaseOf(prefix, day, userId);
  cx.Close();
  cx.ClearSQL();
  cx.AddSQL(QString::fromLatin1(source->select));
  cx.SetParam(QString::fromLatin1(source->param), base + "%");
  cx.SetParam("lo", base);
  cx.SetParam("hi", base + "zzzzzzzz");
  cx.Open();
  const QString last = cx.Eof() ? QString() : cx.FieldByName("expr1000").AsString();
  cx.Close();
  return NumberAfter(base, Highest(cx, *source, base, last));
}

QString ClaimDocNo(platform::Dataset& cx, const QString& prefix, const QString& wanted, const QDate& day,
                   const QString& userId) {
  const NumberSource& source = SourceOf(prefix);
  // The bases whose draws must wait for this transaction: the one of the number wanted and
  // the one a fresh number would be drawn from; always taken in the same order, so that two
  // transactions cannot each hold one and wait for the other.
  const QString base = BaseOf(prefix, day, userId);
  QStringList bases = {base.toUpper()};
  if (!wanted.isEmpty()) bases << wanted.left(kBaseLength).toUpper();
  bases.removeDuplicates();
  bases.sort();
  for (const QString& b : bases) platform::LockUntilTransactionEnds(cx.connection(), "docno:" + b);

  // Whether the number is held, and the highest of today's base, read right after the locks
  // are granted and in the same round trip: the time the draw holds them stays short.
  cx.Close();
  const QString param = QString::fromLatin1(source.param);
  const QPair<QString, QVariantMap> highest{QString::fromLatin1(source.select),
                                            {{param, base + "%"}, {"lo", base}, {"hi", base + "zzzzzzzz"}}};
  if (wanted.isEmpty()) {
    const QVariantList values = platform::ReadValues(cx.connection(), {highest});
    return NumberAfter(base, Highest(cx, source, base, values[0].toString()));
  }
  const QVariantList values = platform::ReadValues(
      cx.connection(), {{QString::fromLatin1(source.exists), {{param, wanted}}}, highest},
      [](const QVariantList& soFar) { return soFar[0].toLongLong() != 0; });  // the highest only when taken
  const bool taken = values[0].toLongLong() != 0;
  return taken ? NumberAfter(base, Highest(cx, source, base, values[1].toString())) : wanted;
}

QString ClaimChargeDocNo(const QString& wanted) {
  return ClaimDocNo(dbhouse->cx, "SD", wanted, platform::Today(), CurrentOperatorUserId);
}
QString ClaimExchangeDocNo(const QString& wanted) {
  return ClaimDocNo(dbhouse->cx, "DH", wanted, platform::Today(), CurrentOperatorUserId);
}
QString ClaimPurchaseDocNo(const QString& wanted) {
  return ClaimDocNo(dbhouse->cx, "XH", wanted, platform::Today(), CurrentOperatorUserId);
}

QString NextChargeDocNo() { return NextDocNo(dbhouse->cx, "SD", platform::Today(), CurrentOperatorUserId); }
QString NextExchangeDocNo() { return NextDocNo(dbhouse->cx, "DH", platform::Today(), CurrentOperatorUserId); }
QString NextPurchaseDocNo() { return NextDocNo(dbhouse->cx, "XH", platform::Today(), CurrentOperatorUserId); }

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
