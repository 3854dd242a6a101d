/*
 * Implements a table model that presents a dataset's whole result list while holding only a window
 * of rows in a deque, where rows_[i] is list position first_ + i. Opening runs the dataset's last
 * statement through a ListQuery, reads the first page and fixes total_. Cells, value() and
 * ensureRow() bring rows in through makeResident, which either reads page after page next to the
 * window or jumps, starting from a remembered key in marks_. Row counts found stale while reading
 * are parked in wantedTotal_ and applied from a zero-delay timer, so rows are never inserted or
 * removed while the grid paints. Edits and ticks go back through the dataset's own cursor and
 * setters, and a pending edit is posted before its row leaves the window.
 */
#include "platform/DatasetModel.h"

#include <QTimer>
#include <algorithm>
#include <limits>

#include "platform/Messages.h"
#include "platform/Text.h"

namespace platform {

namespace {
// Far more boundaries than a person scrolls through; past this, every other one is forgotten.
constexpr size_t kMaxMarks = 20000;
}  // namespace

// The dataset is the model's QObject parent, so the model is destroyed along with it.
DatasetModel::DatasetModel(Dataset* dataset) : QAbstractTableModel(dataset), ds_(dataset) {}

DatasetModel::~DatasetModel() = default;

void DatasetModel::setColumns(const QList<Column>& columns) {
  // A reset is needed because both the column count and the column-to-field mapping change.
  beginResetModel();
  columns_ = columns;
  layout_.valid = false;
  endResetModel();
}

const DatasetModel::FieldLayout& DatasetModel::layout() const {
  // The cache stays valid only while the dataset's layout version is unchanged; takeLayout bumps
  // that version when the page reader brings different fields.
  if (layout_.valid && layout_.version == ds_->layoutVersion_) [[likely]]
    return layout_;
  FieldLayout l;
  l.version = ds_->layoutVersion_;
  const QStringList& names = ds_->fieldNames_;
  const int fields = int(names.size());
  if (columns_.isEmpty()) {
    for (int c = 0; c < fields; ++c) l.fieldOfColumn << c;
  } else {
    // Field names are matched lower-cased; a named field the dataset lacks maps to -1, so its
    // column stays empty and is never editable.
    for (const Column& c : columns_) l.fieldOfColumn << ds_->fieldIndex_.value(c.field.toLower(), -1);
  }
  l.editable.resize(fields);
  for (int f = 0; f < fields; ++f) {
    const QString name = names[f].toLower();
    l.editable[f] = editableFields_.contains(name);
    // The emptiness test keeps checkField at -1 when no tick field is set.
    if (!checkField_.isEmpty() && name == checkField_) l.checkField = f;
  }
  l.valid = true;
  layout_ = std::move(l);
  return layout_;
}

int DatasetModel::fieldIndexOfColumn(int column) const {
  const FieldLayout& l = layout();
  // A column outside the mapping yields -1, the same as an unknown field.
  return column >= 0 && column < l.fieldOfColumn.size() ? l.fieldOfColumn[column] : -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : total_; }

int DatasetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return columns_.isEmpty() ? ds_->fieldNames_.size() : columns_.size();
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
  // A grid asks for every role of every cell it paints: the roles shown here are the only ones
  // that read the row.
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole && role != Qt::ForegroundRole)
    return {};
  if (!index.isValid() || index.row() >= total_) return {};
  if (!isResident(index.row())) {
    // A column that shows no field never triggers a read.
    if (fieldIndexOfColumn(index.column()) < 0) return {};
    // While the scrollbar is dragged, or after a read has failed, rows that are not held are
    // painted blank instead of being read.
    if (deferred_ || failed_) return {};
    // Reading pages changes the window, although data() is const.
    auto* self = const_cast<DatasetModel*>(this);
    try {
      self->makeResident(index.row());
    } catch (const DbError& e) {
      // Reported once; the list is not read again while it is drawn.
      self->failed_ = true;
      const QString message = e.message();
      // The signal goes out from a zero-delay timer so listeners run after this paint call has
      // returned; failed_ stays set until the next reload.
      QTimer::singleShot(0, self, [self, message] { emit self->fetchFailed(message); });
      return {};
    }
    // The row can still be missing, for example when the list turned out shorter than its count.
    if (!isResident(index.row())) return {};
  }
  const FieldLayout& l = layout();
  const int f = index.column() < l.fieldOfColumn.size() ? l.fieldOfColumn[index.column()] : -1;
  if (f < 0) return {};
  // The tick column shows only its box: DisplayRole returns nothing for it.
  const bool check = f == l.checkField;
  const QVariant& v = rows_[index.row() - first_][f];
  switch (role) {
    case Qt::DisplayRole:
      if (check) return {};
      return Field(v, ds_->fieldTypes_.value(f)).AsString();
    case Qt::EditRole:
      // An editable cell is edited as the text it shows.
      if (l.editable[f]) return Field(v, ds_->fieldTypes_.value(f)).AsString();
      // A field that is not editable hands the editor its raw value.
      return v;
    case Qt::CheckStateRole:
      if (!check) return {};
      return Field(v, QMetaType::Bool).AsBoolean() ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
      if (rowColor_) {
        // The colour callback reads the row through the dataset's fields: the dataset stands
        // on that row for the call (also when it was read through to its end).
        Dataset* ds = const_cast<Dataset*>(ds_);
        // The dataset's cursor and end flag are restored after the callback, also when it throws a
        // DbError, which is swallowed so the row keeps its default colour.
        const int savedRow = ds->row_;
        const bool savedEof = ds->eof_;
        ds->row_ = index.row();
        ds->eof_ = false;
        QColor c;
        try {
          c = rowColor_(*ds_, index.row());
        } catch (const DbError&) {
        }
        ds->row_ = savedRow;
        ds->eof_ = savedEof;
        if (c.isValid()) return c;
      }
      return {};
    default: return {};
  }
}

void DatasetModel::setEditableFields(const QStringList& fields) {
  editableFields_.clear();
  for (const QString& f : fields) editableFields_ << f.toLower();
  layout_.valid = false;
}

bool DatasetModel::isEditable(int field) const {
  const FieldLayout& l = layout();
  return field >= 0 && field < l.editable.size() && l.editable[field];
}

// The field >= 0 test keeps -1 (no tick field) from matching an unknown column's -1.
bool DatasetModel::isCheckField(int field) const { return field >= 0 && layout().checkField == field; }

// An edited text is converted to the field's kind first. For example, "abc" typed into an integer
// field fails TextToInt64, shows an error and returns false, leaving the value unchanged. Any
// other kind is stored as the text itself.
bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role == Qt::EditRole && index.isValid()) {
    const int f = fieldIndexOfColumn(index.column());
    if (!isEditable(f)) return false;
    const QString text = value.toString();
    QVariant stored = text;
    switch (Field(QVariant(), ds_->fieldTypes_.value(f)).kind()) {
      case Field::Kind::Float: {
        double d = 0;
        if (!TextToFloat(text, &d)) {
          Messages::Error(QString("'%1' 不是有效的数值").arg(text));
          return false;
        }
        stored = d;
        break;
      }
      case Field::Kind::Integer: {
        qint64 n = 0;
        if (!TextToInt64(text, &n)) {
          Messages::Error(QString("'%1' 不是有效的整数").arg(text));
          return false;
        }
        stored = n;
        break;
      }
      default: break;
    }
    // The value is written through the dataset positioned on that row, so the dataset tracks the
    // edit as it does for its own.
    ds_->MoveTo(index.row());
    ds_->SetFieldValue(ds_->fieldNames_[f], stored);
    return true;
  }
  if (role != Qt::CheckStateRole || !index.isValid()) return false;
  const int f = fieldIndexOfColumn(index.column());
  if (!isCheckField(f)) return false;
  ds_->MoveTo(index.row());
  const bool on = value.toInt() == Qt::Checked;
  ds_->SetFieldValue(ds_->fieldNames_[f], on);
  // Ticks are recorded under the text of the row's key value, so ticking a row twice keeps only
  // its last state. Nothing is recorded when the key column is missing or the row is not held.
  const int key = ds_->fieldIndex_.value(ds_->updateKey_.toLower(), -1);
  if (key >= 0 && isResident(index.row())) {
    const QVariant k = rows_[index.row() - first_][key];
    checkEdits_.insert(Field(k, QMetaType::UnknownType).AsString(), {k, on});
  }
  return true;
}

// The pairs come in QHash order, not in list order.
QList<QPair<QVariant, bool>> DatasetModel::checkEdits() const { return checkEdits_.values(); }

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
  if (isCheckField(f)) fl |= Qt::ItemIsUserCheckable;
  if (isEditable(f)) fl |= Qt::ItemIsEditable;
  return fl;
}

bool DatasetModel::keysetPaging() const { return query_ && query_->mode() == ListQuery::Mode::Keyset; }

DatasetModel::Statement DatasetModel::statement() const {
  return {ds_->lastText_, ParamsByName(ds_->lastParams_), sortOrder_, ds_->updateKey_};
}

void DatasetModel::setFetchDeferred(bool deferred) { deferred_ = deferred; }

// With no query open, the reader kept from the last dropped query answers.
QString DatasetModel::lastPageStatement() const {
  if (query_) return query_->reader().lastStatement();
  return spareReader_ ? spareReader_->lastStatement() : QString();
}

// ---------------------------------------------------------------- reading

void DatasetModel::makeQuery(bool allowKeyset) {
  // Dropping first turns the old query's reader into spareReader_, which is then moved into the
  // new query.
  dropQuery();
  query_ = std::make_unique<ListQuery>(ds_->connection(), ds_->lastText_, ParamsByName(ds_->lastParams_), sortOrder_,
                                       ds_->updateKey_, allowKeyset, std::move(spareReader_));
}

void DatasetModel::dropQuery() {
  // The page reader stays for the next query: a list queried again with the same statement
  // finds it prepared.
  if (query_) spareReader_ = query_->takeReader();
  query_.reset();
}

void DatasetModel::takeLayout() {
  // The list's columns are those of the pages (the dataset itself runs no statement).
  const Dataset& r = query_->reader();
  // An unchanged layout keeps the version, so cached column layouts stay valid.
  if (ds_->fieldNames_ == r.fieldNames_ && ds_->fieldTypes_ == r.fieldTypes_) return;
  ds_->fieldNames_ = r.fieldNames_;
  // Bumping the version invalidates every cached FieldLayout built for the old fields.
  ++ds_->layoutVersion_;
  ds_->fieldIndex_ = r.fieldIndex_;
  ds_->fieldIndexExact_ = r.fieldIndexExact_;
  ds_->fieldTypes_ = r.fieldTypes_;
  ds_->literalIndex_.clear();
}

void DatasetModel::reload() {
  beginResetModel();
  rows_.clear();
  marks_.clear();
  checkEdits_.clear();
  first_ = 0;
  total_ = 0;
  wantedTotal_ = -1;
  failed_ = false;
  run_ = 0;
  try {
    std::vector<ListRow> page;
    // Each expectation (count, count field, count source) applies to one opening only. It is
    // cleared before any query runs, so a failed opening does not carry it over to the next one.
    const int expected = expectedCount_;
    expectedCount_ = -1;
    const QString countField = countField_;
    countField_.clear();
    const std::function<int()> countSource = std::move(countSource_);
    countSource_ = nullptr;
    // Key paging is tried first; the offset query is the fallback when the first read fails in the
    // way ReadByOffsetAfter accepts.
    makeQuery(true);
    query_->setKnownCount(expected);
    try {
      page = query_->first(kPageRows);
    } catch (const DbError& e) {
      if (query_->mode() != ListQuery::Mode::Keyset || !ListQuery::ReadByOffsetAfter(e)) throw;
      // An order by key that is no output column: the list is read by offset instead.
      makeQuery(false);
      query_->setKnownCount(expected);
      page = query_->first(kPageRows);
    }
    takeLayout();
    const int n = static_cast<int>(page.size());
    // The count is taken from the first row's count column, and only when no count is known
    // already.
    if (!countField.isEmpty() && n > 0 && query_->knownCount() < 0) {
      const QStringList names = query_->fieldNames();
      for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(countField, Qt::CaseInsensitive) == 0) query_->setKnownCount(page[0].value(i).toInt());
    }
    // A short first page is the whole list. For example, 150 rows against a 200-row page give
    // total_ = 150 with no count statement.
    if (query_->mode() == ListQuery::Mode::Whole || n < kPageRows) {
      total_ = n;
    } else {
      // The outside count source is asked only here, once a full first page shows the list is
      // longer than that page.
      if (query_->knownCount() < 0 && countSource) query_->setKnownCount(countSource());
      total_ = query_->knownCount() >= 0 ? query_->knownCount() : query_->count();
    }
    remember(0, page);
    for (auto& r : page) rows_.push_back(std::move(r));
  } catch (...) {
    dropQuery();
    endResetModel();
    throw;
  }
  endResetModel();
  // The column layout may have arrived with the first page.
  emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

void DatasetModel::clear() {
  beginResetModel();
  rows_.clear();
  marks_.clear();
  checkEdits_.clear();
  dropQuery();
  first_ = 0;
  total_ = 0;
  wantedTotal_ = -1;
  endResetModel();
}

int DatasetModel::capacity() const {
  // A query read whole keeps every row; otherwise the window holds 200 × 25 = 5000 rows.
  if (query_ && query_->mode() == ListQuery::Mode::Whole) return std::numeric_limits<int>::max();
  return kPageRows * kWindowPages;
}

// The keys of the first and last row of every page read by key are remembered at their positions;
// jumps later skip from the nearest of these.
void DatasetModel::remember(int first, const std::vector<ListRow>& rows) {
  if (!keysetPaging() || rows.empty()) return;
  marks_[first] = query_->keyOf(rows.front());
  marks_[first + static_cast<int>(rows.size()) - 1] = query_->keyOf(rows.back());
  // Over the limit, every second entry in position order is erased, which halves the marks while
  // keeping them spread over the list.
  if (marks_.size() > kMaxMarks) {
    bool drop = false;
    for (auto it = marks_.begin(); it != marks_.end();) {
      if (drop) it = marks_.erase(it);
      else ++it;
      drop = !drop;
    }
  }
}

void DatasetModel::postIfLeaving(int from, int to) {
  // A pending tick is written before its row leaves memory, as when the cursor leaves it.
  if (ds_->pendingRow_ >= from && ds_->pendingRow_ < to) ds_->Post();
}

void DatasetModel::trimFront() {
  // The oldest rows leave one at a time, each one's pending edit posted first.
  while (static_cast<int>(rows_.size()) > capacity()) {
    postIfLeaving(first_, first_ + 1);
    rows_.pop_front();
    ++first_;
  }
}

void DatasetModel::trimBack() {
  while (static_cast<int>(rows_.size()) > capacity()) {
    const int last = first_ + static_cast<int>(rows_.size()) - 1;
    postIfLeaving(last, last + 1);
    rows_.pop_back();
  }
}

void DatasetModel::replaceWindow(int first, std::vector<ListRow> rows) {
  // Every row of the old window is checked for a pending edit before the whole window is replaced.
  postIfLeaving(first_, first_ + static_cast<int>(rows_.size()));
  rows_.clear();
  first_ = first;
  remember(first, rows);
  for (auto& r : rows) rows_.push_back(std::move(r));
}

int DatasetModel::nextPageSize(int direction) {
  // run_ counts consecutive reads, with its sign giving the direction. Three forward reads give
  // run_ 1, 2, 3 and pages of 200, 400 and 600 rows; a backward read then restarts at -1 and 200.
  // Pages are capped at 5000 rows.
  run_ = (run_ * direction > 0) ? run_ + direction : direction;
  return std::min(kLongPageRows, kPageRows * std::abs(run_));
}

bool DatasetModel::extendForward() {
  if (!query_ || query_->mode() == ListQuery::Mode::Whole || rows_.empty()) return false;
  const int end = first_ + static_cast<int>(rows_.size());
  const int size = nextPageSize(1);
  // Reading on: the server reads the next page while this one is converted and shown.
  const int ahead = run_ >= 2 ? std::min(kLongPageRows, kPageRows * (run_ + 1)) : 0;
  // By key, reading continues after the last held row; by offset, it reads at the window's end
  // position.
  std::vector<ListRow> page = keysetPaging() ? query_->after(query_->keyOf(rows_.back()), size, 0, false, ahead)
                                             : query_->page(end, size);
  const int n = static_cast<int>(page.size());
  remember(end, page);
  for (auto& r : page) rows_.push_back(std::move(r));
  // The list ends where a page comes back short: it may have lost or gained rows since counted.
  if (n < size || end + n > total_) correctTotal(n < size ? end + n : std::max(total_, end + n));
  trimFront();
  return n > 0;
}

bool DatasetModel::extendBackward() {
  if (!query_ || query_->mode() == ListQuery::Mode::Whole || rows_.empty() || first_ == 0) return false;
  // Limiting the page to first_ keeps the read from reaching before position 0.
  const int want = std::min(first_, nextPageSize(-1));
  std::vector<ListRow> page;
  if (keysetPaging()) page = query_->before(query_->keyOf(rows_.front()), want);
  else page = query_->page(first_ - want, want);
  const int n = static_cast<int>(page.size());
  // Inserting in reverse keeps the page in list order at the front.
  for (auto it = page.rbegin(); it != page.rend(); ++it) rows_.push_front(std::move(*it));
  first_ -= n;
  if (n < want) {
    // Fewer rows before these than counted (another workstation removed some): these rows
    // start the list now.
    marks_.clear();
    // The held rows are renumbered from 0 and the count shrinks by the same shift; the marks are
    // cleared because their positions no longer hold.
    const int shift = first_;
    first_ = 0;
    correctTotal(total_ - shift);
  } else {
    // Only the newly read head is remembered; the rest of the window was remembered when it was
    // read.
    std::vector<ListRow> head(rows_.begin(), rows_.begin() + n);
    remember(first_, head);
  }
  trimBack();
  return n > 0;
}

void DatasetModel::placeAround(int pos, const ListRow& key, int start) {
  // The page [start, start + page) read around a known row inside it: the rows before it and,
  // from the row itself (when it still exists), the rows after.
  start = std::clamp(start, std::max(0, pos - kPageRows + 1), pos);
  std::vector<ListRow> rows = query_->before(key, pos - start);
  std::vector<ListRow> rest = query_->after(key, kPageRows - static_cast<int>(rows.size()), 0, true);
  const int first = pos - static_cast<int>(rows.size());
  for (auto& r : rest) rows.push_back(std::move(r));
  replaceWindow(std::max(0, first), std::move(rows));
}

void DatasetModel::jumpTo(int row) {
  run_ = 0;
  const int n = kPageRows;
  // The page is placed with the wanted row a quarter of the way in (row 1000 gives start 950) and
  // clamped so it does not run past the end.
  const int start = std::clamp(row - n / 4, 0, std::max(0, total_ - n));
  if (!keysetPaging()) {
    // A query read whole already holds every row, so nothing is read.
    if (query_->mode() == ListQuery::Mode::Whole) return;
    replaceWindow(start, query_->page(start, n));
    return;
  }
  // A known row inside the page to read: read around it.
  auto inside = marks_.lower_bound(start);
  if (inside != marks_.end() && inside->first < start + n) {
    const ListRow key = inside->second;
    placeAround(inside->first, key, start);
    return;
  }
  // Otherwise skip from the nearest known row: the list's start or end, or a remembered one.
  enum class From { Start, End, Below, Above } from = From::Start;
  int skip = start;
  const int fromEnd = total_ - start - n;
  if (fromEnd >= 0 && fromEnd < skip) {
    from = From::End;
    skip = fromEnd;
  }
  auto above = marks_.lower_bound(start + n);
  auto below = marks_.upper_bound(start);
  if (below != marks_.begin()) {
    --below;
    const int s = start - below->first - 1;
    if (s >= 0 && s < skip) {
      from = From::Below;
      skip = s;
    }
  }
  if (above != marks_.end()) {
    const int s = above->first - start - n;
    if (s >= 0 && s < skip) {
      from = From::Above;
      skip = s;
    }
  }
  std::vector<ListRow> rows;
  switch (from) {
    case From::Start: rows = query_->first(n, skip); break;
    case From::End: {
      // The last rows, read backwards from the end.
      std::vector<ListRow> tail = query_->last();
      // An empty list leaves rows empty, and the window becomes empty.
      if (tail.empty()) break;
      const ListRow key = query_->keyOf(tail.front());
      // With skip 0 the page ends on the last row itself. Otherwise the last row is one of the
      // skipped rows, hence skip - 1.
      if (skip == 0) {
        rows = query_->before(key, n - 1);
        rows.push_back(std::move(tail.front()));
      } else {
        rows = query_->before(key, n, skip - 1);
      }
      break;
    }
    // s is the count of rows strictly between the mark and start, all skipped after the mark's
    // key.
    case From::Below: rows = query_->after(below->second, n, skip); break;
    case From::Above: rows = query_->before(above->second, n, skip); break;
  }
  replaceWindow(start, std::move(rows));
}

void DatasetModel::makeResident(int row) {
  if (!query_ || isResident(row) || row < 0 || row >= total_) return;
  const int end = first_ + static_cast<int>(rows_.size());
  // Rows within two pages of either window edge are reached by reading on page by page, which
  // keeps the window contiguous. For example, row 5300 after a window of 0 to 4999 is reached by
  // reading forward. Farther rows jump.
  if (!rows_.empty() && row >= end && row < end + 2 * kPageRows) {
    while (!isResident(row) && extendForward()) {
    }
  } else if (!rows_.empty() && row < first_ && row >= first_ - 2 * kPageRows) {
    while (!isResident(row) && extendBackward()) {
    }
  }
  // The list turned out shorter than counted: the row no longer exists.
  if (wantedTotal_ >= 0 && row >= wantedTotal_) return;
  if (!isResident(row)) jumpTo(row);
}

bool DatasetModel::ensureRow(int row) {
  if (row < 0 || !query_) return false;
  if (row >= total_) {
    // Reading on past the end: rows added since the list was counted come along.
    if (row != total_ || total_ == 0 || query_->mode() == ListQuery::Mode::Whole) return false;
    // The window is brought to the list's end and read on once; any new rows raise the pending
    // count, which applyTotal applies at once.
    makeResident(total_ - 1);
    if (first_ + static_cast<int>(rows_.size()) == total_) extendForward();
    applyTotal();
    return isResident(row);
  }
  makeResident(row);
  // Outside of drawing a count found stale is corrected at once.
  applyTotal();
  return isResident(row);
}

const QVariant& DatasetModel::value(int row, int field) const {
  // A shared empty value is returned for rows that cannot be held or fields out of range, so the
  // reference stays valid.
  static const QVariant none;
  if (!isResident(row)) const_cast<DatasetModel*>(this)->makeResident(row);
  if (!isResident(row) || field < 0 || field >= rows_[row - first_].size()) return none;
  return rows_[row - first_][field];
}

void DatasetModel::setValue(int row, int field, const QVariant& v) {
  if (!isResident(row)) makeResident(row);
  if (!isResident(row)) return;
  rows_[row - first_][field] = v;
  int first = -1;
  // The loop keeps the last column that shows the field, and only that cell is reported changed.
  for (int c = 0; c < columnCount(); ++c)
    if (fieldIndexOfColumn(c) == field) first = c;
  if (first >= 0) emit dataChanged(index(row, first), index(row, first));
}

// The count is corrected outside of the drawing that found it stale.
void DatasetModel::correctTotal(int total) {
  // Nothing is scheduled when the count already matches and no correction is pending.
  if (total == total_ && wantedTotal_ < 0) return;
  wantedTotal_ = std::max(0, total);
  // Several calls before the timer fires keep only the latest count; timers that find nothing
  // pending do nothing.
  QTimer::singleShot(0, this, [this] { applyTotal(); });
}

void DatasetModel::applyTotal() {
  if (wantedTotal_ < 0) return;
  const int wanted = wantedTotal_;
  wantedTotal_ = -1;
  if (wanted > total_) {
    beginInsertRows({}, total_, wanted - 1);
    total_ = wanted;
    endInsertRows();
  } else if (wanted < total_) {
    beginRemoveRows({}, wanted, total_ - 1);
    total_ = wanted;
    while (!rows_.empty() && first_ + static_cast<int>(rows_.size()) > total_) rows_.pop_back();
    if (rows_.empty()) first_ = 0;
    endRemoveRows();
  }
}

// ---------------------------------------------------------------- locate

int DatasetModel::locate(const QString& field, const QVariant& value, int options) {
  // Searching needs key paging, a known field and a comparable kind, and a prefix search needs a
  // text field; otherwise the result is -2.
  if (!keysetPaging()) return -2;
  const int f = ds_->fieldIndex_.value(field.toLower(), -1);
  if (f < 0) return -2;
  const Field::Kind kind = Field(QVariant(), ds_->fieldTypes_.value(f)).kind();
  const bool partial = options & LocatePartialKey;
  if (kind == Field::Kind::Other || (partial && kind != Field::Kind::Text)) return -2;
  const Qt::CaseSensitivity cs = (options & LocateCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const QString wanted = Field(value, QMetaType::UnknownType).AsString();
  // The database finds the candidates ignoring case; each is checked as the dataset compares.
  constexpr int kBatch = 50;
  ListRow after;
  // At most 20 batches of 50 candidates (1000 rows) are checked; past that the search reports no
  // match.
  for (int round = 0; round < 20; ++round) {
    const std::vector<ListRow> rows = query_->search(f, wanted, partial, kBatch, round ? &after : nullptr);
    for (const ListRow& r : rows) {
      const QString have = Field(r[f], ds_->fieldTypes_.value(f)).AsString();
      if (partial ? have.startsWith(wanted, cs) : have.compare(wanted, cs) == 0) {
        const ListRow key = query_->keyOf(r);
        // The position is the number of rows before the match's key, kept within the list's count.
        // It is remembered as a mark, and the window is placed with the row a quarter of a page
        // in.
        const int pos = std::min(query_->countBefore(key), std::max(0, total_ - 1));
        marks_[pos] = key;
        if (!isResident(pos)) placeAround(pos, key, pos - kPageRows / 4);
        return pos;
      }
    }
    if (static_cast<int>(rows.size()) < kBatch) break;
    // The next batch continues after the last candidate's key.
    after = query_->keyOf(rows.back());
  }
  return -1;
}

void DatasetModel::setSortOrder(const QList<QPair<QString, Qt::SortOrder>>& order) {
  sortOrder_ = order;
  // An inactive dataset keeps the order for its next opening.
  if (ds_->Active()) ds_->Reopen();
}

}  // namespace platform
