#include "platform/DatasetModel.h"

#include <QRegularExpression>
#include <QSqlError>

#include "platform/Text.h"

namespace platform {

// The first page is small so that a list shows at once whatever its length; later pages are
// larger so that reading a long list through (exports, batch prints) costs few statements.
static constexpr int kFirstPage = 200;
static constexpr int kNextPage = 2000;

DatasetModel::DatasetModel(Dataset* dataset) : QAbstractTableModel(dataset), ds_(dataset) {}

void DatasetModel::setColumns(const QList<Column>& columns) {
  beginResetModel();
  columns_ = columns;
  endResetModel();
}

int DatasetModel::fieldIndexOfColumn(int column) const {
  if (columns_.isEmpty()) return column < ds_->fieldNames_.size() ? column : -1;
  if (column < 0 || column >= columns_.size()) return -1;
  return ds_->fieldIndex_.value(columns_[column].field.toLower(), -1);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return columns_.isEmpty() ? ds_->fieldNames_.size() : columns_.size();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= loadedRows()) return {};
  const int f = fieldIndexOfColumn(index.column());
  if (f < 0) return {};
  const bool check = !checkField_.isEmpty() && ds_->fieldNames_[f].toLower() == checkField_;
  const QVariant& v = rows_[index.row()][f];
  switch (role) {
    case Qt::DisplayRole:
      if (check) return {};
      return Field(v, ds_->fieldTypes_.value(f)).AsString();
    case Qt::EditRole: return v;
    case Qt::CheckStateRole:
      if (!check) return {};
      return Field(v, QMetaType::Bool).AsBoolean() ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
      if (rowColor_) {
        // The colour callback reads the row through the dataset's fields: the dataset stands
        // on that row for the call (also when it was read through to its end).
        Dataset* ds = const_cast<Dataset*>(ds_);
        const int savedRow = ds->row_;
        const bool savedEof = ds->eof_;
        ds->row_ = index.row();
        ds->eof_ = false;
        QColor c = rowColor_(*ds_, index.row());
        ds->row_ = savedRow;
        ds->eof_ = savedEof;
        if (c.isValid()) return c;
      }
      return {};
    default: return {};
  }
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid()) return false;
  const int f = fieldIndexOfColumn(index.column());
  if (f < 0 || ds_->fieldNames_[f].toLower() != checkField_) return false;
  ds_->MoveTo(index.row());
  ds_->SetFieldValue(ds_->fieldNames_[f], value.toInt() == Qt::Checked);
  return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;  // record numbers in the indicator column
  if (!columns_.isEmpty()) return section < columns_.size() ? columns_[section].title : QVariant();
  return section < ds_->fieldNames_.size() ? ds_->fieldNames_[section] : QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int f = fieldIndexOfColumn(index.column());
  if (f >= 0 && !checkField_.isEmpty() && ds_->fieldNames_[f].toLower() == checkField_) fl |= Qt::ItemIsUserCheckable;
  return fl;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void DatasetModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || atEnd_) return;
  fetchPage(kNextPage);
}

bool DatasetModel::ensureRow(int row) {
  while (row >= loadedRows() && !atEnd_) fetchPage(kNextPage);
  return row < loadedRows();
}

void DatasetModel::setValue(int row, int field, const QVariant& v) {
  rows_[row][field] = v;
  int first = -1;
  for (int c = 0; c < columnCount(); ++c)
    if (fieldIndexOfColumn(c) == field) first = c;
  if (first >= 0) emit dataChanged(index(row, first), index(row, first));
}

QString DatasetModel::pageStatement(int limit, int offset) const {
  QString sql = Dataset::prepare(ds_->lastText_, ds_->connection().engine()).sql.trimmed();
  if (sql.endsWith(';')) sql.chop(1);
  if (!sortOrder_.isEmpty()) {
    QStringList keys;
    for (const auto& k : sortOrder_) keys << k.first + (k.second == Qt::DescendingOrder ? " desc" : " asc");
    // Rows with equal sort keys must come in the same order on every page.
    if (!ds_->updateKey_.isEmpty()) keys << ds_->updateKey_;
    sql = "select * from (" + sql + ") as listed order by " + keys.join(',');
  } else if (sql.contains(QRegularExpression(R"(\blimit\s+\d+\s*$)", QRegularExpression::CaseInsensitiveOption))) {
    sql = "select * from (" + sql + ") as listed";
  }
  return sql + QString(" LIMIT %1 OFFSET %2").arg(limit).arg(offset);
}

void DatasetModel::fetchPage(int size) {
  Dataset::Prepared p = Dataset::prepare(ds_->lastText_, ds_->connection().engine());
  ds_->connection().quiesce();
  QSqlQuery q(ds_->connection().database());
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  const QString sql = pageStatement(size, loadedRows());
  if (!q.prepare(sql)) throw DbError(q.lastError().text() + "\n" + sql);
  // The dataset binds with its parameters as they were when it opened.
  auto saved = ds_->params_;
  ds_->params_ = ds_->lastParams_;
  try {
    ds_->bindInto(q, p);
  } catch (...) {
    ds_->params_ = saved;
    throw;
  }
  ds_->params_ = saved;
  if (!q.exec()) throw DbError(q.lastError().text() + "\n" + sql);
  if (ds_->fieldNames_.isEmpty() || rows_.empty()) ds_->readRecordLayout(q.record());
  const int cols = q.record().count();
  std::vector<QVector<QVariant>> page;
  page.reserve(size);
  while (q.next()) {
    QVector<QVariant> r(cols);
    for (int c = 0; c < cols; ++c) r[c] = q.value(c);
    page.push_back(std::move(r));
  }
  const bool end = static_cast<int>(page.size()) < size;
  if (!page.empty()) {
    const int first = loadedRows();
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    for (auto& r : page) rows_.push_back(std::move(r));
    endInsertRows();
  }
  atEnd_ = end;
  if (atEnd_) total_ = loadedRows();
}

void DatasetModel::reload() {
  beginResetModel();
  rows_.clear();
  atEnd_ = false;
  total_ = -1;
  ds_->fieldNames_.clear();
  endResetModel();
  fetchPage(kFirstPage);
  // The column layout may have arrived with the first page.
  emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

void DatasetModel::clear() {
  beginResetModel();
  rows_.clear();
  atEnd_ = true;
  total_ = -1;
  endResetModel();
}

void DatasetModel::setSortOrder(const QList<QPair<QString, Qt::SortOrder>>& order) {
  sortOrder_ = order;
  if (ds_->Active()) ds_->Reopen();
}

int DatasetModel::totalRows() {
  if (total_ >= 0) return total_;
  Dataset::Prepared p = Dataset::prepare(ds_->lastText_, ds_->connection().engine());
  ds_->connection().quiesce();
  QSqlQuery q(ds_->connection().database());
  q.setForwardOnly(true);
  if (!q.prepare("select count(*) from (" + p.sql + ") as counted")) throw DbError(q.lastError().text());
  auto saved = ds_->params_;
  ds_->params_ = ds_->lastParams_;
  ds_->bindInto(q, p);
  ds_->params_ = saved;
  if (!q.exec() || !q.next()) throw DbError(q.lastError().text());
  total_ = q.value(0).toInt();
  return total_;
}

}  // namespace platform
