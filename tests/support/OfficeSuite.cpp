/*
 * Runs LibreOffice's soffice headless on a batch of sources, with a fresh profile directory for
 * each call, then looks for each expected output by name. OfficeAvailable only checks that soffice
 * can be found on PATH.
 */
#include "support/OfficeSuite.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace testsupport {

bool OfficeAvailable() { return !QStandardPaths::findExecutable("soffice").isEmpty(); }

QStringList ConvertWithOffice(const QStringList& sources, const QString& format, const QString& outDir) {
  QStringList out;
  QDir().mkpath(outDir);
  QTemporaryDir profile(QDir::tempPath() + "/estate-office-XXXXXX");
  // Only the first source decides whether the CSV import filter is added, so a batch is expected
  // to be all CSV or none.
  const bool csv = !sources.isEmpty() && sources.first().endsWith(".csv", Qt::CaseInsensitive);
  QStringList args{"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                   "--norestore"};
  if (csv) args << "--infilter=CSV:44,34,76,1";
  args << "--convert-to" << format << "--outdir" << outDir;
  args << sources;
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStandardPaths::findExecutable("soffice"), args);
  // The conversion gets three minutes; on timeout the process is killed, and outputs it did not
  // write show up as empty entries.
  if (!p.waitForFinished(180000)) p.kill();
  // "txt:Text" yields the extension "txt", so a source "a.csv" is looked for as outDir/a.txt.
  const QString extension = format.section(':', 0, 0);
  for (const QString& s : sources) {
    const QString converted = QDir(outDir).filePath(QFileInfo(s).completeBaseName() + "." + extension);
    out << (QFileInfo::exists(converted) ? converted : QString());
  }
  // If any output is missing, the suite's merged output is logged.
  if (out.contains(QString())) qWarning("soffice: %s", p.readAll().constData());
  return out;
}

}  // namespace testsupport
