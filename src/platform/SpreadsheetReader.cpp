// Reading the first worksheet of a workbook row by row.
//
// .xlsx: a zip of XML parts. The workbook part names its sheets in tab order; the first one's
// relationship gives the worksheet part, which is streamed out of the zip (minizip) into
// QXmlStreamReader a block at a time. Text cells usually point into the shared-string part;
// that table grows with the sheet, so it is read once into a temporary file and looked up
// there through a small cache of file blocks instead of being held in memory.
// .xls: FreeXL, which reads the whole (at most 65536-row) sheet itself.

#include <cmath>
#include <freexl.h>
#include <unzip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <list>
#include <optional>
#include <string>
#include <QStringDecoder>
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
  void setCellLimit(int characters) { limit_ = characters; }

 protected:
  // Keeps at most limit_ characters of a cell's text; true when it cut some off.
  bool Cut(QString* text) const {
    if (text->size() <= limit_) return false;
    text->truncate(limit_);
    return true;
  }
  int limit_ = SpreadsheetReader::kLongestCell;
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

// The XML of one zip part, scanned as it comes out of the zip a block at a time. A worksheet
// of 100,000 rows is some 40 MB of XML, mostly row and cell tags full of attributes the
// reader never looks at; this scanner only finds where tags, attributes and texts begin and
// end, and decodes the few texts the reader keeps. It takes what such parts hold: elements
// (names compared without their namespace prefix), attributes in either quote, texts with
// character and entity references, CDATA, comments, processing instructions and a document
// type; UTF-8, or UTF-16 with a byte-order mark. Every end tag must close the element it ends,
// and a part must not end inside an element.
class XmlPart {
 public:
  enum Token { Start, End, Text, Finished, Failed };

  // Texts longer than this many bytes come as several Text tokens.
  static constexpr qsizetype kTextPiece = 1024 * 1024;

  explicit XmlPart(Zip& zip) : zip_(zip) {}

  bool open(const QString& name) {
    buf_.clear();
    pos_ = 0;
    ended_ = started_ = pendingEnd_ = false;
    error_.clear();
    stack_.clear();
    utf16_.reset();
    return zip_.openEntry(name);
  }

  Token next() {
    if (!error_.isEmpty()) return Failed;
    if (pendingEnd_) {
      pendingEnd_ = false;
      stack_.pop_back();
      return End;
    }
    for (;;) {
      if (pos_ >= buf_.size() && !fill()) {
        if (!error_.isEmpty()) return Failed;
        if (!stack_.empty()) return fail(QStringLiteral("文件在<%1>中意外结束").arg(QString::fromStdString(stack_.back())));
        return Finished;
      }
      if (buf_.constData()[pos_] != '<') {
        // A text runs up to the next tag. A long one is handed on in pieces, so that a cell
        // of any length costs no more memory than a piece.
        qsizetype lt = -1;
        bool piece = false;
        for (qsizetype scanned = 0;;) {  // bytes from pos_ on known to hold no '<'
          lt = buf_.indexOf('<', pos_ + scanned);
          if (lt >= 0) break;
          scanned = buf_.size() - pos_;
          if (scanned >= kTextPiece) {
            piece = true;
            break;
          }
          if (!fill()) break;  // fill() moves the bytes from pos_ on to the buffer's start
        }
        if (!error_.isEmpty()) return Failed;
        if (piece) {
          textBegin_ = pos_;
          textEnd_ = PieceEnd();
          cdata_ = false;
          pos_ = textEnd_;
          return Text;
        }
        if (lt < 0) {
          // Text after the last element: only blanks may stand there.
          if (!stack_.empty()) return fail(QStringLiteral("文件意外结束"));
          pos_ = buf_.size();
          continue;
        }
        textBegin_ = pos_;
        textEnd_ = lt;
        cdata_ = false;
        pos_ = textEnd_;
        return Text;
      }
      if (!ensure(2)) return fail(QStringLiteral("文件意外结束"));
      const char second = buf_.constData()[pos_ + 1];
      if (second == '!') {
        // A comment, CDATA or a document type; enough bytes to tell which (the part may end
        // sooner).
        ensure(9);
        if (!error_.isEmpty()) return Failed;
        const QByteArrayView head(buf_.constData() + pos_, qMin<qsizetype>(9, buf_.size() - pos_));
        if (head.startsWith("<!--")) {
          if (!skipPast("-->")) return fail(QStringLiteral("注释没有结束"));
        } else if (head.startsWith("<![CDATA[")) {
          const qsizetype close = find("]]>", 9);
          if (close < 0) return fail(QStringLiteral("CDATA没有结束"));
          textBegin_ = pos_ + 9;
          textEnd_ = pos_ + close;
          cdata_ = true;
          pos_ += close + 3;
          return Text;
        } else if (!skipPast(">")) {
          return fail(QStringLiteral("标记没有结束"));
        }
      } else if (second == '?') {
        if (!skipPast(">")) return fail(QStringLiteral("标记没有结束"));
      } else if (second == '/') {
        const qsizetype close = find(">", 2);
        if (close < 0) return fail(QStringLiteral("结束标记没有结束"));
        const QByteArrayView name = QByteArrayView(buf_.constData() + pos_ + 2, close - 2).trimmed();
        if (stack_.empty() || name != QByteArrayView(stack_.back().data(), stack_.back().size()))
          return fail(QStringLiteral("结束标记</%1>与开始标记不符").arg(QString::fromUtf8(name)));
        setName(pos_ + 2, name.size());
        pos_ += close + 1;
        stack_.pop_back();
        return End;
      } else {
        const qsizetype close = tagEnd();
        if (close < 0) return fail(QStringLiteral("开始标记没有结束"));
        const char* tag = buf_.constData() + pos_;
        qsizetype n = 1;
        while (n < close && !IsXmlSpace(tag[n]) && tag[n] != '/') ++n;
        setName(pos_ + 1, n - 1);
        const bool selfClosing = tag[close - 1] == '/';
        attrBegin_ = pos_ + n;
        attrEnd_ = pos_ + close - (selfClosing ? 1 : 0);
        stack_.emplace_back(buf_.constData() + pos_ + 1, n - 1);
        pendingEnd_ = selfClosing;
        pos_ += close + 1;
        return Start;
      }
    }
  }

  // The local name of the element just started or ended is localName.
  bool is(const char* localName) const { return QByteArrayView(buf_.constData() + nameBegin_, nameEnd_ - nameBegin_) == localName; }

  // An attribute of the element just started, as written (the reader only reads numbers,
  // cell references and type letters from attributes); empty when it has none.
  QByteArrayView attribute(const char* localName) const {
    const QByteArrayView wanted(localName);
    const char* b = buf_.constData();
    qsizetype i = attrBegin_;
    while (i < attrEnd_) {
      while (i < attrEnd_ && IsXmlSpace(b[i])) ++i;
      const qsizetype nameStart = i;
      while (i < attrEnd_ && b[i] != '=' && !IsXmlSpace(b[i])) ++i;
      QByteArrayView name(b + nameStart, i - nameStart);
      if (const qsizetype colon = name.indexOf(':'); colon >= 0) name = name.sliced(colon + 1);
      while (i < attrEnd_ && b[i] != '"' && b[i] != '\'') ++i;
      if (i >= attrEnd_) break;
      const char quote = b[i++];
      const qsizetype valueStart = i;
      while (i < attrEnd_ && b[i] != quote) ++i;
      if (name == wanted) return QByteArrayView(b + valueStart, i - valueStart);
      ++i;
    }
    return {};
  }

  // Appends the text just read, its references decoded.
  void appendText(QString* out) const {
    const QByteArrayView raw(buf_.constData() + textBegin_, textEnd_ - textBegin_);
    if (cdata_ || !raw.contains('&')) {
      out->append(QString::fromUtf8(raw));
      return;
    }
    QByteArray decoded;
    decoded.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        decoded += raw[i];
        continue;
      }
      const qsizetype semi = raw.indexOf(';', i);
      if (semi < 0) {
        decoded += raw.sliced(i);
        break;
      }
      const QByteArrayView ref = raw.sliced(i + 1, semi - i - 1);
      if (ref == "lt") decoded += '<';
      else if (ref == "gt") decoded += '>';
      else if (ref == "amp") decoded += '&';
      else if (ref == "quot") decoded += '"';
      else if (ref == "apos") decoded += '\'';
      else if (ref.startsWith('#')) {
        bool ok = false;
        const uint code = ref.startsWith("#x") ? ref.sliced(2).toByteArray().toUInt(&ok, 16) : ref.sliced(1).toByteArray().toUInt(&ok);
        if (ok) decoded += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1).toUtf8();
      } else {
        decoded += raw.sliced(i, semi - i + 1);
      }
      i = semi;
    }
    out->append(QString::fromUtf8(decoded));
  }

  QString errorText() const { return error_; }

 private:
  static bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  // Where a piece of a long text ends: short of the buffer's end by a few bytes, and neither
  // inside a character (UTF-8) nor inside a reference ("&amp;"), which the next piece then
  // begins with.
  qsizetype PieceEnd() const {
    const char* b = buf_.constData();
    qsizetype end = buf_.size() - 16;
    while (end > pos_ && (static_cast<unsigned char>(b[end]) & 0xC0) == 0x80) --end;
    for (qsizetype i = end - 1; i >= pos_ && i >= end - 12; --i) {
      if (b[i] == ';') break;
      if (b[i] == '&') {
        end = i;
        break;
      }
    }
    return end;
  }

  void setName(qsizetype begin, qsizetype length) {
    QByteArrayView name(buf_.constData() + begin, length);
    const qsizetype colon = name.indexOf(':');
    nameBegin_ = colon >= 0 ? begin + colon + 1 : begin;
    nameEnd_ = begin + length;
  }

  Token fail(const QString& why) {
    if (error_.isEmpty()) error_ = why;
    return Failed;
  }

  // More bytes of the part at the end of the buffer (what was read is dropped first); false
  // at the end of the part or when the zip data is damaged.
  bool fill() {
    if (ended_) return false;
    bool damaged = false;
    QByteArray chunk = zip_.read(&damaged);
    if (damaged) {
      ended_ = true;
      error_ = QStringLiteral("压缩数据损坏");
      return false;
    }
    if (chunk.isEmpty()) {
      ended_ = true;
      if (utf16_) chunk = QString(utf16_->decode(QByteArrayView())).toUtf8();
      if (chunk.isEmpty()) return false;
    }
    if (!started_) {
      started_ = true;
      if (chunk.startsWith("\xEF\xBB\xBF")) chunk.remove(0, 3);
      else if (chunk.startsWith("\xFF\xFE") || chunk.startsWith("\xFE\xFF"))
        utf16_.emplace(chunk.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                       QStringDecoder::Flag::ConvertInitialBom);
    }
    if (utf16_) chunk = QString(utf16_->decode(chunk)).toUtf8();
    buf_.remove(0, pos_);
    pos_ = 0;
    buf_.append(chunk);
    return true;
  }
  // At least n bytes from the current position.
  bool ensure(qsizetype n) {
    while (buf_.size() - pos_ < n)
      if (!fill()) return false;
    return true;
  }
  // Where needle begins, counted from the current position and searched from `from` on.
  qsizetype find(const char* needle, qsizetype from) {
    const qsizetype length = static_cast<qsizetype>(strlen(needle));
    for (;;) {
      const qsizetype at = buf_.indexOf(needle, pos_ + from);
      if (at >= 0) return at - pos_;
      from = qMax<qsizetype>(from, buf_.size() - pos_ - length + 1);
      if (!fill()) return -1;
    }
  }
  bool skipPast(const char* needle) {
    const qsizetype at = find(needle, 1);
    if (at < 0) return false;
    pos_ += at + static_cast<qsizetype>(strlen(needle));
    return true;
  }
  // The '>' that ends the start tag at the current position (not one inside a quoted value).
  qsizetype tagEnd() {
    char quote = 0;
    qsizetype i = 1;
    for (;;) {
      const char* b = buf_.constData() + pos_;
      const qsizetype available = buf_.size() - pos_;
      for (; i < available; ++i) {
        const char c = b[i];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          return i;
        }
      }
      if (!fill()) return -1;
    }
  }

  Zip& zip_;
  QByteArray buf_;
  qsizetype pos_ = 0;
  bool ended_ = false, started_ = false, pendingEnd_ = false, cdata_ = false;
  qsizetype nameBegin_ = 0, nameEnd_ = 0, attrBegin_ = 0, attrEnd_ = 0, textBegin_ = 0, textEnd_ = 0;
  std::vector<std::string> stack_;
  std::optional<QStringDecoder> utf16_;
  QString error_;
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
  // Each text is stored after one byte that tells whether it was cut.
  void append(const QString& text, bool cut) {
    const QByteArray utf8 = text.toUtf8();
    const qint64 start = size_;
    index_.write(reinterpret_cast<const char*>(&start), sizeof start);
    data_.write(cut ? "1" : "0", 1);
    data_.write(utf8);
    size_ += 1 + utf8.size();
    ++count_;
  }
  bool finish() {
    index_.write(reinterpret_cast<const char*>(&size_), sizeof size_);
    return data_.flush() && index_.flush();
  }
  int count() const { return count_; }
  bool at(int i, QString* out, bool* cut) {
    if (i < 0 || i >= count_) return false;
    qint64 bounds[2];
    if (!indexReader_.read(static_cast<qint64>(i) * 8, reinterpret_cast<char*>(bounds), 16)) return false;
    const qint64 len = bounds[1] - bounds[0];
    if (len < 1) return false;
    QByteArray bytes(len, Qt::Uninitialized);
    if (!dataReader_.read(bounds[0], bytes.data(), len)) return false;
    *cut = bytes.at(0) == '1';
    *out = QString::fromUtf8(bytes.constData() + 1, len - 1);
    return true;
  }

 private:
  QTemporaryFile data_, index_;
  BlockFile dataReader_{&data_}, indexReader_{&index_};
  qint64 size_ = 0;
  int count_ = 0;
};

// ---------------------------------------------------------------- .xlsx

// A number cell's value as the general format writes it. Most values are stored already in
// that form (101, 85.5); only the others are converted ("1.2000000000000002", "1E+20").
QString NumberText(const QString& value) {
  const int n = static_cast<int>(value.size());
  int i = value.startsWith('-') ? 1 : 0, digits = 0, point = -1;
  bool plain = n > i;
  for (int k = i; k < n && plain; ++k) {
    const QChar c = value[k];
    if (c == '.' && point < 0) point = k;
    else if (c >= '0' && c <= '9') ++digits;
    else plain = false;
  }
  // No leading zero (but "0" and "0.5"), no trailing zero after a point, at most 15 digits.
  plain = plain && digits > 0 && digits <= 15 && point != n - 1 && point != i &&
          !(value[i] == '0' && n > i + 1 && value[i + 1] != '.') && !(point >= 0 && value.endsWith('0'));
  if (plain) return value;
  // Any value a cell can hold is written in the general format here, also one beyond what the
  // charge arithmetic accepts: refusing it is the importer's business, with the row and column.
  bool ok = false;
  const double number = value.toDouble(&ok);
  return ok && std::isfinite(number) ? FloatToText(number) : value;
}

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
      const XmlPart::Token t = part_.next();
      if (t == XmlPart::Start) {
        if (part_.is("dimension")) {
          const QString ref = QString::fromLatin1(part_.attribute("ref"));
          int col = -1, row = -1;
          ParseCellRef(QStringView(ref).mid(ref.indexOf(':') + 1), &col, &row);
          dimensionColumns_ = col + 1;
          dimensionLastRow_ = qMax(0, row);
        } else if (part_.is("sheetData")) {
          return true;
        }
      } else if (t == XmlPart::Failed) {
        *failure = Failure::Damaged;
        *error = part_.errorText();
        return false;
      } else if (t == XmlPart::Finished) {
        atEnd_ = true;  // a sheet without rows
        return true;
      }
    }
  }

  int lastRow() const override { return dimensionLastRow_; }
  int columnCount() const override { return dimensionColumns_; }

  bool readRow(SpreadsheetRow* row, Failure* failure, QString* error) override {
    if (atEnd_) return false;
    bool inRow = false;
    enum class Collect { None, Value, Inline } collecting = Collect::None;
    int phonetic = 0;  // inside <rPh>: a reading aid, not part of the text
    QByteArray type;
    QString value;
    bool valueCut = false;
    int column = -1;
    for (;;) {
      const XmlPart::Token t = part_.next();
      if (t == XmlPart::Start) {
        if (part_.is("row")) {
          inRow = true;
          bool ok = false;
          const int number = part_.attribute("r").toInt(&ok);
          row->number = ok ? number : lastNumber_ + 1;
          row->cells.clear();
          row->cutColumns.clear();
          column = -1;
        } else if (inRow && part_.is("c")) {
          type = part_.attribute("t").toByteArray();
          const QString ref = QString::fromLatin1(part_.attribute("r"));
          int refCol = -1, refRow = -1;
          if (!ref.isEmpty()) ParseCellRef(ref, &refCol, &refRow);
          column = refCol >= 0 ? refCol : column + 1;
          value.clear();
          valueCut = false;
        } else if (inRow && part_.is("v")) {
          collecting = Collect::Value;
        } else if (inRow && part_.is("rPh")) {
          ++phonetic;
        } else if (inRow && part_.is("t") && type == "inlineStr" && phonetic == 0) {
          collecting = Collect::Inline;
        }
      } else if (t == XmlPart::Text) {
        if (collecting != Collect::None && !valueCut) {
          part_.appendText(&value);
          valueCut = Cut(&value);
        }
      } else if (t == XmlPart::End) {
        if (part_.is("v") || part_.is("t")) {
          collecting = Collect::None;
        } else if (part_.is("rPh")) {
          --phonetic;
        } else if (inRow && part_.is("c")) {
          if (column >= 0 && column < 16384) {
            while (row->cells.size() <= column) row->cells.append(QString());
            bool cut = valueCut;
            if (!cellText(type, value, &row->cells[column], &cut)) {
              *failure = Failure::Damaged;
              *error = QStringLiteral("第%1行的文字在共享字符串表中不存在").arg(row->number);
              atEnd_ = true;
              return false;
            }
            if (cut && !row->cutColumns.contains(column)) row->cutColumns.append(column);
          }
        } else if (inRow && part_.is("row")) {
          lastNumber_ = row->number;
          return true;
        } else if (part_.is("sheetData")) {
          atEnd_ = true;
          return false;
        }
      } else {
        atEnd_ = true;
        if (t == XmlPart::Failed) {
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
    bool inItem = false, collecting = false, cut = false;
    int phonetic = 0;
    for (;;) {
      const XmlPart::Token t = part.next();
      if (t == XmlPart::Start) {
        if (part.is("si")) {
          inItem = true;
          text.clear();
          cut = false;
        } else if (part.is("rPh")) {
          ++phonetic;
        } else if (inItem && part.is("t") && phonetic == 0) {
          collecting = true;
        }
      } else if (t == XmlPart::Text) {
        if (collecting && !cut) {
          part.appendText(&text);
          cut = Cut(&text);
        }
      } else if (t == XmlPart::End) {
        if (part.is("t")) collecting = false;
        else if (part.is("rPh")) --phonetic;
        else if (part.is("si")) {
          strings_.append(DecodeEscapes(text), cut);
          inItem = false;
        }
      } else if (t == XmlPart::Failed) {
        *failure = Failure::Damaged;
        *error = part.errorText();
        return false;
      } else {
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
  bool cellText(const QByteArray& type, const QString& value, QString* out, bool* cut) {
    if (type == "s") {
      bool ok = false;
      const int index = value.trimmed().toInt(&ok);
      return ok && strings_.at(index, out, cut);
    }
    if (type == "inlineStr" || type == "str") {
      *out = DecodeEscapes(value);
      return true;
    }
    if (type == "b") {
      *out = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      return true;
    }
    if (type.isEmpty() || type == "n") {
      *out = NumberText(value);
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
    row->cutColumns.clear();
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
      if (Cut(&text)) row->cutColumns.append(c);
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
    xlsx->setCellLimit(cellLimit_);
    if (!xlsx->open(path, &failure_, &error_)) return false;
    source_ = std::move(xlsx);
  } else if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
    auto xls = std::make_unique<XlsSource>();
    xls->setCellLimit(cellLimit_);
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
