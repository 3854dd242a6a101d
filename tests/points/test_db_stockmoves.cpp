// Stock moves from several workstations at once: eight connections, each with its own scratch
// datasets, run transfers, stock counts and sales against the same goods at the same moment.
// Whatever order the database gives them, no quantity is lost or counted twice.
#include <QtTest>

#include <QUuid>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>

#include "core/Schema.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "points/StockMoves.h"
#include "support/TestSupport.h"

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

// Runs work(i) for i = 0..n-1 at the same moment on n workstations; returns the errors.
QStringList simultaneously(const platform::ConnectionParams& params, int n, const std::function<void(Workstation&, int)>& work) {
  std::latch start(n);
  QStringList errors;
  std::mutex errorsMutex;
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) {
    threads.emplace_back([&, i] {
      try {
        Workstation ws(params);
        start.arrive_and_wait();
        work(ws, i);
      } catch (const platform::DbError& e) {
        std::lock_guard lock(errorsMutex);
        errors << e.message();
      } catch (const std::exception& e) {
        std::lock_guard lock(errorsMutex);
        errors << QString::fromUtf8(e.what());
      }
    });
  }
  for (auto& t : threads) t.join();
  return errors;
}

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
    const QStringList errors = simultaneously(db_->params(), kWorkstations, [](Workstation& ws, int i) {
      points::Transfer t{"东库", "南库", "G1", "茶杯", "个", double(i + 1), QDate(2024, 3, 1), "管理员"};
      points::SaveTransfer(ws.scratch(), t);
    });
    QCOMPARE(errors, QStringList{});
    const int sum = kWorkstations * (kWorkstations + 1) / 2;  // 1 + 2 + ... + 8
    QCOMPARE(stock("南库"), QString("%1|%2|1").arg(sum).arg(2 * sum));
    QCOMPARE(stock("东库"), QString("%1|%2|1").arg(100 - sum).arg(200 - 2 * sum));
    QCOMPARE(value("select count(*) from jf_spmcb where ckmc='南库'"), QString("1"));
    QCOMPARE(value("select count(*),sum(sl) from jf_dbb"), QString("%1|%2").arg(kWorkstations).arg(sum));
  }

  // Transfers in both directions at once wait for each other instead of deadlocking, and
  // deleting them all at once (each twice) returns both warehouses to where they started.
  void oppositeTransfersAndTheirDeletion() {
    exec("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values('G1','茶杯','个',50,100,'西库')");
    exec("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc) values('G1','茶杯','CB','个',2,5,0,'西库')");
    QStringList errors = simultaneously(db_->params(), kWorkstations, [](Workstation& ws, int i) {
      const bool east = i % 2 == 0;
      for (int round = 0; round < 5; ++round) {
        points::Transfer t{east ? "东库" : "西库", east ? "西库" : "东库", "G1", "茶杯", "个", 1, QDate(2024, 3, 1), "管理员"};
        points::SaveTransfer(ws.scratch(), t);
      }
    });
    QCOMPARE(errors, QStringList{});
    QCOMPARE(stock("东库"), QString("100|200|1"));
    QCOMPARE(stock("西库"), QString("50|100|1"));
    QCOMPARE(value("select count(*) from jf_dbb"), QString::number(kWorkstations * 5));

    // Every workstation deletes every transfer of one direction: each is moved back once.
    std::atomic<int> deleted = 0;
    errors = simultaneously(db_->params(), kWorkstations, [&](Workstation& ws, int i) {
      platform::Dataset ids(ws.connection, "ids");
      ids.SetSQL("select iid from jf_dbb where ckmc_c= :c order by iid");
      ids.SetParam("c", QString(i % 2 ? "西库" : "东库"));
      ids.Open();
      QList<qint64> list;
      for (; !ids.Eof(); ids.Next()) list << ids.FieldByName("iid").AsInteger();
      ids.Close();
      for (qint64 iid : list)
        if (points::DeleteTransfer(ws.scratch(), iid)) ++deleted;
    });
    QCOMPARE(errors, QStringList{});
    QCOMPARE(deleted.load(), kWorkstations * 5);
    QCOMPARE(value("select count(*) from jf_dbb"), QString("0"));
    QCOMPARE(stock("东库"), QString("100|200|1"));
    QCOMPARE(stock("西库"), QString("50|100|1"));
  }

  // A count saved while seven workstations sell the goods: the count's difference is taken
  // against the stock as the sales before it left it, the sales after it lower the counted
  // stock, and deleting the count leaves the book stock less every sale.
  void countWhileSalesAreSaved() {
    constexpr int kSoldFirst = 6;
    for (int attempt = 0; attempt < 5; ++attempt) {
      init();
      const QStringList errors = simultaneously(db_->params(), kWorkstations, [&](Workstation& ws, int i) {
        if (i == 0) {
          // The clerk saves the count once some sales went through, while others still do.
          platform::Dataset sales(ws.connection, "sales");
          for (;;) {
            sales.SetSQL("select count(*) as n from jf_xsb");
            sales.Open();
            if (sales.FieldByName("n").AsInteger() >= kSoldFirst) break;
            sales.Close();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          sales.Close();
          points::StockCount c{"茶杯", "G1", "个", "东库", "", 90, QDate(2024, 3, 1)};
          points::SaveStockCount(ws.scratch(), c);
        } else {
          for (int k = 0; k < 3; ++k) {
            sell(ws, 1, 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }
      });
      QCOMPARE(errors, QStringList{});
      const int sold = (kWorkstations - 1) * 3;
      QCOMPARE(value("select sum(sl) from jf_xsb"), QString::number(sold));
      const double book = value("select kcsl from jf_pdb").toDouble();
      const double soldBefore = 100 - book;
      QVERIFY(soldBefore >= kSoldFirst && soldBefore <= sold);
      QCOMPARE(value("select pdsl,yksl from jf_pdb"), QString("90|%1").arg(90 - book));
      // Counted 90, then lowered by the sales that came after the count.
      QCOMPARE(stock("东库"), QString("%1|%2|1").arg(90 - (sold - soldBefore)).arg(2 * (90 - (sold - soldBefore))));
      Workstation ws(db_->params());
      QVERIFY(points::DeleteStockCount(ws.scratch(), value("select iid from jf_pdb").toLongLong()));
      QCOMPARE(stock("东库"), QString("%1|%2|1").arg(100 - sold).arg(200 - 2 * sold));
    }
  }
};

QTEST_GUILESS_MAIN(StockMovesConcurrencyTest)
#include "test_db_stockmoves.moc"
