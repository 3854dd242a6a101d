#pragma once
// The query object of the data module. Every use follows one pattern:
//   ds.Close(); ds.ClearSQL(); ds.AddSQL("select ... where a= :a "); ds.AddSQL(" and b= :b ");
//   ds.SetParam("a", text); ds.Open();  (or ds.ExecSQL() for INSERT/UPDATE/DELETE)
//   while (!ds.Eof()) { ds.FieldByName("x").AsString(); ds.Next(); }
// The engine is hidden: "select top N" becomes LIMIT N, dates go in as dates and come out as
// "yyyy-MM-dd", text comparisons ignore letter case and Chinese sorts by pinyin (the schema's
// collation), a sum over no rows reads as 0 through AsFloat/AsInteger.
//
// A dataset bound to a grid (model()) reads its rows through a paged table model, so a list
// of a million rows opens at once; navigation and fields then follow the grid's rows.
//
// Parameter values never become part of the statement text: SQLite binds them to its prepared
// statement, PostgreSQL receives them beside the statement (libpq's extended protocol). Writes
// run as prepared statements on both engines; reads stream their rows as they are read.
// A text holding a NUL character is refused before anything is sent.

#include <QDate>
#include <QHash>
#include <QObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Db.h"

typedef struct pg_result PGresult;

namespace platform {

class DatasetModel;

// One field of the current row, read by name.
class Field {
 public:
  Field() = default;
  Field(QVariant value, QMetaType::Type type) : value_(std::move(value)), type_(type) {}
  const QVariant& Value() const& { return value_; }
  QVariant Value() && { return std::move(value_); }  // a field read once gives its value away
  bool IsNull() const;
  QString AsString() const;   // dates "yyyy-MM-dd", floats in general format, null ""
  qint64 AsInteger() const;   // null 0; throws DbError when the text is not a whole number
  double AsFloat() const;     // null 0; throws DbError when the text is not a number
  QDate AsDate() const;       // null gives an invalid date
  bool AsBoolean() const;
  // The kind of the column as the database declares it (for exports).
  enum class Kind { Text, Integer, Float, Boolean, Other };
  Kind kind() const;

 private:
  QVariant value_;
  QMetaType::Type type_ = QMetaType::UnknownType;
};

// A parameter's name as the key of a dataset's parameters. A save binds a hundred values by
// name; the toolkit's own string hash (keyed against flooding) costs more than the binding,
// and names are a few letters of the program's own, so a plain FNV-1a hash serves.
struct ParamName {
  QString text;
  bool operator==(const ParamName& other) const { return text == other.text; }
};
inline size_t qHash(const ParamName& name, size_t seed = 0) noexcept {
  size_t h = 14695981039346656037ull ^ seed;
  for (QChar c : name.text) h = (h ^ c.unicode()) * 1099511628211ull;
  return h;
}
using Params = QHash<ParamName, QVariant>;
// The parameters by their (lower-cased) names, for readers that run a statement of their own.
inline QHash<QString, QVariant> ParamsByName(const Params& params) {
  QHash<QString, QVariant> out;
  out.reserve(params.size());
  for (auto it = params.constBegin(); it != params.constEnd(); ++it) out.insert(it.key().text, it.value());
  return out;
}

// One column of many rows as one parameter: PostgreSQL's text form of an array ("{1,2}",
// {"a","b"}), which a statement reads with unnest(cast(:name as integer[]), ...), so that a
// batch of rows is written by one statement instead of one statement a row. Values are written
// as the parameters themselves would be sent (a double as the shortest text that reads back as
// the same double); a text is always quoted, so no text reads as NULL. A text holding a NUL
// character cannot be sent (DbError, naming the field by its caption).
class ArrayParam {
 public:
  void reserve(qsizetype values, qsizetype characters);
  void append(qint64 value);
  void append(double value);
  void append(QStringView text);
  qsizetype size() const { return count_; }
  // The array's text, to be passed with SetParam.
  QString text() const { return QStringLiteral("{") + body_ + QLatin1Char('}'); }

 private:
  void separate();
  QString body_;
  qsizetype count_ = 0;
};

// Options of Locate.
enum LocateOption { LocateExact = 0, LocateCaseInsensitive = 1, LocatePartialKey = 2 };

class Dataset : public QObject {
  Q_OBJECT
 public:
  Dataset(Connection& connection, const QString& name, QObject* parent = nullptr);
  ~Dataset() override;

  const QString& name() const { return name_; }
  Connection& connection() const { return connection_; }

  // SQL text, built line by line. Clearing the SQL also forgets every parameter.
  void ClearSQL();
  void AddSQL(const QString& line);
  void SetSQL(const QString& text);  // ClearSQL + AddSQL
  QString SQLText() const;

  // Parameters by name. The QVariant's type is the type bound: QString text, int/qint64
  // integer, double float, QDate/QDateTime date, bool Boolean, a null QVariant NULL.
  void SetParam(const QString& name, const QVariant& value);
  void SetParam(const char* name, const QVariant& value);  // literal names: converted once
  // Each parameter of a set, by its name (a statement's conditions built with their values).
  void SetParams(const QHash<QString, QVariant>& params);
  QVariant Param(const QString& name) const { return params_.value(ParamName{name.toLower()}); }

  void Open();     // a select; throws DbError
  // PostgreSQL, outside a transaction, for a statement bounded by its own LIMIT (a page of a
  // list): sends the statement as Open would, without waiting for its rows, so the server
  // works on them while the program goes on. The next Open of this dataset with the same
  // statement and parameters takes them; any other statement on the connection first drops
  // them (and the page is read afresh when it is wanted). Otherwise nothing.
  // Throws DbError.
  void Prefetch();
  int ExecSQL();   // INSERT, UPDATE, DELETE; returns the rows affected; throws DbError
  // The same for a write whose row count nobody reads, inside a transaction: on PostgreSQL it
  // goes to the server together with the next statement or the commit, in one round trip, and
  // an error of it surfaces there (the transaction then rolls back). Runs at once on SQLite
  // and outside a transaction.
  void QueueSQL();
  void Close();
  bool Active() const { return active_; }
  // Closes and opens again with the statement and parameters it last ran.
  void Reopen();

  bool IsEmpty();
  bool Eof() const { return eof_; }
  int RecNo() const { return row_; }   // current row, from 0; -1 when there is none
  int RecordCount();
  void First();
  void Next();
  bool MoveTo(int row);
  // Moves to the first row whose field matches; stays put and returns false when none does.
  bool Locate(const QString& field, const QVariant& value, int options = LocateExact);

  Field FieldByName(const QString& name) const;
  Field FieldByName(const char* name) const;  // literal names: looked up once per layout
  bool HasField(const QString& name) const;
  // The field in a column of the result (0 = first), for readers that walk every column.
  Field FieldAt(int column) const { return fieldAt(column); }
  // Its value alone (for readers that copy whole rows).
  QVariant ValueAt(int column) const;
  // The rows from the current one to the end of the result, each row's values in column order,
  // and closes (readers that keep whole pages: each value is converted once and moved, not
  // copied; a value equal to the one above it in the same column shares its text).
  // Throws DbError.
  std::vector<QVector<QVariant>> TakeRows();
  // PostgreSQL, on the first row of a result that came whole (a statement bounded by its own
  // LIMIT): the result itself, read to its end; the dataset is closed (free for its next
  // statement) and the caller owns the result (PQclear). Otherwise nullptr, and nothing changes.
  PGresult* TakeWholeResult();
  // The rows from..end of such a result, as TakeRows gives them.
  std::vector<QVector<QVariant>> RowsOf(const PGresult* result, int from = 0) const;
  QStringList FieldNames() const { return fieldNames_; }

  // Editing the current row of a grid-bound dataset (the grid's editable column).
  // SetUpdateTarget names the table and key column that Post writes through.
  void SetUpdateTarget(const QString& table, const QString& keyField);
  void SetFieldValue(const QString& field, const QVariant& value);
  bool Modified() const;
  void Post();    // writes the pending edit of the current row; throws DbError
  void Cancel();  // forgets it

  // The paged grid model over this dataset; created on first use.
  DatasetModel* model();
  bool hasModel() const { return model_ != nullptr; }

  // Engine-specific SQL of this dataset's connection (also used by the model).
  using Prepared = StatementText;
  static Prepared prepare(const QString& text, Engine engine);
  // Binds the parameters to a Qt query prepared from prepared.sql (SQLite); throws DbError
  // for a missing parameter or a text the database cannot take (a NUL character).
  void bindInto(QSqlQuery& query, const Prepared& prepared) const;
  QString lastStatement() const { return lastText_; }

 signals:
  void opened();
  void closed();
  void currentRowChanged(int row);

 private:
  friend class DatasetModel;
  QSqlQuery& queryFor(const QString& text, Prepared* out);
  void execCursor();
  void bindParams(QSqlQuery& query, const Prepared& prepared, const Params& params) const;
  // Runs a write on either engine with the given parameters; returns the rows affected.
  int runWrite(const QString& text, const Params& params);
  void readRecordLayout(const QSqlRecord& record);
  // The result's field names and types (both readRecordLayout forms).
  void setLayout(int fields, const std::function<QString(int)>& name, const std::function<QMetaType::Type(int)>& type);
  void setRow(int row);
  void postIfModified();
  bool cursorOnRow() const;
  QVariant bindValue(const QVariant& v) const;

  Connection& connection_;
  QString name_;
  QStringList lines_;
  Params params_;  // by lower-cased name

  // The statement that ran last (for Reopen), with its parameters.
  QString lastText_;
  Params lastParams_;

  // SQLite: the last few statements stay prepared, so a dataset that runs several statements
  // in turn (a save's header and line inserts) prepares each of them once.
  struct Statement {
    QString text;
    int generation = -1;
    Prepared prepared;
    std::unique_ptr<QSqlQuery> query;
  };
  static constexpr size_t kKeptStatements = 4;
  std::vector<Statement> statements_;  // most recently used first
  QSqlQuery* query_ = nullptr;  // SQLite: the statement the dataset reads from
  // SQLite: rows go to buffer_ a chunk at a time; sqliteOpen_ while the statement has more.
  static constexpr size_t kChunkRows = 256;
  bool sqliteReadRows(size_t limit);
  bool sqliteOpen_ = false;

  // PostgreSQL: the result streams row by row over the connection (libpq's single-row mode);
  // the current row is row pgRow_ of pgResult_.
  void pgStartStream();
  // Sends `text` with this dataset's parameters, without waiting for its rows; true when its
  // result is bounded by its own LIMIT (it then comes whole).
  bool pgSend(const QString& text);
  bool pgFetch();          // moves to the next row of the stream; false at its end
  void pgAbandonStream();  // the rows not read are not wanted
  // A statement sent by Prefetch, its results still on the connection. The connection knows
  // it as the streamer prefetchToken(), so that any next statement (this dataset's own too)
  // first drops it: rows read before a write could be stale by the time they are shown.
  const void* prefetchToken() const { return &prefetchSent_; }
  bool usePrefetch();   // Open: true when the prefetched statement is the one to open
  void dropPrefetch();  // reads the prefetched results off the connection and forgets them
  bool prefetchSent_ = false;
  int prefetchGeneration_ = -1;
  QString prefetchText_;
  Params prefetchParams_;
  void readRecordLayout(const pg_result* result);
  pg_result* pgResult_ = nullptr;
  int pgRow_ = -1;
  int layoutVersion_ = 0;  // counts the result layouts read (field names and types)
  bool pgStreaming_ = false;  // the connection still delivers rows of this dataset
  int pgGeneration_ = -1;     // the connection's generation the stream began on
  bool layoutRead_ = false;

  // PostgreSQL rows not yet read when another statement needed the connection.
  void takeRemainingRows();
  Field fieldAt(int column) const;
  std::vector<QVector<QVariant>> buffer_;
  size_t bufferPos_ = 0;
  bool buffering_ = false;
  mutable std::vector<std::pair<const char*, int>> literalIndex_;

  bool active_ = false;
  bool eof_ = true;
  int row_ = -1;
  int count_ = -1;  // known record count, -1 while unknown
  bool randomAccess_ = false;
  QStringList fieldNames_;
  QHash<QString, int> fieldIndex_;  // lower-cased name -> column
  QHash<QString, int> fieldIndexExact_;  // name as the database reports it -> column
  int fieldColumn(const QString& name) const;
  QVector<QMetaType::Type> fieldTypes_;

  QString updateTable_;
  QString updateKey_;
  int pendingRow_ = -1;
  QHash<int, QVariant> pendingOriginal_;  // column -> value as loaded
  QHash<int, QVariant> pendingNew_;       // column -> value typed
  DatasetModel* model_ = nullptr;
};

}  // namespace platform
