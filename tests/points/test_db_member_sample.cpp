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
    // Members and staff carry a person's name (解 read as a surname), goods a name read as words
    // (音乐 yin yue).
    auto names = [&c](const QString& sql) {
      platform::Dataset q(c, "sample_names");
      q.SetSQL(sql);
      QStringList out;
      for (q.Open(); !q.Eof(); q.Next()) out << q.FieldAt(0).AsString() + " " + q.FieldAt(1).AsString();
      q.Close();
      return out;
    };
    QCOMPARE(names("select khxm, pyzjh from jf_khzlb order by iid"),
             (QStringList{"张伟 ZW", "王芳 WF", "李娜 LN", "刘洋 LY", "陈静 CJ", "杨磊 YL", "赵敏 ZM", "黄强 HQ",
                          "周杰 ZJ", "吴霞 WX", "徐明 XM", "解晓 XX"}));
    QCOMPARE(names("select ygxm, pyzjh from jf_ygb order by iid"),
             (QStringList{"周敏 ZM", "钱进 QJ", "孙悦 SY", "李强 LQ"}));
    QCOMPARE(names("select spmc, pyzjh from jf_spmcbd order by iid"),
             (QStringList{"保温杯 BWB", "雨伞 YS", "洗衣液 XYY", "大米5公斤 DM5GJ", "食用油 SYY", "音乐盒 YYH"}));
    QCOMPARE(names("select spmc, pyzjh from jf_spmcb where ckmc='总仓库' order by spbh"),
             (QStringList{"矿泉水 KQS", "洗衣粉 XYF", "香皂 XZ", "洗洁精 XJJ", "卫生纸 WSZ", "灯泡 DP"}));
    // The households of the charging side are as before.
    QCOMPARE(number(c, "select count(*) from d_khmcb"), 30);
    c.close();
  }
};

QTEST_MAIN(MemberSampleTest)
#include "test_db_member_sample.moc"
