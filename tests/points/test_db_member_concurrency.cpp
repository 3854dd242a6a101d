// Eight workstations (processes) saving purchases by amount, goods sales and points exchanges for
// one member at once on the shared PostgreSQL database: every accepted change is in the balance
// and the stock, the balance never goes below zero, and every document number is stored once.
#include <QtTest>

#include <QCoreApplication>
#include <QDir>

#include "core/DataModule.h"
#include "core/Schema.h"
#include "platform/Dataset.h"
#include "points/MemberSaves.h"
#include "support/TestSupport.h"
#include "support/Workstations.h"

namespace {

constexpr int kWorkstations = 8;
constexpr int kSavesEach = 15;
constexpr int kPurchasePoints = 5;  // an amount of 5 at the rate 1
constexpr int kExchangePoints = 7;
constexpr int kStartBalance = 20;

// One workstation: connected, it waits for the others, then saves its purchases or exchanges
// one after the other, and reports how many were accepted and refused.
int SaveForMember(testsupport::Workstation& ws) {
  // <purchase|sale|exchange> <operator id>
  const QString kind = ws.args.value(0);
  core::dbhouse = new core::Tdbhouse;
  ws.connect(core::dbhouse->adoacccon);
  core::CurrentOperatorUserId = ws.args.value(1);
  core::CurrentOperatorName = "工作站" + ws.args.value(1);
  ws.ready();

  points::Member member;
  member.djh = "K1";
  member.khkh = "8001";
  member.khxm = "张三";
  int accepted = 0, refused = 0;
  for (int i = 0; i < kSavesEach; ++i) {
    points::SaveResult r;
    if (kind == "purchase") {
      points::PurchaseEntry e;
      e.member = member;
      e.amount = QString::number(kPurchasePoints);
      e.cost = "1";
      r = points::SavePurchase(e);
    } else if (kind == "sale") {
      points::GoodsSaleEntry e;
      e.member = member;
      e.warehouse = "总仓库";
      e.lines = {{"A01", "洗衣粉", "袋", 1, kPurchasePoints, kPurchasePoints}};
      e.salesTotal = QString::number(kPurchasePoints);
      e.costTotal = "8";
      r = points::SaveGoodsSale(e);
    } else {
      points::MovementEntry e;
      e.member = member;
      e.goods = "保温杯";
      e.pointsPerUnit = QString::number(kExchangePoints);
      e.quantity = "1";
      e.points = QString::number(-kExchangePoints);
      e.goodsLookedUp = true;
      r = points::SaveMovement(e);
    }
    if (r.saved) ++accepted;
    else if (r.message == "此用户积分不足，不能兑换！") ++refused;
    else {
      QTextStream(stderr) << "save failed: " << r.message << "\n";
      return 2;
    }
  }
  ws.report(QString("%1 %2").arg(accepted).arg(refused));
  delete core::dbhouse;
  core::dbhouse = nullptr;
  return 0;
}

QString scalar(const QString& sql) {
  platform::Dataset q(core::dbhouse->adoacccon, "check");
  q.SetSQL(sql);
  q.Open();
  return q.FieldAt(0).AsString();
}

}  // namespace

class MemberConcurrencyTest : public QObject {
  Q_OBJECT

 private slots:
  void purchasesAndExchangesAtOnce() {
    ESTATE_REQUIRE_ENGINE();
    if (testsupport::engineUnderTest() != platform::Engine::PostgreSQL)
      QSKIP("several workstations share a PostgreSQL server; the SQLite file serves one workstation");
    testsupport::TempDatabase db;
    core::dbhouse = new core::Tdbhouse;
    db.open(core::dbhouse->adoacccon);
    core::CreateSharedDatabase(core::dbhouse->adoacccon);
    core::dbhouse->adoacccon.exec(QString("insert into jf_khzlb(djh,khkh,khxm,zjfs) values ('K1','8001','张三',%1)")
                                      .arg(kStartBalance));
    core::dbhouse->adoacccon.exec("insert into jf_ckb(ckmc) values ('总仓库')");
    core::dbhouse->adoacccon.exec("insert into jf_spmcb(spbh,spmc,jhdj,dj,ckmc) values ('A01','洗衣粉',8,5,'总仓库')");
    core::dbhouse->adoacccon.exec("insert into jf_kcb(spbh,spmc,kcsl,kcje,ckmc) values ('A01','洗衣粉',100,800,'总仓库')");

    // Purchases and sales draw "XH" numbers: pairs of them share an operator id, so their
    // numbers collide; the exchanges each have their own.
    const QStringList kinds{"purchase", "purchase", "purchase", "sale", "sale", "exchange", "exchange", "exchange"};
    const QStringList ids{"101", "101", "102", "102", "103", "201", "202", "203"};
    const testsupport::WorkstationsRun run = testsupport::RunWorkstations(
        "member-saves", db.params(), kWorkstations, [&](int i) { return QStringList{kinds[i], ids[i]}; });
    QVERIFY2(run.ran, qPrintable(run.failure));
    QVERIFY2(run.overlapped, "the workstations saved one after the other");
    int exchangesAccepted = 0, exchangesRefused = 0, purchasesAccepted = 0, salesAccepted = 0;
    for (int i = 0; i < kWorkstations; ++i) {
      QCOMPARE(run.reports[i].size(), 1);
      const QStringList counts = run.reports[i][0].split(' ');
      if (kinds[i] == "purchase") purchasesAccepted += counts.value(0).toInt();
      else if (kinds[i] == "sale") salesAccepted += counts.value(0).toInt();
      else {
        exchangesAccepted += counts.value(0).toInt();
        exchangesRefused += counts.value(1).toInt();
      }
    }
    QCOMPARE(purchasesAccepted, 3 * kSavesEach);
    QCOMPARE(salesAccepted, 2 * kSavesEach);
    QCOMPARE(exchangesAccepted + exchangesRefused, 3 * kSavesEach);
    QVERIFY2(exchangesAccepted > 0 && exchangesRefused > 0, "the balance ran out on the way");

    // Every accepted change is in the balance and the stock, once.
    const int bought = purchasesAccepted + salesAccepted;
    QCOMPARE(scalar("select count(*) from jf_xhgmb").toInt(), bought);
    QCOMPARE(scalar("select count(distinct djhr) from jf_xhgmb").toInt(), bought);
    QCOMPARE(scalar("select count(*) from jf_xsb").toInt(), salesAccepted);
    QCOMPARE(scalar("select count(*) from jf_xsb where djh not in (select djhr from jf_xhgmb)").toInt(), 0);
    QCOMPARE(scalar("select kcsl from jf_kcb").toInt(), 100 - salesAccepted);
    QCOMPARE(scalar("select kcje from jf_kcb").toInt(), 800 - 8 * salesAccepted);
    QCOMPARE(scalar("select count(*) from jf_dhmxb").toInt(), exchangesAccepted);
    QCOMPARE(scalar("select count(distinct djhr) from jf_dhmxb").toInt(), exchangesAccepted);
    const int expected = kStartBalance + bought * kPurchasePoints - exchangesAccepted * kExchangePoints;
    QCOMPARE(scalar("select zjfs from jf_khzlb where djh='K1'").toInt(), expected);
    QCOMPARE(scalar("select sum(jf) from jf_xhgmb").toInt() + scalar("select sum(jfs) from jf_dhmxb").toInt(),
             expected - kStartBalance);
    QCOMPARE(scalar("select zxhje from jf_khzlb where djh='K1'").toInt(), bought * kPurchasePoints);
    // Every purchase and sale went through: 45 + 30 of them, 5 points each, 375 points in all.
    QCOMPARE(bought, 75);
    QCOMPARE(scalar("select zxhje from jf_khzlb where djh='K1'").toInt(), 375);
    // The balance as stored: 20 to begin with, 375 bought, 7 for each exchange taken.
    QCOMPARE(scalar("select zjfs from jf_khzlb where djh='K1'").toInt(), 395 - 7 * exchangesAccepted);
    // Never below zero, and each movement's balances add up.
    QCOMPARE(scalar("select count(*) from jf_dhmxb where xjfs < 0 or yjfs < 0 or xjfs <> yjfs + jfs").toInt(), 0);
    delete core::dbhouse;
    core::dbhouse = nullptr;
  }
};

int main(int argc, char** argv) {
  int exitCode = 0;
  if (testsupport::RunAsWorkstation(argc, argv, {{"member-saves", {SaveForMember, false}}}, &exitCode)) return exitCode;
  QCoreApplication app(argc, argv);
  MemberConcurrencyTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_db_member_concurrency.moc"
