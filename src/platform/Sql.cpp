#include "platform/Sql.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstring>

#include "platform/Dataset.h"

namespace platform {

QString PrefixMatchAny(Engine engine, const QString& table, const QString& key,
                       const QList<QPair<QString, QString>>& columnsAndParams) {
  if (engine == Engine::PostgreSQL) return LikeAny(engine, columnsAndParams);
  QStringList parts;
  for (const auto& [column, param] : columnsAndParams)
    parts << QString("select %1 from %2 where %3 like :%4").arg(key, table, column, param);
  return key + " in (" + parts.join(" union ") + ")";
}

QString LikeAny(Engine engine, const QList<QPair<QString, QString>>& columnsAndParams) {
  QStringList parts;
  for (const auto& [column, param] : columnsAndParams) {
    if (engine == Engine::PostgreSQL)
      parts << QString("lower(%1::text) like lower(:%2)").arg(column, param);
    else
      parts << QString("%1 like :%2").arg(column, param);
  }
  return "(" + parts.join(" or ") + ")";
}

namespace {

// One token of a statement as PostgreSQL reads it.
struct Token {
  enum Kind { None, Word, QuotedName, Text, Param, Number, Punct, Operator };
  Kind kind = None;
  int begin = 0, end = 0;
};

class Tokens {
 public:
  explicit Tokens(QStringView sql) : s_(sql) {}
  int position() const { return pos_; }
  void seek(int position) { pos_ = position; }
  QStringView text(const Token& t) const { return s_.mid(t.begin, t.end - t.begin); }
  bool isWord(const Token& t, QLatin1String word) const {
    return t.kind == Token::Word && text(t).compare(word, Qt::CaseInsensitive) == 0;
  }
  bool isPunct(const Token& t, char c) const { return t.kind == Token::Punct && s_[t.begin] == QLatin1Char(c); }

  // The next token; kind None at the end. Spaces and comments are skipped.
  Token next() {
    skipSpaceAndComments();
    Token t;
    t.begin = pos_;
    if (pos_ >= n()) return t;
    const QChar c = s_[pos_];
    if (c == '\'') {
      t.kind = Token::Text;
      pos_ = quotedEnd(pos_, '\'', false);
    } else if (c == '"') {
      t.kind = Token::QuotedName;
      pos_ = quotedEnd(pos_, '"', false);
    } else if (c == '$' && at(pos_ + 1).isDigit()) {
      t.kind = Token::Param;
      for (++pos_; at(pos_).isDigit();) ++pos_;
    } else if (c == '$') {
      t.kind = Token::Text;
      pos_ = dollarQuotedEnd(pos_);
    } else if (isNameStart(c)) {
      t.kind = Token::Word;
      for (++pos_; isNamePart(at(pos_));) ++pos_;
      // E'...': a text in which a backslash escapes the next character.
      if (pos_ - t.begin == 1 && (c == 'e' || c == 'E') && at(pos_) == '\'') {
        t.kind = Token::Text;
        pos_ = quotedEnd(pos_, '\'', true);
      }
    } else if (c.isDigit() || (c == '.' && at(pos_ + 1).isDigit())) {
      t.kind = Token::Number;
      while (at(pos_).isDigit() || at(pos_) == '.') ++pos_;
      if ((at(pos_) == 'e' || at(pos_) == 'E') &&
          (at(pos_ + 1).isDigit() || ((at(pos_ + 1) == '+' || at(pos_ + 1) == '-') && at(pos_ + 2).isDigit())))
        for (pos_ += 2; at(pos_).isDigit();) ++pos_;
    } else if (c == ':' && at(pos_ + 1) == ':') {
      t.kind = Token::Operator;
      pos_ += 2;
    } else if (isOperatorChar(c)) {
      t.kind = Token::Operator;
      for (++pos_; isOperatorChar(at(pos_)) && !startsComment(pos_);) ++pos_;
    } else {
      t.kind = Token::Punct;
      ++pos_;
    }
    t.end = pos_;
    return t;
  }

 private:
  int n() const { return int(s_.size()); }
  QChar at(int i) const { return i < n() ? s_[i] : QChar(); }
  static bool isNameStart(QChar c) { return c.isLetter() || c == '_' || c.unicode() >= 0x80; }
  static bool isNamePart(QChar c) { return isNameStart(c) || c.isDigit() || c == '$'; }
  static bool isOperatorChar(QChar c) {
    return c != QChar() && c.unicode() < 0x80 && std::strchr("+-*/<>=~!@#%^&|`?", char(c.unicode()));
  }
  bool startsComment(int i) const {
    return (at(i) == '-' && at(i + 1) == '-') || (at(i) == '/' && at(i + 1) == '*');
  }
  void skipSpaceAndComments() {
    for (;;) {
      while (pos_ < n() && s_[pos_].isSpace()) ++pos_;
      if (at(pos_) == '-' && at(pos_ + 1) == '-') {
        while (pos_ < n() && s_[pos_] != '\n') ++pos_;
      } else if (at(pos_) == '/' && at(pos_ + 1) == '*') {
        // Block comments nest.
        int depth = 0;
        do {
          if (at(pos_) == '/' && at(pos_ + 1) == '*') {
            ++depth;
            pos_ += 2;
          } else if (at(pos_) == '*' && at(pos_ + 1) == '/') {
            --depth;
            pos_ += 2;
          } else {
            ++pos_;
          }
        } while (depth > 0 && pos_ < n());
      } else {
        return;
      }
    }
  }
  // After the closing quote of the quoted text or name that opens at from (a doubled quote
  // stands for itself).
  int quotedEnd(int from, char quote, bool backslashEscapes) const {
    int i = from + 1;
    while (i < n()) {
      if (backslashEscapes && s_[i] == '\\') {
        i += 2;
      } else if (s_[i] == QLatin1Char(quote)) {
        if (at(i + 1) != QLatin1Char(quote)) return i + 1;
        i += 2;
      } else {
        ++i;
      }
    }
    return n();
  }
  // After the closing tag of a text quoted as $tag$...$tag$ (or $$...$$).
  int dollarQuotedEnd(int from) const {
    int i = from + 1;
    while (i < n() && isNamePart(s_[i]) && s_[i] != '$') ++i;
    if (at(i) != '$') return from + 1;  // a lone "$"
    const QStringView tag = s_.mid(from, i + 1 - from);
    const qsizetype close = s_.indexOf(tag, i + 1);
    return close < 0 ? n() : int(close + tag.size());
  }

  QStringView s_;
  int pos_ = 0;
};

// Words that go on an operand after a complete one: "collate", "at time zone", type names of
// several words after "::".
bool JoinsOperand(const Tokens& tokens, const Token& t) {
  static const QSet<QString> words{"collate", "at", "time", "zone", "with", "without", "precision", "varying"};
  return t.kind == Token::Word && words.contains(tokens.text(t).toString().toLower());
}

bool EndsOperand(const Tokens& tokens, const Token& t) {
  static const QSet<QString> needMore{"collate", "at", "with", "without"};
  switch (t.kind) {
    case Token::Word: return !needMore.contains(tokens.text(t).toString().toLower());
    case Token::QuotedName:
    case Token::Text:
    case Token::Param:
    case Token::Number: return true;
    case Token::Punct: return tokens.isPunct(t, ')') || tokens.isPunct(t, ']');
    default: return false;
  }
}

// Reads the pattern that follows a LIKE: returns its last token (kind None when there is no
// pattern to add an escape to) and sets after to the token that follows it. The pattern ends
// where something that binds less tightly than LIKE begins: a closing bracket or comma of an
// enclosing list, a comparison, or a word after a complete operand (and, or, then, order, an
// alias...). Brackets and CASE ... END are read whole.
Token PatternAfterLike(Tokens& tokens, Token* after) {
  Token last, t;
  int depth = 0, cases = 0;
  for (t = tokens.next(); t.kind != Token::None; last = t, t = tokens.next()) {
    const bool opens = tokens.isPunct(t, '(') || tokens.isPunct(t, '[');
    const bool closes = tokens.isPunct(t, ')') || tokens.isPunct(t, ']');
    if (depth > 0) {
      depth += opens ? 1 : closes ? -1 : 0;
      continue;
    }
    if (opens) {
      ++depth;
      continue;
    }
    if (closes || tokens.isPunct(t, ',') || tokens.isPunct(t, ';')) break;
    if (t.kind == Token::Operator) {
      static const QSet<QString> comparisons{"=", "<", ">", "<=", ">=", "<>", "!="};
      if (cases == 0 && comparisons.contains(tokens.text(t).toString())) break;
      continue;
    }
    if (t.kind == Token::Param || t.kind == Token::Number || t.kind == Token::QuotedName) {
      // After a complete operand: an alias or the next clause.
      if (cases == 0 && EndsOperand(tokens, last)) break;
      continue;
    }
    if (t.kind != Token::Word) continue;  // a text (also a typed one: date '...'), "." of a name
    if (last.kind == Token::None &&
        (tokens.isWord(t, QLatin1String("any")) || tokens.isWord(t, QLatin1String("all")) ||
         tokens.isWord(t, QLatin1String("some"))))
      return {};
    if (tokens.isWord(t, QLatin1String("case"))) {
      ++cases;
    } else if (tokens.isWord(t, QLatin1String("end"))) {
      if (cases == 0) break;
      --cases;
    } else if (cases == 0 && EndsOperand(tokens, last) && !JoinsOperand(tokens, t)) {
      break;
    }
  }
  *after = t;
  return last;
}

}  // namespace

QString PgLikeWithoutEscape(const QString& sql) {
  if (!sql.contains(QLatin1String("like"), Qt::CaseInsensitive)) return sql;
  Tokens tokens(sql);
  QList<int> ends;  // where the patterns end
  Token previous;
  for (Token t = tokens.next(); t.kind != Token::None; previous = t, t = tokens.next()) {
    if (!tokens.isWord(t, QLatin1String("like")) && !tokens.isWord(t, QLatin1String("ilike"))) continue;
    // Nothing before it to compare: the LIKE of a table definition.
    if (previous.kind == Token::None || tokens.isPunct(previous, '(') || tokens.isPunct(previous, ',')) continue;
    const int resume = tokens.position();
    Token after;
    const Token last = PatternAfterLike(tokens, &after);
    if (last.kind != Token::None && !tokens.isWord(after, QLatin1String("escape"))) ends << last.end;
    // A LIKE inside the pattern (in a subquery) is read in its turn.
    tokens.seek(resume);
  }
  if (ends.isEmpty()) return sql;
  std::sort(ends.begin(), ends.end());
  QString out;
  out.reserve(sql.size() + ends.size() * 10);
  int copied = 0;
  for (int end : ends) {
    out += QStringView(sql).mid(copied, end - copied);
    out += QLatin1String(" escape ''");
    copied = end;
  }
  out += QStringView(sql).mid(copied);
  return out;
}

QString GroupsWithTotals(Engine engine, const QString& columns, const QString& from, const QString& groupBy,
                         const QString& countName, const QList<GroupTotal>& totals, const QString& orderBy) {
  if (engine == Engine::PostgreSQL) {
    QString over = ",count(*) over () as " + countName;
    for (const GroupTotal& t : totals) over += QString(",sum(%1) over () as %2").arg(t.aggregate, t.name);
    return "select * from (select " + columns + over + " " + from + " group by " + groupBy +
           ") as grouped order by " + orderBy;
  }
  QString sums = "count(*) as " + countName;
  for (const GroupTotal& t : totals) sums += QString(",sum(%1) as %2").arg(t.column, t.name);
  return "with grouped as materialized (select " + columns + " " + from + " group by " + groupBy +
         "), totals as (select " + sums + " from grouped) select * from grouped, totals order by " + orderBy;
}

QString IndexedBy(Connection& connection, const QString& index) {
  return connection.hasIndex(index) ? " indexed by " + index + " " : QString();
}

QString NotIndexed(Engine engine) { return engine == Engine::SQLite ? QString(" not indexed ") : QString(); }

bool ReadsAlongside(Engine engine) { return engine == Engine::PostgreSQL; }

double DateSpan::share(const QDate& from, const QDate& to) const {
  if (!first.isValid() || !last.isValid() || !from.isValid() || !to.isValid()) return 1.0;
  const double days = double(first.daysTo(last)) + 1;
  const double covered = double(std::max(from, first).daysTo(std::min(to, last))) + 1;
  return std::clamp(covered / days, 0.000001, 1.0);
}

int DateSpan::months() const {
  if (!first.isValid() || !last.isValid()) return 0;
  return (last.year() - first.year()) * 12 + last.month() - first.month() + 1;
}

DateSpan DateSpanOf(Connection& connection, const QString& table, const QString& column) {
  DateSpan span;
  if (connection.engine() != Engine::SQLite) return span;
  // min() and max() each read one end of the index; asked together they would scan the table.
  auto end = [&](const char* aggregate) {
    Dataset q(connection, "date-span");
    q.SetSQL(QString("select %1(%2) from %3").arg(aggregate, column, table));
    q.Open();
    const QDate d = q.Eof() ? QDate() : QDate::fromString(q.FieldAt(0).AsString().left(10), "yyyy-MM-dd");
    q.Close();
    return d;
  };
  span.first = end("min");
  span.last = end("max");
  return span;
}

namespace {
// SQLite's likelihood() around a condition: the part of the rows it holds, as the planner is to
// take it.
QString Likely(const QString& condition, double share) {
  return QString("likelihood(%1, %2)").arg(condition, QString::number(std::clamp(share, 0.000001, 1.0), 'f', 6));
}
}  // namespace

QString DateRange(Engine engine, const QString& column, const QString& fromParam, const QString& toParam,
                  double share) {
  const QString lower = QString("%1>= :%2").arg(column, fromParam);
  const QString upper = QString("%1<= :%2").arg(column, toParam);
  if (engine != Engine::SQLite) return lower + " and " + upper;
  // The share goes on one bound; a likelihood of 1 on the other keeps SQLite from taking a
  // further three quarters off for the second bound.
  return Likely(lower, share) + " and likelihood(" + upper + ", 1.0)";
}

QString EqualTo(Engine engine, const QString& column, const QString& param, double share) {
  const QString equal = QString("%1= :%2").arg(column, param);
  if (engine != Engine::SQLite) return equal;
  return Likely(equal, share);
}

}  // namespace platform
