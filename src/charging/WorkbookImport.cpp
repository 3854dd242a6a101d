#include "charging/WorkbookImport.h"

#include <QByteArray>
#include <QHash>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/helpers/Statements.h"
#include "core/helpers/TextWidths.h"
#include "platform/Collation.h"
#include "platform/Pinyin.h"
#include "platform/Spreadsheet.h"
#include "platform/Text.h"
#include "platform/WriteLock.h"

namespace charging {

namespace {

using platform::Dataset;

// Rows per transaction: commits are what a bulk write mostly waits for, so a transaction
// takes many rows; should the database refuse one of them, only this many are written again
// one by one.
constexpr int kTransactionRows = 10000;
// The progress moves on every this many rows.
constexpr int kProgressRows = 500;
// The rows the reading may be ahead of the writing: a batch's worth, so that the next batch is
// read while one is written; handed over this many at a time.
constexpr int kReadAheadRows = kTransactionRows;
constexpr int kHandoverRows = 250;

// Chunks of items handed from one thread to another in order, at most `capacity` chunks
// waiting, so that the giver never holds more than that whatever the total.
template <typename Item>
class Handover {
 public:
  explicit Handover(size_t capacity) : capacity_(capacity) {}
  // Waits for room; false once the taker wants no more.
  bool put(std::vector<Item>&& chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [&] { return stopped_ || chunks_.size() < capacity_; });
    if (stopped_) return false;
    chunks_.push_back(std::move(chunk));
    ready_.notify_one();
    return true;
  }
  // The giver has put everything.
  void finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_ = true;
    ready_.notify_one();
  }
  // Waits for the next chunk; false when there is none left.
  bool take(std::vector<Item>* chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return finished_ || !chunks_.empty(); });
    if (chunks_.empty()) return false;
    *chunk = std::move(chunks_.front());
    chunks_.pop_front();
    room_.notify_one();
    return true;
  }
  // The taker wants no more: a waiting giver is let go.
  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    chunks_.clear();
    room_.notify_one();
  }

 private:
  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable room_, ready_;
  std::deque<std::vector<Item>> chunks_;
  bool finished_ = false, stopped_ = false;
};

bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20 || c.isSpace(); }

// The integer of a serial cell; 0 when it is not a whole decimal number (in range).
int SerialOf(const QString& text) {
  int v = 0;
  return platform::TextToInt(text, &v) ? v : 0;
}

// A number cell (floor area, prices); 0 when it is not a decimal number.
double NumberOf(const QString& text) {
  double v = 0;
  return platform::TextToFloat(text, &v) ? v : 0;
}

// Why a text cannot be stored as it is ("" when it can): neither engine keeps a NUL character,
// and a broken UTF-16 sequence cannot be sent as text.
QString UnstorableText(const QString& text) {
  if (text.contains(QChar(0)) || !text.isValidUtf16()) return QStringLiteral("含有不能保存的字符");
  return {};
}

// The longest cell the reader keeps: more than any column takes, so that a longer cell is
// refused for its length, and a cell of any size in the file costs no more memory than this.
constexpr int kCellLimit = 1024;

// "B" for column 2.
QString ColumnLetters(int column) {
  QString letters;
  for (; column > 0; column = (column - 1) / 26) letters.prepend(QChar('A' + (column - 1) % 26));
  return letters;
}

// The keys an import has stored so far, each with the sheet row stored last under it, equal as
// the database's text columns compare (ignoring letter case). Held compactly, since the
// import's memory may not grow much with the sheet's length: the keys' folded texts lie one
// after another in one buffer, found through a hash of the text (a different text of the same
// hash takes the next free hash value); a few tens of bytes a key.
class StoredKeys {
 public:
  // Records row as the one stored last under key. Returns the key's number and, in *before,
  // the row stored under it until now (0: none).
  int store(const QString& key, int row, int* before) {
    const QByteArray text = platform::FoldCase(key).toUtf8();
    for (quint64 hash = qHash(text, 0);; ++hash) {
      const auto found = numbers_.constFind(hash);
      if (found == numbers_.cend()) {
        const int number = int(lastRows_.size());
        numbers_.insert(hash, number);
        texts_ += text;
        ends_.push_back(quint32(texts_.size()));
        lastRows_.push_back(row);
        *before = 0;
        return number;
      }
      if (textOf(*found) == text) {
        *before = lastRows_[*found];
        lastRows_[*found] = row;
        return *found;
      }
    }
  }
  int lastRow(int number) const { return lastRows_[number]; }

 private:
  QByteArrayView textOf(int number) const {
    const quint32 begin = number == 0 ? 0 : ends_[number - 1];
    return QByteArrayView(texts_).sliced(begin, ends_[number] - begin);
  }
  QHash<quint64, int> numbers_;  // hash of the folded text -> the key's number
  QByteArray texts_;             // the keys' folded texts in UTF-8, in the order first stored
  std::vector<quint32> ends_;    // where each key's text ends in texts_
  std::vector<int> lastRows_;    // the row stored last under each key
};

// The reading, batching and writing that both imports share. A Row is one converted data row;
// its key is "" for a row that only deletes.
template <typename Row>
class Import {
 public:
  struct Layout {
    int columns;                     // the columns a row must have
    QString what;                    // "住户信息", "商品信息" (for messages)
    QString skippedWhy;              // what a skipped row lacks
    QString keyName;                 // the key as the report names it ("户号")
    QString storedUnit;              // what the stored rows are counted in ("户")
    QStringList captions;            // the columns' titles in the sample workbook
    QList<int> widths;               // the characters a text column takes; 0: a number column
    // Converts the texts of a row's columns (trimmed, checked to fit); false when the row is
    // refused (the reason added to outcome).
    std::function<bool(int line, const QStringList& texts, Row*, ImportOutcome*)> convert;
    std::function<QString(const Row&)> key;  // "" for a row that only deletes
    std::function<void(const QList<Row>&)> write;  // one batch, inside its transaction
    QStringList tables;  // the tables written, whose statistics are refreshed at the end
  };

  Import(platform::Connection& connection, Layout layout) : connection_(connection), layout_(std::move(layout)) {}

  ImportOutcome run(const QString& path, const ImportProgress& progress) {
    ImportOutcome outcome = readAndWrite(path, progress);
    // Each replaced row names the row stored last under its key, however often the key came.
    for (const auto& [row, key] : replaced_) outcome.replaced.append({row, keys_.lastRow(key)});
    return outcome;
  }

 private:
  ImportOutcome readAndWrite(const QString& path, const ImportProgress& progress) {
    ImportOutcome outcome;
    outcome.skippedWhy = layout_.skippedWhy;
    outcome.keyName = layout_.keyName;
    outcome.storedUnit = layout_.storedUnit;
    platform::SpreadsheetReader reader;
    reader.setCellLimit(kCellLimit);
    if (!reader.open(path)) {
      outcome.failure = OpenFailure(reader, path);
      return outcome;
    }
    // The workbook is read, and its rows converted, on a thread of its own, while the rows
    // read before are written: the writing waits for the reading only when it has caught up.
    // What reading a row found reaches the outcome here, in the order of the sheet, as each
    // row is taken; the rows read ahead of a stop are not taken.
    Handover<ReadRow> handover(kReadAheadRows / kHandoverRows);
    ReadEnd end;
    std::thread reading([&] { readAll(&reader, &handover, &end); });
    struct Join {
      Handover<ReadRow>& handover;
      std::thread& thread;
      ~Join() {
        handover.stop();
        thread.join();
      }
    } join{handover, reading};

    int widest = 0;
    bool checked = false;
    auto tooNarrow = [&] {
      if (checked) return false;
      checked = true;
      if (widest >= layout_.columns) return false;
      outcome.failure = QStringLiteral("工作表只有%1列，%2需要%3列，请参照样例格式编辑后再导入！")
                            .arg(widest)
                            .arg(layout_.what)
                            .arg(layout_.columns);
      return true;
    };

    QList<Row> batch;
    std::vector<ReadRow> chunk;
    while (handover.take(&chunk)) {
      for (ReadRow& read : chunk) {
        widest = read.widest;
        ++outcome.rowsRead;
        if (read.refused) outcome.refused.append(read.refusal);
        if (read.skipped) outcome.skip(read.number);
        if (!read.converted) continue;
        if (batch.size() >= kTransactionRows) {
          if (tooNarrow()) return outcome;
          if (!flush(&batch, &outcome)) return outcome;
        }
        batch.append(std::move(read.row));
        if (progress && batch.size() % kProgressRows == 0) progress(read.number, read.lastRow);
      }
    }
    if (end.exception) std::rethrow_exception(end.exception);
    widest = end.widest;
    if (tooNarrow()) return outcome;
    outcome.brokenOff = end.brokenOff;
    if (!flush(&batch, &outcome)) return outcome;
    if (progress) progress(qMax(end.lastNumber, end.lastRow), end.lastRow);
    if (outcome.stored > 0) platform::RefreshStatistics(connection_, layout_.tables);
    return outcome;
  }

  // A data row as the reading hands it over: the row converted, or why it is not stored.
  struct ReadRow {
    int number = 0;   // its row on the sheet
    int widest = 0;   // the most cells a row of the sheet had so far, this one's counted
    int lastRow = 0;  // the last row the workbook states (0 when it does not say)
    bool converted = false;
    Row row;
    bool refused = false;
    RefusedRow refusal;
    bool skipped = false;
  };
  // What the reading found once it ended.
  struct ReadEnd {
    int lastNumber = 0;  // the row read last
    int lastRow = 0;
    int widest = 0;
    QString brokenOff;  // why the sheet could not be read to its end
    std::exception_ptr exception;
  };

  // The reading thread: every data row of the sheet, read, checked and converted, handed over
  // in chunks until the sheet ends or the writing wants no more.
  void readAll(platform::SpreadsheetReader* reader, Handover<ReadRow>* handover, ReadEnd* end) {
    try {
      platform::SpreadsheetRow sheetRow;
      int widest = reader->columnCount();
      ImportOutcome found;  // what checking and converting one row found
      std::vector<ReadRow> chunk;
      chunk.reserve(kHandoverRows);
      while (reader->readRow(&sheetRow)) {
        widest = qMax(widest, static_cast<int>(sheetRow.cells.size()));
        if (sheetRow.number <= 1) {  // the heading, whatever it holds: it names the columns
          headings_ = sheetRow.cells;
          continue;
        }
        // A row with nothing in it is no row of data (workbooks differ in whether they keep
        // blank rows at all).
        bool blank = true;
        for (const QString& cell : sheetRow.cells)
          if (!ImportCellText(cell).isEmpty()) blank = false;
        if (blank) continue;
        ReadRow read;
        read.number = sheetRow.number;
        read.widest = widest;
        read.lastRow = reader->lastRow();
        found.refused.clear();
        found.skippedRows.clear();
        QStringList texts;
        read.converted = readCells(sheetRow, &texts, &found) && layout_.convert(sheetRow.number, texts, &read.row, &found);
        if (!found.refused.isEmpty()) {
          read.refused = true;
          read.refusal = found.refused.first();
        }
        read.skipped = !found.skippedRows.isEmpty();
        chunk.push_back(std::move(read));
        if (int(chunk.size()) == kHandoverRows) {
          if (!handover->put(std::move(chunk))) break;
          chunk = {};
          chunk.reserve(kHandoverRows);
        }
      }
      if (!chunk.empty()) handover->put(std::move(chunk));
      end->lastNumber = sheetRow.number;
      end->lastRow = reader->lastRow();
      end->widest = widest;
      if (reader->failure() != platform::SpreadsheetReader::Failure::None)
        end->brokenOff = QStringLiteral("第%1行之后的内容无法读取（%2），以后的行没有导入。")
                             .arg(sheetRow.number)
                             .arg(reader->error());
    } catch (...) {
      end->exception = std::current_exception();
    }
    handover->finish();
  }

  static QString OpenFailure(const platform::SpreadsheetReader& reader, const QString& path) {
    using F = platform::SpreadsheetReader::Failure;
    switch (reader.failure()) {
      case F::CannotOpen:
        return QStringLiteral("无法打开文件“%1”，请确认文件存在、没有被其他程序占用并且可以读取。").arg(path);
      case F::Encrypted: return QStringLiteral("工作簿“%1”设置了密码，请先取消密码再导入。").arg(path);
      case F::Damaged:
        return QStringLiteral("工作簿“%1”已损坏，无法读取（%2）。").arg(path, reader.error());
      default: return QStringLiteral("文件“%1”不是Excel工作簿（.xls或.xlsx），请选择正确的文件。").arg(path);
    }
  }

  // The column as the workbook shows it: its letters and its heading (the sample's title when
  // the heading is empty).
  QString columnTitle(int column) const {
    QString heading = ImportCellText(headings_.value(column - 1)).left(20);
    if (heading.isEmpty()) heading = layout_.captions.value(column - 1);
    return QStringLiteral("%1列（%2）").arg(ColumnLetters(column), heading);
  }

  // The trimmed text of every column the layout reads; false (and the row refused, naming its
  // column) when a cell holds what cannot be stored or is longer than its column takes.
  bool readCells(const platform::SpreadsheetRow& sheetRow, QStringList* texts, ImportOutcome* outcome) const {
    texts->clear();
    for (int c = 1; c <= layout_.columns; ++c) {
      const QString text = ImportCellText(sheetRow.cell(c - 1));
      QString problem = UnstorableText(text);
      const int width = layout_.widths.value(c - 1);
      if (problem.isEmpty() && width > 0 && (text.size() > width || sheetRow.isCut(c - 1)))
        problem = QStringLiteral("超过%1个字符").arg(width);
      if (!problem.isEmpty()) {
        outcome->refused.append({sheetRow.number, c, problem, columnTitle(c)});
        return false;
      }
      texts->append(text);
    }
    return true;
  }

  // Writes the batch in one transaction; when the database refuses it, row by row, each row
  // in a transaction of its own, and the rows it refuses are reported. A failure no row can
  // pass (disk full, read-only database, server gone) ends the import instead: the batches
  // committed before stay, and false is returned.
  bool flush(QList<Row>* batch, ImportOutcome* outcome) {
    if (batch->isEmpty()) return true;
    auto stop = [&](int fromRow, const platform::DbError& e) {
      outcome->stopped = QStringLiteral("从第%1行起没有导入：%2").arg(fromRow).arg(e.message());
      batch->clear();
      return false;
    };
    try {
      platform::RunTransaction(connection_, [&] { layout_.write(*batch); });
      registerStored(*batch, outcome);
    } catch (const platform::DbError& e) {
      if (platform::FailureStopsTheWork(e.failure())) return stop(batch->first().line, e);
      for (const Row& row : *batch) {
        try {
          platform::RunTransaction(connection_, [&] { layout_.write({row}); });
          registerStored({row}, outcome);
        } catch (const platform::DbError& e) {
          if (platform::FailureStopsTheWork(e.failure())) return stop(row.line, e);
          outcome->refused.append({row.line, 0, e.message().section('\n', 0, 0), QString()});
        }
      }
    }
    batch->clear();
    return true;
  }

  // Counts the rows just committed, in the order of the sheet: a row whose key a row before it
  // stored replaced that row (its delete removed what the earlier row inserted), so the
  // households stored stay counted once. Only committed rows count: a row the database refused
  // replaced nothing.
  void registerStored(const QList<Row>& rows, ImportOutcome* outcome) {
    for (const Row& r : rows) {
      const QString key = layout_.key(r);
      if (key.isEmpty()) continue;
      int before = 0;
      const int number = keys_.store(key, r.line, &before);
      if (before == 0) ++outcome->stored;
      else replaced_.push_back({before, number});
    }
  }

  platform::Connection& connection_;
  Layout layout_;
  QStringList headings_;
  StoredKeys keys_;
  std::vector<std::pair<int, int>> replaced_;  // a replaced row and its key's number
};

// ---------------------------------------------------------------- households

struct HouseholdRow {
  int line = 0;
  int xh = 0;
  QString hh, hm, xqmc, dmc, dymc, lxdh, sfmj, pyzjh;
  double mj = 0, dj = 0;
};

const QStringList kHouseholdCaptions{"排序序号", "户号", "户名", "区域名称", "楼栋名称",
                                     "单元名称", "联系电话", "面积", "单价", "物业费按面积收费否"};
// The text columns take their columns' widths; serial, floor area and price are numbers.
const QList<int> kHouseholdWidths{0,
                                  core::TextWidth("hh"),
                                  core::TextWidth("hm"),
                                  core::TextWidth("xqmc"),
                                  core::TextWidth("dmc"),
                                  core::TextWidth("dymc"),
                                  core::TextWidth("lxdh"),
                                  0,
                                  0,
                                  core::TextWidth("sfmj")};

// Each row replaces the household stored under its number (an empty number only deletes), as
// if row after row: of two rows with one number (equal ignoring letter case) the later wins,
// and the households enter in the order of the sheet.
//
// PostgreSQL: two statements a batch, whatever its size: one delete of every number of the
// batch, and one insert of the batch's rows sent as one array a column, of which a row whose
// number comes again later in the batch is left out (the server compares the numbers, so they
// are equal exactly when the delete finds them equal). Planning, not writing, is what one
// statement a row would mostly cost there. Both statements travel to the server at the commit.
//
// SQLite plans nothing per row and runs in this process: a prepared delete and insert a row
// cost no more than the same rows written by one statement.
void WriteHouseholds(platform::Connection& connection, const QList<HouseholdRow>& rows) {
  platform::LockTableForWrite(connection, "d_khmcb");
  if (connection.engine() == platform::Engine::PostgreSQL) {
    // The delete finds the stored households through the number's index also while the
    // statistics of a new database still say the table is empty.
    platform::PlanForTheTableAsItIs(connection);
    platform::ArrayParam xh, hh, hm, xqmc, lxdh, mj, dj, sfmj, dmc, dymc, pyzjh;
    for (platform::ArrayParam* a : {&hh, &hm, &xqmc, &lxdh, &sfmj, &dmc, &dymc, &pyzjh}) a->reserve(rows.size(), rows.size() * 8);
    for (platform::ArrayParam* a : {&xh, &mj, &dj}) a->reserve(rows.size(), rows.size() * 6);
    for (const HouseholdRow& r : rows) {
      xh.append(qint64(r.xh));
      hh.append(r.hh);
      hm.append(r.hm);
      xqmc.append(r.xqmc);
      lxdh.append(r.lxdh);
      mj.append(r.mj);
      dj.append(r.dj);
      sfmj.append(r.sfmj);
      dmc.append(r.dmc);
      dymc.append(r.dymc);
      pyzjh.append(r.pyzjh);
    }
    const QString numbers = hh.text();
    Dataset qdel(connection, "qdel_import");
    qdel.AddSQL("delete from d_khmcb where hh = any(cast(:hh as citext[]))");
    qdel.SetParam("hh", numbers);
    qdel.QueueSQL();
    Dataset qins(connection, "qins_import");
    qins.AddSQL("insert into d_khmcb(xh,hh,hm,xqmc,lxdh,mj,dj,sfmj,dmc,dymc,pyzjh) "
                "select r.xh,r.hh,r.hm,r.xqmc,r.lxdh,r.mj,r.dj,r.sfmj,r.dmc,r.dymc,r.pyzjh "
                "from unnest(cast(:xh as integer[]), cast(:hh as citext[]), cast(:hm as text[]), "
                "cast(:xqmc as text[]), cast(:lxdh as text[]), cast(:mj as float8[]), cast(:dj as float8[]), "
                "cast(:sfmj as text[]), cast(:dmc as text[]), cast(:dymc as text[]), cast(:pyzjh as text[])) "
                "with ordinality as r(xh,hh,hm,xqmc,lxdh,mj,dj,sfmj,dmc,dymc,pyzjh,n) "
                "where r.hh <> '' and not exists (select 1 from unnest(cast(:hh as citext[])) "
                "with ordinality as later(hh,n) where later.hh = r.hh and later.n > r.n) "
                "order by r.n");
    qins.SetParam("xh", xh.text());
    qins.SetParam("hh", numbers);
    qins.SetParam("hm", hm.text());
    qins.SetParam("xqmc", xqmc.text());
    qins.SetParam("lxdh", lxdh.text());
    qins.SetParam("mj", mj.text());
    qins.SetParam("dj", dj.text());
    qins.SetParam("sfmj", sfmj.text());
    qins.SetParam("dmc", dmc.text());
    qins.SetParam("dymc", dymc.text());
    qins.SetParam("pyzjh", pyzjh.text());
    qins.QueueSQL();
    return;
  }
  Dataset qdel(connection, "qdel_import");
  Dataset qins(connection, "qins_import");
  qdel.AddSQL("delete from d_khmcb where hh= :hh");
  qins.AddSQL("insert into d_khmcb(xh,hh,hm,xqmc,lxdh,mj,dj,sfmj,dmc,dymc,pyzjh) "
              "values(:xh,:hh,:hm,:xqmc,:lxdh,:mj,:dj,:sfmj,:dmc,:dymc,:pyzjh)");
  for (const HouseholdRow& r : rows) {
    qdel.SetParam("hh", r.hh);
    qdel.ExecSQL();
    if (r.hh.isEmpty()) continue;
    qins.SetParam("xh", r.xh);
    qins.SetParam("hh", r.hh);
    qins.SetParam("hm", r.hm);
    qins.SetParam("xqmc", r.xqmc);
    qins.SetParam("lxdh", r.lxdh);
    qins.SetParam("mj", r.mj);
    qins.SetParam("dj", r.dj);
    qins.SetParam("sfmj", r.sfmj);
    qins.SetParam("dmc", r.dmc);
    qins.SetParam("dymc", r.dymc);
    qins.SetParam("pyzjh", r.pyzjh);
    qins.ExecSQL();
  }
}

// ---------------------------------------------------------------- goods

struct GoodsRow {
  int line = 0;
  QString spbh, spmc, dw, pyzjh;
  double jhdj = 0, dj = 0;
  bool complete() const { return !spbh.isEmpty() && !spmc.isEmpty(); }
};

const QStringList kGoodsCaptions{"商品编号", "商品名称", "单位", "进货单价", "销售单价"};
const QList<int> kGoodsWidths{core::TextWidth("spbh"), core::TextWidth("spmc"), core::TextWidth("dw"), 0, 0};

void WriteGoods(Dataset& qdel, Dataset& qins, const QList<GoodsRow>& rows) {
  for (const GoodsRow& r : rows) {
    // The goods of this code and name leave every warehouse, stock and all.
    for (const char* sql : {"delete from jf_spmcb where spmc= :spmc and spbh= :spbh ",
                            "delete from jf_kcb where spmc= :spmc and spbh= :spbh "})
      core::Execute(qdel, sql, {{"spmc", r.spmc}, {"spbh", r.spbh}});
    if (!r.complete()) continue;
    core::Execute(qins,
                  "insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc)"
                  " values(:spbh,:spmc,:pyzjh,:dw,:jhdj,:dj,:jf,:ckmc)",
                  {{"spbh", r.spbh}, {"spmc", r.spmc}, {"pyzjh", r.pyzjh}, {"dw", r.dw}, {"jhdj", r.jhdj},
                   {"dj", r.dj}, {"jf", 0}, {"ckmc", QString("")}});
    core::Execute(qins,
                  "insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc)"
                  " values(:spbh,:spmc,:dw,:kcsl,:kcje,:ckmc)",
                  {{"spbh", r.spbh}, {"spmc", r.spmc}, {"dw", r.dw}, {"kcsl", 0}, {"kcje", 0}, {"ckmc", QString("")}});
  }
}

}  // namespace

QString ImportCellText(const QString& cell) {
  int begin = 0, end = cell.size();
  while (begin < end && IsBlankOrControl(cell[begin])) ++begin;
  while (end > begin && IsBlankOrControl(cell[end - 1])) --end;
  return cell.mid(begin, end - begin);
}

void ImportOutcome::skip(int row) {
  ++skipped;
  skippedRows.append(row);
}

QString ImportOutcome::report() const {
  if (!failure.isEmpty()) return failure;
  if (complete() && skipped == 0 && replaced.isEmpty()) return QStringLiteral("导入成功！");
  QStringList lines;
  // Every row was read and written but those without a key: the import itself succeeded.
  if (complete()) lines << QStringLiteral("导入成功！");
  lines << QStringLiteral("已导入%1%2，跳过%3行（%4）。").arg(stored).arg(storedUnit).arg(skipped).arg(skippedWhy);
  if (!brokenOff.isEmpty()) lines << brokenOff;
  if (!stopped.isEmpty()) lines << stopped;
  // The rows not stored, skipped, refused and replaced alike, in the order of the sheet.
  QList<RefusedRow> notStored = refused;
  for (int row : skippedRows) notStored.append({row, 0, skippedWhy, QString()});
  for (const ReplacedRow& r : replaced)
    notStored.append({r.row, 0, QStringLiteral("%1与第%2行相同，以第%2行为准").arg(keyName).arg(r.keptRow), QString()});
  std::stable_sort(notStored.begin(), notStored.end(),
                   [](const RefusedRow& a, const RefusedRow& b) { return a.row < b.row; });
  if (!notStored.isEmpty()) {
    lines << QStringLiteral("以下%1行没有导入：").arg(notStored.size());
    // A message box shows the first rows; the count above says how many there are.
    constexpr int kShown = 30;
    for (int i = 0; i < notStored.size() && i < kShown; ++i) {
      const RefusedRow& r = notStored[i];
      lines << (r.column > 0 ? QStringLiteral("第%1行%2：%3").arg(r.row).arg(r.columnTitle, r.reason)
                             : QStringLiteral("第%1行：%2").arg(r.row).arg(r.reason));
    }
    if (notStored.size() > kShown) lines << QStringLiteral("……（共%1行）").arg(notStored.size());
  }
  return lines.join('\n');
}

ImportOutcome ImportHouseholds(platform::Connection& connection, const QString& path, const ImportProgress& progress) {
  Import<HouseholdRow>::Layout layout;
  layout.columns = 10;
  layout.what = QStringLiteral("住户信息");
  layout.skippedWhy = QStringLiteral("没有户号");
  layout.keyName = QStringLiteral("户号");
  layout.storedUnit = QStringLiteral("户");
  layout.captions = kHouseholdCaptions;
  layout.widths = kHouseholdWidths;
  layout.convert = [](int line, const QStringList& t, HouseholdRow* row, ImportOutcome* outcome) {
    row->line = line;
    row->xh = SerialOf(t[0]);
    row->hh = t[1];
    row->hm = t[2];
    row->xqmc = t[3];
    row->dmc = t[4];
    row->dymc = t[5];
    row->lxdh = t[6];
    row->mj = NumberOf(t[7]);
    row->dj = NumberOf(t[8]);
    row->sfmj = t[9];
    // Imported households are found by their initials in the charge editor like any other.
    row->pyzjh = platform::PinyinInitials(row->hm, platform::PinyinText::PersonName);
    if (row->hh.isEmpty()) outcome->skip(line);
    return true;
  };
  layout.key = [](const HouseholdRow& r) { return r.hh; };
  layout.write = [&](const QList<HouseholdRow>& rows) { WriteHouseholds(connection, rows); };
  layout.tables = QStringList{"d_khmcb"};
  return Import<HouseholdRow>(connection, layout).run(path, progress);
}

ImportOutcome ImportGoods(Dataset& qdel, Dataset& qins, const QString& path, const ImportProgress& progress) {
  Import<GoodsRow>::Layout layout;
  layout.columns = 5;
  layout.what = QStringLiteral("商品信息");
  layout.skippedWhy = QStringLiteral("没有商品编号或名称");
  layout.keyName = QStringLiteral("商品编号和名称");
  layout.storedUnit = QStringLiteral("行");
  layout.captions = kGoodsCaptions;
  layout.widths = kGoodsWidths;
  layout.convert = [](int line, const QStringList& t, GoodsRow* row, ImportOutcome* outcome) {
    row->line = line;
    row->spbh = t[0];
    row->spmc = t[1];
    row->dw = t[2];
    row->jhdj = NumberOf(t[3]);
    row->dj = NumberOf(t[4]);
    row->pyzjh = platform::PinyinInitials(row->spmc, platform::PinyinText::Words);
    if (!row->complete()) outcome->skip(line);
    return true;
  };
  layout.key = [](const GoodsRow& r) { return r.complete() ? r.spbh + '\n' + r.spmc : QString(); };
  layout.write = [&](const QList<GoodsRow>& rows) { WriteGoods(qdel, qins, rows); };
  layout.tables = QStringList{"jf_spmcb", "jf_kcb"};
  return Import<GoodsRow>(qdel.connection(), layout).run(path, progress);
}

}  // namespace charging
