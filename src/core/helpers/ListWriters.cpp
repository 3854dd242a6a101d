/*
 * Implements one ListWriter per list format, chosen by MakeListWriter. The text formats share
 * TextFileWriter, which opens the file as UTF-8 and reports stream errors on close. The xls writer
 * hands cells to the BIFF2 helpers and the xlsx writer to platform::SpreadsheetWriter. Every
 * writer is driven as begin, one row call per row, then end, and row writes straight out without
 * keeping rows. ListValueText decides how a value reads, and IsListNumber decides whether it goes
 * out as a number.
 */
#include "core/helpers/ListWriters.h"

#include <QFile>
#include <QTextStream>

#include "core/helpers/Biff2.h"
#include "core/helpers/GridExport.h"
#include "platform/Dataset.h"
#include "platform/Spreadsheet.h"

namespace core {

namespace {

// A text file written through a stream; the stream reports write failures at the end.
class TextFileWriter : public ListWriter {
 protected:
  // Truncate makes an existing file start over. On failure error_ holds the file's message and
  // nothing is written.
  bool open(const QString& path) {
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      error_ = file_.errorString();
      return false;
    }
    out_.setDevice(&file_);
    out_.setEncoding(QStringConverter::Utf8);
    return true;
  }
  // Flushing before the status check makes buffered write failures count. An error_ already set is
  // kept, and the file is closed either way.
  bool close() {
    out_.flush();
    const bool ok = out_.status() == QTextStream::Ok && file_.error() == QFile::NoError;
    if (!ok && error_.isEmpty()) error_ = file_.errorString();
    file_.close();
    return ok;
  }
  QFile file_;
  QTextStream out_;
};

// ---------------------------------------------------------------- text and CSV

// A line per row, the values between separators: tab-separated text (a tab or line break in a
// value becomes a blank, since it would split the value) or comma-separated values (a value
// holding a comma, a quote or a line break is quoted, its quotes doubled).
class DelimitedWriter : public TextFileWriter {
 public:
  explicit DelimitedWriter(QChar separator) : separator_(separator) {}
  bool begin(const QString& path, const QString&, const QStringList& headings) override {
    if (!open(path)) return false;
    // Set before the first write, so the byte-order mark leads the file; the HTML and RTF writers
    // do not set it.
    out_.setGenerateByteOrderMark(true);
    line(headings);
    return true;
  }
  void row(const QList<QVariant>& values) override {
    QStringList texts;
    for (const QVariant& v : values) texts << ListValueText(v);
    line(texts);
  }
  bool end() override { return close(); }

 private:
  QString field(QString text) const {
    // Tab text turns each tab, CR or LF into a blank: "a\tb" becomes "a b". For CSV, say "hi", x
    // holds a comma and quotes, so it becomes "say ""hi"", x" with outer quotes added.
    if (separator_ == '\t') return text.replace('\t', ' ').replace('\r', ' ').replace('\n', ' ');
    if (!text.contains(separator_) && !text.contains('"') && !text.contains('\n') && !text.contains('\r')) return text;
    return '"' + text.replace('"', "\"\"") + '"';
  }
  void line(const QStringList& texts) {
    QStringList fields;
    for (const QString& t : texts) fields << field(t);
    // Every line, heading included, ends in CRLF.
    out_ << fields.join(separator_) << "\r\n";
  }
  QChar separator_;
};

// ---------------------------------------------------------------- HTML

class HtmlWriter : public TextFileWriter {
 public:
  bool begin(const QString& path, const QString& title, const QStringList& headings) override {
    if (!open(path)) return false;
    out_ << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << title.toHtmlEscaped()
         << "</title>\n<style>table{border-collapse:collapse}th,td{border:1px solid #888;padding:2px 6px}"
            "td.n{text-align:right}</style>\n</head>\n<body>\n<table>\n<thead><tr>";
    for (const QString& h : headings) out_ << "<th>" << h.toHtmlEscaped() << "</th>";
    out_ << "</tr></thead>\n<tbody>\n";
    return true;
  }
  void row(const QList<QVariant>& values) override {
    out_ << "<tr>";
    for (const QVariant& v : values)
      out_ << (IsListNumber(v) ? "<td class=\"n\">" : "<td>") << ListValueText(v).toHtmlEscaped().replace('\n', "<br>")
           << "</td>";
    out_ << "</tr>\n";
  }
  bool end() override {
    out_ << "</tbody>\n</table>\n</body>\n</html>\n";
    return close();
  }
};

// ---------------------------------------------------------------- RTF

class RtfWriter : public TextFileWriter {
 public:
  bool begin(const QString& path, const QString&, const QStringList& headings) override {
    if (!open(path)) return false;
    // Each row writes exactly this many cells. Missing values give empty cells (texts.value) and
    // extra values are dropped.
    columns_ = headings.size();
    // Column edges: each column as wide as its title needs, at least an inch.
    int edge = 0;
    for (const QString& h : headings) {
      // Widths are in twips. A 4-character title gives 4*280+240=1360, raised to 1440; a
      // 10-character one gives 3040. The edges are cumulative: 1440, then 4480.
      edge += qMax(1440, static_cast<int>(h.size()) * 280 + 240);
      edges_ << edge;
    }
    out_ << "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n"
            "\\viewkind4\\uc1\\pard\\f0\\fs18\n";
    line(headings, true);
    return true;
  }
  void row(const QList<QVariant>& values) override {
    QStringList texts;
    for (const QVariant& v : values) texts << ListValueText(v);
    line(texts, false);
  }
  bool end() override {
    out_ << "\\pard\\par\n}\n";
    return close();
  }

 private:
  static QString escape(const QString& text) {
    QString out;
    for (QChar c : text) {
      const ushort u = c.unicode();
      // Backslash and braces are RTF control characters, so they get a backslash. Characters are
      // handled one QChar at a time, so a character outside the BMP becomes two escapes.
      if (c == '\\' || c == '{' || c == '}') out += '\\' + QString(c);
      else if (c == '\n') out += "\\line ";
      else if (c == '\r' || c == '\t') out += ' ';
      else if (u < 0x80) out += c;
      // \uN takes a signed 16-bit number; "?" stands in for readers without Unicode.
      else out += QString("\\u%1?").arg(static_cast<short>(u));
    }
    return out;
  }
  void line(const QStringList& texts, bool heading) {
    // RTF needs the row definition repeated before each row: cell edges and borders on all four
    // sides.
    out_ << "\\trowd\\trgaph72\\trleft0";
    for (int edge : edges_)
      out_ << "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
           << "\\cellx" << edge;
    out_ << "\n";
    for (int i = 0; i < columns_; ++i)
      out_ << "\\pard\\intbl" << (heading ? "\\b " : " ") << escape(texts.value(i)) << (heading ? "\\b0" : "") << "\\cell ";
    out_ << "\\row\n";
  }
  int columns_ = 0;
  QList<int> edges_;
};

// ---------------------------------------------------------------- BIFF2 worksheet

class XlsWriter : public ListWriter {
 public:
  // Finishes a file that begin opened when end was never reached.
  ~XlsWriter() override {
    if (file_) XlsEndFile(file_);
  }
  bool begin(const QString& path, const QString&, const QStringList& headings) override {
    file_ = XlsBeginFile(path, &error_);
    if (!file_) return false;
    // The format record is written before any cell.
    XlsWriteFormat(file_, "yyyy-mm-dd hh:mm:ss");
    for (int c = 0; c < headings.size(); ++c) XlsWriteLabel(file_, 0, static_cast<quint16>(c), headings[c]);
    return true;
  }
  void row(const QList<QVariant>& values) override {
    // Row 0 holds the headings, so data starts at row 1. The caller keeps the count within maxRows
    // through RecordCount.
    const auto r = static_cast<quint16>(++rows_);
    for (int c = 0; c < values.size(); ++c) {
      const QVariant& v = values[c];
      const auto col = static_cast<quint16>(c);
      // Doubles and floats become number cells and other numeric types whole-number cells. A NULL
      // number is not an IsListNumber and is written as the label ListValueText gives it.
      if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) XlsWriteNumber(file_, r, col, v.toDouble());
      else if (IsListNumber(v)) XlsWriteWholeNumber(file_, r, col, v.toLongLong());
      else XlsWriteLabel(file_, r, col, ListValueText(v));
    }
  }
  bool end() override {
    // file_ is cleared first so the destructor does not end the file a second time.
    XlsFile* f = file_;
    file_ = nullptr;
    return XlsEndFile(f, &error_);
  }
  int maxRows() const override { return kXlsMaxDataRows; }

 private:
  XlsFile* file_ = nullptr;
  int rows_ = 0;
};

// ---------------------------------------------------------------- xlsx workbook

class XlsxWriter : public ListWriter {
 public:
  bool begin(const QString& path, const QString&, const QStringList& headings) override {
    book_ = std::make_unique<platform::SpreadsheetWriter>(path);
    if (!book_->isOpen()) {
      error_ = book_->error();
      return false;
    }
    for (int c = 0; c < headings.size(); ++c) book_->writeText(0, c, headings[c]);
    return true;
  }
  void row(const QList<QVariant>& values) override {
    ++rows_;
    for (int c = 0; c < values.size(); ++c) {
      const QVariant& v = values[c];
      // Every number is written as a double. NULL values leave the cell empty, and texts are cut
      // to the workbook's cell limit.
      if (IsListNumber(v)) book_->writeNumber(rows_, c, v.toDouble());
      else if (!v.isNull()) book_->writeText(rows_, c, ListValueText(v).left(kXlsxMaxCellText));
    }
  }
  bool end() override {
    if (book_->close()) return true;
    error_ = book_->error();
    return false;
  }
  int maxRows() const override { return kXlsxMaxDataRows; }

 private:
  // The most characters a cell of a workbook holds.
  static constexpr int kXlsxMaxCellText = 32767;
  std::unique_ptr<platform::SpreadsheetWriter> book_;
  int rows_ = 0;
};

}  // namespace

// A value outside the enum falls through to an empty extension.
QString ListFormatExtension(ListFormat format) {
  switch (format) {
    case ListFormat::Xls: return "xls";
    case ListFormat::Text: return "txt";
    case ListFormat::Csv: return "csv";
    case ListFormat::Html: return "htm";
    case ListFormat::Rtf: return "rtf";
    case ListFormat::Xlsx: return "xlsx";
  }
  return {};
}

// A value outside the enum yields no writer.
std::unique_ptr<ListWriter> MakeListWriter(ListFormat format) {
  switch (format) {
    case ListFormat::Xls: return std::make_unique<XlsWriter>();
    case ListFormat::Text: return std::make_unique<DelimitedWriter>('\t');
    case ListFormat::Csv: return std::make_unique<DelimitedWriter>(',');
    case ListFormat::Html: return std::make_unique<HtmlWriter>();
    case ListFormat::Rtf: return std::make_unique<RtfWriter>();
    case ListFormat::Xlsx: return std::make_unique<XlsxWriter>();
  }
  return nullptr;
}

// A NULL in a number column counts as no number, so the writers treat it like any other empty
// value.
bool IsListNumber(const QVariant& v) { return IsNumericType(v) && !v.isNull(); }

bool IsNumericType(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
  }
}

// The text is the platform Field's AsString for the value.
QString ListValueText(const QVariant& value) { return platform::Field(value, QMetaType::UnknownType).AsString(); }

}  // namespace core
