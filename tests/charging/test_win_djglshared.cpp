// Document management with other workstations on the same database, on both engines: the
// "all listed" and ticked entries act on exactly the documents the query listed, whatever
// another workstation changed, added or ticked since; eight workstations running bulk actions
// over the same documents at once, in different list orders, all succeed and leave headers
// and detail lines in step. The listed documents' keys are read after the query from a snapshot
// the query began: a change committed while they are still being read does not count either, and
// closing the window while they are read ends that snapshot. The window is used through its
// top-level window: typed dates, clicked buttons, popup menus and grid cells.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QPushButton>

#include "charging/TFormdjgl.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Dataset.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "platform/SnapshotKeys.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "support/Workstations.h"

using charging::TFormdjgl;

namespace {

// Documents of the first quarter (D09 has no audit state, D03 and D04 are audited).
struct Doc {
  const char* djh;
  const char* drq;
  const char* shf;  // nullptr: Null
  int xh;
};
const Doc kDocs[] = {
    {"D01", "2024-01-05", "否", 1}, {"D02", "2024-01-10", "否", 2}, {"D03", "2024-02-01", "是", 3},
    {"D04", "2024-02-15", "是", 4}, {"D05", "2024-03-03", "否", 5}, {"D07", "2024-03-31", "否", 7},
    {"D09", "2024-02-05", nullptr, 8}, {"D10", "2024-03-10", "否", 9}, {"D11", "2024-01-01", "否", 10},
    {"D12", "2024-01-15", "否", 11},
};

void insertDocument(platform::Connection& c, const QString& djh, const QDate& drq, const QVariant& shf, int xh) {
  platform::Dataset q(c, "fixture");
  q.SetSQL("insert into d_djb(djh,hh,hm,xqmc,nf,yf,drq,czy,dyf,shf,zje,xh,sfxz) "
           "values(:djh,:hh,:hm,'东区',2024,1,:drq,'王五','否',:shf,10,:xh,:sfxz)");
  q.SetParam("djh", djh);
  q.SetParam("hh", "H" + djh);
  q.SetParam("hm", "户" + djh);
  q.SetParam("drq", drq);
  q.SetParam("shf", shf);
  q.SetParam("xh", xh);
  q.SetParam("sfxz", false);
  q.ExecSQL();
  for (const char* item : {"水费", "电费"}) {
    q.SetSQL("insert into d_mxb(djh,hh,xmmc,je,dyf,shf) values(:djh,:hh,:xm,5,'否',:shf)");
    q.SetParam("djh", djh);
    q.SetParam("hh", "H" + djh);
    q.SetParam("xm", QString::fromUtf8(item));
    q.SetParam("shf", shf);
    q.ExecSQL();
  }
}

}  // namespace

class SharedListTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  std::unique_ptr<platform::Connection> other_;  // another workstation
  QPointer<TFormdjgl> w_;

  template <typename T>
  T* child(const QString& name) {
    T* c = w_->findChild<T*>(name);
    if (!c) qFatal("no control %s", qPrintable(name));
    return c;
  }
  platform::Grid* grid() { return child<platform::Grid>("dbgrid3"); }

  QString value(const QString& sql) {
    platform::Dataset q(core::dbhouse->adoacccon, "check");
    q.SetSQL(sql);
    q.Open();
    return q.Eof() ? QString("<none>") : q.FieldAt(0).IsNull() ? QString("<null>") : q.FieldAt(0).AsString();
  }
  QString header(const QString& djh, const QString& field) {
    return value(QString("select %1 from d_djb where djh='%2'").arg(field, djh));
  }
  QStringList withValue(const QString& field, const QString& v) {
    platform::Dataset q(core::dbhouse->adoacccon, "check");
    q.SetSQL(QString("select djh from d_djb where %1= :v order by djh").arg(field));
    q.SetParam("v", v);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next()) out << q.FieldAt(0).AsString();
    return out;
  }
  void otherExec(const QString& sql) { other_->exec(sql); }
  // Read transactions open on the database besides the test's own statements: on PostgreSQL the
  // sessions idle inside one; on SQLite 1 when a reader keeps the write-ahead log from being
  // reset (a checkpoint that must wait for every reader reports itself busy), else 0.
  int openReadTransactions() {
    if (!env_->sqlite())
      return value("select count(*) from pg_stat_activity where datname = current_database() and "
                   "state like 'idle in transaction%'")
          .toInt();
    platform::Connection check("checkpoint");
    env_->db.open(check);
    check.exec("PRAGMA busy_timeout=0");
    platform::Dataset q(check, "checkpoint");
    q.SetSQL("PRAGMA wal_checkpoint(TRUNCATE)");
    q.Open();
    return int(q.FieldAt(0).AsInteger());
  }

  void query(const QString& from = "2024-01-01", const QString& to = "2024-03-31") {
    gestures::typeOver(child<QLineEdit>("Edit2"), from);
    gestures::typeOver(child<QLineEdit>("Edit3"), to);
    gestures::click(child<QPushButton>("spSkinButton4"));
  }
  // A button's popup menu opened by a click, then its entry of this name clicked.
  bool chooseFromMenu(const char* button, QMenu* menu, const char* entry) {
    return gestures::chooseFromButtonMenu(child<QPushButton>(button), menu, menu->findChild<QAction*>(entry));
  }
  void tick(const QString& djh) { clickCell(djh, "sfxz"); }
  void clickCell(const QString& djh, const QString& field) {
    QAbstractItemModel* m = grid()->model();
    const int col = grid()->columnOfField("djh");
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, col).data().toString() == djh) {
        gestures::clickCell(grid(), r, grid()->columnOfField(field));
        return;
      }
    QFAIL(qPrintable("not listed: " + djh));
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>();
    other_ = std::make_unique<platform::Connection>("other-workstation");
    env_->db.open(*other_);
  }
  void cleanupTestCase() {
    other_.reset();
    env_.reset();
  }

  void init() {
    core::dbhouse->adoacccon.exec("delete from d_djb");
    core::dbhouse->adoacccon.exec("delete from d_mxb");
    for (const Doc& d : kDocs)
      insertDocument(core::dbhouse->adoacccon, d.djh, QDate::fromString(d.drq, "yyyy-MM-dd"),
                     d.shf ? QVariant(QString::fromUtf8(d.shf)) : QVariant(), d.xh);
    core::GlobalSettings->strall = "1";
    core::IsSuperUser = true;
    core::SelectedRowKey.clear();
    platform::Modal::Reset();
    w_ = new TFormdjgl;
    w_->resize(1400, 800);
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_));
  }
  void cleanup() {
    platform::SnapshotKeyReader::HoldReadsForTest(false);
    if (w_) w_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::Modal::Reset();
  }

  // After the query another workstation adds a document in the range, moves a listed one out
  // of it, audits one listed unaudited and cancels the audit of one listed audited: the audit of
  // all listed documents changes exactly those the query listed unaudited.
  void auditOfAllListedActsOnTheQuery() {
    testsupport::MessageRecorder messages;
    query();
    insertDocument(*other_, "D13", QDate(2024, 2, 2), QString("否"), 12);
    otherExec("update d_djb set drq='2024-06-01' where djh='D05'");
    otherExec("update d_djb set shf='是' where djh='D07'");
    otherExec("update d_djb set shf='否' where djh='D04'");
    QVERIFY(chooseFromMenu("spSkinButton9", w_->pop1, "N3"));
    QCOMPARE(messages.texts(), (QStringList{"您确定要审核查询出来的全部记录吗？", "审核成功！共 7 张单据。"}));
    QCOMPARE(withValue("shf", "是"), (QStringList{"D01", "D02", "D03", "D05", "D07", "D10", "D11", "D12"}));
    QCOMPARE(header("D13", "shf"), QString("否"));  // added after the query
    QCOMPARE(header("D04", "shf"), QString("否"));  // listed audited: not an entry of this action
    QCOMPARE(header("D09", "shf"), QString("<null>"));
    QCOMPARE(value("select count(*) from d_mxb where djh='D05' and shf='是'"), QString("2"));  // lines follow
    QCOMPARE(value("select count(*) from d_mxb where djh='D13' and shf='是'"), QString("0"));
  }

  // The charged state of all listed documents leaves alone a document audited since the query
  // (an audited document keeps its state) and one added since.
  void chargedStateOfAllListedLeavesDocumentsAuditedSince() {
    testsupport::MessageRecorder messages;
    query();
    otherExec("update d_djb set shf='是' where djh='D01'");
    insertDocument(*other_, "D13", QDate(2024, 2, 2), QString("否"), 12);
    platform::Modal::Push([](QDialog* d) {
      auto* combo = d->findChild<QComboBox*>("ComboBox1");
      combo->setCurrentIndex(combo->findText("是"));
      d->findChild<QLineEdit*>("Edit1")->setText("2024-04-30");
      gestures::click(d->findChild<QPushButton*>("BitBtn1"));
      return d->result();
    });
    QVERIFY(chooseFromMenu("spSkinButton8", w_->popzt, "MenuItem9"));
    QCOMPARE(messages.texts(), QStringList{"操作成功！共 6 张单据。"});
    QCOMPARE(withValue("dyf", "是"), (QStringList{"D02", "D05", "D07", "D10", "D11", "D12"}));
    QCOMPARE(header("D02", "sfrq"), QString("2024-04-30"));
    QCOMPARE(value("select count(*) from d_mxb where djh='D12' and dyf='是'"), QString("2"));
    QCOMPARE(value("select count(*) from d_mxb where djh='D01' and dyf='是'"), QString("0"));
  }

  // The charged state of the one document in hand is refused when another workstation audited
  // it since the query, as it is for a document listed audited: header and lines keep theirs.
  void chargedStateOfOneDocumentAuditedSinceIsRefused() {
    testsupport::MessageRecorder messages;
    query();
    clickCell("D01", "djh");
    otherExec("update d_djb set shf='是' where djh='D01'");
    otherExec("update d_mxb set shf='是' where djh='D01'");
    platform::Modal::Push([](QDialog* d) {
      auto* combo = d->findChild<QComboBox*>("ComboBox1");
      combo->setCurrentIndex(combo->findText("是"));
      gestures::click(d->findChild<QPushButton*>("BitBtn1"));
      return d->result();
    });
    QVERIFY(chooseFromMenu("spSkinButton8", w_->popzt, "MenuItem7"));
    QCOMPARE(platform::Modal::Pending(), 0);
    QCOMPARE(messages.texts(), QStringList{"此记录已经审核了，不能再修改！"});
    QCOMPARE(header("D01", "dyf"), QString("否"));
    QCOMPARE(header("D01", "sfrq"), QString("<null>"));
    QCOMPARE(value("select count(*) from d_mxb where djh='D01' and dyf='是'"), QString("0"));
  }

  // The listed documents' keys are still being read when another workstation audits a listed
  // unaudited document and cancels the audit of a listed audited one: the cancel of all listed
  // audits changes exactly the documents the query listed audited.
  void bulkActionActsOnTheQueryWhileKeysWereStillRead() {
    testsupport::MessageRecorder messages;
    platform::SnapshotKeyReader::HoldReadsForTest(true);
    query();
    otherExec("update d_djb set shf='是' where djh='D07'");
    otherExec("update d_djb set shf='否' where djh='D04'");
    platform::SnapshotKeyReader::HoldReadsForTest(false);
    QVERIFY(chooseFromMenu("spSkinButton10", w_->pop2, "MenuItem3"));
    QCOMPARE(messages.texts(), (QStringList{"您确定要取消审核查询出来的全部记录吗？", "取消成功！共 2 张单据。"}));
    QCOMPARE(withValue("shf", "是"), QStringList{"D07"});  // audited after the query: not listed audited
    QCOMPARE(value("select count(*) from d_mxb where djh in ('D03','D04') and shf='否'"), QString("4"));
    QCOMPARE(value("select count(*) from d_mxb where shf='是'"), QString("0"));
  }

  // The window closed while the listed documents' keys are still being read: the read ends with
  // its snapshot (no transaction is left open on the database) and the window goes cleanly.
  void closingWhileKeysAreReadEndsTheirSnapshot() {
    platform::SnapshotKeyReader::HoldReadsForTest(true);
    query();
    otherExec("update d_djb set shf='是' where djh='D07'");  // the log grows past the snapshot
    QCOMPARE(openReadTransactions(), 1);
    gestures::click(child<QPushButton>("spSkinButton6"));
    QVERIFY(w_.isNull() || !w_->isVisible());
    QCOMPARE(openReadTransactions(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w_.isNull());
    QCOMPARE(header("D07", "shf"), QString("是"));
  }

  // The read of the listed keys fails (the server ends its session while the keys are still to be
  // read): the bulk action says so and changes nothing; done again, it acts on the documents as
  // they were listed when it was refused (the list was queried again then).
  void failedKeyReadIsReportedByTheBulkAction() {
    ESTATE_POSTGRESQL_ONLY("a server session ended from outside is a server's");
    testsupport::MessageRecorder messages;
    platform::SnapshotKeyReader::HoldReadsForTest(true);
    query();
    QCOMPARE(value("select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = current_database() "
                   "and state like 'idle in transaction%'"),
             QString("1"));
    platform::SnapshotKeyReader::HoldReadsForTest(false);
    QVERIFY(chooseFromMenu("spSkinButton10", w_->pop2, "MenuItem3"));
    QCOMPARE(messages.texts(), (QStringList{"您确定要取消审核查询出来的全部记录吗？",
                                            "与数据库服务器的连接断开了，现已重新连接。\n刚才的操作没有完成，请再做一次。"}));
    QCOMPARE(withValue("shf", "是"), (QStringList{"D03", "D04"}));
    messages.clear();
    QVERIFY(chooseFromMenu("spSkinButton10", w_->pop2, "MenuItem3"));
    QCOMPARE(messages.texts(), (QStringList{"您确定要取消审核查询出来的全部记录吗？", "取消成功！共 2 张单据。"}));
    QCOMPARE(withValue("shf", "是"), QStringList{});
  }

  // Ticks of the grid count, set and cleared by clicks; ticks another workstation stored since
  // the query do not (they were not the list's), and the list's ticks are cleared after.
  void tickedEntriesCountTheGridsTicksOnly() {
    testsupport::MessageRecorder messages;
    query();
    otherExec(QString("update d_djb set sfxz=%1 where djh in ('D12','D05')").arg(env_->sqlite() ? "1" : "true"));
    tick("D01");
    tick("D02");
    tick("D10");
    tick("D02");  // cleared again
    QVERIFY(chooseFromMenu("spSkinButton9", w_->pop1, "N7"));
    QCOMPARE(messages.texts(), (QStringList{"您确定要审核钩选好的记录吗？", "审核成功！共 2 张单据。"}));
    QCOMPARE(withValue("shf", "是"), (QStringList{"D01", "D03", "D04", "D10"}));
    QCOMPARE(withValue("sfxz", env_->sqlite() ? "1" : "true"), QStringList{});
  }

  // Eight workstations audit and cancel all listed documents at once, four of them with the
  // list in the opposite order: every action succeeds (no deadlock, no refused write) and every
  // document's lines agree with its header.
  void eightWorkstationsRunBulkActionsAtOnce() {
    platform::Transaction t(core::dbhouse->adoacccon);
    for (int i = 0; i < 300; ++i)
      insertDocument(core::dbhouse->adoacccon, QString("B%1").arg(i, 3, 10, QChar('0')),
                     QDate(2024, 2, 1).addDays(i % 28), QString("否"), 100 + i);
    t.commit();
    w_->close();
    const testsupport::WorkstationsRun run = testsupport::RunWorkstations("bulk-actions", env_->db.params(), 8);
    QVERIFY2(run.ran, qPrintable(run.failure));
    QVERIFY2(run.overlapped, "the workstations ran their actions one after the other");
    // Every workstation was asked before each action and each action succeeded. The actions met:
    // one that came after another workstation's found some documents changed already, so the
    // numbers of documents changed differ (one after the other, each would change them all).
    static const QRegularExpression done(R"(^(审核|取消)成功！共 \d+ 张单据。$)");
    QSet<QString> counts;
    for (int n = 0; n < 8; ++n) {
      const QStringList& said = run.reports[n];
      QCOMPARE(said.size(), 24);
      for (int k = 0; k < 24; k += 4) {
        QCOMPARE(said[k], QString("您确定要审核查询出来的全部记录吗？"));
        QVERIFY2(done.match(said[k + 1]).hasMatch() && said[k + 1].startsWith("审核"), qPrintable(said[k + 1]));
        QCOMPARE(said[k + 2], QString("您确定要取消审核查询出来的全部记录吗？"));
        QVERIFY2(done.match(said[k + 3]).hasMatch() && said[k + 3].startsWith("取消"), qPrintable(said[k + 3]));
        counts << said[k + 1] << said[k + 3];
      }
    }
    QVERIFY2(counts.size() > 2, qPrintable(QStringList(counts.values()).join(", ")));
    // Headers and lines in step for every document.
    QCOMPARE(value("select count(*) from d_djb d where exists (select 1 from d_mxb m where m.djh = d.djh and "
                   "coalesce(m.shf, '') <> coalesce(d.shf, ''))"),
             QString("0"));
  }
};

// ---- one workstation of eightWorkstationsRunBulkActionsAtOnce, in a process of its own

static int BulkActions(testsupport::Workstation& ws) {
  testsupport::TempFolder folder;
  core::GlobalSettings = new core::TGlobal(folder.path("estatefee.ini"));
  core::GlobalSettings->strall = "1";
  core::IsSuperUser = true;
  core::dbhouse = new core::Tdbhouse;
  ws.connect(core::dbhouse->adoacccon);
  platform::ConnectionParams local;
  local.sqlitePath = folder.path("qwmdemo.db");
  local.createIfMissing = true;
  core::dbhouse->bdado.open(local);
  core::CreateLocalDatabase(core::dbhouse->bdado);

  // Every box the clerk sees is reported; questions are answered Yes.
  platform::Messages::SetResponder([&](const platform::Message& m) {
    ws.report(m.text);
    return m.kind == platform::Message::Kind::Question ? int(platform::ResultYes) : int(platform::ResultOk);
  });
  auto* w = new TFormdjgl;
  w->resize(1400, 800);
  w->show();
  w->findChild<QLineEdit*>("Edit2")->setText("2024-01-01");
  w->findChild<QLineEdit*>("Edit3")->setText("2024-03-31");
  w->findChild<QPushButton*>("BitBtn1")->click();
  auto* grid = w->findChild<platform::Grid*>("dbgrid3");
  if (ws.index % 2) grid->setSortKeys({{"xh", Qt::DescendingOrder}});  // the list in the other order
  ws.ready();
  for (int round = 0; round < 6; ++round) {
    w->findChild<QAction*>("N3")->trigger();         // audit all listed
    w->findChild<QAction*>("MenuItem3")->trigger();  // cancel all listed audits
  }
  w->close();
  platform::Messages::SetResponder(nullptr);
  delete core::dbhouse;
  core::dbhouse = nullptr;
  delete core::GlobalSettings;
  core::GlobalSettings = nullptr;
  return 0;
}

int main(int argc, char** argv) {
  int exitCode = 0;
  if (testsupport::RunAsWorkstation(argc, argv, {{"bulk-actions", {BulkActions, true}}}, &exitCode)) return exitCode;
  QApplication app(argc, argv);
  SharedListTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_win_djglshared.moc"
