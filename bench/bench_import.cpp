// The household import at scale: 100,000 households from an .xlsx written by LibreOffice (text
// cells in its shared-string table), through the import the dialog runs (reading, conversion,
// pinyin initials, the replacing delete and the insert of every row), measured beside the raw
// insert of the same rows (plain QSqlQuery prepared once, one row per execution, one
// transaction) in the same run; and the peak of the memory the process allocates (and of its
// resident size) while importing 10,000 and 100,000 households, which must not grow with the
// rows. Median of 3 runs. SQLite always;
// PostgreSQL too when ESTATE_TEST_PG_PORT is set. Everything is written under /tmp and removed.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#include "charging/WorkbookImport.h"
#include "core/DataModule.h"
#include "platform/Pinyin.h"
#include "support/OfficeSuite.h"
#include "support/TestSupport.h"
#include "MemorySampler.h"

namespace {

constexpr int kRows = 100000;
constexpr int kSmall = 10000;
constexpr int kRuns = 3;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Row {
  int xh;
  QString hh, hm, xqmc, dmc, dymc, lxdh, sfmj;
  double mj, dj;
};

const QString kSurnames = "张王李赵刘陈杨黄周吴徐孙胡朱高林何郭马罗";
const QString kGiven = "伟芳娜秀敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂英华";

Row MakeRow(int i) {
  Row r;
  r.xh = i + 1;
  r.hh = QString("%1-%2-%3").arg(i % 20 + 1).arg(i / 20 % 30 + 1).arg(i / 600 + 101);
  r.hm = QString(kSurnames[i % kSurnames.size()]) + kGiven[i / 20 % kGiven.size()] + kGiven[i / 400 % kGiven.size()];
  r.xqmc = QString("小区%1").arg(i % 10);
  r.dmc = QString("%1栋").arg(i / 10 % 50 + 1);
  r.dymc = QString("%1单元").arg(i % 4 + 1);
  r.lxdh = QString("138%1").arg(i, 8, 10, QChar('0'));
  r.mj = 60 + (i % 900) / 10.0;
  r.dj = 1.2;
  r.sfmj = i % 3 ? "是" : "否";
  return r;
}

// The workbook: a CSV of the rows converted by LibreOffice.
QString MakeWorkbook(const QString& dir, int rows) {
  const QString csv = QDir(dir).filePath(QString("households%1.csv").arg(rows));
  QFile f(csv);
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(csv));
  f.write("排序序号,户号,户名,区域名称,楼栋名称,单元名称,联系电话,面积,单价,物业费按面积收费否\n");
  for (int i = 0; i < rows; ++i) {
    const Row r = MakeRow(i);
    f.write(QString("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10\n")
                .arg(r.xh)
                .arg(r.hh, r.hm, r.xqmc, r.dmc, r.dymc, r.lxdh)
                .arg(r.mj)
                .arg(r.dj)
                .arg(r.sfmj)
                .toUtf8());
  }
  f.close();
  const QString xlsx = testsupport::ConvertWithOffice({csv}, "xlsx", dir).value(0);
  QFile::remove(csv);
  if (xlsx.isEmpty()) qFatal("LibreOffice did not convert the workbook");
  return xlsx;
}

void Empty(platform::Connection& c) { c.exec("delete from d_khmcb"); }

// The same rows, ready in memory (their initials computed beforehand), inserted raw.
double RawSeconds(platform::Connection& c, const std::vector<Row>& rows, const QStringList& initials) {
  Empty(c);
  QElapsedTimer t;
  t.start();
  platform::Transaction tx(c);
  QSqlQuery q(c.database());
  if (!q.prepare("insert into d_khmcb(xh,hh,hm,xqmc,lxdh,mj,dj,sfmj,dmc,dymc,pyzjh) values(?,?,?,?,?,?,?,?,?,?,?)"))
    qFatal("%s", qPrintable(q.lastError().text()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    q.bindValue(0, r.xh);
    q.bindValue(1, r.hh);
    q.bindValue(2, r.hm);
    q.bindValue(3, r.xqmc);
    q.bindValue(4, r.lxdh);
    q.bindValue(5, r.mj);
    q.bindValue(6, r.dj);
    q.bindValue(7, r.sfmj);
    q.bindValue(8, r.dmc);
    q.bindValue(9, r.dymc);
    q.bindValue(10, initials[static_cast<int>(i)]);
    if (!q.exec()) qFatal("%s", qPrintable(q.lastError().text()));
  }
  tx.commit();
  return t.nsecsElapsed() / 1e9;
}

double ImportSeconds(platform::Connection& c, const QString& workbook, int expected) {
  Empty(c);
  QElapsedTimer t;
  t.start();
  const charging::ImportOutcome o = charging::ImportHouseholds(core::dbhouse->adoacccon, workbook);
  const double s = t.nsecsElapsed() / 1e9;
  if (!o.complete() || o.stored != expected) qFatal("import: %s", qPrintable(o.report()));
  return s;
}

struct Result {
  QString engine;
  double raw = 0, import = 0;
  // Growth of the peaks over what the process held before, importing 10,000 and 100,000 rows:
  // private memory (what the import allocates) and resident size (which also counts the pages
  // of the database file read through SQLite's memory map, and its page cache).
  double privateSmall = 0, privateLarge = 0, residentSmall = 0, residentLarge = 0;
};

Result Run(const char* engine, const QString& small, const QString& large, const std::vector<Row>& rows,
           const QStringList& initials) {
  qputenv("ESTATE_TEST_ENGINE", engine);
  Result r;
  r.engine = testsupport::engineName();
  testsupport::ProgramEnvironment env(false);
  platform::Connection& c = core::dbhouse->adoacccon;

  // Peak memory while importing: the growth of the peak over what the process held before
  // (after a first import has loaded what every import needs once).
  ImportSeconds(c, small, kSmall);
  for (const auto& [file, count, privatePeak, residentPeak] :
       {std::tuple{small, kSmall, &r.privateSmall, &r.residentSmall},
        std::tuple{large, kRows, &r.privateLarge, &r.residentLarge}}) {
    Empty(c);
    const double residentBefore = MemorySampler::residentMb();
    const double privateBefore = MemorySampler::privateMb();
    ResetResidentPeak();
    MemorySampler sampler;
    ImportSeconds(c, file, count);
    *privatePeak = sampler.peakAnonMb() - privateBefore;
    *residentPeak = MemorySampler::peakResidentMb() - residentBefore;
  }
  std::vector<double> raw, imported;
  for (int run = 0; run < kRuns; ++run) {
    raw.push_back(RawSeconds(c, rows, initials));
    imported.push_back(ImportSeconds(c, large, kRows));
    std::printf("%s run %d: raw %.2f s, import %.2f s\n", qPrintable(r.engine), run + 1, raw.back(), imported.back());
  }
  r.raw = median(raw);
  r.import = median(imported);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  testsupport::TempFolder folder;
  QElapsedTimer t;
  t.start();
  const QString small = MakeWorkbook(folder.dir(), kSmall);
  const QString large = MakeWorkbook(folder.dir(), kRows);
  std::printf("workbooks written by LibreOffice in %.1f s (%.1f MB for %d rows)\n", t.nsecsElapsed() / 1e9,
              QFileInfo(large).size() / 1048576.0, kRows);
  std::vector<Row> rows;
  QStringList initials;
  for (int i = 0; i < kRows; ++i) {
    rows.push_back(MakeRow(i));
    initials << platform::PinyinInitials(rows.back().hm, platform::PinyinText::PersonName);
  }

  std::vector<Result> results;
  results.push_back(Run("sqlite", small, large, rows, initials));
  if (!qEnvironmentVariableIsEmpty("ESTATE_TEST_PG_PORT")) results.push_back(Run("postgresql", small, large, rows, initials));
  else std::printf("PostgreSQL skipped (ESTATE_TEST_PG_PORT not set)\n");

  std::printf("\nHousehold import, %d rows from .xlsx (median of %d runs)\n\n", kRows, kRuns);
  std::printf("%-11s %12s %14s %7s %19s %20s %20s %21s\n", "engine", "raw rows/s", "import rows/s", "ratio",
              "private +MB 10,000", "private +MB 100,000", "resident +MB 10,000", "resident +MB 100,000");
  bool ok = true;
  for (const Result& r : results) {
    const double rawRate = kRows / r.raw, importRate = kRows / r.import;
    std::printf("%-11s %12.0f %14.0f %7.2f %19.1f %20.1f %20.1f %21.1f\n", qPrintable(r.engine), rawRate, importRate,
                importRate / rawRate, r.privateSmall, r.privateLarge, r.residentSmall, r.residentLarge);
    // Ten times the rows may not take noticeably more private memory (a few MB aside): the
    // sheet streams. The resident size also follows the database file's pages and its cache,
    // which are bounded by the connection's settings, not by the rows.
    ok = ok && importRate >= rawRate / 2 && r.privateLarge <= r.privateSmall + 8;
  }
  std::printf("\ntargets: import at least half the raw rate; private memory not growing with the rows: %s\n",
              ok ? "met" : "NOT met");
  return 0;
}
