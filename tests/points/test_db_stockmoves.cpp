// Stock moves from several workstations at once: eight processes, each with its own connection
// and scratch datasets, run transfers, stock counts and sales against the same goods at the same
// moment. Whatever order the database gives them, no quantity is lost or counted twice.
#include <QtTest>

#include <QFile>
#include <QUuid>
#include <thread>

#include "core/Schema.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "points/StockMoves.h"
#include "support/TestSupport.h"
#include "support/Workstations.h"

namespace {

constexpr int kWorkstations = 8;

// One workstation: its own connection to the shared database and its own scratch datasets.
struct Workstation {
  explicit Workstation(const platform::ConnectionParams& params)
      : connection("ws-" + QUuid::createUuid().toString(QUuid::Id128)) {
    connection.open(params);
  }
  platform::Connection connection;
  platform::Dataset qins{connection, "qins"}, qup{connection, "qup"}, qy{connection, "qy"}, qjhdj{connection, "qjhdj"};
  points::StockScratch scratch() { return {qins, qup, qy, qjhdj}; }
};

// A goods sale's stock part as the sale writes it: its line and the stock lowered, together.
void sell(Workstation& ws, double quantity, double price) {
  platform::RunTransaction(ws.connection, [&] {
    ws.qup.SetSQL("update jf_kcb set kcsl=kcsl+ :t0,kcje=kcje+ :t1 where spmc= :spmc and spbh= :spbh and ckmc= :ckmc ");
    ws.qup.SetParam("t0", -quantity);
    ws.qup.SetParam("t1", -quantity * price);
    ws.qup.SetParam("spmc", QString("茶杯"));
    ws.qup.SetParam("spbh", QString("G1"));
    ws.qup.SetParam("ckmc", QString("东库"));
    ws.qup.ExecSQL();
    ws.qins.SetSQL("insert into jf_xsb(djh,spbh,spmc,sl,dj,je,ckmc) values('XH',:spbh,:spmc,:sl,5,0,:ckmc)");
    ws.qins.SetParam("spbh", QString("G1"));
    ws.qins.SetParam("spmc", QString("茶杯"));
    ws.qins.SetParam("sl", quantity);
    ws.qins.SetParam("ckmc", QString("东库"));
    ws.qins.ExecSQL();
  });
}


// The workstations' parts, each in a process of its own (the name is the harness's mode).

// Moves i + 1 cups from 东库 to 南库, which holds none yet.
int TransferIntoNewRow(testsupport::Workstation& ws) {
  Workstation station(ws.database);
  ws.ready();
  points::Transfer t{"东库", "南库", "G1", "茶杯", "个", double(ws.index + 1), QDate(2024, 3, 1), "管理员"};
  points::SaveTransfer(station.scratch(), t);
  return 0;
}

// Five single cups, from 东库 to 西库 (even workstations) or back (odd ones).
int TransferBothWays(testsupport::Workstation& ws) {
  Workstation station(ws.database);
  ws.ready();
  const bool east = ws.index % 2 == 0;
  for (int round = 0; round < 5; ++round) {
    points::Transfer t{east ? "东库" : "西库", east ? "西库" : "东库", "G1", "茶杯", "个", 1, QDate(2024, 3, 1), "管理员"};
    points::SaveTransfer(station.scratch(), t);
  }
  return 0;
}

// Deletes every transfer out of 东库 (even workstations) or 西库 (odd ones); reports how many of
// them it was the one to delete.
int DeleteOneDirection(testsupport::Workstation& ws) {
  Workstation station(ws.database);
  platform::Dataset ids(station.connection, "ids");
  ids.SetSQL("select iid from jf_dbb where ckmc_c= :c order by iid");
  ids.SetParam("c", QString(ws.index % 2 ? "西库" : "东库"));
  ids.Open();
  QList<qint64> list;
  for (; !ids.Eof(); ids.Next()) list << ids.FieldByName("iid").AsInteger();
  ids.Close();
  ws.ready();
  int deleted = 0;
  for (qint64 iid : list)
    if (points::DeleteTransfer(station.scratch(), iid)) ++deleted;
  ws.report(QString("deleted %1 of %2").arg(deleted).arg(list.size()));
  return 0;
}

// Workstation 0 is the clerk who saves a count of 90 once every seller's first sale went
// through, first telling the sellers so (the file named in its arguments); the others sell a
// cup, wait for that word and sell two more, racing the count.
int CountOrSell(testsupport::Workstation& ws) {
  Workstation station(ws.database);
  const QString counting = ws.args.value(0);
  ws.ready();
  if (ws.index == 0) {
    platform::Dataset sales(station.connection, "sales");
    for (;;) {
      sales.SetSQL("select count(*) as n from jf_xsb");
      sales.Open();
      if (sales.FieldByName("n").AsInteger() >= kWorkstations - 1) break;
      sales.Close();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sales.Close();
    QFile(counting).open(QIODevice::WriteOnly);
    points::StockCount c{"茶杯", "G1", "个", "东库", "", 90, QDate(2024, 3, 1)};
    points::SaveStockCount(station.scratch(), c);
  } else {
    sell(station, 1, 2);
    while (!QFile::exists(counting)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    for (int k = 0; k < 2; ++k) sell(station, 1, 2);
  }
  return 0;
}

}  // namespace

class StockMovesConcurrencyTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::TempDatabase> db_;
  std::unique_ptr<platform::Connection> main_;

  void exec(const QString& sql) { main_->exec(sql); }
  QString value(const QString& sql) {
    platform::Dataset q(*main_, "check");
    q.SetSQL(sql);
    q.Open();
    QStringList cols;
    for (int c = 0; c < q.FieldNames().size(); ++c) cols << q.FieldAt(c).AsString();
    return q.Eof() ? QString("<none>") : cols.join('|');
  }
  QString stock(const QString& warehouse) {
    return value(QString("select kcsl,kcje,(select count(*) from jf_kcb where ckmc='%1' and spbh='G1') from jf_kcb "
                         "where ckmc='%1' and spbh='G1'")
                     .arg(warehouse));
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    if (testsupport::engineUnderTest() == platform::Engine::SQLite)
      QSKIP("several workstations share a PostgreSQL server; an SQLite file serves one workstation");
    db_ = std::make_unique<testsupport::TempDatabase>();
    main_ = std::make_unique<platform::Connection>("main");
    db_->open(*main_);
    core::CreateSharedDatabase(*main_);
    for (const char* warehouse : {"东库", "西库", "南库"}) exec(QString("insert into jf_ckb(ckmc) values('%1')").arg(warehouse));
  }
  void cleanupTestCase() {
    main_.reset();
    db_.reset();
  }
  void init() {
    for (const char* t : {"jf_kcb", "jf_spmcb", "jf_pdb", "jf_dbb", "jf_xsb"}) exec(QString("delete from %1").arg(t));
    exec("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc) values('G1','茶杯','CB','个',2,5,0,'东库')");
    exec("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values('G1','茶杯','个',100,200,'东库')");
  }

  // Eight workstations move the same goods into a warehouse that does not hold them yet: one
  // stock row holds the sum, the source lost exactly that much, one goods row was created.
  void transfersIntoTheSameNewStockRow() {
    const testsupport::WorkstationsRun run = testsupport::RunWorkstations("transfer-in", db_->params(), kWorkstations);
    QVERIFY2(run.ran, qPrintable(run.failure));
    QVERIFY2(run.overlapped, "the workstations moved the goods one after the other");
    // 1 + 2 + ... + 8 = 36 cups at the purchase price 2.
    QCOMPARE(stock("南库"), QString("36|72|1"));
    QCOMPARE(stock("东库"), QString("64|128|1"));
    QCOMPARE(value("select count(*) from jf_spmcb where ckmc='南库'"), QString("1"));
    QCOMPARE(value("select count(*),sum(sl) from jf_dbb"), QString("8|36"));
  }

  // Transfers in both directions at once wait for each other instead of deadlocking, and
  // deleting them all at once (four workstations each direction) returns both warehouses to
  // where they started, each transfer moved back by exactly one of the four.
  void oppositeTransfersAndTheirDeletion() {
    exec("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values('G1','茶杯','个',50,100,'西库')");
    exec("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc) values('G1','茶杯','CB','个',2,5,0,'西库')");
    testsupport::WorkstationsRun run = testsupport::RunWorkstations("transfer-both-ways", db_->params(), kWorkstations);
    QVERIFY2(run.ran, qPrintable(run.failure));
    QVERIFY2(run.overlapped, "the workstations moved the goods one after the other");
    QCOMPARE(stock("东库"), QString("100|200|1"));
    QCOMPARE(stock("西库"), QString("50|100|1"));
    QCOMPARE(value("select count(*) from jf_dbb"), QString("40"));

    run = testsupport::RunWorkstations("delete-one-direction", db_->params(), kWorkstations);
    QVERIFY2(run.ran, qPrintable(run.failure));
    QVERIFY2(run.overlapped, "the workstations deleted one after the other");
    int deleted = 0;
    for (const QString& r : run.allReports()) {
      QVERIFY2(r.endsWith(" of 20"), qPrintable(r));  // each listed all 20 of its direction
      deleted += r.section(' ', 1, 1).toInt();
    }
    QCOMPARE(deleted, 40);  // of 160 tries: the other 120 found the transfer gone
    QCOMPARE(value("select count(*) from jf_dbb"), QString("0"));
    QCOMPARE(stock("东库"), QString("100|200|1"));
    QCOMPARE(stock("西库"), QString("50|100|1"));
  }

  // A count saved while seven workstations sell the goods: the count's difference is taken
  // against the stock as the sales before it left it, the sales after it lower the counted
  // stock, and deleting the count leaves the book stock less every sale. The test needs to have
  // seen sales on both sides of the count in at least one of its rounds.
  void countWhileSalesAreSaved() {
    constexpr int kSellers = kWorkstations - 1;
    constexpr int kSold = kSellers * 3;  // 21
    int roundsWithSalesAfter = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
      init();
      testsupport::TempFolder folder;
      const QString counting = folder.path("counting");
      const testsupport::WorkstationsRun run =
          testsupport::RunWorkstations("count-or-sell", db_->params(), kWorkstations, [&](int) { return QStringList{counting}; });
      QVERIFY2(run.ran, qPrintable(run.failure));
      QVERIFY2(run.overlapped, "the workstations worked one after the other");
      QCOMPARE(value("select sum(sl) from jf_xsb"), QString::number(kSold));
      const double book = value("select kcsl from jf_pdb").toDouble();
      const double soldBefore = 100 - book;
      QVERIFY2(soldBefore >= kSellers && soldBefore <= kSold, qPrintable(QString::number(soldBefore)));
      if (soldBefore < kSold) ++roundsWithSalesAfter;
      QCOMPARE(value("select pdsl,yksl from jf_pdb"), QString("90|%1").arg(90 - book));
      // Counted 90, then lowered by the sales that came after the count.
      QCOMPARE(stock("东库"), QString("%1|%2|1").arg(90 - (kSold - soldBefore)).arg(2 * (90 - (kSold - soldBefore))));
      Workstation ws(db_->params());
      QVERIFY(points::DeleteStockCount(ws.scratch(), value("select iid from jf_pdb").toLongLong()));
      QCOMPARE(stock("东库"), QString("79|158|1"));  // 100 less the 21 sold, at 2 each
    }
    QVERIFY2(roundsWithSalesAfter > 0, "in no round did a sale come after the count: the count never met the sales");
  }
};

int main(int argc, char** argv) {
  int exitCode = 0;
  if (testsupport::RunAsWorkstation(argc, argv,
                                    {{"transfer-in", {TransferIntoNewRow, false}},
                                     {"transfer-both-ways", {TransferBothWays, false}},
                                     {"delete-one-direction", {DeleteOneDirection, false}},
                                     {"count-or-sell", {CountOrSell, false}}},
                                    &exitCode))
    return exitCode;
  QCoreApplication app(argc, argv);
  StockMovesConcurrencyTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_db_stockmoves.moc"
