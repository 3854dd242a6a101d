// Saving charge documents: 10,000 documents through the editor's save (SaveChargeDocument:
// conversion, existence test, header, four lines, charged flag, one transaction each) beside
// the same INSERT statements run raw (plain QSqlQuery prepared once, one transaction per
// document), on SQLite and, when the test server is configured (ESTATE_TEST_PG_PORT), on
// PostgreSQL. Each measure runs on a fresh shared database.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

#include "charging/ChargeDocument.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

namespace {

constexpr int kDocuments = 10000;

// A document with a water, an electricity, a property and one item line.
charging::ChargeDocumentTexts documentTexts(int i) {
  charging::ChargeDocumentTexts t;
  t.djh = QString("SD%1").arg(i, 13, 10, QChar('0'));
  t.nf = "2024";
  t.yf = "03";
  t.sgdh = "";
  t.drq = "2024-03-05";
  t.xh = QString::number(i % 5000 + 1);
  t.hh = QString("H%1").arg(i % 5000);
  t.hm = QString("住户%1").arg(i % 5000);
  t.xqmc = "东区";
  t.dmc = "1栋";
  t.dymc = "1单元";
  t.sds1 = "100";
  t.sds2 = "120";
  t.sdl = "20";
  t.ssh = "1.5";
  t.shjsl = "21.5";
  t.sdj = "2";
  t.sje = "43";
  t.dds1 = "10";
  t.dds2 = "30";
  t.ddl = "20";
  t.dsh = "0";
  t.dhjsl = "20";
  t.ddj = "0.6";
  t.dje = "12";
  t.sbzsm = "2024-02-05至2024-03-05";
  t.dbzsm = "";
  t.xmmc[0] = "wsf";
  t.xmlb[0] = "卫生费";
  t.xmje[0] = "5";
  for (int k = 1; k < 4; ++k) t.xmje[k] = "0";
  t.zje = "180";
  t.czy = "管理员";
  t.sfy = "管理员";
  t.propertyShown = true;
  t.wymj = "80";
  t.wydj = "1.5";
  t.wysl = "1";
  t.wyje = "120";
  t.wybz = "三月";
  t.bclx = "水电物业费";
  t.zbzsm = "";
  t.dyf = "是";
  return t;
}


double saveRate() {
  testsupport::ProgramEnvironment fresh(false);
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kDocuments; ++i) {
    charging::SaveResult r = charging::SaveChargeDocument(documentTexts(i), true);
    if (!r.ok || r.lines != 4) qFatal("save failed: %s", qPrintable(r.message));
  }
  const double seconds = t.nsecsElapsed() / 1e9;
  QSqlQuery q(core::dbhouse->adoacccon.database());
  q.exec("select count(*) from d_mxb");
  q.next();
  if (q.value(0).toInt() != kDocuments * 4) qFatal("expected %d lines", kDocuments * 4);
  return kDocuments / seconds;
}

QString placeholders(int n) {
  QStringList p;
  for (int i = 0; i < n; ++i) p << "?";
  return p.join(',');
}

void must(bool ok, const QSqlQuery& q) {
  if (!ok) qFatal("%s", qPrintable(q.lastError().text()));
}

double rawRate() {
  testsupport::ProgramEnvironment fresh(false);
  QSqlDatabase db = core::dbhouse->adoacccon.database();
  const bool sqlite = core::dbhouse->adoacccon.engine() == platform::Engine::SQLite;
  const QDate day(2024, 3, 5);
  const QVariant date = sqlite ? QVariant(QString("2024-03-05")) : QVariant(day);
  QSqlQuery header(db), property(db), line(db);
  must(header.prepare(
           "insert into d_djb(djh,nf,yf,sgdh,drq,xh,hh,hm,xqmc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje,dds1,dds2,ddl,dsh,"
           "dhjsl,ddj,dje,xmmc1,xmlb1,xmje1,xmmc2,xmlb2,xmje2,xmmc3,xmlb3,xmje3,xmmc4,xmlb4,xmje4,zje,czy,sfy,wymj,"
           "wydj,wysl,wyje,wybz,bclx,zbzsm,sfrq,dmc,dymc,dyf,sbzsm,dbzsm,fwbzsm,xmbzsm1,xmbzsm2,xmbzsm3,xmbzsm4,"
           "xmbzsm5) values(" + placeholders(58) + ")"),
       header);
  must(property.prepare("insert into d_mxb(djh,sgdh,xh,hh,hm,xqmc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,wymj,wysl,wydj,dmc,"
                        "dymc,sfrq,dyf,bzsm) values(" + placeholders(22) + ")"),
       property);
  must(line.prepare("insert into d_mxb(djh,sgdh,xh,hh,hm,xqmc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,dmc,dymc,sfrq,dyf,bzsm)"
                    " values(" + placeholders(19) + ")"),
       line);
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < kDocuments; ++i) {
    const charging::ChargeDocumentTexts d = documentTexts(i);
    const int xh = d.xh.toInt();
    if (!db.transaction()) qFatal("begin");
    const QVariantList h = {d.djh, 2024, 3, d.sgdh, date, xh, d.hh, d.hm, d.xqmc, QString(), 100.0, 120.0, 20.0, 1.5,
                            21.5, 2.0, 43.0, 10.0, 30.0, 20.0, 0.0, 20.0, 0.6, 12.0, d.xmmc[0], d.xmlb[0], 5.0,
                            QString(), QString(), 0.0, QString(), QString(), 0.0, QString(), QString(), 0.0, 180.0,
                            d.czy, d.sfy, 80.0, 1.5, 1.0, 120.0, d.wybz, d.bclx, d.zbzsm, date, d.dmc, d.dymc, d.dyf,
                            d.sbzsm, d.dbzsm, QString(), QString(), QString(), QString(), QString(), QString()};
    for (int k = 0; k < h.size(); ++k) header.bindValue(k, h[k]);
    must(header.exec(), header);
    const QVariantList p = {d.djh, d.sgdh, xh, d.hh, d.hm, d.xqmc, "物业费", "物业费", 120.0, d.nf, d.yf, date,
                            d.czy, d.sfy, 80.0, 1.0, 1.5, d.dmc, d.dymc, date, d.dyf, d.wybz};
    for (int k = 0; k < p.size(); ++k) property.bindValue(k, p[k]);
    must(property.exec(), property);
    const struct {
      QString name, shown;
      double je;
      QString remark;
    } lines[] = {{"水费", "水费", 43.0, d.sbzsm}, {"电费", "电费", 12.0, d.dbzsm}, {d.xmmc[0], d.xmlb[0], 5.0, QString()}};
    for (const auto& l : lines) {
      const QVariantList v = {d.djh, d.sgdh, xh, d.hh, d.hm, d.xqmc, l.name, l.shown, l.je, d.nf, d.yf, date,
                              d.czy, d.sfy, d.dmc, d.dymc, date, d.dyf, l.remark};
      for (int k = 0; k < v.size(); ++k) line.bindValue(k, v[k]);
      must(line.exec(), line);
    }
    if (!db.commit()) qFatal("commit");
  }
  return kDocuments / (t.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  core::CurrentOperatorUserId = "001";
  QStringList engines = {"sqlite"};
  if (!qEnvironmentVariable("ESTATE_TEST_PG_PORT").isEmpty()) engines << "postgresql";
  std::printf("Saving %d charge documents (1 header + 4 lines each, one transaction per document)\n\n", kDocuments);
  std::printf("%-11s | %17s | %17s | %6s | %s\n", "engine", "save path (doc/s)", "raw inserts (doc/s)", "ratio",
              "target >= 0.5");
  std::printf("------------+-------------------+--------------------+--------+--------------\n");
  bool allMet = true;
  for (const QString& engine : engines) {
    qputenv("ESTATE_TEST_ENGINE", engine.toUtf8());
    const double save = saveRate();
    const double raw = rawRate();
    const double ratio = save / raw;
    allMet = allMet && ratio >= 0.5;
    std::printf("%-11s | %17.0f | %18.0f | %6.2f | %s\n", qPrintable(engine), save, raw, ratio,
                ratio >= 0.5 ? "met" : "NOT met");
  }
  if (engines.size() == 1) std::printf("\n(PostgreSQL skipped: ESTATE_TEST_PG_PORT not set)\n");
  return allMet ? 0 : 1;
}
