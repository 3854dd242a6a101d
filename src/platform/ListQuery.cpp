#include "platform/ListQuery.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <libpq-fe.h>

#include "platform/DatasetModel.h"

namespace platform {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// The words of a statement that stand outside quotes and parentheses, with their positions.
struct Word {
  qsizetype start;
  qsizetype end;
  QString text;  // lower case
};

QList<Word> topLevelWords(const QString& sql) {
  QList<Word> words;
  int depth = 0;
  const qsizetype n = sql.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {
      qsizetype j = i + 1;
      while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c))) j += (sql[j] == c) ? 2 : 1;
      i = j;
      continue;
    }
    if (c == '(') {
      ++depth;
      continue;
    }
    if (c == ')') {
      --depth;
      continue;
    }
    if (depth == 0 && isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
      qsizetype j = i;
      while (j < n && (isWordChar(sql[j]) || sql[j] == '.')) ++j;
      words.append({i, j, sql.mid(i, j - i).toLower()});
      i = j - 1;
    }
  }
  return words;
}

// Splits a key list at the commas outside parentheses.
QStringList splitTopLevel(const QString& text) {
  QStringList parts;
  int depth = 0;
  qsizetype from = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == ',' && depth == 0) {
      parts << text.mid(from, i - from).trimmed();
      from = i + 1;
    }
  }
  parts << text.mid(from).trimmed();
  return parts;
}

// One key as written ("d.xh desc nulls last"); false when it is more than a column name.
bool parseKey(const QString& text, OrderKey* key) {
  static const QRegularExpression name(R"(^(?:[A-Za-z_][A-Za-z0-9_]*\.)?([A-Za-z_][A-Za-z0-9_]*)$)");
  static const QRegularExpression space("\\s+");
  const QStringList tokens = text.toLower().split(space, Qt::SkipEmptyParts);
  if (tokens.isEmpty()) return false;
  const auto m = name.match(tokens[0]);
  if (!m.hasMatch()) return false;
  key->column = m.captured(1);
  int i = 1;
  if (i < tokens.size() && (tokens[i] == "asc" || tokens[i] == "desc")) key->descending = tokens[i++] == "desc";
  if (i + 1 < tokens.size() && tokens[i] == "nulls" && (tokens[i + 1] == "first" || tokens[i + 1] == "last")) {
    key->nulls = tokens[i + 1] == "first" ? 1 : 2;
    i += 2;
  }
  return i == tokens.size();
}

QString stripTail(QString sql) {
  sql = sql.trimmed();
  while (sql.endsWith(';')) sql = sql.chopped(1).trimmed();
  return sql;
}

QString escapeLike(const QString& text, bool* escaped) {
  *escaped = text.contains('%') || text.contains('_') || text.contains('!');
  if (!*escaped) return text;
  QString out;
  for (QChar c : text) {
    if (c == '%' || c == '_' || c == '!') out += '!';
    out += c;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- ListQuery

ListQuery::ListQuery(Connection& connection, const QString& text, const QHash<QString, QVariant>& params,
                     const QList<SortKey>& sortKeys, const QString& uniqueKey, bool allowKeyset,
                     std::unique_ptr<Dataset> reader)
    : connection_(connection),
      params_(params),
      reader_(reader ? std::move(reader) : std::make_unique<Dataset>(connection, "list-page")) {
  analyse(text, sortKeys, uniqueKey, allowKeyset);
}

ListQuery::~ListQuery() = default;

void ListQuery::analyse(const QString& text, const QList<SortKey>& sortKeys, const QString& uniqueKey,
                        bool allowKeyset) {
  full_ = stripTail(text);
  sortKeys_ = sortKeys;
  uniqueKey_ = uniqueKey.toLower();
  static const QRegularExpression top(R"(^\s*select\s+(?:distinct\s+)?top\s+\d+\s)",
                                      QRegularExpression::CaseInsensitiveOption);
  if (top.match(full_).hasMatch()) {
    mode_ = Mode::Whole;
    return;
  }
  mode_ = Mode::Offset;

  // The statement's final order by, with nothing after its keys.
  const QList<Word> words = topLevelWords(full_);
  qsizetype orderAt = -1, keysFrom = -1;
  bool tail = false;  // limit, offset, fetch or a locking clause after the order by
  for (int i = 0; i < words.size(); ++i) {
    if (words[i].text == "order" && i + 1 < words.size() && words[i + 1].text == "by") {
      orderAt = words[i].start;
      keysFrom = words[i + 1].end;
      tail = false;
    } else if (words[i].text == "limit" || words[i].text == "offset" || words[i].text == "fetch" ||
               words[i].text == "for") {
      tail = true;
    }
  }
  if (!allowKeyset || tail) return;

  QList<OrderKey> own;
  bool ownUsable = orderAt >= 0;
  if (ownUsable) {
    for (const QString& part : splitTopLevel(full_.mid(keysFrom))) {
      OrderKey k;
      if (!parseKey(part, &k)) {
        ownUsable = false;
        break;
      }
      own << k;
    }
  }
  inner_ = orderAt >= 0 ? full_.left(orderAt).trimmed() : full_;

  auto contains = [](const QList<OrderKey>& keys, const QString& column) {
    return std::any_of(keys.begin(), keys.end(), [&](const OrderKey& k) { return k.column == column; });
  };
  QString unique = uniqueKey_;
  if (unique.isEmpty() && ownUsable && !own.isEmpty() && own.last().column == "iid") unique = "iid";
  if (unique.isEmpty()) return;

  QList<OrderKey> keys;
  if (!sortKeys.isEmpty()) {
    static const QRegularExpression plain(R"(^[A-Za-z_][A-Za-z0-9_]*$)");
    for (const SortKey& s : sortKeys) {
      if (!plain.match(s.first).hasMatch()) return;
      OrderKey k;
      k.column = s.first.toLower();
      k.descending = s.second == Qt::DescendingOrder;
      keys << k;
    }
  } else {
    if (!ownUsable) return;
    keys = own;
  }
  if (!contains(keys, unique)) {
    OrderKey k;
    k.column = unique;
    keys << k;
  }
  keys_ = keys;
  mode_ = Mode::Keyset;
}

int ListQuery::uniqueField() const {
  const QString unique = uniqueKey_.isEmpty() ? QStringLiteral("iid") : uniqueKey_;
  const QStringList names = reader_->FieldNames();
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(unique, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void ListQuery::resolveKeyFields() {
  const QStringList names = reader_->FieldNames();
  for (OrderKey& k : keys_) {
    k.field = -1;
    for (int i = 0; i < names.size(); ++i)
      if (names[i].compare(k.column, Qt::CaseInsensitive) == 0) k.field = i;
    if (k.field < 0) throw DbError(QString("排序字段 %1 不在查询结果中").arg(k.column));
  }
}

ListRow ListQuery::keyOf(const ListRow& row) const {
  ListRow key;
  key.reserve(keys_.size());
  for (const OrderKey& k : keys_) key << row.value(k.field);
  return key;
}

bool ListQuery::nullsFirst(const OrderKey& key, bool reversed) const {
  bool first;
  if (key.nulls == 1) first = true;
  else if (key.nulls == 2) first = false;
  // SQLite sorts NULL below every value, PostgreSQL above.
  else first = connection_.engine() == Engine::SQLite ? !key.descending : key.descending;
  return reversed ? !first : first;
}

QString ListQuery::orderClause(bool reversed) const {
  QStringList parts;
  for (const OrderKey& k : keys_) {
    QString p = k.column + ((k.descending != reversed) ? " desc" : " asc");
    if (k.nulls != 0) p += nullsFirst(k, reversed) ? " nulls first" : " nulls last";
    parts << p;
  }
  return parts.join(',');
}

QList<ListQuery::Piece> ListQuery::piecesAfter(const ListRow& key, bool reversed, bool inclusive) const {
  QList<Piece> pieces;
  const int n = keys_.size();
  auto name = [](int i) { return QStringLiteral("listkey%1").arg(i); };
  auto isNull = [&](int j) { return key[j].isNull() || !key[j].isValid(); };
  auto prefix = [&](int upTo, Piece& p) {
    QStringList conds;
    for (int j = 0; j < upTo; ++j) {
      if (isNull(j)) {
        conds << keys_[j].column + " is null";
      } else {
        conds << keys_[j].column + "= :" + name(j);
        p.params.insert(name(j), key[j]);
      }
    }
    return conds;
  };
  if (inclusive) {
    Piece p;
    p.where = prefix(n, p).join(" and ");
    pieces << p;
  }
  // The rows after the key, in list order: for each key from the last to the first, the rows
  // equal on the keys before it and after it on this key, then (where NULL sorts after every
  // value) those equal before it and NULL on it. The unique key is never NULL.
  // Runs of "after on key i" whose keys all sort the same way and have no NULL rows between
  // them form one piece: "equal on the keys before i and (ki, .., kj) after (bi, .., bj)", a row
  // value comparison that both engines answer with one range of the order's index (an OR of
  // the keys' conditions is answered by reading the index from the first key's value on and
  // testing every row, which costs more the further the page lies from that value).
  int runEnd = -1;  // the run so far: keys i+1 .. runEnd, compared after
  bool runDescending = false;
  auto closeRun = [&](int from) {
    if (runEnd < 0) return;
    Piece p;
    QStringList conds = prefix(from, p);
    if (runEnd == from) {
      conds << keys_[from].column + (runDescending ? "< :" : "> :") + name(from);
    } else {
      QStringList columns, values;
      for (int j = from; j <= runEnd; ++j) {
        columns << keys_[j].column;
        values << ":" + name(j);
      }
      conds << "(" + columns.join(',') + ")" + (runDescending ? " < (" : " > (") + values.join(',') + ")";
    }
    for (int j = from; j <= runEnd; ++j) p.params.insert(name(j), key[j]);
    p.where = conds.join(" and ");
    pieces << p;
    runEnd = -1;
  };
  for (int i = n - 1; i >= 0; --i) {
    const bool first = nullsFirst(keys_[i], reversed);
    const bool desc = keys_[i].descending != reversed;
    if (isNull(i)) {
      closeRun(i + 1);
      if (!first) continue;  // nothing sorts after NULL
      Piece p;
      QStringList conds = prefix(i, p);
      conds << keys_[i].column + " is not null";
      p.where = conds.join(" and ");
      pieces << p;
      continue;
    }
    if (runEnd >= 0 && desc != runDescending) closeRun(i + 1);
    if (runEnd < 0) {
      runEnd = i;
      runDescending = desc;
    }
    const bool uniqueKey = i == n - 1 && keys_[i].column == (uniqueKey_.isEmpty() ? QStringLiteral("iid") : uniqueKey_);
    if (!first && !uniqueKey) {
      closeRun(i);
      Piece tail;
      QStringList t = prefix(i, tail);
      t << keys_[i].column + " is null";
      tail.where = t.join(" and ");
      tail.firstKeyNull = i == 0;
      pieces << tail;
    }
  }
  closeRun(0);
  return pieces;
}

Dataset& ListQuery::prepareReader(const QString& sql, const QHash<QString, QVariant>& extra) {
  Dataset& r = *reader_;
  r.Close();
  r.ClearSQL();
  r.AddSQL(sql);
  r.SetParams(params_);
  r.SetParams(extra);
  return r;
}

std::vector<ListRow> ListQuery::read(const QString& sql, const QHash<QString, QVariant>& extra,
                                     const std::function<void(int rows, const ListRow& last)>& beforeConvert) {
  Dataset& r = prepareReader(sql, extra);
  r.Open();
  if (!layoutKnown_) {
    layoutKnown_ = true;
    if (mode_ == Mode::Keyset) resolveKeyFields();
  }
  if (beforeConvert) {
    if (PGresult* whole = r.TakeWholeResult()) {
      auto clear = qScopeGuard([whole] { PQclear(whole); });
      const int n = PQntuples(whole);
      if (n > 0) beforeConvert(n, r.RowsOf(whole, n - 1).front());
      return r.RowsOf(whole);
    }
  }
  return r.TakeRows();
}

int ListQuery::scalarCount(const QString& sql, const QHash<QString, QVariant>& extra) {
  Dataset counter(connection_, "list-count");
  counter.AddSQL(sql);
  counter.SetParams(params_);
  counter.SetParams(extra);
  counter.Open();
  const int n = counter.Eof() ? 0 : int(counter.FieldAt(0).AsInteger());
  counter.Close();
  return n;
}

void ListQuery::planOrderIndex() {
  planned_ = true;
  if (connection_.engine() != Engine::SQLite || mode_ != Mode::Keyset) return;
  // One table, no grouping: "select ... from t [indexed by i] [where ...]". An index the
  // statement names serves its filters; the order's index takes its place for a page read in
  // that order.
  static const QRegularExpression single(
      R"(^\s*select\s.+?\sfrom\s+([A-Za-z_][A-Za-z0-9_]*)(\s+indexed\s+by\s+[A-Za-z_][A-Za-z0-9_]*)?\s*(?:where\b.*)?$)",
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
  const auto m = single.match(inner_);
  if (!m.hasMatch()) return;
  // A window function ("over") reads every row of the list whatever index is named.
  for (const Word& w : topLevelWords(inner_))
    if (w.text == "join" || w.text == "group" || w.text == "having" || w.text == "union" || w.text == "intersect" ||
        w.text == "except" || w.text == "distinct" || w.text == "over")
      return;
  for (const OrderKey& k : keys_)
    if (k.nulls != 0) return;
  const QString table = m.captured(1);
  // The indexes of a table are looked up once per connection.
  struct Plan {
    QString index;
    double rows = 0;
  };
  static QHash<QString, Plan> plans;
  QStringList keyText;
  for (const OrderKey& k : keys_) keyText << k.column + (k.descending ? " desc" : "");
  const QString cacheKey = QString("%1/%2/%3/%4").arg(connection_.name()).arg(connection_.generation()).arg(
      table.toLower(), keyText.join(','));
  auto place = [&](const Plan& plan) {
    if (plan.index.isEmpty()) return;
    const qsizetype named = m.capturedEnd(2) >= 0 ? m.capturedEnd(2) : m.capturedEnd(1);
    orderedInner_ = inner_.left(m.capturedEnd(1)) + " indexed by " + plan.index + inner_.mid(named);
    tableRows_ = plan.rows;
  };
  if (auto cached = plans.constFind(cacheKey); cached != plans.constEnd()) {
    place(*cached);
    return;
  }
  Plan plan;
  auto remember = qScopeGuard([&] {
    plans.insert(cacheKey, plan);
    place(plan);
  });
  auto column = [&](const QString& sql, const QString& param, const QString& value) {
    Dataset q(connection_, "list-plan");
    q.SetSQL(sql);
    q.SetParam(param, value);
    q.Open();
    QList<ListRow> rows;
    for (; !q.Eof(); q.Next()) {
      ListRow r;
      for (int c = 0; c < q.FieldNames().size(); ++c) r << q.FieldAt(c).Value();
      rows << r;
    }
    q.Close();
    return rows;
  };
  // The row id (an "integer primary key" column) ends every index.
  QString rowid;
  const QList<ListRow> pk = column("select name, type from pragma_table_info(:t) where pk > 0", "t", table);
  if (pk.size() == 1 && pk[0][1].toString().compare("integer", Qt::CaseInsensitive) == 0) rowid = pk[0][0].toString();
  for (const ListRow& index : column("select name from pragma_index_list(:t) where partial = 0", "t", table)) {
    const QString name = index[0].toString();
    QList<QPair<QString, bool>> cols;  // key columns and their direction
    for (const ListRow& c : column("select name, \"desc\" from pragma_index_xinfo(:i) where key = 1 order by seqno", "i",
                                   name))
      cols << QPair<QString, bool>{c[0].toString().toLower(), c[1].toInt() != 0};
    // The keys, in order and all in the index's direction or all against it.
    int matched = 0;
    int reversed = -1;
    bool ok = true;
    for (int i = 0; i < keys_.size() && ok; ++i) {
      bool against;
      if (i < cols.size() && cols[i].first == keys_[i].column) {
        against = keys_[i].descending != cols[i].second;
      } else if (i == keys_.size() - 1 && i == cols.size() && keys_[i].column == rowid.toLower()) {
        against = keys_[i].descending;
      } else {
        ok = false;
        break;
      }
      if (reversed < 0) reversed = against ? 1 : 0;
      ok = (reversed == 1) == against;
      ++matched;
    }
    if (!ok || matched != keys_.size()) continue;
    // The index must also compare as the order does: an index on the same columns under
    // another collation (the NOCASE index that serves LIKE, where the order sorts by pinyin)
    // holds the rows in another order, and naming it would sort the whole list for every page.
    if (!holdsOrder(table, name)) continue;
    plan.index = name;
    // The table's size as the last analysis counted it; a database never analysed (a file made
    // by another tool) has no statistics table at all, and an index made since has no row in it.
    QList<ListRow> stat;
    if (!column("select name from sqlite_master where type = 'table' and name = :t", "t", "sqlite_stat1").isEmpty())
      stat = column("select stat from sqlite_stat1 where idx = :i", "i", name);
    plan.rows = stat.isEmpty() ? 0 : stat[0][0].toString().section(' ', 0, 0).toDouble();
    if (plan.rows <= 0) plan.rows = scalarCount("select count(*) from " + table, {});
    return;
  }
}

bool ListQuery::holdsOrder(const QString& table, const QString& index) {
  // The engine says whether reading the index gives the order: no sort step in its plan.
  Dataset q(connection_, "list-plan");
  q.SetSQL("explain query plan select * from " + table + " indexed by " + index + " order by " + orderClause(false));
  q.Open();
  bool sorts = false;
  for (; !q.Eof(); q.Next())
    if (q.FieldByName("detail").AsString().contains("TEMP B-TREE", Qt::CaseInsensitive)) sorts = true;
  q.Close();
  return !sorts;
}

bool ListQuery::useOrderIndex(int n) {
  if (connection_.engine() != Engine::SQLite || mode_ != Mode::Keyset) return false;
  // A list without an index for its order is not counted here (its count may come with its
  // first page).
  if (!planned_) planOrderIndex();
  if (orderedInner_.isEmpty()) return false;
  if (count_ < 0) count();
  // A page of a list shorter than a few pages is read quickest by the planner's own choice.
  if (count_ <= 4 * n) return false;
  return double(count_) * count_ > double(n) * tableRows_;
}

QString ListQuery::pieceStatement(const QString& from, const Piece& p, bool reversed, int n, int skip) const {
  QString sql = from;
  if (!p.where.isEmpty()) sql += " where " + p.where;
  sql += " order by " + orderClause(reversed) + QString(" limit %1").arg(n);
  if (skip > 0) sql += QString(" offset %1").arg(skip);
  return sql;
}

QString ListQuery::mergedStatement(const QList<Piece>& pieces, bool reversed, int n,
                                   QHash<QString, QVariant>* params) const {
  const QString from = "select * from (" + inner_ + "\n) as listed";
  if (pieces.size() == 1) {
    *params = pieces.first().params;
    return pieceStatement(from, pieces.first(), reversed, n, 0);
  }
  QStringList parts;
  for (const Piece& p : pieces) {
    parts << "(" + pieceStatement(from, p, reversed, n, 0) + ")";
    params->insert(p.params);  // a key value has one name in every piece
  }
  return "select * from (" + parts.join("\nunion all\n") + "\n) as listed order by " + orderClause(reversed) +
         QString(" limit %1").arg(n);
}

std::vector<ListRow> ListQuery::readPieces(const QList<Piece>& pieces, bool reversed, int n, int skip, bool paging,
                                           int prefetch) {
  if (connection_.engine() == Engine::PostgreSQL && skip == 0 && !pieces.isEmpty()) {
    QHash<QString, QVariant> params;
    const QString sql = mergedStatement(pieces, reversed, n, &params);
    if (prefetch <= 0 || reversed) return read(sql, params);
    // The server reads the next page while this one is converted and shown. A failure to send
    // it is met again when that page is wanted.
    return read(sql, params, [&](int rows, const ListRow& last) {
      if (rows < n) return;
      try {
        prefetchAfter(keyOf(last), prefetch);
      } catch (const DbError&) {
      }
    });
  }
  std::vector<ListRow> out;
  const QString from = "select * from (" + (paging && useOrderIndex(n) ? orderedInner_ : inner_) + "\n) as listed";
  for (const Piece& p : pieces) {
    if (static_cast<int>(out.size()) >= n) break;
    const int want = n - static_cast<int>(out.size());
    std::vector<ListRow> rows = read(pieceStatement(from, p, reversed, want, skip), p.params);
    if (rows.empty() && skip > 0) {
      // The whole piece lies within the rows to skip.
      QString c = "select count(*) from (" + inner_ + "\n) as listed";
      if (!p.where.isEmpty()) c += " where " + p.where;
      skip -= std::min(skip, scalarCount(c, p.params));
      continue;
    }
    skip = 0;
    for (auto& r : rows) out.push_back(std::move(r));
  }
  return out;
}

bool ListQuery::ReadByOffsetAfter(const DbError& keyReadFailure) {
  return keyReadFailure.failure() == DbFailure::Other;
}

std::vector<ListRow> ListQuery::first(int n, int skip) {
  if (mode_ == Mode::Whole) return skip > 0 ? std::vector<ListRow>{} : read(full_, {});
  if (mode_ == Mode::Offset) return page(skip, n);
  return readPieces({Piece{}}, false, n, skip);
}

std::vector<ListRow> ListQuery::after(const ListRow& key, int n, int skip, bool inclusive, int prefetch) {
  return readPieces(piecesAfter(key, false, inclusive), false, n, skip, true, prefetch);
}

void ListQuery::prefetchAfter(const ListRow& key, int n) {
  if (mode_ != Mode::Keyset || connection_.engine() != Engine::PostgreSQL) return;
  const QList<Piece> pieces = piecesAfter(key, false, false);
  if (pieces.isEmpty()) return;
  // The statement after() sends for the same key and size.
  QHash<QString, QVariant> extra;
  const QString sql = mergedStatement(pieces, false, n, &extra);
  Dataset& r = prepareReader(sql, extra);
  r.Prefetch();
}

std::vector<ListRow> ListQuery::before(const ListRow& key, int n, int skip) {
  std::vector<ListRow> rows = readPieces(piecesAfter(key, true, false), true, n, skip);
  std::reverse(rows.begin(), rows.end());
  return rows;
}

std::vector<ListRow> ListQuery::last() { return readPieces({Piece{}}, true, 1, 0); }

std::vector<ListRow> ListQuery::page(int offset, int n) {
  if (mode_ == Mode::Whole) {
    std::vector<ListRow> all = read(full_, {});
    if (offset >= static_cast<int>(all.size())) return {};
    return std::vector<ListRow>(all.begin() + offset, all.begin() + std::min<size_t>(all.size(), offset + n));
  }
  QString sql = full_;
  if (!sortKeys_.isEmpty()) {
    QStringList keys;
    for (const SortKey& k : sortKeys_) keys << k.first + (k.second == Qt::DescendingOrder ? " desc" : " asc");
    // Rows with equal sort keys come in the same order on every page.
    if (!uniqueKey_.isEmpty()) keys << uniqueKey_;
    sql = "select * from (" + full_ + "\n) as listed order by " + keys.join(',');
  } else if (const QList<Word> words = topLevelWords(full_);
             std::any_of(words.begin(), words.end(), [](const Word& w) { return w.text == "limit"; })) {
    sql = "select * from (" + full_ + "\n) as listed";
  }
  return read(sql + QString(" limit %1 offset %2").arg(n).arg(offset), {});
}

int ListQuery::count() {
  if (mode_ == Mode::Whole) count_ = static_cast<int>(read(full_, {}).size());
  else count_ = scalarCount("select count(*) from (" + (mode_ == Mode::Keyset ? inner_ : full_) + "\n) as counted", {});
  return count_;
}

int ListQuery::countBefore(const ListRow& key) {
  int n = 0;
  for (const Piece& p : piecesAfter(key, true, false))
    n += scalarCount("select count(*) from (" + inner_ + "\n) as listed where " + p.where, p.params);
  return n;
}

std::vector<ListRow> ListQuery::search(int field, const QString& text, bool partial, int n, const ListRow* after) {
  const QString column = reader_->FieldNames().value(field);
  Piece cond;
  switch (reader_->FieldAt(field).kind()) {
    case Field::Kind::Text: {
      if (partial) {
        bool escaped = false;
        const QString pattern = escapeLike(text, &escaped) + "%";
        cond.where = column + " like :listfind" + (escaped ? QStringLiteral(" escape '!'") : QString());
        cond.params.insert("listfind", pattern);
      } else {
        cond.where = column + "= :listfind";
        cond.params.insert("listfind", text);
      }
      break;
    }
    case Field::Kind::Integer:
    case Field::Kind::Float: {
      bool ok = false;
      const double v = text.trimmed().toDouble(&ok);
      if (partial || !ok) return {};
      cond.where = column + "= :listfind";
      cond.params.insert("listfind", v);
      break;
    }
    default: return {};
  }
  QList<Piece> pieces = after ? piecesAfter(*after, false, false) : QList<Piece>{Piece{}};
  for (Piece& p : pieces) {
    p.where = p.where.isEmpty() ? cond.where : "(" + p.where + ") and " + cond.where;
    p.params.insert(cond.params);
  }
  return readPieces(pieces, false, n, 0, false);
}

// ---------------------------------------------------------------- ListReader

ListReader::ListReader(Dataset& list, int pageSize) : connection_(list.connection()), pageSize_(pageSize) {
  const DatasetModel::Statement st = list.model()->statement();
  text_ = st.text;
  params_ = st.params;
  sortKeys_ = st.sortKeys;
  uniqueKey_ = st.uniqueKey;
}

ListReader::ListReader(Connection& connection, const QString& text, const QHash<QString, QVariant>& params,
                       const QString& uniqueKey, int pageSize)
    : connection_(connection), text_(text), params_(params), uniqueKey_(uniqueKey), pageSize_(pageSize) {}

ListReader::~ListReader() = default;

void ListReader::start(bool allowKeyset) {
  query_ = std::make_unique<ListQuery>(connection_, text_, params_, sortKeys_, uniqueKey_, allowKeyset);
  page_ = query_->first(pageSize_);
}

bool ListReader::next() {
  if (end_) return false;
  if (!started_) {
    started_ = true;
    try {
      start(true);
    } catch (const DbError& e) {
      // The order cannot be read by key (keys that are not output columns): read by offset.
      if (!ListQuery::ReadByOffsetAfter(e)) throw;
      start(false);
    }
    pos_ = 0;
  } else {
    ++pos_;
    if (pos_ >= page_.size()) {
      const bool full = static_cast<int>(page_.size()) >= pageSize_;
      if (!full || query_->mode() == ListQuery::Mode::Whole) {
        page_.clear();
      } else if (query_->mode() == ListQuery::Mode::Keyset) {
        const ListRow key = query_->keyOf(page_.back());
        page_ = query_->after(key, pageSize_);
      } else {
        page_ = query_->page(row_ + 1, pageSize_);
      }
      pos_ = 0;
    }
  }
  if (pos_ >= page_.size()) {
    end_ = true;
    page_.clear();
    return false;
  }
  ++row_;
  return true;
}

const QVariant& ListReader::value(int field) const {
  static const QVariant none;
  if (pos_ >= page_.size() || field < 0 || field >= page_[pos_].size()) return none;
  return page_[pos_][field];
}

Field::Kind ListReader::kind(int field) { return query_ ? query_->reader().FieldAt(field).kind() : Field::Kind::Other; }

QStringList ListReader::fieldNames() const { return query_ ? query_->fieldNames() : QStringList(); }

int ListReader::fieldIndex(const QString& name) const {
  const QStringList names = fieldNames();
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

}  // namespace platform
