// Reading the first worksheet of a workbook row by row.
//
// .xlsx: a zip of XML parts. The workbook part names its sheets in tab order; the first one's
// relationship gives the worksheet part, which is streamed out of the zip (minizip) into
// QXmlStreamReader a block at a time. Text cells usually point into the shared-string part;
// that table grows with the sheet, so it is read once into a temporary file and looked up
// there through a small cache of file blocks instead of being held in memory.
// .xls: FreeXL, which reads the whole (at most 65536-row) sheet itself.

#include <freexl.h>
#include <unzip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <list>
#include <vector>

#include "platform/Spreadsheet.h"
#include "platform/Text.h"

namespace platform {

class SpreadsheetReader::Source {
 public:
  virtual ~Source() = default;
  virtual int lastRow() const = 0;
  virtual int columnCount() const = 0;
  // False at the end; *failure and *error set when the rest cannot be read.
  virtual bool readRow(SpreadsheetRow* row, Failure* failure, QString* error) = 0;
};

namespace {

using Failure = SpreadsheetReader::Failure;

constexpr qint64 kChunk = 64 * 1024;

// "J101" -> column 9 (from 0) and row 101; -1 for a part that is missing.
void ParseCellRef(QStringView ref, int* column, int* row) {
  int col = 0;
  int i = 0;
  for (; i < ref.size() && ref[i].isLetter(); ++i) col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
  *column = i > 0 ? col - 1 : -1;
  bool ok = false;
  const int r = ref.mid(i).toInt(&ok);
  *row = ok ? r : -1;
}

// Office Open XML writes characters XML cannot carry as "_xHHHH_" ("_x000D_" a carriage
// return, "_x005F_" an underscore itself).
QString DecodeEscapes(const QString& text) {
  if (!text.contains(QLatin1String("_x"))) return text;
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == '_' && i + 6 < text.size() && text[i + 1] == 'x' && text[i + 6] == '_') {
      bool ok = false;
      const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
      if (ok) {
        out += QChar(static_cast<char16_t>(code));
        i += 6;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// ---------------------------------------------------------------- zip parts

class Zip {
 public:
  ~Zip() { close(); }
  bool open(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    handle_ = unzOpen64(name.constData());
    return handle_ != nullptr;
  }
  void close() {
    if (!handle_) return;
    if (entryOpen_) unzCloseCurrentFile(handle_);
    entryOpen_ = false;
    unzClose(handle_);
    handle_ = nullptr;
  }
  // Opens a part for reading (its name as written, else ignoring letter case).
  bool openEntry(const QString& name) {
    if (entryOpen_) unzCloseCurrentFile(handle_);
    entryOpen_ = false;
    const QByteArray n = name.toUtf8();
    if (unzLocateFile(handle_, n.constData(), 1) != UNZ_OK && unzLocateFile(handle_, n.constData(), 2) != UNZ_OK)
      return false;
    if (unzOpenCurrentFile(handle_) != UNZ_OK) return false;
    entryOpen_ = true;
    return true;
  }
  // The next bytes of the open part: empty at its end; *failed when the data is damaged.
  QByteArray read(bool* failed) {
    QByteArray chunk(kChunk, Qt::Uninitialized);
    const int n = unzReadCurrentFile(handle_, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (n < 0) {
      *failed = true;
      return {};
    }
    chunk.resize(n);
    return chunk;
  }
  // A whole (small) part; false when it is missing or damaged.
  bool readAll(const QString& name, QByteArray* out) {
    if (!openEntry(name)) return false;
    out->clear();
    bool failed = false;
    for (;;) {
      const QByteArray chunk = read(&failed);
      if (failed) return false;
      if (chunk.isEmpty()) break;
      out->append(chunk);
      if (out->size() > 64 * 1024 * 1024) return false;
    }
    return true;
  }

 private:
  unzFile handle_ = nullptr;
  bool entryOpen_ = false;
};

// XML of one zip part, fed to the reader a block at a time.
class XmlPart {
 public:
  XmlPart(Zip& zip) : zip_(zip) {}
  bool open(const QString& name) {
    xml_.clear();
    ended_ = false;
    damaged_ = false;
    return zip_.openEntry(name);
  }
  QXmlStreamReader::TokenType next() {
    for (;;) {
      const QXmlStreamReader::TokenType t = xml_.readNext();
      if (t == QXmlStreamReader::Invalid && xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && !ended_) {
        const QByteArray chunk = zip_.read(&damaged_);
        if (damaged_ || chunk.isEmpty()) ended_ = true;
        else xml_.addData(chunk);
        continue;
      }
      return t;
    }
  }
  QXmlStreamReader& xml() { return xml_; }
  bool failed() const { return damaged_ || xml_.hasError(); }
  QString errorText() const { return damaged_ ? QStringLiteral("压缩数据损坏") : xml_.errorString(); }

 private:
  Zip& zip_;
  QXmlStreamReader xml_;
  bool ended_ = false;
  bool damaged_ = false;
};

// Relationship targets of a part: id -> (type, part name).
struct Relationship {
  QString type;
  QString target;
};

QHash<QString, Relationship> ReadRelationships(Zip& zip, const QString& partName) {
  QHash<QString, Relationship> rels;
  const QString dir = QFileInfo(partName).path();
  const QString relsName = (dir == "." ? QString() : dir + "/") + "_rels/" + QFileInfo(partName).fileName() + ".rels";
  QByteArray data;
  if (!zip.readAll(relsName, &data)) return rels;
  QXmlStreamReader xml(data);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship")) continue;
    const auto a = xml.attributes();
    QString target = a.value("Target").toString();
    if (a.value("TargetMode") == QLatin1String("External")) continue;
    target = target.startsWith('/') ? target.mid(1) : QDir::cleanPath((dir == "." ? QString() : dir + "/") + target);
    rels.insert(a.value("Id").toString(), {a.value("Type").toString(), target});
  }
  return rels;
}

// ---------------------------------------------------------------- shared strings on disk

// Reads a temporary file through a few cached blocks: lookups into the shared strings go
// mostly forward, and the few strings used on every row (an estate's name) stay cached.
class BlockFile {
 public:
  static constexpr qint64 kBlock = 64 * 1024;
  static constexpr size_t kBlocks = 8;
  explicit BlockFile(QFile* file) : file_(file) {}
  bool read(qint64 pos, char* out, qint64 len) {
    while (len > 0) {
      const qint64 index = pos / kBlock;
      const QByteArray* block = blockAt(index);
      if (!block) return false;
      const qint64 offset = pos - index * kBlock;
      const qint64 n = qMin(len, static_cast<qint64>(block->size()) - offset);
      if (n <= 0) return false;
      memcpy(out, block->constData() + offset, static_cast<size_t>(n));
      out += n;
      pos += n;
      len -= n;
    }
    return true;
  }

 private:
  const QByteArray* blockAt(qint64 index) {
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it) {
      if (it->first != index) continue;
      if (it != blocks_.begin()) blocks_.splice(blocks_.begin(), blocks_, it);
      return &blocks_.front().second;
    }
    if (!file_->seek(index * kBlock)) return nullptr;
    QByteArray data = file_->read(kBlock);
    if (data.isEmpty()) return nullptr;
    if (blocks_.size() >= kBlocks) blocks_.pop_back();
    blocks_.emplace_front(index, std::move(data));
    return &blocks_.front().second;
  }
  QFile* file_;
  std::list<std::pair<qint64, QByteArray>> blocks_;
};

class SharedStrings {
 public:
  bool begin() {
    if (!data_.open() || !index_.open()) return false;
    return true;
  }
  void append(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const qint64 start = size_;
    index_.write(reinterpret_cast<const char*>(&start), sizeof start);
    data_.write(utf8);
    size_ += utf8.size();
    ++count_;
  }
  bool finish() {
    index_.write(reinterpret_cast<const char*>(&size_), sizeof size_);
    return data_.flush() && index_.flush();
  }
  int count() const { return count_; }
  bool at(int i, QString* out) {
    if (i < 0 || i >= count_) return false;
    qint64 bounds[2];
    if (!indexReader_.read(static_cast<qint64>(i) * 8, reinterpret_cast<char*>(bounds), 16)) return false;
    const qint64 len = bounds[1] - bounds[0];
    if (len == 0) {
      out->clear();
      return true;
    }
    QByteArray bytes(len, Qt::Uninitialized);
    if (!dataReader_.read(bounds[0], bytes.data(), len)) return false;
    *out = QString::fromUtf8(bytes);
    return true;
  }

 private:
  QTemporaryFile data_, index_;
  BlockFile dataReader_{&data_}, indexReader_{&index_};
  qint64 size_ = 0;
  int count_ = 0;
};

// ---------------------------------------------------------------- .xlsx

class XlsxSource : public SpreadsheetReader::Source {
 public:
  // Opens the first worksheet; false with *failure and *error when that is not possible.
  bool open(const QString& path, Failure* failure, QString* error) {
    if (!zip_.open(path)) {
      *failure = Failure::NotWorkbook;
      return false;
    }
    // The workbook part, from the package's own relationships.
    QString workbook = "xl/workbook.xml";
    for (const Relationship& r : ReadRelationships(zip_, "")) {
      if (r.type.endsWith(QLatin1String("/officeDocument"))) workbook = r.target;
    }
    QByteArray data;
    if (!zip_.readAll(workbook, &data)) {
      *failure = Failure::NotWorkbook;
      return false;
    }
    QString firstSheetId;
    {
      QXmlStreamReader xml(data);
      while (!xml.atEnd() && firstSheetId.isEmpty()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet")) {
          for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.name() == QLatin1String("id")) firstSheetId = a.value().toString();
        }
      }
    }
    const QHash<QString, Relationship> rels = ReadRelationships(zip_, workbook);
    const Relationship sheet = rels.value(firstSheetId);
    if (firstSheetId.isEmpty() || sheet.target.isEmpty() || !sheet.type.endsWith(QLatin1String("/worksheet"))) {
      *failure = Failure::NotWorkbook;
      *error = QStringLiteral("工作簿中没有工作表");
      return false;
    }
    for (const Relationship& r : rels) {
      if (r.type.endsWith(QLatin1String("/sharedStrings")) && !readSharedStrings(r.target, failure, error)) return false;
    }
    if (!part_.open(sheet.target)) {
      *failure = Failure::Damaged;
      *error = QStringLiteral("无法读取工作表");
      return false;
    }
    // Up to the first row: the used range, when the sheet states it.
    for (;;) {
      const auto t = part_.next();
      if (t == QXmlStreamReader::StartElement) {
        const QStringView name = part_.xml().name();
        if (name == QLatin1String("dimension")) {
          const QStringView ref = part_.xml().attributes().value("ref");
          int col = -1, row = -1;
          ParseCellRef(ref.mid(ref.indexOf(':') + 1), &col, &row);
          dimensionColumns_ = col + 1;
          dimensionLastRow_ = qMax(0, row);
        } else if (name == QLatin1String("sheetData")) {
          return true;
        }
      } else if (t == QXmlStreamReader::EndDocument || t == QXmlStreamReader::Invalid) {
        if (part_.failed()) {
          *failure = Failure::Damaged;
          *error = part_.errorText();
          return false;
        }
        atEnd_ = true;  // a sheet without rows
        return true;
      }
    }
  }

  int lastRow() const override { return dimensionLastRow_; }
  int columnCount() const override { return dimensionColumns_; }

  bool readRow(SpreadsheetRow* row, Failure* failure, QString* error) override {
    if (atEnd_) return false;
    QXmlStreamReader& xml = part_.xml();
    bool inRow = false;
    enum class Text { None, Value, Inline } collecting = Text::None;
    int phonetic = 0;  // inside <rPh>: a reading aid, not part of the text
    QString type, value;
    int column = -1;
    for (;;) {
      const auto t = part_.next();
      if (t == QXmlStreamReader::StartElement) {
        const QStringView name = xml.name();
        if (name == QLatin1String("row")) {
          inRow = true;
          const QStringView r = xml.attributes().value("r");
          bool ok = false;
          const int number = r.toInt(&ok);
          row->number = ok ? number : lastNumber_ + 1;
          row->cells.clear();
          column = -1;
        } else if (inRow && name == QLatin1String("c")) {
          const auto a = xml.attributes();
          type = a.value("t").toString();
          const QStringView ref = a.value("r");
          int refCol = -1, refRow = -1;
          if (!ref.isEmpty()) ParseCellRef(ref, &refCol, &refRow);
          column = refCol >= 0 ? refCol : column + 1;
          value.clear();
        } else if (inRow && name == QLatin1String("v")) {
          collecting = Text::Value;
        } else if (inRow && name == QLatin1String("rPh")) {
          ++phonetic;
        } else if (inRow && name == QLatin1String("t") && type == QLatin1String("inlineStr") && phonetic == 0) {
          collecting = Text::Inline;
        }
      } else if (t == QXmlStreamReader::Characters) {
        if (collecting != Text::None) value += xml.text();
      } else if (t == QXmlStreamReader::EndElement) {
        const QStringView name = xml.name();
        if (name == QLatin1String("v") || name == QLatin1String("t")) {
          collecting = Text::None;
        } else if (name == QLatin1String("rPh")) {
          --phonetic;
        } else if (inRow && name == QLatin1String("c")) {
          if (column >= 0 && column < 16384) {
            while (row->cells.size() <= column) row->cells.append(QString());
            if (!cellText(type, value, &row->cells[column])) {
              *failure = Failure::Damaged;
              *error = QStringLiteral("第%1行的文字在共享字符串表中不存在").arg(row->number);
              atEnd_ = true;
              return false;
            }
          }
        } else if (inRow && name == QLatin1String("row")) {
          lastNumber_ = row->number;
          return true;
        } else if (name == QLatin1String("sheetData")) {
          atEnd_ = true;
          return false;
        }
      } else if (t == QXmlStreamReader::EndDocument || t == QXmlStreamReader::Invalid) {
        atEnd_ = true;
        if (part_.failed()) {
          *failure = Failure::Damaged;
          *error = part_.errorText();
        }
        return false;
      }
    }
  }

 private:
  bool readSharedStrings(const QString& name, Failure* failure, QString* error) {
    if (!strings_.begin()) {
      *failure = Failure::CannotOpen;
      *error = QStringLiteral("无法创建临时文件");
      return false;
    }
    XmlPart part(zip_);
    if (!part.open(name)) {
      *failure = Failure::Damaged;
      *error = QStringLiteral("无法读取共享字符串表");
      return false;
    }
    QString text;
    bool inItem = false, collecting = false;
    int phonetic = 0;
    for (;;) {
      const auto t = part.next();
      if (t == QXmlStreamReader::StartElement) {
        const QStringView n = part.xml().name();
        if (n == QLatin1String("si")) {
          inItem = true;
          text.clear();
        } else if (n == QLatin1String("rPh")) {
          ++phonetic;
        } else if (inItem && n == QLatin1String("t") && phonetic == 0) {
          collecting = true;
        }
      } else if (t == QXmlStreamReader::Characters) {
        if (collecting) text += part.xml().text();
      } else if (t == QXmlStreamReader::EndElement) {
        const QStringView n = part.xml().name();
        if (n == QLatin1String("t")) collecting = false;
        else if (n == QLatin1String("rPh")) --phonetic;
        else if (n == QLatin1String("si")) {
          strings_.append(DecodeEscapes(text));
          inItem = false;
        }
      } else if (t == QXmlStreamReader::EndDocument || t == QXmlStreamReader::Invalid) {
        if (part.failed()) {
          *failure = Failure::Damaged;
          *error = part.errorText();
          return false;
        }
        break;
      }
    }
    if (!strings_.finish()) {
      *failure = Failure::CannotOpen;
      *error = QStringLiteral("无法写入临时文件");
      return false;
    }
    return true;
  }

  // The text of a cell by its type: a shared string, an inline string, a formula's text, a
  // truth value, an error, or (no type) a number in the general format.
  bool cellText(const QString& type, const QString& value, QString* out) {
    if (type == QLatin1String("s")) {
      bool ok = false;
      const int index = value.trimmed().toInt(&ok);
      return ok && strings_.at(index, out);
    }
    if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
      *out = DecodeEscapes(value);
      return true;
    }
    if (type == QLatin1String("b")) {
      *out = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      return true;
    }
    if (type.isEmpty() || type == QLatin1String("n")) {
      double number = 0;
      *out = !value.isEmpty() && TextToFloat(value, &number) ? FloatToText(number) : value;
      return true;
    }
    *out = value;  // "e" (an error such as #N/A) and "d" (an ISO date) as written
    return true;
  }

  Zip zip_;
  XmlPart part_{zip_};
  SharedStrings strings_;
  int dimensionColumns_ = 0;
  int dimensionLastRow_ = 0;
  int lastNumber_ = 0;
  bool atEnd_ = false;
};

// ---------------------------------------------------------------- .xls

class XlsSource : public SpreadsheetReader::Source {
 public:
  ~XlsSource() override {
    if (handle_) freexl_close(handle_);
  }
  bool open(const QString& path, Failure* failure, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    const int rc = freexl_open(name.constData(), &handle_);
    if (rc != FREEXL_OK) {
      *failure = rc == FREEXL_FILE_NOT_FOUND ? Failure::CannotOpen : Failure::NotWorkbook;
      *error = QStringLiteral("FreeXL %1").arg(rc);
      return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
      *failure = Failure::Encrypted;
      return false;
    }
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0 ||
        freexl_select_active_worksheet(handle_, 0) != FREEXL_OK) {
      *failure = Failure::NotWorkbook;
      *error = QStringLiteral("工作簿中没有工作表");
      return false;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK) {
      *failure = Failure::Damaged;
      return false;
    }
    rows_ = static_cast<int>(rows);
    columns_ = columns;
    return true;
  }

  int lastRow() const override { return rows_; }
  int columnCount() const override { return columns_; }

  bool readRow(SpreadsheetRow* row, Failure* failure, QString* error) override {
    if (next_ >= rows_) return false;
    row->number = next_ + 1;
    row->cells.clear();
    for (int c = 0; c < columns_; ++c) {
      FreeXL_CellValue v;
      const int rc = freexl_get_cell_value(handle_, static_cast<unsigned>(next_), static_cast<unsigned short>(c), &v);
      if (rc != FREEXL_OK) {
        *failure = Failure::Damaged;
        *error = QStringLiteral("第%1行第%2列无法读取 (FreeXL %3)").arg(next_ + 1).arg(c + 1).arg(rc);
        next_ = rows_;
        return false;
      }
      QString text;
      switch (v.type) {
        case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = FloatToText(v.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
        default: break;
      }
      row->cells.append(text);
    }
    ++next_;
    return true;
  }

 private:
  const void* handle_ = nullptr;
  int rows_ = 0;
  int columns_ = 0;
  int next_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- SpreadsheetReader

SpreadsheetReader::SpreadsheetReader() = default;
SpreadsheetReader::~SpreadsheetReader() = default;

void SpreadsheetReader::close() {
  source_.reset();
  failure_ = Failure::None;
  error_.clear();
}

bool SpreadsheetReader::open(const QString& path) {
  close();
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    failure_ = Failure::CannotOpen;
    error_ = file.errorString();
    return false;
  }
  const QByteArray head = file.read(8);
  file.close();
  if (head.startsWith("PK\x03\x04")) {
    auto xlsx = std::make_unique<XlsxSource>();
    if (!xlsx->open(path, &failure_, &error_)) return false;
    source_ = std::move(xlsx);
  } else if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
    auto xls = std::make_unique<XlsSource>();
    if (!xls->open(path, &failure_, &error_)) return false;
    source_ = std::move(xls);
  } else {
    failure_ = Failure::NotWorkbook;
    return false;
  }
  return true;
}

int SpreadsheetReader::lastRow() const { return source_ ? source_->lastRow() : 0; }
int SpreadsheetReader::columnCount() const { return source_ ? source_->columnCount() : 0; }

bool SpreadsheetReader::readRow(SpreadsheetRow* row) {
  if (!source_) return false;
  return source_->readRow(row, &failure_, &error_);
}

}  // namespace platform
