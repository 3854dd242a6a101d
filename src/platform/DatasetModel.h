#pragma once
// A table model over a Dataset that shows a list of any length while holding only a few pages
// of it. Its row count is the statement's row count (counted by the database), row numbers
// are positions in the whole list, and the rows around what is shown are read page by page by
// key (see ListQuery): scrolling on reads the page after the last row held, scrolling back the
// page before the first, and rows that scrolled far away are dropped and read again when they
// come back. A jump far into the list (the scrollbar dragged to the middle) starts from the
// nearest position whose row is known (the list's start or end, or the first and last row of
// any page read before) and skips only the rows in between.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/Dataset.h"
#include "platform/ListQuery.h"

namespace platform {

class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString field;
    QString title;
  };
  // What the list shows: the dataset's last statement with its parameters, the order chosen
  // by title clicks and the dataset's key column (for readers that walk the same list).
  struct Statement {
    QString text;
    QHash<QString, QVariant> params;
    QList<QPair<QString, Qt::SortOrder>> sortKeys;
    QString uniqueKey;
  };

  // A page is a screenful or two; the window holds the pages around what is shown, so a list
  // costs the same memory at any length (a row of a charge document takes about 2.5 KB, less
  // where its texts repeat the row above; the window of 5,000 rows some 15 MB).
  static constexpr int kPageRows = 200;
  static constexpr int kWindowPages = 25;
  // Reading on in one direction takes larger pages, up to this size (the window holds one): a
  // list read through costs fewer statements, each one a round trip and a plan on a server,
  // where the plan of a page of a long list costs about as much as reading a thousand of its
  // rows.
  static constexpr int kLongPageRows = kPageRows * kWindowPages;

  explicit DatasetModel(Dataset* dataset);
  ~DatasetModel() override;

  // The grid's columns in order; without them every field is a column under its own name.
  void setColumns(const QList<Column>& columns);
  const QList<Column>& columns() const { return columns_; }
  int fieldIndexOfColumn(int column) const;
  // The one editable column: a tick box over a Boolean field.
  void setCheckField(const QString& field) {
    checkField_ = field.toLower();
    layout_.valid = false;
  }
  // Fields a person may edit in place (besides the tick column). A typed text is stored as the
  // field's kind: a number field refuses a text that is no number (with a message).
  void setEditableFields(const QStringList& fields);
  // Font colour of a row (for example red for charged documents).
  void setRowColor(std::function<QColor(const Dataset&, int row)> rowColor) { rowColor_ = std::move(rowColor); }
  // Orders the whole list by these fields (the statement is run again; the dataset's key column
  // breaks ties).
  void setSortOrder(const QList<QPair<QString, Qt::SortOrder>>& order);
  const QList<QPair<QString, Qt::SortOrder>>& sortOrder() const { return sortOrder_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The rows of the list (as counted when it was read; it grows when reading on past its end
  // finds rows added since). The dataset walks rows 0 .. loadedRows() - 1.
  int loadedRows() const { return total_; }
  bool atEnd() const { return true; }
  // Makes a row available (reading its page when needed); false past the end of the list.
  // Throws DbError.
  bool ensureRow(int row);
  // A field of a row, read when the row is not held (throws DbError).
  const QVariant& value(int row, int field) const;
  void setValue(int row, int field, const QVariant& v);
  int totalRows() { return total_; }

  // The rows held now and the position of the first of them.
  int residentRows() const { return static_cast<int>(rows_.size()); }
  int residentFirst() const { return first_; }
  // True when pages are read by key (false: by offset, for statements without a unique order).
  bool keysetPaging() const;
  Statement statement() const;

  // The number of rows the next opening of the dataset will list, when the caller has just
  // counted them with the same conditions (saves counting them twice).
  void ExpectCount(int rows) { expectedCount_ = rows; }
  // The next opening's statement returns its row count in this column of every row (a window
  // count over the whole list): the first page gives the count, no count statement runs.
  void ExpectCountInField(const QString& field) { countField_ = field; }
  // The next opening's row count is being counted elsewhere meanwhile (on another connection,
  // while the first page is read here): `count` gives it, asked once the first page is read
  // and only when the list is longer than that page. What it throws fails the opening.
  void ExpectCountFrom(std::function<int()> count) { countSource_ = std::move(count); }
  // The page statement last sent to the database (its parameters are the statement's and,
  // past the first page, the key values of the row before).
  QString lastPageStatement() const;

  // The first row in list order whose field matches (Dataset::Locate's options), found by the
  // database: its position, -1 when no row matches, -2 when the list cannot be searched this way.
  int locate(const QString& field, const QVariant& value, int options);

  // While the scrollbar is dragged the rows passed over are not read; they are read when it is
  // let go.
  void setFetchDeferred(bool deferred);
  // The ticks set or cleared in the grid since the list was read: the key column's value and
  // the tick.
  QList<QPair<QVariant, bool>> checkEdits() const;

 signals:
  // A page could not be read while the grid was drawn.
  void fetchFailed(const QString& message);

 private:
  friend class Dataset;
  void reload();  // the dataset's last statement from its first row
  void clear();
  void makeQuery(bool allowKeyset);
  void takeLayout();
  bool isResident(int row) const { return row >= first_ && row < first_ + static_cast<int>(rows_.size()); }
  void makeResident(int row);
  int nextPageSize(int direction);
  bool extendForward();
  bool extendBackward();
  void jumpTo(int row);
  void placeAround(int pos, const ListRow& key, int start);
  void replaceWindow(int first, std::vector<ListRow> rows);
  void remember(int first, const std::vector<ListRow>& rows);
  void trimFront();
  void trimBack();
  void postIfLeaving(int from, int to);  // the dataset's pending edit on a row in [from, to)
  void correctTotal(int total);
  void applyTotal();
  int capacity() const;

  Dataset* ds_;
  QList<Column> columns_;
  QString checkField_;
  QStringList editableFields_;  // lower-cased
  bool isEditable(int field) const;
  bool isCheckField(int field) const;
  // What the cells look up for every call, worked out once for the dataset's current fields
  // (a grid asks for every cell on every paint).
  struct FieldLayout {
    bool valid = false;
    int version = 0;            // the dataset's layout it was made for
    QVector<int> fieldOfColumn;  // the field shown in each column (-1: none)
    QVector<bool> editable;     // per field
    int checkField = -1;
  };
  mutable FieldLayout layout_;
  const FieldLayout& layout() const;
  std::function<QColor(const Dataset&, int)> rowColor_;
  QList<QPair<QString, Qt::SortOrder>> sortOrder_;

  std::unique_ptr<ListQuery> query_;
  std::unique_ptr<Dataset> spareReader_;
  void dropQuery();
  std::deque<ListRow> rows_;  // the window: rows first_ .. first_ + size - 1
  int first_ = 0;
  int total_ = 0;
  int wantedTotal_ = -1;      // a count found to be stale, applied outside of painting
  std::map<int, ListRow> marks_;  // positions whose key values are known
  int expectedCount_ = -1;
  QString countField_;
  std::function<int()> countSource_;
  int run_ = 0;  // pages read on in the same direction in a row
  bool deferred_ = false;
  bool failed_ = false;
  QHash<QString, QPair<QVariant, bool>> checkEdits_;
};

}  // namespace platform
