// The member windows' searches and long lists read through their indexes: the plan of the
// statement each window sends for its first page, asked from the engine (EXPLAIN QUERY PLAN on
// SQLite, EXPLAIN (FORMAT JSON) on PostgreSQL) on tables of some thousands of rows with fresh
// statistics (where a scan of so few rows would still win on PostgreSQL, with scans disabled:
// the index plan must then exist). A search that falls back to reading the whole table, or a list that sorts all its
// rows for a page, fails here long before a clerk waits for it.
#include <QtTest>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QScopeGuard>
#include <algorithm>

#include "core/Schema.h"
#include "core/helpers/ListControls.h"
#include "platform/DatasetModel.h"
#include "platform/Modal.h"
#include "points/MemberFixture.h"
#include "points/TFormdckh.h"
#include "points/TFormdcspxx.h"
#include "points/TFormftgl.h"
#include "points/TFormhkcx.h"
#include "points/TFormjfdhcx.h"
#include "points/TFormkccx.h"
#include "points/TFormkhjfcx.h"
#include "points/TFormxhtj.h"
#include "points/TFormxsckcx.h"
#include "support/Gestures.h"
#include "support/Plans.h"

using namespace memberfixture;

namespace {

constexpr int kRows = 20000;

// The plan of a list's first page as the window sent it, with the list's parameters: the plan
// lines on SQLite, the index names of the index and bitmap scans on PostgreSQL (with "SORT"
// for a sort step), one entry each.
QStringList firstPagePlan(platform::Dataset& list) {
  const QString sql = list.model()->lastPageStatement();
  if (sql.isEmpty()) qFatal("no page was read");
  const bool sqlite = core::dbhouse->adoacccon.engine() == platform::Engine::SQLite;
  platform::Dataset q(core::dbhouse->adoacccon, "plan_check");
  q.SetSQL((sqlite ? "explain query plan " : "explain (format json) ") + sql);
  const platform::DatasetModel::Statement st = list.model()->statement();
  for (auto it = st.params.constBegin(); it != st.params.constEnd(); ++it)
    if (sql.contains(":" + it.key(), Qt::CaseInsensitive)) q.SetParam(it.key(), it.value());
  q.Open();
  QStringList plan;
  if (sqlite) {
    for (; !q.Eof(); q.Next()) plan << q.FieldByName("detail").AsString();
  } else {
    std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
      const QString type = node["Node Type"].toString();
      if (type.contains("Index Scan")) plan << node["Index Name"].toString();
      if (type.contains("Sort")) plan << "SORT";
      if (type == "Seq Scan") plan << "SEQ " + node["Relation Name"].toString();
      for (const QJsonValue& child : node["Plans"].toArray()) walk(child.toObject());
    };
    walk(QJsonDocument::fromJson(q.FieldAt(0).AsString().toUtf8()).array()[0].toObject()["Plan"].toObject());
  }
  q.Close();
  return plan;
}

// True when a plan reads the index (SQLite: "USING INDEX ix" or "USING COVERING INDEX ix").
bool readsIndex(const QStringList& plan, const QString& index) {
  for (const QString& line : plan)
    if (line == index || line.contains("INDEX " + index + " ") || line.endsWith("INDEX " + index)) return true;
  return false;
}

}  // namespace

class MemberPlansTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  bool postgres() const { return core::dbhouse->adoacccon.engine() == platform::Engine::PostgreSQL; }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(true);
    seed();
    resetLogin();
    const QString series = QString("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) ")
                               .arg(kRows - 1);
    exec(series + "insert into jf_khzlb(djh,khkh,khxm,pyzjh,khxb,khdh,khsj,zjfs,djrq) "
                  "select 'D' || i, 'C' || (1000000 + i), '顾客' || i, 'gk' || i, '男', '0571' || (1000000 + i), "
                  "'137' || (10000000 + i), i % 100, '2024-01-01' from n");
    exec(series + "insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) "
                  "select 'G' || (100000 + i), '货品' || i, '个', 1, 2, '总仓库' from n");
    exec(series + "insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,ckmc) "
                  "select 'G' || (100000 + i), '货品' || i, 'HP' || i, '个', 1, 2, '总仓库' from n");
    // A year of purchase lines, 55 a day, of 2,000 members.
    const QString day = postgres() ? "date '2024-01-01' + (i % 365)" : "date('2024-01-01', '+' || (i % 365) || ' days')";
    exec(series + "insert into jf_xhgmb(djhr,djh,khkh,khxm,rq,xhje,cbje,ylje,ygxm,czy) "
                  "select 'L' || i, 'D' || (i % 2000), 'C' || (1000000 + i % 2000), '顾客' || (i % 2000), " + day +
         ", 10, 7, 3, '员工', '王会计' from n");
    // A year of point movements, sales and card changes to 2026-03-09, the two operators and the
    // two warehouses taking turns.
    const QString lastYear = postgres() ? "date '2025-03-10' + (i % 365)"
                                        : "date('2025-03-10', '+' || (i % 365) || ' days')";
    exec(series + "insert into jf_dhmxb(djhr,djh,khkh,khxm,rq,czlx,jfs,ygxm,czy) "
                  "select 'R' || i, 'D' || (i % 2000), 'C' || (1000000 + i % 2000), '顾客' || (i % 2000), " +
         lastYear + ", '兑换', 5, '员工', case i % 2 when 0 then '王会计' else '李会计' end from n");
    exec(series + "insert into jf_xsb(djh,spbh,spmc,dw,sl,dj,je,drq,czy,ckmc) "
                  "select 'S' || i, 'G' || (100000 + i % 100), '货品' || (i % 100), '个', 1, 2, 2, " +
         lastYear + ", '王会计', case i % 2 when 0 then '总仓库' else '东仓库' end from n");
    exec(series + "insert into jf_hkb(ykh,xkh,khmc,khdh,zjfs,drq,czy,djh) "
                  "select 'C' || (1000000 + i), 'N' || (1000000 + i), '顾客' || i, '', 0, " +
         lastYear + ", case i % 2 when 0 then '王会计' else '李会计' end, 'D' || i from n");
    platform::RefreshStatistics(core::dbhouse->adoacccon, core::SharedTableNames());
  }
  void cleanupTestCase() { env_.reset(); }
  void cleanup() {
    if (postgres()) exec("reset enable_seqscan");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The desk's card swipe, name and telephone searches read the matching members through the
  // index of the searched column, on PostgreSQL also when the list is ordered by the key.
  void deskSearchesReadTheirIndexes_data() {
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("indexes");  // SQLite's, PostgreSQL's
    QTest::newRow("card") << "客户卡号" << "C1012345" << 1
                          << QStringList{"ix_jf_khzlb_khkh_like", "ix_jf_khzlb_khkh_prefix"};
    QTest::newRow("name") << "特定名字的客户" << "顾客1999" << 11
                          << QStringList{"ix_jf_khzlb_khxm_like", "ix_jf_khzlb_khxm_prefix"};
    QTest::newRow("initials") << "特定名字的客户" << "GK1999" << 11
                              << QStringList{"ix_jf_khzlb_pyzjh_like", "ix_jf_khzlb_pyzjh_prefix"};
    QTest::newRow("mobile") << "特定电话或手机的客户" << "1371001999" << 10
                            << QStringList{"ix_jf_khzlb_khsj_like", "ix_jf_khzlb_khsj_prefix"};
    QTest::newRow("telephone") << "特定电话或手机的客户" << "0571101999" << 10
                               << QStringList{"ix_jf_khzlb_khdh_like", "ix_jf_khzlb_khdh_prefix"};
  }
  void deskSearchesReadTheirIndexes() {
    QFETCH(QString, preset);
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(QStringList, indexes);
    auto w = testsupport::ShowWindow<points::TFormftgl>(1000, 600);
    gestures::chooseItem(w->findChild<QComboBox*>("ComboBox1"), preset);
    auto* field = w->findChild<QLineEdit*>("Edit1");
    gestures::typeOver(field, text);
    gestures::enter(field);
    QCOMPARE(w->StatusCount(), QString::number(rows));
    const QStringList plan = firstPagePlan(core::dbhouse->qftkh);
    const QString index = indexes[postgres() ? 1 : 0];
    QVERIFY2(readsIndex(plan, index), qPrintable(plan.join(" / ")));
    if (postgres()) QVERIFY2(!plan.contains("jf_khzlb_pkey"), qPrintable(plan.join(" / ")));
    w->close();
  }

  // 库存查询's search for any part of a goods name: a trigram index on PostgreSQL; the count
  // comes with the sums (no count statement over the table).
  void stockSearchReadsTheTrigramIndex() {
    // Some thousands of rows are still read quickest whole: the planner is asked for its index
    // plan, which must exist.
    if (postgres()) exec("set enable_seqscan=off");
    auto w = testsupport::ShowWindow<points::TFormkccx>(1000, 600);
    auto* warehouses = w->findChild<QComboBox*>("cbckmc");
    QCOMPARE(warehouses->currentText(), QString("总仓库"));
    gestures::typeOver(w->findChild<QLineEdit*>("Edit1"), "品1234");
    gestures::click(w->findChild<QPushButton*>("spSkinButton4"));
    // 货品1234 and 货品12340..12349.
    QCOMPARE(core::dbhouse->qkccx.RecordCount(), 11);
    ESTATE_POSTGRESQL_ONLY("SQLite has no index for a search of any part of a text");
    const QStringList plan = firstPagePlan(core::dbhouse->qkccx);
    QVERIFY2(readsIndex(plan, "ix_jf_kcb_spmc_trgm"), qPrintable(plan.join(" / ")));
    QVERIFY2(readsIndex(plan, "ix_jf_kcb_spbh_prefix"), qPrintable(plan.join(" / ")));
  }

  // The pickers' searches (a purchase's goods, a customer's introducer): the goods by the
  // beginning of the code or the initials or any part of the name, the members by the beginning
  // of the name, card or initials, each through its index.
  void pickerSearchesReadTheirIndexes_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("indexes");  // on SQLite, on PostgreSQL
    QTest::newRow("goods code") << "goods" << "G10123" << 10 << QStringList{{}, "ix_jf_spmcb_spbh_prefix"};
    // 货品1234 and 货品12340..12349.
    QTest::newRow("goods name") << "goods" << "品1234" << 11 << QStringList{{}, "ix_jf_spmcb_spmc_trgm"};
    QTest::newRow("goods initials") << "goods" << "hp1999" << 11 << QStringList{{}, "ix_jf_spmcb_pyzjh_prefix"};
    QTest::newRow("every goods") << "goods" << "" << kRows + 4 << QStringList{};
    QTest::newRow("member name") << "customer" << "顾客1999" << 11
                                 << QStringList{"ix_jf_khzlb_khxm_like", "ix_jf_khzlb_khxm_prefix"};
    QTest::newRow("member card") << "customer" << "C101234" << 10
                                 << QStringList{"ix_jf_khzlb_khkh_like", "ix_jf_khzlb_khkh_prefix"};
    QTest::newRow("every member") << "customer" << "" << kRows + 4 << QStringList{};
  }
  void pickerSearchesReadTheirIndexes() {
    QFETCH(QString, picker);
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(QStringList, indexes);
    if (postgres()) exec("set enable_seqscan=off");  // see stockSearchReadsTheTrigramIndex
    const bool goods = picker == "goods";
    platform::Dataset& list = goods ? core::dbhouse->qdcspxx : core::dbhouse->qdckh;
    list.Close();
    QStringList plan;
    int listed = -1;
    platform::Modal::Push([&](QDialog* d) {
      if (goods != (qobject_cast<points::TFormdcspxx*>(d) != nullptr)) qFatal("another picker was shown");
      listed = list.RecordCount();
      plan = firstPagePlan(list);
      return 7;
    });
    QWidget owner;
    QVERIFY(!(goods ? points::FindGoods(&owner, text) : points::FindCustomer(&owner, text)));
    QCOMPARE(platform::Modal::Pending(), 0);
    QCOMPARE(listed, rows);
    const QString index = indexes.value(postgres() ? 1 : 0);
    if (!index.isEmpty()) QVERIFY2(readsIndex(plan, index), qPrintable(plan.join(" / ")));
  }

  // 客户积分查询 of every member pages in card order through the card index that sorts as the
  // list does (pinyin), not through the index that ignores letter case for LIKE.
  void customerPointsListPagesInIndexOrder() {
    if (postgres()) exec("set enable_seqscan=off");
    auto w = testsupport::ShowWindow<points::TFormkhjfcx>(1000, 600);
    QCOMPARE(core::dbhouse->qkhjfcx.RecordCount(), kRows + 4);
    const QStringList plan = firstPagePlan(core::dbhouse->qkhjfcx);
    QVERIFY2(readsIndex(plan, "ix_jf_khzlb_khkh"), qPrintable(plan.join(" / ")));
    if (!postgres()) QVERIFY2(!plan.join(" / ").contains("TEMP B-TREE"), qPrintable(plan.join(" / ")));
  }

  // 消费统计 of a month: the month's lines are read from the index that holds the date, the
  // member and the amounts (never the table), grouped once, and the count and the totals are
  // taken from those groups: on SQLite no window aggregate runs over them (it copies every group
  // and reads them back before the first page is sorted out, costing more than the grouping).
  // The operator box as the window opens (the clerk's own name, whose lines these all are) and
  // on every operator: the same groups and totals, the month read from the index on date and
  // member either way. The statistics are those of a large office's lines (2,000,000, sampled),
  // beside which one operator's lines look rare and a month of dates a sixty-fourth of them
  // (SQLite keeps no statistics of value ranges): read through the operator's index, every line
  // the operator ever entered would be looked up.
  void consumptionStatisticsGroupTheMonthOnce_data() {
    QTest::addColumn<QString>("operatorChoice");
    QTest::newRow("the clerk's own lines") << "王会计";
    QTest::newRow("every operator") << "管理所有记录";
  }
  void consumptionStatisticsGroupTheMonthOnce() {
    QFETCH(QString, operatorChoice);
    if (postgres()) exec("set enable_seqscan=off");
    if (!postgres()) {
      exec("delete from sqlite_stat1 where tbl = 'jf_xhgmb'");
      exec("insert into sqlite_stat1(tbl, idx, stat) values ('jf_xhgmb', 'ix_jf_xhgmb_czy', '2000000 1001'), "
           "('jf_xhgmb', 'ix_jf_xhgmb_rq', '2000000 501'), "
           "('jf_xhgmb', 'ix_jf_xhgmb_rq_khxm_khkh', '2000000 501 1 1 1 1 1 1')");
      exec("analyze sqlite_master");
    }
    const auto restore = qScopeGuard([this] {
      if (!postgres()) platform::RefreshStatistics(core::dbhouse->adoacccon, {"jf_xhgmb"});
    });
    auto w = testsupport::ShowWindow<points::TFormxhtj>(1000, 600);
    QCOMPARE(w->findChild<QComboBox*>("cbczy")->currentText(), QString("王会计"));
    gestures::chooseItem(w->findChild<QComboBox*>("cbczy"), operatorChoice);
    gestures::typeOver(w->findChild<QLineEdit*>("Edit12"), "2024-03-01");
    gestures::typeOver(w->findChild<QLineEdit*>("Edit13"), "2024-03-31");
    gestures::click(w->findChild<QPushButton*>("spSkinButton4"));
    // 31 days of 55 lines: 1,705 lines of 1,001 members (a member buys every 2,000th line).
    QCOMPARE(core::dbhouse->qxhtj.RecordCount(), 1001);
    auto* totals = w->findChild<QStatusBar*>("sb1");
    QCOMPARE(core::StatusPanelText(totals, 1), QString("11935"));
    QCOMPARE(core::StatusPanelText(totals, 3), QString("17050"));
    QCOMPARE(core::StatusPanelText(totals, 5), QString("5115"));
    ESTATE_SQLITE_ONLY("PostgreSQL groups the lines by hashing, its window aggregates run over the groups");
    const QStringList plan = firstPagePlan(core::dbhouse->qxhtj);
    QVERIFY2(readsIndex(plan, "ix_jf_xhgmb_rq_khxm_khkh"), qPrintable(plan.join(" / ")));
    // A window aggregate reads its rows through a co-routine of its own.
    QVERIFY2(std::none_of(plan.begin(), plan.end(), [](const QString& l) { return l.startsWith("SCAN (subquery"); }),
             qPrintable(plan.join(" / ")));
  }

  // The windows of a month's movements as they open: the clerk's own name (or warehouse) preset
  // in the operator (or warehouse) box, the last 30 days. The month is read through the date's
  // index; with the statistics ANALYZE leaves on a large office's tables (a sample of each index)
  // one operator's or warehouse's rows look like a thousand of hundreds of thousands and a
  // month of dates like a sixty-fourth of them, and every row the clerk ever entered would be
  // looked up instead.
  void monthOfTheClerksOwnReadsTheDates_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("notIndex");
    QTest::addColumn<QStringList>("statistics");  // index=stat of the window's table
    // 31 days of 54 or 55 rows a day (1,674), every other row the clerk's (or the warehouse's).
    QTest::newRow("积分兑换查询") << "jfdhcx" << "cbczy" << "王会计" << 837 << "ix_jf_dhmxb_rq" << "ix_jf_dhmxb_czy"
                            << QStringList{"ix_jf_dhmxb_czy=378684 1001", "ix_jf_dhmxb_ygxm=419040 1001",
                                           "ix_jf_dhmxb_khkh=392000 2", "ix_jf_dhmxb_khxm=392392 2",
                                           "ix_jf_dhmxb_djh_rq=405480 2 1", "ix_jf_dhmxb_rq=419003 1001",
                                           "ix_jf_dhmxb_djh=377304 2", "sqlite_autoindex_jf_dhmxb_1=425880 1"};
    QTest::newRow("商品销售出库查询") << "xsckcx" << "cbckmc" << "总仓库" << 837 << "ix_jf_xsb_drq" << "ix_jf_xsb_ckmc"
                              << QStringList{"ix_jf_xsb_ckmc=1081656 1001", "ix_jf_xsb_spmc=1026368 20",
                                             "ix_jf_xsb_spbh_spmc_ckmc=610812 20 20 20", "ix_jf_xsb_drq=890190 334",
                                             "ix_jf_xsb_djh=1095120 1"};
    QTest::newRow("会员补办卡查询") << "hkcx" << "cbczy" << "王会计" << 837 << "ix_jf_hkb_drq" << "ix_jf_hkb_czy"
                             << QStringList{"ix_jf_hkb_czy=23517 1001", "ix_jf_hkb_khmc=17190 1",
                                            "ix_jf_hkb_drq=26352 44", "ix_jf_hkb_djh=19251 1"};
  }
  void monthOfTheClerksOwnReadsTheDates() {
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, preset);
    QFETCH(int, rows);
    QFETCH(QString, index);
    QFETCH(QString, notIndex);
    QFETCH(QStringList, statistics);
    const QString table = notIndex.section('_', 1, 2);
    if (!postgres()) {
      exec(QString("delete from sqlite_stat1 where tbl = '%1'").arg(table));
      for (const QString& s : statistics)
        exec(QString("insert into sqlite_stat1(tbl, idx, stat) values ('%1', '%2', '%3')")
                 .arg(table, s.section('=', 0, 0), s.section('=', 1)));
      exec("analyze sqlite_master");
    }
    const auto restore = qScopeGuard([this, table] {
      if (!postgres()) platform::RefreshStatistics(core::dbhouse->adoacccon, {table});
    });
    std::unique_ptr<QWidget> w;
    platform::Dataset* list = nullptr;
    const char* button = "BitBtn1";
    if (window == "jfdhcx") w = testsupport::ShowWindow<points::TFormjfdhcx>(1000, 600), list = &core::dbhouse->qjfmx;
    else if (window == "xsckcx") w = testsupport::ShowWindow<points::TFormxsckcx>(1000, 600), list = &core::dbhouse->qxsckcx, button = "spSkinButton4";
    else w = testsupport::ShowWindow<points::TFormhkcx>(1000, 600), list = &core::dbhouse->qhkcx;
    QCOMPARE(w->findChild<QComboBox*>(box)->currentText(), preset);
    gestures::typeOver(w->findChild<QLineEdit*>("Edit2"), "2026-02-07");
    gestures::typeOver(w->findChild<QLineEdit*>("Edit3"), "2026-03-09");
    gestures::click(w->findChild<QPushButton*>(button));
    QCOMPARE(list->RecordCount(), rows);
    ESTATE_SQLITE_ONLY("PostgreSQL weighs operators and date ranges from statistics of their values");
    const QStringList plan = testsupport::PlanOf(*list);
    QVERIFY2(testsupport::ReadsIndex(plan, index), qPrintable(plan.join(" / ")));
    QVERIFY2(!testsupport::ReadsIndex(plan, notIndex), qPrintable(plan.join(" / ")));
    if (window == "xsckcx") {
      const QStringList sums = testsupport::PlanOf(core::dbhouse->qsum);
      QVERIFY2(testsupport::ReadsIndex(sums, index), qPrintable(sums.join(" / ")));
    }
  }
};

QTEST_MAIN(MemberPlansTest)
#include "test_win_member_plans.moc"
