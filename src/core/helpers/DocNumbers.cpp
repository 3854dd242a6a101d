#include "core/helpers/DocNumbers.h"

#include "core/DataModule.h"
#include "platform/Clock.h"
#include "platform/Db.h"

namespace core {

namespace {

// Where the numbers of each prefix are stored.
struct NumberSource {
  const char* prefix;
  const char* table;
  const char* column;
};
const NumberSource kSources[] = {{"SD", "d_djb", "djh"}, {"DH", "jf_dhmxb", "djhr"}, {"XH", "jf_xhgmb", "djhr"}};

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

// The highest stored number of the base (:docno_base, :docno_lo = base, :docno_hi = base +
// "zzzzzzzz"), as the row "h" (column top_no) of a WITH clause. Besides the prefix match, the
// number lies between the base and the base followed by "zzzzzzzz" (every letter and digit
// sorts below "z"): a LIKE alone cannot use the number's index on PostgreSQL (citext), the
// range can. The pattern is put together in the statement: SQLite prepares a statement again
// whenever a new text is bound as the pattern of a LIKE, which would cost more than the draw.
// The last number of the index in text order is the highest while sequences have four digits;
// past 9999 a longer number ("10000") sorts below "9999" as text, so once the last is the
// 9999th the maximum is taken by the sequence's value (a longer number ranks above every
// shorter one), which reads every number of the base: rare, and only then.
// On PostgreSQL each step is materialized: each is read once, and the planner does not copy a
// step into every place that uses its value (planning the copies would cost more than the
// reads). SQLite would write each materialized step to a temporary table of its own; it reads
// the steps as they are.
QString HighestWith(const NumberSource& s, platform::Engine engine) {
  const QString materialized = engine == platform::Engine::PostgreSQL ? QStringLiteral("materialized ") : QString();
  const QString range = QString("from %1 where %2 like (cast(:docno_base as text) || '%') and %2 >= :docno_lo and %2 <= :docno_hi ")
                            .arg(QLatin1String(s.table), QLatin1String(s.column));
  return QString("with t as %3(select (select %1 %2 order by %1 desc limit 1) as top_no), "
                 "h as %3(select case when t.top_no like '%9999' then "
                 "(select %1 %2 order by length(%1) desc, %1 desc limit 1) else t.top_no end as top_no from t) ")
      .arg(QLatin1String(s.column), range, materialized);
}

// The statement that draws the number a new record is stored under, both engines evaluating
// it alike: the number wanted (:docno_wanted) while no record holds it (compared as the column
// compares, ignoring letter case), otherwise the one after the highest of the base
// (:docno_base + "0001" when there is none; after 9999 the sequence goes on as 10000, 10001,
// ...), and NULL when the highest has a sequence that is not a number. Records stored earlier
// in the same transaction count as held. The highest is read only when the number wanted is
// held or none is wanted. `use` is what the statement selects, with %1 where the number goes.
QString DrawStatement(const NumberSource& s, platform::Engine engine, const QString& use = QStringLiteral("%1")) {
  const QString table = QLatin1String(s.table), column = QLatin1String(s.column);
  const QString materialized = engine == platform::Engine::PostgreSQL ? QStringLiteral("materialized ") : QString();
  // The sequence after the highest, as text without leading zeros; NULL when not a number.
  const QString next =
      ", n as " + materialized +
      "(select h.top_no, case when substr(h.top_no, 12) <> '' and trim(substr(h.top_no, 12), '0123456789') = '' "
      "then cast(cast(substr(h.top_no, 12) as bigint) + 1 as text) end as next_seq from h) ";
  const QString afterHighest =
      "(select case when n.top_no is null then cast(:docno_base as text) || '0001' "
      "when n.next_seq is null then null "
      "else cast(:docno_base as text) || case when length(n.next_seq) < 4 then substr('000', length(n.next_seq)) "
      "else '' end || n.next_seq end from n)";
  const QString number =
      QString("case when cast(:docno_wanted as text) <> '' and not exists (select 1 from %1 where %2 = :docno_wanted) "
              "then cast(:docno_wanted as text) else %3 end")
          .arg(table, column, afterHighest);
  return HighestWith(s, engine) + next + "select " + use.arg(number);
}

QVariantMap DrawParams(const QString& base, const QString& wanted) {
  return {{"docno_wanted", wanted.isNull() ? QString("") : wanted},
          {"docno_base", base},
          {"docno_lo", base},
          {"docno_hi", base + "zzzzzzzz"}};
}

// The draw found no number: the highest of the base has a sequence that is not a number.
[[noreturn]] void ThrowNotANumber(platform::Connection& connection, const NumberSource& source, const QString& base) {
  const QString highest =
      platform::ReadValues(connection, {{HighestWith(source, connection.engine()) + "select top_no from h", DrawParams(base, QString())}}).value(0).toString();
  throw platform::DbError(
      QString("单据号“%1”的序号“%2”不是数字，无法生成新单据号").arg(highest, highest.mid(kBaseLength)));
}

// Inside the transaction that stores a new record: serialises the draws of the bases of
// `wanted` and of `day` among all workstations until the transaction ends. The bases are
// always taken in the same order, so that two transactions cannot each hold one and wait for
// the other.
void LockBases(platform::Connection& connection, const QString& base, const QString& wanted) {
  QStringList bases = {base.toUpper()};
  if (!wanted.isEmpty()) bases << wanted.left(kBaseLength).toUpper();
  bases.removeDuplicates();
  bases.sort();
  for (const QString& b : bases) platform::LockUntilTransactionEnds(connection, "docno:" + b);
}

// The number the draw gives, read at once.
QString DrawAtOnce(platform::Dataset& cx, const NumberSource& source, const QString& base, const QString& wanted) {
  cx.Close();
  const QVariant number =
      platform::ReadValues(cx.connection(), {{DrawStatement(source, cx.connection().engine()), DrawParams(base, wanted)}}).value(0);
  if (number.isNull()) ThrowNotANumber(cx.connection(), source, base);
  return number.toString();
}

}  // namespace

QString NextDocNo(platform::Dataset& cx, const QString& prefix, const QDate& day, const QString& userId) {
  const NumberSource& source = SourceOf(prefix);
  const QString base = BaseOf(prefix, day, userId);
  return DrawAtOnce(cx, source, base, QString());
}

QString ClaimDocNo(platform::Dataset& cx, const QString& prefix, const QString& wanted, const QDate& day,
                   const QString& userId) {
  const NumberSource& source = SourceOf(prefix);
  const QString base = BaseOf(prefix, day, userId);
  LockBases(cx.connection(), base, wanted);
  // Read right after the locks are granted and in the same round trip: the time the draw holds
  // them stays short.
  return DrawAtOnce(cx, source, base, wanted);
}

DocNoDraw DrawDocNo(platform::Dataset& cx, const QString& prefix, const QString& wanted, const QDate& day,
                    const QString& userId) {
  const NumberSource& source = SourceOf(prefix);
  DocNoDraw draw;
  draw.prefix = prefix;
  draw.base = BaseOf(prefix, day, userId);
  platform::Connection& connection = cx.connection();
  cx.Close();
  if (connection.transactionDepth() == 0) throw platform::DbError(QString("“%1”的单据号只能在事务中取").arg(prefix));
  LockBases(connection, draw.base, wanted);
  const QVariantMap params = DrawParams(draw.base, wanted);
  if (connection.engine() == platform::Engine::PostgreSQL) {
    // The server draws the number when the locks are granted and keeps it for the rest of the
    // transaction; the statements that store it read it there. So the draw, the writes and
    // the commit go in one round trip, and the locks are held only while the server runs them.
    // No number (a sequence that is not a number) leaves the setting empty: the statement
    // that stores NULL as the number fails, and the transaction with it.
    draw.drawn = platform::QueueReadValue(connection, DrawStatement(source, connection.engine(), "set_config('estate.docno', %1, true)"), params);
    draw.sql = "nullif(current_setting('estate.docno'), '')";
    return draw;
  }
  // Where reads cost no round trip, the number is read at once and bound as a value.
  draw.drawn = platform::QueueReadValue(connection, DrawStatement(source, connection.engine()), params);
  if (draw.drawn->value.isNull()) ThrowNotANumber(connection, source, draw.base);
  draw.sql = ":docno";
  draw.params = {{"docno", draw.drawn->value}};
  return draw;
}

QString DrawnNumber(const DocNoDraw& draw) {
  return draw.drawn && draw.drawn->answered ? draw.drawn->value.toString() : QString();
}

QString DrawFailure(platform::Connection& connection, const DocNoDraw& draw) {
  if (!draw.drawn || !draw.drawn->answered || !DrawnNumber(draw).isEmpty()) return {};
  try {
    ThrowNotANumber(connection, SourceOf(draw.prefix), draw.base);
  } catch (const platform::DbError& e) {
    return e.message();
  }
}

DocNoDraw DrawChargeDocNo(const QString& wanted) {
  return DrawDocNo(dbhouse->cx, "SD", wanted, platform::Today(), CurrentOperatorUserId);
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
