#include "platform/Dataset.h"

#include <QRegularExpression>
#include <algorithm>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlField>
#include <cmath>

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

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(Connection& connection, const QString& name, QObject* parent)
    : QObject(parent), connection_(connection), name_(name) {
  setObjectName(name);
}

Dataset::~Dataset() { connection_.releaseStreamer(this); }

void Dataset::ClearSQL() {
  lines_.clear();
  params_.clear();
}

void Dataset::AddSQL(const QString& line) { lines_ << line; }

void Dataset::SetSQL(const QString& text) {
  ClearSQL();
  AddSQL(text);
}

QString Dataset::SQLText() const { return lines_.join('\n'); }

void Dataset::SetParam(const QString& name, const QVariant& value) { params_.insert(name.toLower(), value); }

Dataset::Prepared Dataset::prepare(const QString& text, Engine engine) {
  Q_UNUSED(engine);
  Prepared out;
  QString sql = text;
  // "select top N ..." (SQL Server) becomes "select ... LIMIT N" on both engines.
  static const QRegularExpression top(R"(^(\s*select\s+(?:distinct\s+)?)top\s+(\d+)\s+)",
                                      QRegularExpression::CaseInsensitiveOption);
  auto m = top.match(sql);
  if (m.hasMatch()) {
    QString n = m.captured(2);
    sql = m.captured(1) + sql.mid(m.capturedEnd(0));
    sql = sql.trimmed();
    if (sql.endsWith(';')) sql.chop(1);
    sql += " LIMIT " + n;
  }
  // Named parameters become positional ones, so one name may stand several times.
  QString result;
  result.reserve(sql.size());
  const int n = sql.size();
  for (int i = 0; i < n; ++i) {
    QChar c = sql[i];
    if (c == '\'') {
      int j = i + 1;
      while (j < n) {
        if (sql[j] == '\'') {
          if (j + 1 < n && sql[j + 1] == '\'') { j += 2; continue; }
          break;
        }
        ++j;
      }
      result += sql.mid(i, j - i + 1);
      i = j;
      continue;
    }
    if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_') &&
        !(i > 0 && (sql[i - 1] == ':' || sql[i - 1].isLetterOrNumber() || sql[i - 1] == '_'))) {
      int j = i + 1;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_')) ++j;
      out.paramOrder << sql.mid(i + 1, j - i - 1).toLower();
      result += '?';
      i = j - 1;
      continue;
    }
    result += c;
  }
  out.sql = result;
  return out;
}

QVariant Dataset::bindValue(const QVariant& v) const {
  const bool sqlite = connection_.engine() == Engine::SQLite;
  if (!v.isValid() || v.isNull()) return QVariant(QMetaType(QMetaType::QString));
  switch (v.typeId()) {
    case QMetaType::QDate:
      // SQLite keeps dates as "yyyy-MM-dd" text, which compares in date order.
      return sqlite ? QVariant(DateToText(v.toDate())) : v;
    case QMetaType::QDateTime: {
      QDateTime dt = v.toDateTime();
      if (dt.time() == QTime(0, 0)) return sqlite ? QVariant(DateToText(dt.date())) : QVariant(dt.date());
      return sqlite ? QVariant(dt.toString("yyyy-MM-dd HH:mm:ss")) : v;
    }
    case QMetaType::Bool: return sqlite ? QVariant(v.toBool() ? 1 : 0) : v;
    default: return v;
  }
}

void Dataset::bindInto(QSqlQuery& query, const Prepared& prepared) const {
  for (int i = 0; i < prepared.paramOrder.size(); ++i) {
    const QString& p = prepared.paramOrder[i];
    auto it = params_.constFind(p);
    if (it == params_.constEnd())
      throw DbError(QString("参数 %1 没有赋值 (%2)").arg(p, name_));
    query.bindValue(i, bindValue(*it));
  }
}

QSqlQuery& Dataset::queryFor(const QString& text, Prepared* out) {
  if (!connection_.isOpen()) throw DbError("数据库连接没有打开");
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
    if (!st.query->prepare(st.prepared.sql)) throw DbError(st.query->lastError().text() + "\n" + text);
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

// SQLite: a prepared statement (one of the last few kept, see queryFor) with the values bound.
// PostgreSQL: the driver would send PREPARE and EXECUTE with the values written into the
// EXECUTE text, and would read the whole result before the first row; the same literals
// (escaped by the driver) in a plain statement take one round trip and stream the rows.
void Dataset::execStatement(QSqlQuery** used) {
  if (connection_.engine() == Engine::SQLite) {
    Prepared p;
    QSqlQuery& q = queryFor(lastText_, &p);
    bindInto(q, p);
    if (!q.exec()) throw DbError(q.lastError().text() + "\n" + lastText_);
    *used = &q;
    return;
  }
  if (!connection_.isOpen()) throw DbError("数据库连接没有打开");
  connection_.quiesce(this);
  if (!plainQuery_ || plainGeneration_ != connection_.generation()) {
    plainQuery_ = std::make_unique<QSqlQuery>(connection_.database());
    plainQuery_->setForwardOnly(true);
    plainQuery_->setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    plainGeneration_ = connection_.generation();
  }
  query_ = plainQuery_.get();
  const QString sql = inlineParameters(prepare(lastText_, connection_.engine()));
  if (!query_->exec(sql)) throw DbError(query_->lastError().text() + "\n" + lastText_);
  *used = query_;
}

QString Dataset::inlineParameters(const Prepared& prepared) const {
  QSqlDriver* driver = connection_.database().driver();
  QString out;
  out.reserve(prepared.sql.size() + 16 * prepared.paramOrder.size());
  int next = 0;
  const QString& sql = prepared.sql;
  for (int i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    if (c == '\'') {
      int j = i + 1;
      while (j < sql.size()) {
        if (sql[j] == '\'') {
          if (j + 1 < sql.size() && sql[j + 1] == '\'') { j += 2; continue; }
          break;
        }
        ++j;
      }
      out += QStringView(sql).mid(i, j - i + 1);
      i = j;
      continue;
    }
    if (c == '?' && next < prepared.paramOrder.size()) {
      const QString& name = prepared.paramOrder[next++];
      auto it = params_.constFind(name);
      if (it == params_.constEnd()) throw DbError(QString("参数 %1 没有赋值 (%2)").arg(name, name_));
      const QVariant v = bindValue(*it);
      QSqlField field(QString(), v.metaType());
      if (v.isNull()) field.clear();
      else field.setValue(v);
      out += driver->formatValue(field);
      continue;
    }
    out += c;
  }
  return out;
}

void Dataset::readRecordLayout(const QSqlRecord& record) {
  fieldNames_.clear();
  fieldIndex_.clear();
  fieldIndexExact_.clear();
  fieldTypes_.clear();
  literalIndex_.clear();
  for (int i = 0; i < record.count(); ++i) {
    QString n = record.fieldName(i);
    fieldNames_ << n;
    fieldIndex_.insert(n.toLower(), i);
    fieldIndexExact_.insert(n, i);
    fieldTypes_ << static_cast<QMetaType::Type>(record.field(i).metaType().id());
  }
}

void Dataset::execCursor() {
  buffering_ = false;
  buffer_.clear();
  bufferPos_ = 0;
  QSqlQuery* used = nullptr;
  execStatement(&used);
  QSqlQuery& q = *used;
  readRecordLayout(q.record());
  active_ = true;
  randomAccess_ = false;
  count_ = -1;
  if (q.next()) {
    row_ = 0;
    eof_ = false;
    if (connection_.engine() == Engine::PostgreSQL) connection_.setStreamer(this, [this] { takeRemainingRows(); });
  } else {
    row_ = -1;
    eof_ = true;
    count_ = 0;
  }
}

void Dataset::takeRemainingRows() {
  connection_.releaseStreamer(this);
  if (!active_ || buffering_ || !query_) return;
  buffering_ = true;
  buffer_.clear();
  bufferPos_ = 0;
  if (eof_) return;
  const int cols = fieldNames_.size();
  auto readRow = [&] {
    QVector<QVariant> r(cols);
    for (int c = 0; c < cols; ++c) r[c] = query_->value(c);
    buffer_.push_back(std::move(r));
  };
  readRow();
  while (query_->next()) readRow();
  query_->finish();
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

int Dataset::ExecSQL() {
  Close();
  lastText_ = SQLText();
  lastParams_ = params_;
  QSqlQuery* used = nullptr;
  execStatement(&used);
  QSqlQuery& q = *used;
  const int affected = q.numRowsAffected();
  q.finish();
  return affected;
}

void Dataset::Close() {
  connection_.releaseStreamer(this);
  buffering_ = false;
  buffer_.clear();
  bufferPos_ = 0;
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
  if (connection_.engine() == Engine::PostgreSQL) {
    // The rest of the result is on its way anyway: read it rather than ask again.
    takeRemainingRows();
    count_ = eof_ ? row_ + 1 : row_ + static_cast<int>(buffer_.size() - bufferPos_);
    return count_;
  }
  // A forward cursor does not know its length: count the same statement.
  Prepared p = prepare(lastText_, connection_.engine());
  connection_.quiesce(this);
  QSqlQuery q(connection_.database());
  q.setForwardOnly(true);
  if (!q.prepare("select count(*) from (" + p.sql + ") as counted")) throw DbError(q.lastError().text());
  bindInto(q, p);
  if (!q.exec() || !q.next()) throw DbError(q.lastError().text());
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
  const bool more = buffering_ ? bufferPos_ + 1 < buffer_.size() : query_->next();
  if (more) {
    if (buffering_) ++bufferPos_;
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

Field Dataset::fieldAt(int col) const {
  QVariant v;
  if (model_) {
    if (cursorOnRow() && row_ < model_->loadedRows()) v = model_->value(row_, col);
  } else if (cursorOnRow()) {
    v = buffering_ ? buffer_[bufferPos_][col] : query_->value(col);
  }
  return Field(std::move(v), fieldTypes_[col]);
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
  QList<QVariant> values;
  for (auto it = pendingNew_.constBegin(); it != pendingNew_.constEnd(); ++it) {
    sets << fieldNames_[it.key()] + "=?";
    values << bindValue(it.value());
  }
  connection_.quiesce();
  QSqlQuery q(connection_.database());
  if (!q.prepare(QString("update %1 set %2 where %3=?").arg(updateTable_, sets.join(','), updateKey_)))
    throw DbError(q.lastError().text());
  int i = 0;
  for (const QVariant& v : values) q.bindValue(i++, v);
  q.bindValue(i, bindValue(model_->value(pendingRow_, keyCol)));
  if (!q.exec()) throw DbError(q.lastError().text());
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
