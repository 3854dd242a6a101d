#pragma once
// The list grid of the windows: a table view over a Dataset's paged model with record numbers
// in the indicator column, multi-column sorting by title clicks (done by the database, so the
// whole list is ordered, not only the rows loaded), a find dialog, per-row font colours, one
// editable tick column, and a mouse wheel that moves the current row by one.
//
// The grid's current row and the dataset's current row follow each other: clicking a row moves
// the dataset there (which posts a pending tick edit of the row left), and moving the dataset
// (Locate, MoveTo, First) moves the grid.

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <functional>

#include "platform/Dataset.h"
#include "platform/DatasetModel.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace platform {

class Grid;

// A header that measures each title once, for its font and style: a list queried again shows
// the same titles (and row numbers), and measuring sixty of them, for the widths and for the
// header's own size, costs more than the query of a small list.
class MeasuredHeader : public QHeaderView {
 public:
  MeasuredHeader(Qt::Orientation orientation, QWidget* parent);
  void forgetTitleSizes() { sizeByTitle_.clear(); }

 protected:
  QSize sectionSizeFromContents(int logicalIndex) const final;
  // The size of one title, measured.
  virtual QSize measureTitle(int logicalIndex) const { return QHeaderView::sectionSizeFromContents(logicalIndex); }
  void changeEvent(QEvent* e) override;

 private:
  mutable QHash<QString, QSize> sizeByTitle_;
};

// The column-title bar: remembers the keyboard modifiers of the click and draws the sort
// markers (an arrow per sort key, numbered when there are several).
class GridHeader : public MeasuredHeader {
  Q_OBJECT
 public:
  explicit GridHeader(Grid* grid);
  Qt::KeyboardModifiers clickModifiers() const { return clickModifiers_; }
  // The width a column's title needs, its sort marker included.
  int titleWidth(int logicalIndex) const { return sectionSizeFromContents(logicalIndex).width(); }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize measureTitle(int logicalIndex) const override;

 private:
  Grid* grid_;
  Qt::KeyboardModifiers clickModifiers_ = Qt::NoModifier;
};

class Grid : public QTableView {
  Q_OBJECT
 public:
  using SortKey = QPair<QString, Qt::SortOrder>;  // field, direction

  explicit Grid(QWidget* parent = nullptr);

  // Binds the dataset's model; the grid's current row and the dataset's follow each other.
  void setDataset(Dataset* ds);
  Dataset* dataset() const { return ds_; }
  DatasetModel* datasetModel() const { return ds_ ? ds_->model() : nullptr; }

  // The columns in order: field and title.
  void setColumns(const QList<DatasetModel::Column>& columns);
  QList<DatasetModel::Column> columns() const;
  // The one editable column: a tick box toggled by a click (or the space bar). The edit is
  // posted through Dataset::Post when the current row changes.
  void setCheckField(const QString& field);
  QString checkField() const { return checkField_; }
  void setRowColor(std::function<QColor(const Dataset&, int row)> fn);
  // Record numbers in the vertical header (on by default).
  void setShowSerialNo(bool on);
  bool showSerialNo() const { return showSerialNo_; }

  // Sizes each column to its title and to a sample of its widest usual content (field ->
  // sample text); a column without a sample is as wide as its title. Kept through every new
  // query of the dataset.
  void setColumnSamples(const QHash<QString, QString>& samples);

  // The characters a cell of a field edited in place takes (field -> width); a field without
  // a width of its own takes kTextFieldBound.
  void setCellWidths(const QHash<QString, int>& widths) { cellWidths_ = widths; }
  int cellWidth(const QString& field) const;

  QString columnTitle(int column) const;
  QString columnField(int column) const;
  int columnOfField(const QString& field) const;  // -1 when no column shows it
  bool isColumnVisible(int column) const;
  void setColumnVisible(int column, bool visible);

  // Sorting as a title click does it: a click sorts by the column ascending, a second click
  // descending, a third removes the order; with addKey (Ctrl held) the column is added to or
  // changed within the existing keys instead of replacing them.
  void titleClicked(int column, bool addKey);
  QList<SortKey> sortKeys() const;
  void setSortKeys(const QList<SortKey>& keys);
  // The marker of a column's title: 0 when not sorted, else the key's position from 1.
  int sortPosition(int column, Qt::SortOrder* order = nullptr) const;

  // The find dialog (Ctrl+F): a text in one column or in all, "查找下一个".
  void showFindDialog();
  // Searches the rows after the current one (then from the top), loading further pages as
  // needed; column -1 means every visible column. Moves there and returns true when found.
  bool findNext(const QString& text, int column = -1);

  // While an export reads the dataset row by row the grid stops following it (the dataset's
  // "disable controls"); enabling moves the grid to the dataset's row again.
  void disableControls();
  void enableControls();

  // Moves the current row by delta (the mouse wheel moves by one).
  void moveCurrentRow(int delta);

 signals:
  void cellClicked(int row, const QString& field);

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
  // A column's width for its contents (resizeColumnsToContents): the widest of the rows held in
  // memory, the first page after a query. The table view would measure up to a thousand rows
  // and so read pages of a long list that nobody has scrolled to.
  int sizeHintForColumn(int column) const override;

 private:
  void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  void onDatasetRow(int row);
  void onClicked(const QModelIndex& index);
  void toggleCheck(const QModelIndex& index);
  void reapplyHidden();
  void applyColumnWidths();
  void moveDatasetTo(int row);
  bool isCheckColumn(int column) const;

  QPointer<Dataset> ds_;
  QString checkField_;
  // Set before a dataset is bound; applied when it is.
  QList<DatasetModel::Column> columns_;
  std::function<QColor(const Dataset&, int)> rowColor_;
  bool showSerialNo_ = true;
  bool syncing_ = false;
  int disabled_ = 0;
  QSet<QString> hiddenFields_;
  QHash<QString, QString> columnSamples_;  // lower-case field -> sample text
  QHash<QString, int> cellWidths_;
  bool sizeColumns_ = false;
  QStringList laidOut_;  // the fields and titles the header was last laid out for
  QList<QMetaObject::Connection> dsConnections_;
  GridHeader* header_;
};

// The find dialog of a grid.
class GridFindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit GridFindDialog(Grid* grid);
  QLineEdit* textEdit() const { return text_; }
  QComboBox* columnBox() const { return column_; }
  QPushButton* nextButton() const { return next_; }
  // One "查找下一个": false (and a message) when the text is not found.
  bool findNext();

 private:
  Grid* grid_;
  QLineEdit* text_;
  QComboBox* column_;
  QPushButton* next_;
};

}  // namespace platform
