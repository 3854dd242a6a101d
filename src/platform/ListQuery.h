#pragma once
// Reading a list statement page by page.
//
// A list statement ends in an "order by" whose keys are output columns and whose last key is
// unique (normally iid). Pages are then read by key ("seek"): the page after a row asks for
// the rows that sort after that row's key values, so every page costs one index range read
// wherever it lies in the list, and rows that other workstations insert or change elsewhere
// never shift a page. The rows after a row b on keys k1..kn are, in list order,
//   k1..k(n-1) = b and kn after bn;  then  k1..k(n-2) = b and k(n-1) after b(n-1);  ...;
//   k1 after b1
// each one a range of an index on the keys, read one after the other until a page is full.
// Consecutive ranges whose keys sort the same way are one row-value range,
// "k1..k(i-1) = b and (ki, .., kn) > (bi, .., bn)", which both engines read from the index
// directly. "After" follows each key's direction and where the engine sorts NULL (first
// ascending on SQLite, last ascending on PostgreSQL, where the rows NULL on a key come between
// two ranges), so the pages hold exactly the rows of the statement, in its order.
//
// A statement without a usable order (no order by, keys that are not plain column names, a
// last key that is not the unique key) is read by offset instead; "select top N" lists are
// read whole.
//
// Every read runs through a plain Dataset on the connection.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Dataset.h"

namespace platform {

using ListRow = QVector<QVariant>;

struct OrderKey {
  QString column;           // output column, unqualified
  bool descending = false;
  int nulls = 0;            // 0 as the engine sorts them, 1 "nulls first", 2 "nulls last"
  int field = -1;           // its index in the result's columns, once known
};

class ListQuery {
 public:
  enum class Mode { Keyset, Offset, Whole };
  using SortKey = QPair<QString, Qt::SortOrder>;

  // text and params: the list's statement and its parameters. sortKeys: an order chosen by the
  // user that replaces the statement's own (empty: the statement's order). uniqueKey: the column
  // that names one row (the dataset's update key), appended to the order when missing; may be
  // empty when the statement's last key is iid. allowKeyset false reads by offset.
  // reader: a page reader kept from an earlier query of the same list (its prepared statements
  // serve again when the list is queried with the same statement); null makes a new one.
  ListQuery(Connection& connection, const QString& text, const QHash<QString, QVariant>& params,
            const QList<SortKey>& sortKeys, const QString& uniqueKey, bool allowKeyset = true,
            std::unique_ptr<Dataset> reader = nullptr);
  ~ListQuery();
  ListQuery(const ListQuery&) = delete;
  ListQuery& operator=(const ListQuery&) = delete;

  Mode mode() const { return mode_; }
  const QList<OrderKey>& keys() const { return keys_; }
  // The dataset the pages are read through (its field names and types are the list's layout).
  Dataset& reader() { return *reader_; }
  std::unique_ptr<Dataset> takeReader() { return std::move(reader_); }
  QStringList fieldNames() const { return reader_->FieldNames(); }
  bool layoutKnown() const { return layoutKnown_; }
  // The column of the unique key in the result (-1 when there is none).
  int uniqueField() const;

  // The key values of a row (keyset mode).
  ListRow keyOf(const ListRow& row) const;

  // The first n rows (after skipping `skip` rows).
  std::vector<ListRow> first(int n, int skip = 0);
  // Whether a list whose first page could not be read by key is read by offset instead: only
  // when the statement itself was refused (an order by keys that are no output columns). A
  // failure of a known kind (a damaged file, a table locked elsewhere, a server gone) meets the
  // read by offset as well, and is said and logged once.
  static bool ReadByOffsetAfter(const DbError& keyReadFailure);
  // Keyset mode: the n rows after the row with key values `key` (after skipping `skip`), or the
  // n rows before it (returned in list order, the nearest last). inclusive also returns the row
  // with exactly these key values when it still exists.
  // prefetch > 0 (PostgreSQL): when the page comes back full, the statement of the page after
  // it, of `prefetch` rows, is sent before this page's values are converted (prefetchAfter).
  std::vector<ListRow> after(const ListRow& key, int n, int skip = 0, bool inclusive = false, int prefetch = 0);
  std::vector<ListRow> before(const ListRow& key, int n, int skip = 0);
  // Keyset mode on PostgreSQL: sends the statement of after(key, n) ahead, so the server reads
  // the next page while the program shows this one (see Dataset::Prefetch). Throws DbError.
  void prefetchAfter(const ListRow& key, int n);
  // The last row of the list (keyset mode), or nothing when the list is empty.
  std::vector<ListRow> last();
  // Offset mode: n rows from position offset.
  std::vector<ListRow> page(int offset, int n);

  // Rows of the statement, counted by the database; the last count (-1 when none yet).
  int count();
  int knownCount() const { return count_; }
  void setKnownCount(int rows) { count_ = rows; }
  // Keyset mode: how many rows sort before the row with these key values.
  int countBefore(const ListRow& key);

  // Keyset mode: the rows whose field matches (a text prefix or equal text ignoring case, or an
  // equal number), in list order, up to n, after the row with key values `after` when given.
  std::vector<ListRow> search(int field, const QString& text, bool partial, int n, const ListRow* after = nullptr);

 private:
  struct Piece {
    QString where;
    QHash<QString, QVariant> params;
    bool firstKeyNull = false;  // the rows whose first key is NULL, after all others
  };
  void analyse(const QString& text, const QList<SortKey>& sortKeys, const QString& uniqueKey, bool allowKeyset);
  bool nullsFirst(const OrderKey& key, bool reversed) const;
  QString orderClause(bool reversed) const;
  QList<Piece> piecesAfter(const ListRow& key, bool reversed, bool inclusive) const;
  QString pieceStatement(const QString& from, const Piece& p, bool reversed, int n, int skip) const;
  // PostgreSQL: the first n rows of the pieces in one statement: each piece read as its own
  // range of the order's index, the server merging them in list order and stopping after n
  // rows (one round trip a page, where the pieces one by one took one each).
  QString mergedStatement(const QList<Piece>& pieces, bool reversed, int n, QHash<QString, QVariant>* params) const;
  std::vector<ListRow> readPieces(const QList<Piece>& pieces, bool reversed, int n, int skip, bool paging = true,
                                  int prefetch = 0);
  // SQLite plans a range of any other index before the index that holds the list's order (it
  // keeps no statistics of value ranges), and then sorts the whole range for every page. For a
  // long list the pages name that index: a page of n rows then reads about n * table / list
  // rows instead of the whole list.
  void planOrderIndex();
  // True when reading table through the index gives the rows in the list's order.
  bool holdsOrder(const QString& table, const QString& index);
  bool useOrderIndex(int n);
  // The reader emptied and given the statement with the list's parameters and `extra`.
  Dataset& prepareReader(const QString& sql, const QHash<QString, QVariant>& extra);
  // beforeConvert: called with the last row of a page that came whole, before the other rows
  // are converted.
  std::vector<ListRow> read(const QString& sql, const QHash<QString, QVariant>& extra,
                            const std::function<void(int rows, const ListRow& last)>& beforeConvert = {});
  int scalarCount(const QString& sql, const QHash<QString, QVariant>& extra);
  void resolveKeyFields();

  Connection& connection_;
  QHash<QString, QVariant> params_;
  Mode mode_ = Mode::Offset;
  QString full_;    // the statement as written
  QString inner_;   // without its final order by (keyset mode)
  QList<OrderKey> keys_;
  QList<SortKey> sortKeys_;  // offset mode: the user's order
  QString uniqueKey_;
  std::unique_ptr<Dataset> reader_;
  bool layoutKnown_ = false;
  int count_ = -1;
  bool planned_ = false;
  QString orderedInner_;  // inner_ naming the index of the list's order
  double tableRows_ = 0;
};

// Reads a whole list once, in its order, a page at a time, holding one page: exports and
// prints walk lists of any length in constant memory.
class ListReader {
 public:
  // Reads what a grid-bound dataset lists now: its last statement, parameters and the order
  // the grid's title clicks chose.
  explicit ListReader(Dataset& list, int pageSize = 1000);
  // Reads any statement (its last order-by key unique, or uniqueKey named).
  ListReader(Connection& connection, const QString& text, const QHash<QString, QVariant>& params,
             const QString& uniqueKey = QString(), int pageSize = 1000);
  ~ListReader();

  // Moves to the next row (the first row on the first call); false past the end.
  bool next();
  int row() const { return row_; }  // position of the current row from 0
  const QVariant& value(int field) const;
  Field::Kind kind(int field);
  QStringList fieldNames() const;
  int fieldIndex(const QString& name) const;  // ignoring case; -1 when missing

 private:
  void start(bool allowKeyset);
  std::unique_ptr<ListQuery> query_;
  Connection& connection_;
  QString text_;
  QHash<QString, QVariant> params_;
  QList<ListQuery::SortKey> sortKeys_;
  QString uniqueKey_;
  int pageSize_;
  std::vector<ListRow> page_;
  size_t pos_ = 0;
  int row_ = -1;
  bool end_ = false;
  bool started_ = false;
};

}  // namespace platform
