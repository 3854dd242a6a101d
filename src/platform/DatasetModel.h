#pragma once
// A table model over a Dataset that loads rows page by page as the grid scrolls, so a list of
// any length opens at once and only the rows a person has scrolled through are in memory.

#include <QAbstractTableModel>
#include <QColor>
#include <functional>

#include "platform/Dataset.h"

namespace platform {

class DatasetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString field;
    QString title;
  };

  explicit DatasetModel(Dataset* dataset);

  // The grid's columns in order; without them every field is a column under its own name.
  void setColumns(const QList<Column>& columns);
  const QList<Column>& columns() const { return columns_; }
  int fieldIndexOfColumn(int column) const;
  // The one editable column: a tick box over a Boolean field.
  void setCheckField(const QString& field) { checkField_ = field.toLower(); }
  // Fields a person may edit in place (besides the tick column). A typed text is stored as the
  // field's kind: a number field refuses a text that is no number (with a message).
  void setEditableFields(const QStringList& fields);
  // Font colour of a row (for example red for charged documents).
  void setRowColor(std::function<QColor(const Dataset&, int row)> rowColor) { rowColor_ = std::move(rowColor); }
  // Orders the whole list by these fields (the statement is run again, wrapped in an order by).
  void setSortOrder(const QList<QPair<QString, Qt::SortOrder>>& order);
  const QList<QPair<QString, Qt::SortOrder>>& sortOrder() const { return sortOrder_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent = {}) const override;
  void fetchMore(const QModelIndex& parent = {}) override;

  // Rows loaded so far; more arrive through fetchMore or ensureRow.
  int loadedRows() const { return static_cast<int>(rows_.size()); }
  bool atEnd() const { return atEnd_; }
  bool ensureRow(int row);
  const QVariant& value(int row, int field) const { return rows_[row][field]; }
  void setValue(int row, int field, const QVariant& v);
  // The total number of rows of the statement (counted by the database while not all loaded).
  int totalRows();

 private:
  friend class Dataset;
  void reload();  // first page of the dataset's last statement
  void clear();
  void fetchPage(int size);
  QString pageStatement(int limit, int offset) const;

  Dataset* ds_;
  QList<Column> columns_;
  QString checkField_;
  QStringList editableFields_;  // lower-cased
  bool isEditable(int field) const;
  std::function<QColor(const Dataset&, int)> rowColor_;
  QList<QPair<QString, Qt::SortOrder>> sortOrder_;
  std::vector<QVector<QVariant>> rows_;
  bool atEnd_ = true;
  int total_ = -1;
};

}  // namespace platform
