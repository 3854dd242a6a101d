/*
 * Writes a BIFF2 worksheet byte by byte straight to a QFile. XlsBeginFile opens the file, resets
 * the three attribute bytes and writes the header records. The cell writers then each emit a
 * record header and a body. XlsEndFile writes EOF, closes the file and frees the XlsFile. Each
 * write goes through put, so the first failed write sets failed and error, and later writes do
 * nothing.
 */
#include "core/helpers/Biff2.h"

#include <unicode/ucnv.h>

#include <QtEndian>
#include <cstring>

namespace core {

const QList<QByteArray>& XlsBuiltinFormats() {
  // The "/" characters stand where the spreadsheet application's own list has backslashes;
  // the files this program has always written carry them this way.
  static const QList<QByteArray> formats = {
      "General",
      "0",
      "0.00",
      "#,##0",
      "#,##0.00",
      R"x(/"$/"#,##0_);//(/"$/"#,##0//))x",
      R"x(/"$/"#,##0_);[Red]//(/"$/"#,##0//))x",
      R"x(/"$/"#,##0.00_);//(/"$/"#,##0.00//))x",
      R"x(/"$/"#,##0.00_);[Red]//(/"$/"#,##0.00//))x",
      "0%",
      "0.00%",
      "0.00E+00",
      "m/d/yy",
      "d//-mmm//-yy",
      "d//-mmm",
      "mmm//-yy",
      "h:mm// AM/PM",
      "h:mm:ss// AM/PM",
      "h:mm",
      "h:mm:ss",
      "m/d/yy// h:mm",
  };
  return formats;
}

// Any ICU failure, whether opening the converter or converting, falls back to Latin-1 bytes rather
// than returning nothing. The buffer allows two bytes per UTF-16 unit plus slack.
QByteArray XlsGbk(const QString& text) {
  if (text.isEmpty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  UConverter* conv = ucnv_open("GBK", &status);
  if (U_FAILURE(status)) return text.toLatin1();
  ucnv_setSubstChars(conv, "?", 1, &status);
  // ICU calls do nothing when handed a failing status, so the status is cleared before the
  // conversion.
  status = U_ZERO_ERROR;
  QByteArray out(text.size() * 2 + 8, Qt::Uninitialized);
  const int32_t n = ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                                    reinterpret_cast<const UChar*>(text.utf16()),
                                    static_cast<int32_t>(text.size()), &status);
  ucnv_close(conv);
  if (U_FAILURE(status)) return text.toLatin1();
  out.truncate(n);
  return out;
}

QByteArray XlsLabelBytes(const QString& text) {
  QByteArray bytes = XlsGbk(text);
  if (bytes.size() <= kXlsMaxLabelBytes) return bytes;
  // A GBK lead byte (0x81..0xFE) always takes its trail byte along.
  int i = 0;
  while (i < bytes.size()) {
    const int len = static_cast<quint8>(bytes[i]) >= 0x81 ? 2 : 1;
    if (i + len > kXlsMaxLabelBytes) break;
    i += len;
  }
  bytes.truncate(i);
  return bytes;
}

namespace {
// Once a write has failed, later writes are skipped, so error keeps the first failure's message.
void put(XlsFile* f, const char* data, qint64 size) {
  if (f->failed) return;
  if (f->file.write(data, size) != size) {
    f->failed = true;
    f->error = f->file.errorString();
  }
}
}  // namespace

void XlsWriteRecordHeader(XlsFile* f, quint16 record, quint16 length) {
  XlsWriteWord(f, record);
  XlsWriteWord(f, length);
}

void XlsWriteWord(XlsFile* f, quint16 value) {
  char b[2];
  qToLittleEndian(value, b);
  put(f, b, 2);
}

void XlsWriteByte(XlsFile* f, quint8 value) {
  const char b = static_cast<char>(value);
  put(f, &b, 1);
}

// The double is copied bit for bit, then stored low byte first.
void XlsWriteDouble(XlsFile* f, double value) {
  // IEEE 754, low byte first.
  quint64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  char b[8];
  qToLittleEndian(bits, b);
  put(f, b, 8);
}

void XlsWriteText(XlsFile* f, const QByteArray& bytes) { put(f, bytes.constData(), bytes.size()); }

void XlsWriteBof(XlsFile* f, quint16 version, quint16 documentType) {
  XlsWriteRecordHeader(f, kXlsRecordBof, 4);
  XlsWriteWord(f, version);
  XlsWriteWord(f, documentType);
}

void XlsWriteEof(XlsFile* f) { XlsWriteRecordHeader(f, kXlsRecordEof, 0); }

void XlsWriteCodePage(XlsFile* f, quint16 codePage) {
  XlsWriteRecordHeader(f, kXlsRecordCodePage, 2);
  XlsWriteWord(f, codePage);
}

void XlsWriteFormatCount(XlsFile* f, quint16 count) {
  XlsWriteRecordHeader(f, kXlsRecordFormatCount, 2);
  XlsWriteWord(f, count);
}

void XlsWriteFormat(XlsFile* f, const QByteArray& text) {
  // The text's length goes in a single byte, so it is cut to 255; the record body is that length
  // byte plus the text.
  const QByteArray t = text.left(255);
  XlsWriteRecordHeader(f, kXlsRecordFormat, static_cast<quint16>(t.size() + 1));
  XlsWriteByte(f, static_cast<quint8>(t.size()));
  XlsWriteText(f, t);
}

// Every cell body starts with row, column and the three attribute bytes, 7 bytes in all. The
// callers' lengths add their own part: LABEL 7 + 1 length byte + text, INTEGER 7 + 2 = 9, NUMBER 7
// + 8 = 15.
static void writeCellStart(XlsFile* f, quint16 record, quint16 length, quint16 row, quint16 column) {
  XlsWriteRecordHeader(f, record, length);
  XlsWriteWord(f, row);
  XlsWriteWord(f, column);
  XlsWriteByte(f, f->attr[0]);
  XlsWriteByte(f, f->attr[1]);
  XlsWriteByte(f, f->attr[2]);
}

void XlsWriteLabel(XlsFile* f, quint16 row, quint16 column, const QString& text) {
  const QByteArray bytes = XlsLabelBytes(text);
  writeCellStart(f, kXlsRecordLabel, static_cast<quint16>(bytes.size() + 8), row, column);
  XlsWriteByte(f, static_cast<quint8>(bytes.size()));
  XlsWriteText(f, bytes);
}

void XlsWriteInteger(XlsFile* f, quint16 row, quint16 column, quint16 value) {
  writeCellStart(f, kXlsRecordInteger, 9, row, column);
  XlsWriteWord(f, value);
}

void XlsWriteNumber(XlsFile* f, quint16 row, quint16 column, double value) {
  writeCellStart(f, kXlsRecordNumber, 15, row, column);
  XlsWriteDouble(f, value);
}

QString XlsBooleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

void XlsWriteBoolean(XlsFile* f, quint16 row, quint16 column, bool value) {
  XlsWriteLabel(f, row, column, XlsBooleanText(value));
}

void XlsWriteWholeNumber(XlsFile* f, quint16 row, quint16 column, qint64 value) {
  // An INTEGER cell is an unsigned word: anything else would wrap into a wrong number.
  if (value >= 0 && value <= 65535)
    XlsWriteInteger(f, row, column, static_cast<quint16>(value));
  else
    XlsWriteNumber(f, row, column, static_cast<double>(value));
}

void XlsSetCellProtection(XlsFile* f, bool hidden, bool locked) {
  f->attr[0] = static_cast<quint8>((hidden ? 0x80 : 0) | (locked ? 0x40 : 0));
}

// Example: font 1, format 2 gives (1 << 6) | 2 = 0x42; a font above 3 or a format above 63 keeps
// only its low bits.
void XlsSetCellFontFormat(XlsFile* f, int font, int format) {
  f->attr[1] = static_cast<quint8>(((font & 0x03) << 6) | (format & 0x3F));
}

// The low three bits hold align; the flags take bits 3 to 7 in the order left, right, top, bottom,
// shaded.
void XlsSetCellAlignBorder(XlsFile* f, bool shaded, bool bottom, bool top, bool right, bool left, int align) {
  f->attr[2] = static_cast<quint8>((align & 0x07) | (left ? 0x08 : 0) | (right ? 0x10 : 0) | (top ? 0x20 : 0) |
                                   (bottom ? 0x40 : 0) | (shaded ? 0x80 : 0));
}

XlsFile* XlsBeginFile(const QString& fileName, QString* error) {
  auto* f = new XlsFile;
  f->file.setFileName(fileName);
  if (!f->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    if (error) *error = f->file.errorString();
    delete f;
    return nullptr;
  }
  // The attribute bytes are reset before any cell is written, because every cell record carries
  // them.
  XlsSetCellProtection(f, false, false);
  XlsSetCellFontFormat(f, 0, 0);
  XlsSetCellAlignBorder(f, false, false, false, false, false, 0);
  XlsWriteBof(f, 0x0005, 0x0010);
  XlsWriteCodePage(f, kXlsCodePageGbk);
  // The count written is 21, the number of entries XlsBuiltinFormats returns; the FORMAT records
  // follow in that list's order.
  XlsWriteFormatCount(f, 21);
  for (const QByteArray& format : XlsBuiltinFormats()) XlsWriteFormat(f, format);
  return f;
}

// A null file returns false and leaves *error untouched. Otherwise the XlsFile is deleted on every
// path, so the caller must not use it again.
bool XlsEndFile(XlsFile* f, QString* error) {
  if (!f) return false;
  XlsWriteEof(f);
  if (!f->failed && !f->file.flush()) {
    f->failed = true;
    f->error = f->file.errorString();
  }
  f->file.close();
  // Errors surfacing only when the file is closed are caught here too, but an earlier failure's
  // message is kept.
  if (!f->failed && f->file.error() != QFileDevice::NoError) {
    f->failed = true;
    f->error = f->file.errorString();
  }
  const bool ok = !f->failed;
  if (!ok && error) *error = f->error;
  delete f;
  return ok;
}

}  // namespace core
