#pragma once
// The BIFF2 worksheet writer behind the grid exports to .xls files: one record after another,
// straight to the file, each a 16-bit record number, a 16-bit body length and the body, all
// little-endian, without padding. Every routine takes the open file first.
//
// Limits of the format the writer keeps: a LABEL holds at most 255 bytes of GBK text (longer
// texts are cut at a character boundary), an INTEGER only 0..65535, a row word at most 65535
// data rows under the title row.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace core {

struct XlsFile {
  QFile file;
  // The three cell-attribute bytes written with every cell (protection, font/format,
  // alignment/borders), reset to 0, 0, 0 when the file begins.
  quint8 attr[3] = {0, 0, 0};
  // Set by the first write that fails; the file is then reported as not written.
  bool failed = false;
  QString error;
};

inline constexpr quint16 kXlsRecordBof = 0x0009;
inline constexpr quint16 kXlsRecordCodePage = 0x0042;
// The code page of the sheet's texts: GBK, so that a reader on a desktop not set to Chinese
// still reads the labels as Chinese.
inline constexpr quint16 kXlsCodePageGbk = 936;
inline constexpr quint16 kXlsRecordEof = 0x000A;
inline constexpr quint16 kXlsRecordFormatCount = 0x001F;
inline constexpr quint16 kXlsRecordFormat = 0x001E;
inline constexpr quint16 kXlsRecordLabel = 0x0004;
inline constexpr quint16 kXlsRecordInteger = 0x0002;
inline constexpr quint16 kXlsRecordNumber = 0x0003;
// Data rows a sheet holds under its title row (the row word's range).
inline constexpr int kXlsMaxDataRows = 65535;
inline constexpr int kXlsMaxLabelBytes = 255;

// The built-in number formats announced at the start of every file, in order.
const QList<QByteArray>& XlsBuiltinFormats();

// Text in the GBK code page (the sheet's labels). Characters GBK lacks become "?".
QByteArray XlsGbk(const QString& text);
// The bytes of a label: GBK, cut to at most 255 bytes without splitting a character.
QByteArray XlsLabelBytes(const QString& text);

// Creates the file (replacing an existing one), writes BOF, CODEPAGE 936, FORMATCOUNT 21 and
// the 21 built-in FORMAT records, resets the attribute bytes. Returns nullptr when the file cannot be
// created; *error then says why.
XlsFile* XlsBeginFile(const QString& fileName, QString* error = nullptr);
// Writes EOF and closes the file; frees it. False (and *error) when any write failed.
bool XlsEndFile(XlsFile* f, QString* error = nullptr);

void XlsWriteRecordHeader(XlsFile* f, quint16 record, quint16 length);
void XlsWriteWord(XlsFile* f, quint16 value);
void XlsWriteByte(XlsFile* f, quint8 value);
void XlsWriteDouble(XlsFile* f, double value);
void XlsWriteText(XlsFile* f, const QByteArray& bytes);
void XlsWriteBof(XlsFile* f, quint16 version, quint16 documentType);
void XlsWriteEof(XlsFile* f);
void XlsWriteCodePage(XlsFile* f, quint16 codePage);
void XlsWriteFormatCount(XlsFile* f, quint16 count);
void XlsWriteFormat(XlsFile* f, const QByteArray& text);
void XlsWriteLabel(XlsFile* f, quint16 row, quint16 column, const QString& text);
void XlsWriteInteger(XlsFile* f, quint16 row, quint16 column, quint16 value);
void XlsWriteNumber(XlsFile* f, quint16 row, quint16 column, double value);
// A Boolean as its display text, a LABEL "True" or "False", whichever way the database stores it
// (1/0 on SQLite, true/false on PostgreSQL).
QString XlsBooleanText(bool value);
void XlsWriteBoolean(XlsFile* f, quint16 row, quint16 column, bool value);
// A whole number as a cell: INTEGER when it fits 0..65535, NUMBER otherwise.
void XlsWriteWholeNumber(XlsFile* f, quint16 row, quint16 column, qint64 value);

void XlsSetCellProtection(XlsFile* f, bool hidden, bool locked);
void XlsSetCellFontFormat(XlsFile* f, int font, int format);
void XlsSetCellAlignBorder(XlsFile* f, bool shaded, bool bottom, bool top, bool right, bool left, int align);

}  // namespace core
