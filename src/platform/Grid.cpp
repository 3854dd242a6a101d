/*
 * Shows a Dataset's rows in a table view and keeps the view's current row and the dataset's
 * current record in step both ways; the syncing_ flag stops each side echoing the other. Clicking
 * a column title sorts the rows through the DatasetModel: a plain click keeps one key and a
 * Ctrl-click builds several, and GridHeader draws each key's arrow and position. The tick column
 * toggles on a click or Space, the wheel steps one row at a time, and Find opens GridFindDialog,
 * which searches through Grid::findNext. MeasuredHeader caches title sizes by their text, and
 * column widths come from sample texts.
 */
#include "platform/Grid.h"

#include "platform/Application.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/Messages.h"
#include "platform/Modal.h"

namespace platform {

namespace {
// Cells are never edited in place; the tick column is toggled by the grid itself on a click
// anywhere in the cell, so the delegate must not toggle it a second time.
class ReadOnlyDelegate : public QStyledItemDelegate {
 public:
  explicit ReadOnlyDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
    return false;
  }
  // A cell edited in place takes as many characters as its field's width.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* field = qobject_cast<QLineEdit*>(editor))
      field->setMaxLength(grid_->cellWidth(grid_->columnField(index.column())));
    return editor;
  }

 private:
  Grid* grid_;
};
}  // namespace

// ---------------------------------------------------------------- MeasuredHeader

MeasuredHeader::MeasuredHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

// Sizes are cached by title text, not by section, so every section with the same title is measured
// once. measureTitle does the measuring, and GridHeader widens it.
QSize MeasuredHeader::sectionSizeFromContents(int logicalIndex) const {
  const QString title = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
  auto known = sizeByTitle_.constFind(title);
  if (known != sizeByTitle_.constEnd()) return *known;
  // Row numbers of long lists come and go: the sizes kept stay few.
  if (sizeByTitle_.size() > 2000) sizeByTitle_.clear();
  return *sizeByTitle_.insert(title, measureTitle(logicalIndex));
}

void MeasuredHeader::changeEvent(QEvent* e) {
  // Every cached size depends on the font and style, so a change to either drops them all.
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) sizeByTitle_.clear();
  QHeaderView::changeEvent(e);
}

// ---------------------------------------------------------------- GridHeader

GridHeader::GridHeader(Grid* grid) : MeasuredHeader(Qt::Horizontal, grid), grid_(grid) {
  setSectionsClickable(true);
  setHighlightSections(false);
  setSortIndicatorShown(false);
}

void GridHeader::mousePressEvent(QMouseEvent* e) {
  // sectionClicked carries no modifiers, so the press and release keep them for the Grid to tell a
  // Ctrl-click from a plain one.
  clickModifiers_ = e->modifiers();
  QHeaderView::mousePressEvent(e);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* e) {
  clickModifiers_ = e->modifiers();
  QHeaderView::mouseReleaseEvent(e);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  // The base painter state is restored, so the marker starts from a clean state.
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  Qt::SortOrder order = Qt::AscendingOrder;
  const int pos = grid_->sortPosition(logicalIndex, &order);
  // Position 0 means the column is not a sort key, so no marker is drawn.
  if (pos <= 0) return;
  QString marker = order == Qt::AscendingOrder ? QStringLiteral("▲") : QStringLiteral("▼");
  // The number is added only when several keys are set: for example, the second key descending
  // shows "▼2".
  if (grid_->sortKeys().size() > 1) marker += QString::number(pos);
  painter->save();
  QFont f = painter->font();
  // The marker uses 80% of the font size, never below 6 points.
  f.setPointSizeF(qMax(6.0, f.pointSizeF() * 0.8));
  painter->setFont(f);
  painter->setPen(palette().color(QPalette::ButtonText));
  painter->drawText(rect.adjusted(2, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, marker);
  painter->restore();
}

QSize GridHeader::measureTitle(int logicalIndex) const {
  QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
  // Every title is measured with room for a marker as wide as "▲9" plus 4 pixels, so turning a
  // sort on does not make the title need a wider column.
  s.rwidth() += fontMetrics().horizontalAdvance(QStringLiteral("▲9")) + 4;
  return s;
}

// ---------------------------------------------------------------- Grid

Grid::Grid(QWidget* parent) : QTableView(parent), header_(new GridHeader(this)) {
  setHorizontalHeader(header_);
  auto* rows = new MeasuredHeader(Qt::Vertical, this);
  rows->setSectionsClickable(true);
  rows->setHighlightSections(true);
  setVerticalHeader(rows);
  setItemDelegate(new ReadOnlyDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setWordWrap(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height of one text line plus 6 pixels, which the row numbers also use.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
    // A Ctrl-click adds a sort key or changes one; a plain click replaces all of them.
    titleClicked(section, header_->clickModifiers() & Qt::ControlModifier);
  });
  connect(this, &QAbstractItemView::clicked, this, &Grid::onClicked);
  // Dragging the scrollbar across a long list reads only where it is let go.
  connect(verticalScrollBar(), &QAbstractSlider::sliderPressed, this, [this] {
    // While the scrollbar thumb is held, the model is told to defer fetching; letting go lifts
    // this and repaints, so rows are read only for where the list stops.
    if (datasetModel()) datasetModel()->setFetchDeferred(true);
  });
  connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
    if (datasetModel()) datasetModel()->setFetchDeferred(false);
    viewport()->update();
  });
}

void Grid::setDataset(Dataset* ds) {
  // Connections to the previous dataset are dropped, so its signals no longer reach this grid.
  for (const auto& c : dsConnections_) disconnect(c);
  dsConnections_.clear();
  ds_ = ds;
  if (!ds) {
    setModel(nullptr);
    return;
  }
  DatasetModel* m = ds->model();
  // The datasets live as long as the program, their windows do not: a window opens on its
  // list's stated order, not on the title-click order a closed window left behind.
  if (!m->sortOrder().isEmpty()) m->setSortOrder({});
  setModel(m);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &Grid::onCurrentChanged);
  dsConnections_ << connect(ds, &Dataset::currentRowChanged, this, &Grid::onDatasetRow);
  dsConnections_ << connect(m, &QAbstractItemModel::modelReset, this, &Grid::reapplyHidden);
  dsConnections_ << connect(m, &DatasetModel::fetchFailed, this, [](const QString& message) { Messages::Error(message); });
  // Settings made before a dataset was set are carried over to its model here.
  if (!checkField_.isEmpty()) m->setCheckField(checkField_);
  if (rowColor_) m->setRowColor(rowColor_);
  if (!columns_.isEmpty()) m->setColumns(columns_);
  reapplyHidden();
  // The grid opens on the dataset's current record.
  onDatasetRow(ds->RecNo());
}

QList<DatasetModel::Column> Grid::columns() const { return datasetModel() ? datasetModel()->columns() : columns_; }

void Grid::setColumns(const QList<DatasetModel::Column>& columns) {
  // The columns are kept for a dataset set later; with a model they go to it at once.
  columns_ = columns;
  if (!datasetModel()) return;
  datasetModel()->setColumns(columns);
  reapplyHidden();
}

void Grid::setCheckField(const QString& field) {
  checkField_ = field;
  if (datasetModel()) datasetModel()->setCheckField(field);
}

void Grid::setRowColor(std::function<QColor(const Dataset&, int row)> fn) {
  rowColor_ = fn;
  if (datasetModel()) datasetModel()->setRowColor(std::move(fn));
  viewport()->update();
}

void Grid::setShowSerialNo(bool on) {
  showSerialNo_ = on;
  verticalHeader()->setVisible(on);
}

// The field is matched case-insensitively, one entry at a time; an unknown field gets
// kTextFieldBound.
int Grid::cellWidth(const QString& field) const {
  for (auto it = cellWidths_.constBegin(); it != cellWidths_.constEnd(); ++it)
    if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.value();
  return kTextFieldBound;
}

QString Grid::columnTitle(int column) const {
  return model() ? model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

// The field is taken from the stated columns first, then from the dataset's field names by
// position; past both it is empty.
QString Grid::columnField(int column) const {
  const auto cols = columns();
  if (column >= 0 && column < cols.size()) return cols[column].field;
  if (ds_ && column >= 0 && column < ds_->FieldNames().size()) return ds_->FieldNames()[column];
  return {};
}

int Grid::columnOfField(const QString& field) const {
  if (!model()) return -1;
  for (int c = 0; c < model()->columnCount(); ++c)
    if (columnField(c).compare(field, Qt::CaseInsensitive) == 0) return c;
  return -1;
}

bool Grid::isColumnVisible(int column) const {
  return model() && column >= 0 && column < model()->columnCount() && !isColumnHidden(column);
}

void Grid::setColumnVisible(int column, bool visible) {
  // Hidden columns are remembered by lower-cased field name, not by position, so reapplyHidden can
  // hide them again after the model's columns change.
  const QString field = columnField(column).toLower();
  if (visible) hiddenFields_.remove(field);
  else hiddenFields_.insert(field);
  setColumnHidden(column, !visible);
}

void Grid::reapplyHidden() {
  if (!model()) return;
  // A reset that leaves the number of columns as it was keeps the header's sections, their
  // widths and hidden ones included: a list read again with the same columns is laid out already.
  QStringList shown;
  // Each column is keyed as its field and title joined by the 0x1f control character, so "a"+"bc"
  // and "ab"+"c" give different keys.
  for (int c = 0; c < model()->columnCount(); ++c) shown << columnField(c) + QChar(0x1f) + columnTitle(c);
  if (shown == laidOut_ && header_->count() == shown.size()) return;
  laidOut_ = shown;
  for (int c = 0; c < model()->columnCount(); ++c)
    if (hiddenFields_.contains(columnField(c).toLower())) setColumnHidden(c, true);
  applyColumnWidths();
}

void Grid::setColumnSamples(const QHash<QString, QString>& samples) {
  columnSamples_.clear();
  for (auto it = samples.begin(); it != samples.end(); ++it) columnSamples_.insert(it.key().toLower(), it.value());
  // Widths are set only once samples have been given; before that the view's own widths stand.
  sizeColumns_ = true;
  applyColumnWidths();
}

void Grid::applyColumnWidths() {
  if (!sizeColumns_ || !model()) return;
  const QFontMetrics fm(font());
  // For example, with a '0' 7 pixels wide the padding is 20; a 70-pixel sample then asks for 90
  // pixels, which wins over a 60-pixel title.
  const int padding = 2 * fm.horizontalAdvance(QLatin1Char('0')) + 6;
  for (int c = 0; c < model()->columnCount(); ++c) {
    const int title = header_->titleWidth(c);
    const int content = fm.horizontalAdvance(columnSamples_.value(columnField(c).toLower())) + padding;
    setColumnWidth(c, qMax(title, content));
  }
}

int Grid::sizeHintForColumn(int column) const {
  DatasetModel* m = datasetModel();
  if (!m) return QTableView::sizeHintForColumn(column);
  ensurePolished();
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  int hint = 0;
  // Only the rows the model holds now are measured, not every row of the list, which the model
  // would first have to read.
  const int last = qMin(m->residentFirst() + m->residentRows(), m->rowCount());
  for (int row = m->residentFirst(); row < last; ++row) {
    if (isRowHidden(row)) continue;
    const QModelIndex index = m->index(row, column);
    hint = qMax(hint, itemDelegateForIndex(index)->sizeHint(option, index).width());
  }
  return showGrid() ? hint + 1 : hint;
}

void Grid::changeEvent(QEvent* e) {
  QTableView::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
    header_->forgetTitleSizes();
    // The static_cast relies on the constructor having installed a MeasuredHeader as the vertical
    // header.
    static_cast<MeasuredHeader*>(verticalHeader())->forgetTitleSizes();
    applyColumnWidths();
  }
}

bool Grid::isCheckColumn(int column) const {
  return !checkField_.isEmpty() && columnField(column).compare(checkField_, Qt::CaseInsensitive) == 0;
}

// ---- current row

void Grid::moveDatasetTo(int row) {
  // The dataset is not moved when it is closed or already on the row, so nothing is posted without
  // need.
  if (!ds_ || !ds_->Active() || row == ds_->RecNo()) return;
  try {
    // Moving posts a pending tick edit of the row left.
    ds_->MoveTo(row);
  } catch (const DbError& e) {
    Messages::Error(e.message());
  }
}

void Grid::onCurrentChanged(const QModelIndex& current, const QModelIndex&) {
  // Moving the dataset makes it emit currentRowChanged; the flag stops onDatasetRow from setting
  // the current index back in return.
  if (syncing_ || !current.isValid()) return;
  syncing_ = true;
  moveDatasetTo(current.row());
  syncing_ = false;
}

void Grid::onDatasetRow(int row) {
  // While controls are disabled, moves of the dataset leave the view alone; enableControls catches
  // up with the dataset's record afterwards.
  if (syncing_ || disabled_ > 0 || !model()) return;
  syncing_ = true;
  if (row >= 0 && row < model()->rowCount()) {
    // The current column is kept; without one, the leftmost column on screen is used.
    const int col = currentIndex().isValid() ? currentIndex().column() : qMax(0, horizontalHeader()->logicalIndexAt(0));
    const QModelIndex idx = model()->index(row, col);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
  } else {
    // A row outside the model, such as -1 on an empty dataset, leaves nothing selected.
    selectionModel()->clearSelection();
  }
  syncing_ = false;
}

void Grid::disableControls() { ++disabled_; }

void Grid::enableControls() {
  // Disable and enable calls nest, and only the enable that brings the count back to zero syncs
  // the view.
  if (disabled_ > 0 && --disabled_ == 0 && ds_) onDatasetRow(ds_->RecNo());
}

void Grid::moveCurrentRow(int delta) {
  if (!model()) return;
  // For example, from row 0 with a delta of -1 the target is still 0, which returns when it is
  // already the dataset's record.
  const int from = currentIndex().isValid() ? currentIndex().row() : 0;
  int to = qMax(0, from + delta);
  // With an open dataset, only the dataset is moved; the view follows through currentRowChanged.
  if (ds_ && ds_->Active()) {
    if (to == ds_->RecNo()) return;
    try {
      if (!ds_->MoveTo(to)) return;  // past the last row: stay
    } catch (const DbError& e) {
      Messages::Error(e.message());
    }
    return;
  }
  // Without a dataset, the move stays within the model's rows.
  if (to >= model()->rowCount()) return;
  setCurrentIndex(model()->index(to, qMax(0, currentIndex().column())));
}

// ---- input

void Grid::wheelEvent(QWheelEvent* e) {
  // Without the focus, the wheel scrolls as usual.
  if (!hasFocus()) {
    QTableView::wheelEvent(e);
    return;
  }
  // Each wheel step moves the current row by one instead of scrolling a page of rows.
  e->accept();
  // Each wheel event moves one row whatever its size: up moves to the previous row, down to the
  // next.
  moveCurrentRow(e->angleDelta().y() > 0 ? -1 : 1);
}

void Grid::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Find)) {
    showFindDialog();
    return;
  }
  if (e->key() == Qt::Key_Space && currentIndex().isValid() && isCheckColumn(currentIndex().column())) {
    toggleCheck(currentIndex());
    return;
  }
  QTableView::keyPressEvent(e);
}

void Grid::onClicked(const QModelIndex& index) {
  if (!index.isValid()) return;
  if (isCheckColumn(index.column())) toggleCheck(index);
  // cellClicked is sent for every valid click, after any toggle, and names the column's field, not
  // its position.
  emit cellClicked(index.row(), columnField(index.column()));
}

void Grid::toggleCheck(const QModelIndex& index) {
  // Whether the cell can be ticked is left to the model's flags.
  if (!model() || !(model()->flags(index) & Qt::ItemIsUserCheckable)) return;
  const bool on = model()->data(index, Qt::CheckStateRole).toInt() == Qt::Checked;
  try {
    // Writing the tick can fail with a DbError, which the clerk is shown; the tick then stays as
    // it was.
    model()->setData(index, on ? int(Qt::Unchecked) : int(Qt::Checked), Qt::CheckStateRole);
  } catch (const DbError& e) {
    Messages::Error(e.message());
  }
}

// ---- sorting

QList<Grid::SortKey> Grid::sortKeys() const {
  return datasetModel() ? datasetModel()->sortOrder() : QList<SortKey>{};
}

// The position counts from 1. For example, with keys [(name, asc), (date, desc)], the date column
// gives 2 and a descending order.
int Grid::sortPosition(int column, Qt::SortOrder* order) const {
  const QString field = columnField(column);
  const auto keys = sortKeys();
  for (int i = 0; i < keys.size(); ++i) {
    if (keys[i].first.compare(field, Qt::CaseInsensitive) == 0) {
      if (order) *order = keys[i].second;
      return i + 1;
    }
  }
  return 0;
}

void Grid::setSortKeys(const QList<SortKey>& keys) {
  DatasetModel* m = datasetModel();
  if (!m) return;
  try {
    // Re-running the statement drops a pending tick edit: write it first.
    if (ds_->Modified()) ds_->Post();
    m->setSortOrder(keys);
  } catch (const DbError& e) {
    Messages::Error(e.message());
  }
  // The header is repainted even when sorting failed, so the markers match the model's order.
  header_->viewport()->update();
}

void Grid::titleClicked(int column, bool addKey) {
  const QString field = columnField(column);
  if (field.isEmpty() || !ds_) return;
  QList<SortKey> keys = sortKeys();
  int at = -1;
  for (int i = 0; i < keys.size(); ++i)
    if (keys[i].first.compare(field, Qt::CaseInsensitive) == 0) at = i;
  // Ascending, then descending, then no order.
  auto next = [&](int i) -> int {  // 0 asc, 1 desc, 2 removed
    if (i < 0) return 0;
    return keys[i].second == Qt::AscendingOrder ? 1 : 2;
  };
  const int state = next(at);
  // A Ctrl-click changes only this column and leaves the other keys in place. For example, [(a,
  // asc)] with a Ctrl-click on b becomes [(a, asc), (b, asc)], and a third Ctrl-click on b removes
  // it.
  if (addKey) {
    if (state == 2) keys.removeAt(at);
    else if (at >= 0) keys[at].second = Qt::DescendingOrder;
    else keys.append({field, Qt::AscendingOrder});
  } else {
    // A plain click leaves a single key: the first key turns on its way (ascending,
    // descending, none); any other column becomes the only key, ascending.
    const int plainState = at == 0 ? state : 0;
    // For example, with [(a, asc), (b, desc)], a plain click on b gives [(b, asc)], while a plain
    // click on a gives [(a, desc)].
    keys.clear();
    if (plainState == 0) keys.append({field, Qt::AscendingOrder});
    else if (plainState == 1) keys.append({field, Qt::DescendingOrder});
  }
  setSortKeys(keys);
}

// ---- find

void Grid::showFindDialog() {
  if (!model()) return;
  GridFindDialog dialog(this);
  Modal::Exec(&dialog);
}

// The search looks for the text, ignoring case, in each cell's shown text. It checks the chosen
// column, or else each visible column except the tick column. It goes from the row after the
// current one to the end, then wraps from the top up to the current row.
bool Grid::findNext(const QString& text, int column) {
  DatasetModel* m = datasetModel();
  if (!m || text.isEmpty() || !ds_ || !ds_->Active()) return false;
  QList<int> cols;
  if (column >= 0) cols << column;
  else
    for (int c = 0; c < m->columnCount(); ++c)
      if (isColumnVisible(c) && !isCheckColumn(c)) cols << c;
  auto matchAt = [&](int row) -> int {
    for (int c : cols)
      if (m->data(m->index(row, c), Qt::DisplayRole).toString().contains(text, Qt::CaseInsensitive)) return c;
    return -1;
  };
  // With no current row the search starts at row 0, and the wrap-around part does nothing.
  const int start = currentIndex().isValid() ? currentIndex().row() : -1;
  auto found = [&](int row, int col) {
    moveDatasetTo(row);
    const QModelIndex idx = m->index(row, col);
    // The dataset has already moved, so the flag keeps this selection from moving it again; the
    // matching column becomes the current cell.
    syncing_ = true;
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    syncing_ = false;
    scrollTo(idx);
    return true;
  };
  try {
    // ensureRow reads rows from the database as the search goes on, until there are none left.
    for (int row = start + 1; m->ensureRow(row); ++row) {
      const int c = matchAt(row);
      if (c >= 0) return found(row, c);
    }
    // The wrap-around part checks only rows already read, up to and including the current one.
    for (int row = 0; row <= start && row < m->loadedRows(); ++row) {
      const int c = matchAt(row);
      if (c >= 0) return found(row, c);
    }
  } catch (const DbError& e) {
    Messages::Error(e.message());
  }
  return false;
}

// ---------------------------------------------------------------- GridFindDialog

GridFindDialog::GridFindDialog(Grid* grid) : QDialog(grid), grid_(grid) {
  setObjectName("GridFindDialog");
  setWindowTitle(QStringLiteral("查找"));
  text_ = new QLineEdit(this);
  text_->setObjectName("findText");
  column_ = new QComboBox(this);
  column_->setObjectName("findColumn");
  // The data -1 stands for every column, as Grid::findNext takes it; the other entries carry their
  // column positions.
  column_->addItem(QStringLiteral("所有列"), -1);
  if (grid->model())
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (grid->isColumnVisible(c) && grid->columnField(c).compare(grid->checkField(), Qt::CaseInsensitive) != 0)
        column_->addItem(grid->columnTitle(c), c);
  next_ = new QPushButton(QStringLiteral("查找下一个"), this);
  next_->setObjectName("findNextButton");
  // As the default button, it takes Enter from the text field, so each Enter finds the next match.
  next_->setDefault(true);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName("closeButton");

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("查找内容："), text_);
  form->addRow(QStringLiteral("查找范围："), column_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(next_);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);

  connect(next_, &QPushButton::clicked, this, [this] { findNext(); });
  connect(close, &QPushButton::clicked, this, [this] { done(7); });
}

bool GridFindDialog::findNext() {
  const QString text = text_->text();
  if (text.isEmpty()) return false;
  // An empty text does nothing; when nothing matches, the clerk is told.
  if (grid_->findNext(text, column_->currentData().toInt())) return true;
  Messages::Info(QStringLiteral("没有找到“%1”").arg(text));
  return false;
}

}  // namespace platform
