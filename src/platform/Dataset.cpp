#include "platform/Dataset.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlField>
#include <charconv>
#include <cstring>
#include <cmath>
#include <functional>
#include <limits>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "platform/DatasetModel.h"
#include "platform/Text.h"

namespace platform {

// ---------------------------------------------------------------- Field

bool Field::IsNull() const { return !value_.isValid() || value_.isNull(); }

QString Field::AsString() const {
  if (IsNull()) return {};
  switch (value_.typeId()) {
    case QMetaType::QDate: return DateToText(value_.toDate());
    case QMetaType::QDateTime: return DateTimeToText(value_.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float: return FloatToText(value_.toDouble());
    case QMetaType::Bool: return value_.toBool() ? "True" : "False";
    default: return value_.toString();
  }
}

qint64 Field::AsInteger() const {
  if (IsNull()) return 0;
  switch (value_.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return static_cast<qint64>(std::llround(value_.toDouble()));
    case QMetaType::Bool: return value_.toBool() ? 1 : 0;
    case QMetaType::QString: {
      qint64 v = 0;
      if (!TextToInt64(value_.toString(), &v))
        throw DbError(QString("'%1' 不是有效的整数").arg(value_.toString()));
      return v;
    }
    default: return value_.toLongLong();
  }
}

double Field::AsFloat() const {
  if (IsNull()) return 0;
  if (value_.typeId() == QMetaType::QString) {
    double v = 0;
    if (!TextToFloat(value_.toString(), &v))
      throw DbError(QString("'%1' 不是有效的数值").arg(value_.toString()));
    return v;
  }
  return value_.toDouble();
}

QDate Field::AsDate() const {
  if (IsNull()) return {};
  if (value_.typeId() == QMetaType::QDate) return value_.toDate();
  if (value_.typeId() == QMetaType::QDateTime) return value_.toDateTime().date();
  QDate d;
  TextToDate(value_.toString(), &d);
  return d;
}

bool Field::AsBoolean() const {
  if (IsNull()) return false;
  if (value_.typeId() == QMetaType::QString) {
    QString s = value_.toString().trimmed().toLower();
    return s == "1" || s == "true" || s == "t";
  }
  return value_.toBool();
}

Field::Kind Field::kind() const {
  switch (type_) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: return Kind::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Float;
    case QMetaType::Bool: return Kind::Boolean;
    default: return Kind::Other;
  }
}

// ---------------------------------------------------------------- array parameters

void ArrayParam::reserve(qsizetype values, qsizetype characters) { body_.reserve(values + characters); }

void ArrayParam::separate() {
  if (count_++ > 0) body_ += QLatin1Char(',');
}

void ArrayParam::append(qint64 value) {
  separate();
  char buffer[32];
  body_ += QLatin1StringView(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
}

void ArrayParam::append(double value) {
  separate();
  if (std::isnan(value)) body_ += QLatin1StringView("NaN");
  else if (std::isinf(value)) body_ += value > 0 ? QLatin1StringView("Infinity") : QLatin1StringView("-Infinity");
  else {
    char buffer[64];
    body_ += QLatin1StringView(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer);
  }
}

void ArrayParam::append(QStringView text) {
  if (text.contains(QChar(0)))
    throw DbError::Of(DbFailure::Nul, QStringLiteral("数组参数含有空字符(NUL)"), QString(), DbError::Kind::Statement,
                      CaptionOfFieldHolding(text.toString()));
  separate();
  body_ += QLatin1Char('"');
  for (QChar c : text) {
    if (c == QLatin1Char('"') || c == QLatin1Char('\\')) body_ += QLatin1Char('\\');
    body_ += c;
  }
  body_ += QLatin1Char('"');
}

// ---------------------------------------------------------------- PostgreSQL values

namespace {

// Type identifiers of PostgreSQL's built-in types (pg_type.oid); every other type (citext
// among them) is read as text.
enum PgType : Oid {
  kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
  kNumeric = 1700, kDate = 1082, kTime = 1083, kTimestamp = 1114, kTimestampTz = 1184,
};

QMetaType::Type MetaTypeOfPg(Oid type) {
  switch (type) {
    case kBool: return QMetaType::Bool;
    case kInt2:
    case kInt4: return QMetaType::Int;
    case kInt8:
    case kOid: return QMetaType::LongLong;
    case kFloat4:
    case kFloat8:
    case kNumeric: return QMetaType::Double;
    case kDate: return QMetaType::QDate;
    case kTime: return QMetaType::QTime;
    case kTimestamp:
    case kTimestampTz: return QMetaType::QDateTime;
    case kBytea: return QMetaType::QByteArray;
    default: return QMetaType::QString;
  }
}

double PgDouble(const char* text) {
  if (qstrcmp(text, "NaN") == 0) return std::nan("");
  if (qstrcmp(text, "Infinity") == 0) return HUGE_VAL;
  if (qstrcmp(text, "-Infinity") == 0) return -HUGE_VAL;
  // A page of a list holds tens of thousands of these: from_chars reads them several times
  // faster than the general number parser, which still takes what it does not read.
  const char* end = text + qstrlen(text);
  double v = 0;
  const auto [at, error] = std::from_chars(text, end, v);
  if (error == std::errc() && at == end) return v;
  return QByteArray::fromRawData(text, int(end - text)).toDouble();
}

// One value of a result row in the server's text form, typed as the column is.
QVariant PgValue(const char* text, int length, QMetaType::Type type) {
  switch (type) {
    case QMetaType::Bool: return text[0] == 't';
    case QMetaType::Int: return QByteArray::fromRawData(text, length).toInt();
    case QMetaType::LongLong: return QByteArray::fromRawData(text, length).toLongLong();
    case QMetaType::Double: return PgDouble(text);
    case QMetaType::QDate: {
      // The server writes dates as yyyy-mm-dd (its ISO date style); anything else
      // (a year beyond 9999, "BC") goes through the general parser.
      auto digits = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) {
          if (text[i] < '0' || text[i] > '9') return -1;
          v = v * 10 + (text[i] - '0');
        }
        return v;
      };
      if (length == 10 && text[4] == '-' && text[7] == '-') {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y >= 0 && m >= 0 && d >= 0) return QDate(y, m, d);
      }
      return QDate::fromString(QString::fromLatin1(text, qMin(length, 10)), Qt::ISODate);
    }
    case QMetaType::QTime: return QTime::fromString(QString::fromLatin1(text, length), Qt::ISODateWithMs);
    case QMetaType::QDateTime: {
      QString t = QString::fromLatin1(text, length);
      if (t.size() > 10 && t[10] == ' ') t[10] = 'T';
      return QDateTime::fromString(t, Qt::ISODateWithMs);
    }
    case QMetaType::QByteArray: {
      if (length >= 2 && text[0] == '\\' && text[1] == 'x') return QByteArray::fromHex(QByteArray(text + 2, length - 2));
      size_t size = 0;
      unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
      QByteArray bytes(reinterpret_cast<const char*>(raw), qsizetype(size));
      PQfreemem(raw);
      return bytes;
    }
    default: return QString::fromUtf8(text, length);
  }
}

QVariant PgValue(const PGresult* result, int row, int col, QMetaType::Type type) {
  if (PQgetisnull(result, row, col)) return QVariant(QMetaType(type));
  return PgValue(PQgetvalue(result, row, col), PQgetlength(result, row, col), type);
}

bool IsWholeNumber(int typeId) {
  switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return true;
    default: return false;
  }
}


}  // namespace

// "yyyy-MM-dd" without the locale machinery of QDate::toString: a save binds a handful of
// dates, and formatting them through QLocale would cost more than sending them.
static QString DateParamText(const QDate& d) {
  if (!d.isValid()) return {};
  const int y = d.year();
  if (y < 0 || y > 9999) return DateToText(d);
  const char text[10] = {char('0' + y / 1000),          char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                         char('0' + y % 10),            '-',
                         char('0' + d.month() / 10),    char('0' + d.month() % 10), '-',
                         char('0' + d.day() / 10),      char('0' + d.day() % 10)};
  return QString::fromLatin1(text, 10);
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Connection& connection, const QString& name, QObject* parent)
    : QObject(parent), connection_(connection), name_(name) {
  setObjectName(name);
}

Dataset::~Dataset() {
  connection_.releaseStreamer(this);
  connection_.dropReader(this);
  try {
    pgAbandonStream();
    dropPrefetch();
  } catch (...) {
  }
}

void Dataset::ClearSQL() {
  lines_.clear();
  params_.clear();
  params_.reserve(32);  // most statements bind a few dozen values at most: no rehashing on the way
}

void Dataset::AddSQL(const QString& line) { lines_ << line; }

void Dataset::SetSQL(const QString& text) {
  ClearSQL();
  AddSQL(text);
}

QString Dataset::SQLText() const { return lines_.join('\n'); }

void Dataset::SetParam(const QString& name, const QVariant& value) {
  bool lower = true;
  for (QChar c : name) lower = lower && !c.isUpper();
  params_.insert(ParamName{lower ? name : name.toLower()}, value);
}

void Dataset::SetParam(const char* name, const QVariant& value) {
  // A save binds a hundred parameters by literal names: each literal becomes a name once per
  // thread, and is found again by its address.
  thread_local QHash<const char*, QString> names;
  auto found = names.constFind(name);
  if (found == names.constEnd()) found = names.insert(name, QString::fromUtf8(name).toLower());
  params_.insert(ParamName{*found}, value);
}

void Dataset::SetParams(const QHash<QString, QVariant>& params) {
  for (auto it = params.constBegin(); it != params.constEnd(); ++it) SetParam(it.key(), it.value());
}

Dataset::Prepared Dataset::prepare(const QString& text, Engine engine) {
  Q_UNUSED(engine);
  return ParseStatement(text);
}

// A text with a NUL character would be cut short on its way to the server (and read back cut
// short from SQLite): it is refused, naming the parameter, before anything is sent.
static void RefuseNul(const QString& parameter, const QVariant& value, const QString& dataset) {
  if (value.typeId() == QMetaType::QString && static_cast<const QString*>(value.constData())->contains(QChar(0)))
    throw DbError::Of(DbFailure::Nul, QString("%1: 参数 %2 含有空字符(NUL)").arg(dataset, parameter), QString(),
                      DbError::Kind::Statement, CaptionOfFieldHolding(*static_cast<const QString*>(value.constData())));
}

QVariant Dataset::bindValue(const QVariant& v) const {
  const bool sqlite = connection_.engine() == Engine::SQLite;
  if (!v.isValid() || v.isNull()) return QVariant(QMetaType(QMetaType::QString));
  switch (v.typeId()) {
    case QMetaType::QDate:
      // SQLite keeps dates as "yyyy-MM-dd" text, which compares in date order.
      return sqlite ? QVariant(DateParamText(v.toDate())) : v;
    case QMetaType::QDateTime: {
      QDateTime dt = v.toDateTime();
      if (dt.time() == QTime(0, 0)) return sqlite ? QVariant(DateParamText(dt.date())) : QVariant(dt.date());
      return sqlite ? QVariant(dt.toString("yyyy-MM-dd HH:mm:ss")) : v;
    }
    case QMetaType::Bool: return sqlite ? QVariant(v.toBool() ? 1 : 0) : v;
    default: return v;
  }
}

void Dataset::bindParams(QSqlQuery& query, const Prepared& prepared, const Params& params) const {
  for (int i = 0; i < prepared.paramOrder.size(); ++i) {
    const QString& p = prepared.paramOrder[i];
    auto it = params.constFind(ParamName{p});
    if (it == params.constEnd())
      throw DbError(QString("参数 %1 没有赋值 (%2)").arg(p, name_));
    RefuseNul(p, *it, name_);
    query.bindValue(i, bindValue(*it));
  }
}

void Dataset::bindInto(QSqlQuery& query, const Prepared& prepared) const { bindParams(query, prepared, params_); }

// The parameter values of one statement in libpq's text format, with their types: numbers and
// Booleans go typed; texts, dates and NULL go untyped, so the server takes them as the column
// or expression they meet requires (as it would a quoted literal).
static PgValues PgParamsOf(const Dataset::Prepared& prepared, const Params& params,
                           const QString& dataset) {
  PgValues out;
  const int n = prepared.paramOrder.size();
  out.arena.reserve(64 + 24 * n);
  out.offsets.reserve(n);
  out.types.reserve(n);
  char buffer[64];
  for (int i = 0; i < n; ++i) {
    const QString& name = prepared.paramOrder[i];
    auto it = params.constFind(ParamName{name});
    if (it == params.constEnd()) throw DbError(QString("参数 %1 没有赋值 (%2)").arg(name, dataset));
    const QVariant& v = *it;
    if (!v.isValid() || v.isNull()) {
      out.addNull();
      continue;
    }
    const int type = v.typeId();
    if (IsWholeNumber(type)) {
      const bool unsignedWide = type == QMetaType::ULong || type == QMetaType::ULongLong;
      const auto r = unsignedWide ? std::to_chars(buffer, buffer + sizeof buffer, v.toULongLong())
                                  : std::to_chars(buffer, buffer + sizeof buffer, v.toLongLong());
      out.add(buffer, r.ptr - buffer, unsignedWide ? kNumeric : kInt8);
      continue;
    }
    switch (type) {
      case QMetaType::Bool: out.add(v.toBool() ? "t" : "f", 1, kBool); break;
      case QMetaType::Double:
      case QMetaType::Float: {
        // The shortest text that reads back as the same double.
        const double d = v.toDouble();
        if (std::isnan(d)) out.add("NaN", 3, kFloat8);
        else if (std::isinf(d)) out.add(d > 0 ? "Infinity" : "-Infinity", d > 0 ? 8 : 9, kFloat8);
        else out.add(buffer, std::to_chars(buffer, buffer + sizeof buffer, d).ptr - buffer, kFloat8);
        break;
      }
      case QMetaType::QDate:
        if (!v.toDate().isValid()) out.addNull();
        else out.addUtf8(DateParamText(v.toDate()));
        break;
      case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) out.addNull();
        else out.addUtf8(dt.time() == QTime(0, 0) ? DateParamText(dt.date()) : dt.toString("yyyy-MM-dd HH:mm:ss"));
        break;
      }
      case QMetaType::QTime: out.addUtf8(v.toTime().toString("HH:mm:ss")); break;
      case QMetaType::QByteArray: {
        const QByteArray hex = "\\x" + v.toByteArray().toHex();
        out.add(hex.constData(), hex.size(), kBytea);
        break;
      }
      case QMetaType::QString:
        RefuseNul(name, v, dataset);
        out.addUtf8(*static_cast<const QString*>(v.constData()));
        break;
      default:
        out.addUtf8(v.toString());
        break;
    }
  }
  return out;
}

QSqlQuery& Dataset::queryFor(const QString& text, Prepared* out) {
  connection_.ensureUsable();
  connection_.quiesce(this);
  QSqlQuery* previous = query_;
  auto cached = std::find_if(statements_.begin(), statements_.end(), [&](const Statement& st) {
    return st.text == text && st.generation == connection_.generation();
  });
  if (cached == statements_.end()) {
    Statement st;
    st.text = text;
    st.generation = connection_.generation();
    st.prepared = prepare(text, connection_.engine());
    st.query = std::make_unique<QSqlQuery>(connection_.database());
    // Rows stream from the database as they are read.
    st.query->setForwardOnly(true);
    st.query->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!st.query->prepare(st.prepared.sql))
      connection_.fail(st.query->lastError().text() + "\n" + text, st.query->lastError().nativeErrorCode());
    if (statements_.size() >= kKeptStatements) {
      if (previous == statements_.back().query.get()) previous = nullptr;
      statements_.pop_back();
    }
    statements_.insert(statements_.begin(), std::move(st));
  } else if (cached != statements_.begin()) {
    std::rotate(statements_.begin(), cached, cached + 1);
  }
  query_ = statements_.front().query.get();
  if (previous && previous != query_) previous->finish();
  if (out) *out = statements_.front().prepared;
  return *query_;
}

void Dataset::setLayout(int fields, const std::function<QString(int)>& name, const std::function<QMetaType::Type(int)>& type) {
  layoutRead_ = true;
  // A statement run again brings the layout it had: the look-ups built for it still serve (and
  // a grid showing this dataset keeps what it worked out from them).
  bool same = fields == fieldNames_.size();
  for (int i = 0; same && i < fields; ++i) same = fieldTypes_[i] == type(i) && fieldNames_[i] == name(i);
  if (same) return;
  ++layoutVersion_;
  fieldNames_.clear();
  fieldIndex_.clear();
  fieldIndexExact_.clear();
  fieldTypes_.clear();
  literalIndex_.clear();
  for (int i = 0; i < fields; ++i) {
    const QString n = name(i);
    fieldNames_ << n;
    fieldIndex_.insert(n.toLower(), i);
    fieldIndexExact_.insert(n, i);
    fieldTypes_ << type(i);
  }
}

void Dataset::readRecordLayout(const QSqlRecord& record) {
  setLayout(
      record.count(), [&](int i) { return record.fieldName(i); },
      [&](int i) { return static_cast<QMetaType::Type>(record.field(i).metaType().id()); });
}

void Dataset::readRecordLayout(const PGresult* result) {
  setLayout(
      PQnfields(result), [&](int i) { return QString::fromUtf8(PQfname(result, i)); },
      [&](int i) { return MetaTypeOfPg(PQftype(result, i)); });
}

// PostgreSQL: the statement goes out with its parameters apart from its text, and the rows
// come back one at a time as they are read, so a long list costs no memory up front.
namespace {
// Whether a statement returns at most a few thousand rows by its own LIMIT (a page of a list,
// "select top N"). Such a result is taken from the server at once, as one result: streamed a
// row at a time, each row would come as a result of its own, which costs more than the row.
bool BoundedResult(const QString& sql) {
  static const QRegularExpression limit(R"(\blimit\s+(\d{1,6})(?:\s+offset\s+\d+)?\s*;?\s*$)",
                                        QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = limit.match(sql);
  return m.hasMatch() && m.captured(1).toInt() <= 5000;
}
}  // namespace

bool Dataset::pgSend(const QString& text) {
  connection_.ensureUsable();
  connection_.quiesce(this);
  const Prepared& p = connection_.preparedWrite(text).text;
  const PgValues params = PgParamsOf(p, params_, name_);
  const std::vector<const char*> values = params.pointers();
  PGconn* c = connection_.pg();
  if (!PQsendQueryParams(c, p.pgSql.toUtf8().constData(), int(values.size()),
                         reinterpret_cast<const Oid*>(params.types.data()), values.data(), nullptr, nullptr, 0))
    connection_.fail(QString::fromUtf8(PQerrorMessage(c)).trimmed() + "\n" + text);
  return BoundedResult(p.pgSql);
}

void Dataset::pgStartStream() {
  if (!pgSend(lastText_)) PQsetSingleRowMode(connection_.pg());
  pgStreaming_ = true;
  pgGeneration_ = connection_.generation();
}

bool Dataset::pgFetch() {
  for (;;) {
    if (pgResult_ && pgRow_ + 1 < PQntuples(pgResult_)) {
      ++pgRow_;
      return true;
    }
    if (pgResult_) {
      PQclear(pgResult_);
      pgResult_ = nullptr;
    }
    if (!pgStreaming_) return false;
    if (pgGeneration_ != connection_.generation()) {  // the connection was opened again meanwhile
      pgStreaming_ = false;
      return false;
    }
    PGconn* c = connection_.pg();
    PGresult* r = PQgetResult(c);
    if (!r) {
      pgStreaming_ = false;
      return false;
    }
    const ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
      if (!layoutRead_) readRecordLayout(r);
      pgResult_ = r;
      pgRow_ = -1;
      continue;
    }
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const QString sqlState = state ? QString::fromLatin1(state) : QString();
    QString error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    if (error.isEmpty()) error = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    PQclear(r);
    while (PGresult* rest = PQgetResult(c)) PQclear(rest);
    pgStreaming_ = false;
    connection_.fail(error + "\n" + lastText_, sqlState);
  }
}

void Dataset::Prefetch() {
  if (connection_.engine() != Engine::PostgreSQL || connection_.transactionDepth() > 0 || model_) return;
  Close();
  dropPrefetch();
  const QString text = SQLText();
  if (!BoundedResult(connection_.preparedWrite(text).text.pgSql)) return;
  pgSend(text);
  prefetchSent_ = true;
  prefetchGeneration_ = connection_.generation();
  prefetchText_ = text;
  prefetchParams_ = params_;
  connection_.setStreamer(prefetchToken(), [this] { dropPrefetch(); });
}

void Dataset::dropPrefetch() {
  if (!prefetchSent_) return;
  prefetchSent_ = false;
  connection_.releaseStreamer(prefetchToken());
  if (prefetchGeneration_ != connection_.generation()) return;
  if (PGconn* c = connection_.pg())
    while (PGresult* r = PQgetResult(c)) PQclear(r);
}

bool Dataset::usePrefetch() {
  if (!prefetchSent_) return false;
  if (prefetchGeneration_ != connection_.generation() || prefetchText_ != lastText_ || !(prefetchParams_ == lastParams_)) {
    dropPrefetch();
    return false;
  }
  connection_.releaseStreamer(prefetchToken());
  prefetchSent_ = false;
  pgStreaming_ = true;
  pgGeneration_ = prefetchGeneration_;
  return true;
}

void Dataset::pgAbandonStream() {
  if (pgResult_) {
    PQclear(pgResult_);
    pgResult_ = nullptr;
  }
  if (!pgStreaming_) return;
  pgStreaming_ = false;
  if (pgGeneration_ != connection_.generation()) return;
  PGconn* c = connection_.pg();
  if (!c) return;
  // The end of a short result is usually on its way already and is simply read; a long one
  // still being produced is cancelled rather than read through, unless a transaction is open
  // (a cancelled statement would abort it).
  int budget = connection_.transactionDepth() == 0 ? 256 : -1;
  bool cancelled = false;
  while (PGresult* r = PQgetResult(c)) {
    PQclear(r);
    if (--budget == 0 && !cancelled) {
      cancelled = true;
      if (PGcancel* cancel = PQgetCancel(c)) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
      }
    }
  }
}

void Dataset::execCursor() {
  buffering_ = false;
  buffer_.clear();
  bufferPos_ = 0;
  layoutRead_ = false;
  randomAccess_ = false;
  count_ = -1;
  bool first = false;
  try {
    if (connection_.engine() == Engine::SQLite) {
      Prepared p;
      QSqlQuery& q = queryFor(lastText_, &p);
      bindInto(q, p);
      if (!q.exec()) connection_.fail(q.lastError().text() + "\n" + lastText_, q.lastError().nativeErrorCode());
      readRecordLayout(q.record());
      sqliteOpen_ = true;
      buffering_ = true;
      first = sqliteReadRows(kChunkRows);
    } else {
      pgAbandonStream();
      if (!usePrefetch()) pgStartStream();
      first = pgFetch();
    }
  } catch (...) {
    active_ = false;
    eof_ = true;
    row_ = -1;
    throw;
  }
  active_ = true;
  if (first) {
    row_ = 0;
    eof_ = false;
    if (pgStreaming_) connection_.setStreamer(this, [this] { takeRemainingRows(); });
  } else {
    row_ = -1;
    eof_ = true;
    count_ = 0;
  }
}

// SQLite rows are read in chunks into memory: a statement read to its end is finished at once
// and holds no snapshot, so a lookup of a few rows (the usual read) is over when Open returns,
// however long its window stays open. Returns false when no row was read.
bool Dataset::sqliteReadRows(size_t limit) {
  const size_t before = buffer_.size();
  const int cols = fieldNames_.size();
  while (buffer_.size() - before < limit) {
    if (!query_->next()) {
      const QSqlError error = query_->lastError();
      sqliteOpen_ = false;
      query_->finish();
      connection_.dropReader(this);
      if (error.isValid()) connection_.fail(error.text() + "\n" + lastText_, error.nativeErrorCode());
      return buffer_.size() > before;
    }
    QVector<QVariant> r(cols);
    for (int c = 0; c < cols; ++c) r[c] = query_->value(c);
    buffer_.push_back(std::move(r));
  }
  connection_.holdReader(this, [this] { sqliteReadRows(std::numeric_limits<size_t>::max()); });
  return true;
}

void Dataset::takeRemainingRows() {
  connection_.releaseStreamer(this);
  if (sqliteOpen_) {
    sqliteReadRows(std::numeric_limits<size_t>::max());
    return;
  }
  if (!active_ || buffering_) return;
  buffering_ = true;
  buffer_.clear();
  bufferPos_ = 0;
  if (eof_) return;
  const int cols = fieldNames_.size();
  auto readRow = [&] {
    QVector<QVariant> r(cols);
    for (int c = 0; c < cols; ++c)
      r[c] = pgResult_ ? PgValue(pgResult_, pgRow_, c, fieldTypes_[c]) : query_->value(c);
    buffer_.push_back(std::move(r));
  };
  readRow();
  if (connection_.engine() == Engine::PostgreSQL) {
    while (pgFetch()) readRow();
  } else {
    while (query_->next()) readRow();
    query_->finish();
  }
}

void Dataset::Open() {
  Close();
  lastText_ = SQLText();
  lastParams_ = params_;
  if (model_) {
    model_->reload();
    active_ = true;
    row_ = model_->loadedRows() > 0 ? 0 : -1;
    eof_ = row_ < 0;
    count_ = model_->atEnd() ? model_->loadedRows() : -1;
  } else {
    execCursor();
  }
  emit opened();
  emit currentRowChanged(row_);
}

// Writes run as statements prepared once per connection, with their values bound, on both
// engines' own interfaces (the values never pass through a statement text).
int Dataset::runWrite(const QString& text, const Params& params) {
  connection_.ensureUsable();
  connection_.quiesce(this);
  Connection::PreparedWrite& write = connection_.preparedWrite(text);
  if (connection_.engine() == Engine::SQLite) {
    connection_.releaseReaders(this);
    sqlite3_stmt* st = connection_.sqliteStatement(write);
    sqlite3* db = sqlite3_db_handle(st);
    const QStringList& order = write.text.paramOrder;
    // First every text into one buffer (it may move while it grows), then the binding: the
    // texts stay where they are until the step is done, so SQLite takes them without a copy.
    PgValues texts;
    texts.arena.reserve(64 + 24 * order.size());
    std::vector<const QVariant*> values(order.size(), nullptr);
    std::vector<int> textAt(order.size(), -1);
    for (int i = 0; i < order.size(); ++i) {
      auto it = params.constFind(ParamName{order[i]});
      if (it == params.constEnd()) throw DbError(QString("参数 %1 没有赋值 (%2)").arg(order[i], name_));
      const QVariant& v = *it;
      values[i] = &v;
      if (!v.isValid() || v.isNull() || IsWholeNumber(v.typeId())) continue;
      switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool:
        case QMetaType::QByteArray: break;
        case QMetaType::QString:
          RefuseNul(order[i], v, name_);
          textAt[i] = int(texts.offsets.size());
          texts.addUtf8(*static_cast<const QString*>(v.constData()));
          break;
        default:
          // Dates as "yyyy-MM-dd" text, which compares in date order.
          textAt[i] = int(texts.offsets.size());
          texts.addUtf8(bindValue(v).toString());
          break;
      }
    }
    const std::vector<const char*> textPointers = texts.pointers();
    for (int i = 0; i < order.size(); ++i) {
      const QVariant& v = *values[i];
      int rc = SQLITE_OK;
      if (textAt[i] >= 0) rc = sqlite3_bind_text(st, i + 1, textPointers[textAt[i]], -1, SQLITE_STATIC);
      else if (!v.isValid() || v.isNull()) rc = sqlite3_bind_null(st, i + 1);
      else if (IsWholeNumber(v.typeId())) rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
      else if (v.typeId() == QMetaType::Bool) rc = sqlite3_bind_int(st, i + 1, v.toBool() ? 1 : 0);
      else if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      } else rc = sqlite3_bind_double(st, i + 1, v.toDouble());
      if (rc != SQLITE_OK) {
        sqlite3_clear_bindings(st);
        connection_.fail(QString::fromUtf8(sqlite3_errmsg(db)) + "\n" + text, QString::number(rc));
      }
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      const QString error = QString::fromUtf8(sqlite3_errmsg(db));
      const int code = sqlite3_extended_errcode(db);
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
      connection_.fail(error + "\n" + text, QString::number(code), false, texts.longestText());
    }
    const int affected = sqlite3_changes(db);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return affected;
  }
  const PgValues values = PgParamsOf(write.text, params, name_);
  const QByteArray statement = connection_.pgStatement(write, values.types);
  const std::vector<const char*> pointers = values.pointers();
  PGconn* c = connection_.pg();
  PGresult* r = PQexecPrepared(c, statement.constData(), int(pointers.size()), pointers.data(), nullptr, nullptr, 0);
  const ExecStatusType status = PQresultStatus(r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const QString sqlState = state ? QString::fromLatin1(state) : QString();
    QString error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    if (error.isEmpty()) error = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    PQclear(r);
    connection_.fail(error + "\n" + text, sqlState, false, values.longestText());
  }
  const int affected = QByteArray(PQcmdTuples(r)).toInt();
  PQclear(r);
  return affected;
}

void Dataset::QueueSQL() {
  if (connection_.engine() != Engine::PostgreSQL || connection_.transactionDepth() == 0) {
    ExecSQL();
    return;
  }
  Close();
  lastText_ = SQLText();
  lastParams_ = params_;
  connection_.ensureUsable();
  connection_.takeStreamedRows(this);
  Connection::PreparedWrite& write = connection_.preparedWrite(lastText_);
  PgValues values = PgParamsOf(write.text, params_, name_);
  const QByteArray statement = connection_.pgStatement(write, values.types);
  connection_.queueWrite(statement, std::move(values), lastText_);
}

int Dataset::ExecSQL() {
  Close();
  lastText_ = SQLText();
  lastParams_ = params_;
  return runWrite(lastText_, params_);
}

void Dataset::Close() {
  connection_.releaseStreamer(this);
  connection_.dropReader(this);
  sqliteOpen_ = false;
  buffering_ = false;
  buffer_.clear();
  bufferPos_ = 0;
  pgAbandonStream();
  if (!active_) return;
  pendingRow_ = -1;
  pendingOriginal_.clear();
  pendingNew_.clear();
  if (query_) query_->finish();
  if (model_) model_->clear();
  active_ = false;
  eof_ = true;
  row_ = -1;
  count_ = -1;
  emit closed();
}

void Dataset::Reopen() {
  if (lastText_.isEmpty()) return;
  Close();
  lines_ = QStringList{lastText_};
  params_ = lastParams_;
  Open();
}

// Past the last row (Eof) there is no current row on either engine.
bool Dataset::cursorOnRow() const { return active_ && row_ >= 0 && !eof_; }

bool Dataset::IsEmpty() {
  if (!active_) return true;
  if (model_) return model_->loadedRows() == 0;
  return row_ < 0;
}

int Dataset::RecordCount() {
  if (!active_) return 0;
  if (count_ >= 0) return count_;
  if (model_) {
    count_ = model_->totalRows();
    return count_;
  }
  // PostgreSQL: the rest of the result is on its way anyway, so it is read rather than asked for
  // again. SQLite: a statement read to its end has every row in memory already.
  const bool postgres = connection_.engine() == Engine::PostgreSQL;
  if (postgres || (!sqliteOpen_ && buffering_)) {
    if (postgres) takeRemainingRows();
    count_ = eof_ ? row_ + 1 : row_ + static_cast<int>(buffer_.size() - bufferPos_);
    return count_;
  }
  // A forward cursor does not know its length: count the same statement.
  Prepared p = prepare(lastText_, connection_.engine());
  connection_.ensureUsable();
  connection_.quiesce(this);
  QSqlQuery q(connection_.database());
  q.setForwardOnly(true);
  if (!q.prepare("select count(*) from (" + p.sql + ") as counted")) connection_.fail(q.lastError().text());
  bindParams(q, p, lastParams_);
  if (!q.exec() || !q.next()) connection_.fail(q.lastError().text(), q.lastError().nativeErrorCode());
  count_ = q.value(0).toInt();
  return count_;
}

void Dataset::setRow(int row) {
  if (row != row_) {
    row_ = row;
    emit currentRowChanged(row_);
  }
}

void Dataset::postIfModified() {
  if (pendingRow_ >= 0) Post();
}

void Dataset::First() {
  if (!active_) return;
  postIfModified();
  if (model_) {
    eof_ = model_->loadedRows() == 0;
    setRow(eof_ ? -1 : 0);
    return;
  }
  if (row_ == 0 && !eof_) return;
  execCursor();
  emit currentRowChanged(row_);
}

void Dataset::Next() {
  if (!active_ || eof_) return;
  postIfModified();
  if (model_) {
    if (model_->ensureRow(row_ + 1)) setRow(row_ + 1);
    else {
      eof_ = true;
      count_ = model_->loadedRows();
    }
    return;
  }
  bool more = false;
  if (buffering_ && bufferPos_ + 1 < buffer_.size()) {
    more = true;
    ++bufferPos_;
  } else if (buffering_ && sqliteOpen_) {
    // The rows read so far are left behind: the next chunk takes their place.
    buffer_.clear();
    bufferPos_ = 0;
    more = sqliteReadRows(kChunkRows);
  } else if (buffering_) {
    more = false;
  } else if (connection_.engine() == Engine::PostgreSQL) {
    more = pgFetch();
  } else {
    more = query_->next();
  }
  if (more) {
    ++row_;
    emit currentRowChanged(row_);
  } else {
    eof_ = true;
    count_ = row_ + 1;
    connection_.releaseStreamer(this);
  }
}

bool Dataset::MoveTo(int row) {
  if (!active_ || row < 0) return false;
  if (model_) {
    postIfModified();
    if (!model_->ensureRow(row)) return false;
    eof_ = false;
    setRow(row);
    return true;
  }
  if (row < row_ || eof_) First();
  while (!eof_ && row_ < row) Next();
  return !eof_ && row_ == row;
}

bool Dataset::Locate(const QString& field, const QVariant& value, int options) {
  if (!active_ || IsEmpty()) return false;
  if (model_) {
    // A list bound to a grid holds a few pages: the database finds the row wherever it lies.
    const int found = model_->locate(field, value, options);
    if (found >= 0) return MoveTo(found);
    if (found == -1) return false;
  }
  const int start = row_;
  const bool partial = options & LocatePartialKey;
  const Qt::CaseSensitivity cs = (options & LocateCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const QString wanted = Field(value, QMetaType::UnknownType).AsString();
  First();
  while (!eof_) {
    QString have = FieldByName(field).AsString();
    if (partial ? have.startsWith(wanted, cs) : have.compare(wanted, cs) == 0) return true;
    Next();
  }
  MoveTo(start < 0 ? 0 : start);
  return false;
}

// Field names match ignoring case; the exact spelling is tried first because reading fields
// by name sits in every loop over a list.
int Dataset::fieldColumn(const QString& name) const {
  auto exact = fieldIndexExact_.constFind(name);
  if (exact != fieldIndexExact_.constEnd()) return *exact;
  return fieldIndex_.value(name.toLower(), -1);
}

bool Dataset::HasField(const QString& name) const { return fieldColumn(name) >= 0; }

Field Dataset::FieldByName(const QString& name) const {
  const int col = fieldColumn(name);
  if (col < 0) throw DbError(QString("%1: 字段 '%2' 不存在").arg(name_, name));
  return fieldAt(col);
}

Field Dataset::FieldByName(const char* name) const {
  // Handlers name fields with literals; their addresses are stable, so each literal is
  // looked up once per result layout, and found again by its address (a loop reads a handful
  // of fields, so a short list beats hashing).
  for (const auto& [literal, col] : literalIndex_)
    if (literal == name) return fieldAt(col);
  const QString n = QString::fromUtf8(name);
  const int col = fieldColumn(n);
  if (col < 0) throw DbError(QString("%1: 字段 '%2' 不存在").arg(name_, n));
  literalIndex_.emplace_back(name, col);
  return fieldAt(col);
}

QVariant Dataset::ValueAt(int col) const {
  if (model_) {
    if (cursorOnRow() && row_ < model_->loadedRows()) return model_->value(row_, col);
  } else if (cursorOnRow()) {
    if (buffering_) return buffer_[bufferPos_][col];
    if (pgResult_) return PgValue(pgResult_, pgRow_, col, fieldTypes_[col]);
    return query_->value(col);
  }
  return {};
}

Field Dataset::fieldAt(int col) const { return Field(ValueAt(col), fieldTypes_[col]); }

namespace {
// Most values of a list are a few bytes long: compared in place, without a call.
inline bool SameBytes(const char* a, const char* b, int length) {
  if (length > 16) return std::memcmp(a, b, size_t(length)) == 0;
  for (int i = 0; i < length; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The rows from..end of a PostgreSQL result. A list repeats most of its texts from row to row
// (estate, building, operator, flags): a value whose bytes equal those of the row above takes
// that row's value, which shares its text instead of decoding and allocating it again.
// Each value is looked up once (libpq checks the position on every call).
void AppendPgRows(const PGresult* r, int from, const QVector<QMetaType::Type>& types,
                  std::vector<QVector<QVariant>>& out) {
  const int n = PQntuples(r), cols = PQnfields(r);
  struct Seen {
    const char* text = nullptr;
    int length = -1;  // -1: NULL
  };
  std::vector<Seen> above(cols);
  for (int row = from; row < n; ++row) {
    QVector<QVariant> values(cols);
    QVariant* v = values.data();
    const QVariant* previous = row > from ? out.back().constData() : nullptr;
    for (int c = 0; c < cols; ++c) {
      const char* text = PQgetvalue(r, row, c);
      int length = PQgetlength(r, row, c);
      if (length == 0 && PQgetisnull(r, row, c)) length = -1;
      Seen& seen = above[c];
      if (previous && length == seen.length && SameBytes(text, seen.text, length)) {
        v[c] = previous[c];
      } else {
        v[c] = length < 0 ? QVariant(QMetaType(types[c])) : PgValue(text, length, types[c]);
      }
      seen.text = text;
      seen.length = length;
    }
    out.push_back(std::move(values));
  }
}
}  // namespace

PGresult* Dataset::TakeWholeResult() {
  if (!pgResult_ || pgRow_ != 0 || model_ || buffering_ || PQresultStatus(pgResult_) != PGRES_TUPLES_OK) return nullptr;
  PGresult* whole = pgResult_;
  pgResult_ = nullptr;
  try {
    while (pgFetch()) {
      // A statement bounded by its LIMIT sends no second result.
    }
  } catch (...) {
    PQclear(whole);
    throw;
  }
  Close();
  return whole;
}

std::vector<QVector<QVariant>> Dataset::RowsOf(const PGresult* result, int from) const {
  std::vector<QVector<QVariant>> rows;
  rows.reserve(size_t(std::max(0, PQntuples(result) - from)));
  AppendPgRows(result, from, fieldTypes_, rows);
  return rows;
}

std::vector<QVector<QVariant>> Dataset::TakeRows() {
  std::vector<QVector<QVariant>> rows;
  if (!cursorOnRow()) {
    Close();
    return rows;
  }
  if (model_) {
    for (; !eof_; Next()) {
      QVector<QVariant> r(fieldNames_.size());
      for (int c = 0; c < r.size(); ++c) r[c] = ValueAt(c);
      rows.push_back(std::move(r));
    }
  } else if (buffering_) {
    for (;;) {
      for (; bufferPos_ < buffer_.size(); ++bufferPos_) rows.push_back(std::move(buffer_[bufferPos_]));
      if (!sqliteOpen_) break;
      buffer_.clear();
      bufferPos_ = 0;
      if (!sqliteReadRows(kChunkRows)) break;
    }
  } else if (pgResult_) {
    for (bool more = true; more;) {
      AppendPgRows(pgResult_, pgRow_, fieldTypes_, rows);
      pgRow_ = PQntuples(pgResult_) - 1;
      more = pgFetch();
    }
  } else {
    const int cols = fieldNames_.size();
    do {
      QVector<QVariant> r(cols);
      for (int c = 0; c < cols; ++c) r[c] = query_->value(c);
      rows.push_back(std::move(r));
    } while (query_->next());
  }
  Close();
  return rows;
}

void Dataset::SetUpdateTarget(const QString& table, const QString& keyField) {
  updateTable_ = table;
  updateKey_ = keyField;
}

void Dataset::SetFieldValue(const QString& field, const QVariant& value) {
  if (!model_ || !active_ || row_ < 0) throw DbError(QString("%1: 没有可编辑的当前记录").arg(name_));
  auto it = fieldIndex_.constFind(field.toLower());
  if (it == fieldIndex_.constEnd()) throw DbError(QString("%1: 字段 '%2' 不存在").arg(name_, field));
  if (pendingRow_ >= 0 && pendingRow_ != row_) Post();
  pendingRow_ = row_;
  if (!pendingOriginal_.contains(*it)) pendingOriginal_.insert(*it, model_->value(row_, *it));
  pendingNew_.insert(*it, value);
  model_->setValue(row_, *it, value);
}

bool Dataset::Modified() const { return pendingRow_ >= 0; }

void Dataset::Post() {
  if (pendingRow_ < 0) return;
  if (updateTable_.isEmpty()) throw DbError(QString("%1: 不能修改").arg(name_));
  const int keyCol = fieldIndex_.value(updateKey_.toLower(), -1);
  if (keyCol < 0) throw DbError(QString("%1: 字段 '%2' 不存在").arg(name_, updateKey_));
  QStringList sets;
  Params values;
  for (auto it = pendingNew_.constBegin(); it != pendingNew_.constEnd(); ++it) {
    const QString p = QString("v%1").arg(it.key());
    sets << fieldNames_[it.key()] + "= :" + p;
    values.insert(ParamName{p}, it.value());
  }
  values.insert(ParamName{"key"}, model_->value(pendingRow_, keyCol));
  runWrite(QString("update %1 set %2 where %3= :key").arg(updateTable_, sets.join(','), updateKey_), values);
  pendingRow_ = -1;
  pendingOriginal_.clear();
  pendingNew_.clear();
}

void Dataset::Cancel() {
  if (pendingRow_ < 0) return;
  for (auto it = pendingOriginal_.constBegin(); it != pendingOriginal_.constEnd(); ++it)
    model_->setValue(pendingRow_, it.key(), it.value());
  pendingRow_ = -1;
  pendingOriginal_.clear();
  pendingNew_.clear();
}

DatasetModel* Dataset::model() {
  if (!model_) {
    const bool wasActive = active_;
    Close();
    model_ = new DatasetModel(this);
    if (wasActive) Open();
  }
  return model_;
}

}  // namespace platform
