#pragma once
// Files written by a real office suite: LibreOffice converts fixtures at test time (headless,
// with a profile of its own per call, so tests running side by side do not meet).

#include <QString>
#include <QStringList>

namespace testsupport {

// Converts each source file to format ("xlsx", "xls", "txt:Text", ...) into outDir and returns
// the converted files' paths in the order of the sources ("" for one that was not written).
// A CSV source is read as UTF-8 with "," between fields and '"' around texts.
QStringList ConvertWithOffice(const QStringList& sources, const QString& format, const QString& outDir);

// True when LibreOffice can be started here.
bool OfficeAvailable();

}  // namespace testsupport
