// The database tool's sample data for the member side: members whose every card has its card
// row, search keys filled in, goods with stock in two warehouses, exchange goods and staff.
#include <QtTest>

#include "core/Schema.h"
#include "platform/Dataset.h"
#include "platform/Pinyin.h"
#include "support/TestSupport.h"

namespace {

int number(platform::Connection& c, const QString& sql) {
  platform::Dataset q(c, "sample_check");
  q.SetSQL(sql);
  q.Open();
  return static_cast<int>(q.FieldAt(0).AsInteger());
}

}  // namespace

class MemberSampleTest : public QObject {
  Q_OBJECT

 private slots:
  void sampleMembersGoodsAndStock() {
    ESTATE_REQUIRE_ENGINE();
    testsupport::TempDatabase db;
    platform::Connection c("member-sample");
    db.open(c);
    core::CreateSharedDatabase(c);
    core::AddSampleData(c);
    QVERIFY(number(c, "select count(*) from jf_khzlb") >= 10);
    // Every member's current card has its card row, not reported lost except where meant.
    QCOMPARE(number(c, "select count(*) from jf_khzlb k where not exists "
                       "(select 1 from jf_gsb g where g.khkh=k.khkh and g.djh=k.djh)"), 0);
    QCOMPARE(number(c, "select count(*) from jf_gsb where gsbz='是'"), 2);
    QCOMPARE(number(c, "select count(distinct djh) from jf_khzlb"), number(c, "select count(*) from jf_khzlb"));
    QCOMPARE(number(c, "select count(*) from jf_ckb"), 2);
    QCOMPARE(number(c, "select count(distinct ckmc) from jf_kcb"), 2);
    // Each stock row has its goods row in the same warehouse, and the other way round.
    QCOMPARE(number(c, "select count(*) from jf_kcb k where not exists (select 1 from jf_spmcb s where "
                       "s.spbh=k.spbh and s.spmc=k.spmc and s.ckmc=k.ckmc)"), 0);
    QCOMPARE(number(c, "select count(*) from jf_spmcb s where not exists (select 1 from jf_kcb k where "
                       "s.spbh=k.spbh and s.spmc=k.spmc and s.ckmc=k.ckmc)"), 0);
    QVERIFY(number(c, "select count(*) from jf_spmcbd") >= 5);
    QVERIFY(number(c, "select count(*) from jf_ygb") >= 3);
    // The staff of every member is a staff member.
    QCOMPARE(number(c, "select count(*) from jf_khzlb k where not exists (select 1 from jf_ygb y where y.ygxm=k.ygxm)"), 0);
    for (const char* table : {"jf_khzlb", "jf_ygb", "jf_spmcbd", "jf_spmcb"})
      QCOMPARE(number(c, QString("select count(*) from %1 where pyzjh is null or pyzjh=''").arg(table)), 0);
    platform::Dataset q(c, "sample_names");
    q.SetSQL("select khxm, pyzjh from jf_khzlb order by iid");
    for (q.Open(); !q.Eof(); q.Next())
      QCOMPARE(q.FieldByName("pyzjh").AsString(), platform::PinyinInitials(q.FieldByName("khxm").AsString()));
    q.Close();
    // The households of the charging side are as before.
    QCOMPARE(number(c, "select count(*) from d_khmcb"), 30);
    c.close();
  }
};

QTEST_MAIN(MemberSampleTest)
#include "test_db_member_sample.moc"
