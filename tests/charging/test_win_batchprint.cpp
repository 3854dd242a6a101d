// Batch printing from the document management window on both engines: the menu entries, the
// print-choice dialog, the buffer filled from the listed rows and the preview saved as PDF.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include "charging/TFormdjgl.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Dataset.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "platform/Progress.h"
#include "platform/ReportPreview.h"
#include "platform/Text.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"

using charging::TFormdjgl;

namespace {

struct Doc {
  const char* djh;
  const char* hm;
  const char* shf;  // nullptr: Null
  double sje, dje, xmje1, wyje, zje;
  int xh;
};

// P03 is audited and P04 has no audit state: neither is ever printed.
const Doc kDocs[] = {
    {"P01", "甲一户", "否", 20, 30, 10, 63.45, 123.45, 1},
    {"P02", "乙二户", "否", 7.8, 60, 0, 0, 67.8, 2},
    {"P03", "丙三户", "是", 100, 899, 0, 0, 999, 3},
    {"P04", "丁四户", nullptr, 45.6, 0, 0, 0, 45.6, 4},
    {"P05", "戊五户", "否", 8.1, 80, 0, 0, 88.1, 5},
};

const QString kReceiptTitle = "阳光物业收费收据";
const QString kNoticeTitle = "阳光物业缴费通知单";

}  // namespace

class BatchPrintTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  QPointer<TFormdjgl> w_;
  int previews_ = 0;

  platform::Grid* grid() { return w_->findChild<platform::Grid*>("dbgrid3"); }
  void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }

  void tick(const QString& djh) {
    QAbstractItemModel* m = grid()->model();
    const int col = grid()->columnOfField("djh");
    int row = -1;
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, col).data().toString() == djh) row = r;
    QVERIFY(row >= 0);
    gestures::clickCell(grid(), row, grid()->columnOfField("sfxz"));
  }
  // "批量打印" and its entry "查询出来的记录全部打印", as the clerk clicks them.
  bool printAllListed() {
    return gestures::chooseFromButtonMenu(w_->findChild<QPushButton*>("spSkinButton5"), w_->poppl,
                                          w_->poppl->findChild<QAction*>("MenuItem12"));
  }
  QStringList ticked() {
    platform::Dataset q(core::dbhouse->adoacccon, "check");
    q.SetSQL("select djh, sfxz from d_djb order by djh");
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next())
      if (q.FieldByName("sfxz").AsBoolean()) out << q.FieldByName("djh").AsString();
    return out;
  }
  // The print buffer: document number -> the named column.
  QMap<QString, QString> buffer(const QString& field) {
    platform::Dataset q(core::dbhouse->bdado, "check");
    q.SetSQL(QString("select djh, %1 from d_djbdy").arg(field));
    q.Open();
    QMap<QString, QString> out;
    for (; !q.Eof(); q.Next()) out.insert(q.FieldByName("djh").AsString(), q.FieldByName(field).AsString());
    return out;
  }

  // The print-choice dialog: picks radio rb<choice> and "确定", or "取消" when choice is 0.
  static void pushChoice(int choice) {
    platform::Modal::Push([choice](QDialog* d) {
      if (choice > 0) d->findChild<QRadioButton*>(QString("rb%1").arg(choice))->setChecked(true);
      gestures::click(d->findChild<QPushButton*>(choice > 0 ? "BitBtn1" : "BitBtn2"));
      return d->result();
    });
  }
  // The report preview: saves its pages as PDF and closes.
  void pushPreviewToPdf(const QString& pdf) {
    platform::Modal::Push([this, pdf](QDialog* d) {
      auto* preview = qobject_cast<platform::ReportPreview*>(d);
      if (!preview) qFatal("expected the report preview, got %s", d->metaObject()->className());
      ++previews_;
      if (!preview->savePdf(pdf)) qFatal("pdf not written");
      return 7;
    });
  }
  static QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    if (!p.waitForFinished(60000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext not installed");
    // The build lays the templates out in report/ beside the test programs.
    QVERIFY(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/report/st.html"));
    env_ = std::make_unique<testsupport::ProgramEnvironment>();
    // Any other dialog (none expected) fails the test that opened it.
  }

  void cleanupTestCase() {
    platform::Modal::Reset();
    env_.reset();
  }

  void init() {
    exec("delete from d_djb");
    platform::Dataset& q = core::dbhouse->qins;
    for (const Doc& d : kDocs) {
      q.Close();
      q.ClearSQL();
      q.AddSQL("insert into d_djb(djh,hh,hm,xqmc,nf,yf,drq,czy,dyf,shf,sje,dje,xmlb1,xmje1,wymj,wydj,wysl,wyje,zje,xh,sfxz)");
      q.AddSQL(" values(:djh,:hh,:hm,'东区',2024,3,:drq,'王五','否',:shf,:sje,:dje,'垃圾费',:xmje1,100,0.6345,1,:wyje,:zje,:xh,:sfxz)");
      q.SetParam("djh", QString(d.djh));
      q.SetParam("hh", QString("H") + d.djh);
      q.SetParam("hm", QString::fromUtf8(d.hm));
      q.SetParam("drq", QDate(2024, 3, 5));
      q.SetParam("shf", d.shf ? QVariant(QString::fromUtf8(d.shf)) : QVariant());
      q.SetParam("sje", d.sje);
      q.SetParam("dje", d.dje);
      q.SetParam("xmje1", d.xmje1);
      q.SetParam("wyje", d.wyje);
      q.SetParam("zje", d.zje);
      q.SetParam("xh", d.xh);
      q.SetParam("sfxz", false);
      q.ExecSQL();
    }
    core::dbhouse->bdado.exec("delete from d_djbdy");
    core::dbhouse->bdado.exec("insert into d_djbdy(djh, hm) values('OLD', '上次打印')");
    core::GlobalSettings->strall = "1";
    core::GlobalSettings->strdybtr = kReceiptTitle;
    core::GlobalSettings->strdytzd = kNoticeTitle;
    core::GlobalSettings->s_dydx = "1";
    core::GlobalSettings->strdywz = "3";
    core::PrintAsNotice = false;
    core::PrintTickedOnly = false;
    previews_ = 0;
    w_ = new TFormdjgl;
    w_->resize(1400, 800);
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_));
    w_->findChild<QLineEdit*>("Edit2")->setText("2024-03-01");
    w_->findChild<QLineEdit*>("Edit3")->setText("2024-03-31");
    gestures::click(w_->findChild<QPushButton*>("spSkinButton4"));
  }

  void cleanup() {
    if (w_) w_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every dialog the test expected came up.
    const int pending = platform::Modal::Pending();
    platform::Modal::Reset();
    QCOMPARE(pending, 0);
  }

  // Receipts of every listed unaudited document, one PDF.
  void receiptsOfAllListedRows() {
    testsupport::MessageRecorder messages;
    const QString pdf = env_->folder.path("receipts.pdf");
    pushChoice(1);
    pushPreviewToPdf(pdf);
    w_->findChild<QAction*>("MenuItem12")->trigger();
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QCOMPARE(previews_, 1);
    QCOMPARE(core::GlobalSettings->strdywz, QString("1"));
    QVERIFY(!core::PrintAsNotice);
    QVERIFY(!core::PrintTickedOnly);
    const QString text = pdfText(pdf);
    for (const char* shown : {"甲一户", "123.45", "乙二户", "67.8", "戊五户", "88.1"})
      QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    for (const char* hidden : {"丙三户", "丁四户", "上次打印"}) QVERIFY2(!text.contains(QString::fromUtf8(hidden)), hidden);
    QVERIFY(text.contains(kReceiptTitle));
    QVERIFY(!text.contains(kNoticeTitle));
    QCOMPARE(buffer("gsmc").keys(), (QStringList{"P01", "P02", "P05"}));
    QCOMPARE(buffer("drq").value("P01"), platform::DateToText(testsupport::Today()));
  }

  // Notices of the ticked unaudited documents; the ticks of the range are cleared after.
  void noticesOfTickedRows() {
    testsupport::MessageRecorder messages;
    tick("P01");
    tick("P03");  // audited: skipped without a word
    tick("P05");  // still a pending edit when the entry runs
    const QString pdf = env_->folder.path("notices.pdf");
    pushChoice(1);
    pushPreviewToPdf(pdf);
    w_->findChild<QAction*>("MenuItem15")->trigger();
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QVERIFY(core::PrintAsNotice);
    QVERIFY(core::PrintTickedOnly);
    const QString text = pdfText(pdf);
    for (const char* shown : {"甲一户", "123.45", "戊五户", "88.1"}) QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
    for (const char* hidden : {"乙二户", "丙三户", "丁四户"}) QVERIFY2(!text.contains(QString::fromUtf8(hidden)), hidden);
    QVERIFY(text.contains(kNoticeTitle));
    QVERIFY(!text.contains(kReceiptTitle));
    QCOMPARE(ticked(), QStringList{});
    QCOMPARE(core::dbhouse->qdjcx.RecNo(), 0);
  }

  // "取消" prints nothing and keeps strdywz, yet a ticked entry clears the ticks.
  void cancelPrintsNothing() {
    testsupport::MessageRecorder messages;
    tick("P02");
    tick("P05");
    pushChoice(0);
    w_->findChild<QAction*>("MenuItem14")->trigger();
    QCOMPARE(previews_, 0);
    QCOMPARE(core::GlobalSettings->strdywz, QString("3"));
    QCOMPARE(buffer("hm").keys(), QStringList{"OLD"});
    QCOMPARE(ticked(), QStringList{});
    QVERIFY(messages.texts().isEmpty());
  }

  // The documents the query listed unaudited, however another workstation changed or added
  // documents since: one added in the range is not printed, one audited since is not printed
  // (audited documents never are), a changed amount prints as changed.
  void printsTheListedDocumentsAsTheyAreNow() {
    testsupport::MessageRecorder messages;
    exec("insert into d_djb(djh,hh,hm,xqmc,nf,yf,drq,czy,dyf,shf,zje,xh,sfxz) "
         "values('P06','HP06','己六户','东区',2024,3,'2024-03-06','王五','否','否',6,6," +
         QString(env_->sqlite() ? "0" : "false") + ")");
    exec("update d_djb set shf='是' where djh='P02'");
    exec("update d_djb set zje=130.5 where djh='P01'");
    pushChoice(1);
    platform::Modal::Push([](QDialog*) { return 7; });  // the preview
    QVERIFY(printAllListed());
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QCOMPARE(buffer("zje").keys(), (QStringList{"P01", "P05"}));
    QCOMPARE(buffer("zje").value("P01"), QString("130.5"));
  }

  // A long batch print cancelled while the buffer fills: nothing is printed, no preview opens
  // and the buffer keeps the previous print.
  void cancelledBatchPrintPrintsNothing() {
    {
      platform::Transaction t(core::dbhouse->adoacccon);
      platform::Dataset& q = core::dbhouse->qins;
      for (int i = 0; i < 6000; ++i) {
        q.Close();
        q.ClearSQL();
        q.AddSQL("insert into d_djb(djh,hh,hm,xqmc,nf,yf,drq,czy,dyf,shf,zje,xh,sfxz) "
                 "values(:djh,:hh,'批量户','东区',2024,3,:drq,'王五','否','否',1,:xh,:sfxz)");
        q.SetParam("djh", QString("Q%1").arg(i, 5, 10, QChar('0')));
        q.SetParam("hh", QString("HQ%1").arg(i));
        q.SetParam("drq", QDate(2024, 3, 10));
        q.SetParam("xh", 100 + i);
        q.SetParam("sfxz", false);
        q.ExecSQL();
      }
      t.commit();
    }
    gestures::click(w_->findChild<QPushButton*>("spSkinButton4"));  // query again
    testsupport::MessageRecorder messages;
    platform::Progress::SetDelay(0);
    pushChoice(1);
    gestures::cancelProgressWhenShown();
    QVERIFY(printAllListed());
    platform::Progress::SetDelay(600);
    QCOMPARE(previews_, 0);
    QCOMPARE(buffer("hm").keys(), QStringList{"OLD"});
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
  }

  // The printed total of each variant, and the property block only where it belongs.
  void variantTotals_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("p01");
    QTest::addColumn<QString>("p02");
    QTest::addColumn<QString>("propertyP01");
    QTest::newRow("all items") << 1 << "123.45" << "67.8" << "63.45";
    QTest::newRow("water and electricity") << 2 << "50" << "67.8" << "<null>";
    QTest::newRow("water") << 3 << "20" << "7.8" << "<null>";
    QTest::newRow("electricity") << 4 << "30" << "60" << "<null>";
    QTest::newRow("property and items") << 5 << "73.45" << "0" << "63.45";
  }
  void variantTotals() {
    QFETCH(int, choice);
    QFETCH(QString, p01);
    QFETCH(QString, p02);
    QFETCH(QString, propertyP01);
    testsupport::MessageRecorder messages;
    pushChoice(choice);
    platform::Modal::Push([](QDialog*) { return 7; });  // the preview
    w_->findChild<QAction*>("MenuItem12")->trigger();
    QCOMPARE(core::GlobalSettings->strdywz, QString::number(choice));
    QCOMPARE(buffer("zje").value("P01"), p01);
    QCOMPARE(buffer("zje").value("P02"), p02);
    QCOMPARE(buffer("gsmc").value("P02"), kReceiptTitle);
    platform::Dataset q(core::dbhouse->bdado, "check");
    q.SetSQL("select wyje from d_djbdy where djh='P01'");
    q.Open();
    QCOMPARE(q.FieldByName("wyje").IsNull() ? QString("<null>") : q.FieldByName("wyje").AsString(), propertyP01);
  }
};

QTEST_MAIN(BatchPrintTest)
#include "test_win_batchprint.moc"
