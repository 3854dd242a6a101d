#pragma once
// Workbooks written part by part, for what office suites write only sometimes (inline strings,
// rich text, escapes, damaged sheets) and for large generated sheets.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace testsupport {

// A zip file of the given parts (name, content), deflated.
bool WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts);

// The parts of an .xlsx package: content types, relationships, a workbook whose first sheet
// holds sheet1 (the XML inside <worksheet>), shared strings when given (the XML inside <sst>),
// and a second sheet when given, which is then the active one.
QList<QPair<QString, QByteArray>> XlsxPackage(const QByteArray& sheet1, const QByteArray& sharedStrings,
                                              const QByteArray& sheet2 = {});

// An .xlsx of rows of texts from A1 on, each a shared string, with the used range stated.
bool WriteXlsxRows(const QString& path, const QList<QStringList>& rows);

}  // namespace testsupport
