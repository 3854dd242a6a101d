// The databases created from schema/: every table and column the program names, the defaults,
// keys and text comparisons it relies on, the first rows, and the command that creates them.
#include <QDate>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>
#include <QSet>
#include <QTest>
#include <memory>

#include "core/ConnectionFile.h"
#include "core/Passwords.h"
#include "core/Schema.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "platform/Pinyin.h"
#include "support/TestSupport.h"

using platform::Dataset;
using platform::Field;

namespace {

// Table -> "column:kind ..." (t text, i integer, f float, d date, b Boolean, k identity).
const QMap<QString, QString>& SharedTables() {
  // Built once, on first call. Each value is a space-separated list of column:kind pairs. QMap
  // keeps the keys sorted, so keys() gives the ascending name order that CheckColumns and the tool
  // tests compare with the tables actually found.
  static const QMap<QString, QString> tables = {
      {"userk", "dm:t loginuser:t pd:t grant1:t userid:t yfjejx:f ckmc:t"},
      {"yhqxb", "iid:k loginuser:t funcename:t funccname:t"},
      {"fcd", "ownerename:t ownercname:t"},
      {"scd", "ownerename:t funcename:t funccname:t"},
      {"d_gsmcb", "gsmc:t gsmctzd:t"},
      {"d_khmcb", "iid:k xh:i hh:t hm:t xqmc:t dmc:t dymc:t lxdh:t mj:f dj:f sfmj:t sdj:f ddj:f pyzjh:t"},
      {"d_sfxmb", "iid:k xmlb:t xmmc:t dj:f"},
      {"d_djb",
       "iid:k djh:t nf:i yf:i sgdh:t drq:d xh:i hh:t hm:t xqmc:t dmc:t dymc:t lxdh:t "
       "sds1:f sds2:f sdl:f ssh:f shjsl:f sdj:f sje:f sbzsm:t dds1:f dds2:f ddl:f dsh:f dhjsl:f ddj:f dje:f "
       "dbzsm:t xmmc1:t xmmc2:t xmmc3:t xmmc4:t xmlb1:t xmlb2:t xmlb3:t xmlb4:t xmje1:f xmje2:f xmje3:f "
       "xmje4:f xmbzsm1:t xmbzsm2:t xmbzsm3:t xmbzsm4:t xmbzsm5:t fwbzsm:t zje:f czy:t sfy:t wymj:f wydj:f "
       "wysl:f wyje:f wybz:t bclx:t zbzsm:t sfrq:d dyf:t shf:t sfxz:b"},
      {"d_mxb",
       "iid:k djh:t sgdh:t xh:i hh:t hm:t xqmc:t dmc:t dymc:t xmmc:t xmlb:t je:f nf:i yf:i drq:d czy:t "
       "sfy:t wymj:f wysl:f wydj:f sfrq:d dyf:t bzsm:t shf:t"},
      {"jf_khzlb",
       "iid:k djh:t khkh:t khxm:t pyzjh:t khxb:t khdh:t khsj:t addr:t bz:t ygxm:t zjfs:f zxhje:f "
       "zcbje:f zylje:f djrq:d xhrq:d"},
      {"jf_xhgmb",
       "djhr:t djh:t khkh:t khxm:t pyzjh:t khxb:t khdh:t khsj:t addr:t czlx:t gmlx:t rq:d sj:t "
       "xhje:f cbje:f ylje:f jf:i nf:t yf:t bzsm:t ygxm:t czy:t"},
      {"jf_dhmxb",
       "iid:k djhr:t djh:t khkh:t khxm:t pyzjh:t khxb:t khdh:t khsj:t addr:t czlx:t rq:d sj:t "
       "yjfs:f jfs:f xjfs:f spmc:t dgjf:f dhsl:f bzsm:t ygxm:t czy:t"},
      {"jf_xsb", "iid:k djh:t spbh:t spmc:t dw:t sl:f dj:f je:f drq:d czy:t ckmc:t"},
      {"jf_spmcb", "iid:k spbh:t spmc:t pyzjh:t dw:t jhdj:f dj:f jf:i ckmc:t"},
      {"jf_kcb", "iid:k spbh:t spmc:t dw:t kcsl:f kcje:f ckmc:t"},
      {"jf_spmcbd", "iid:k spmc:t pyzjh:t dj:f jf:f"},
      {"jf_pdb", "iid:k spbh:t spmc:t dw:t kcsl:f pdsl:f yksl:f bz:t drq:d ckmc:t"},
      {"jf_dbb", "iid:k ckmc_c:t ckmc_r:t spbh:t spmc:t dw:t sl:f drq:d czy:t"},
      {"jf_gsb", "iid:k khkh:t khmc:t khdh:t gsbz:t drq:d czy:t djh:t"},
      {"jf_hkb", "iid:k ykh:t xkh:t khmc:t khdh:t zjfs:f drq:d czy:t djh:t"},
      {"jf_ygb", "iid:k ygxm:t pyzjh:t lxdh:t bzsm:t"},
      {"jf_ckb", "iid:k ckmc:t"},
      {"jf_dhdyb", "khkh:t khxm:t dhjf:t yjf:t xjf:t spmc:t sl:t dysj:t czy:t dgjf:t"},
      {"tb_khb", "dybz:t dysj:t czy:t"},
      {"tb_mxb", "dybz:t khkh:t khxm:t khxb:t zjfs:t dysj:t czy:t"},
  };
  return tables;
}

// Tables of the SQLite file made by CreateLocalDatabase, in the same column:kind format.
// CheckColumns requires the table set to match exactly, so the shared tables are not listed here.
const QMap<QString, QString>& LocalTables() {
  static const QMap<QString, QString> tables = {
      {"d_djbdy",
       "djh:t sgdh:t hh:t hm:t xqmc:t dmc:t dymc:t lxdh:t nf:i yf:i xh:i drq:d "
       "sds1:f sds2:f sdl:f ssh:f shjsl:f sdj:f sje:f dds1:f dds2:f ddl:f dsh:f dhjsl:f ddj:f dje:f "
       "xmmc1:t xmmc2:t xmmc3:t xmmc4:t xmlb1:t xmlb2:t xmlb3:t xmlb4:t xmje1:f xmje2:f xmje3:f xmje4:f "
       "zje:f czy:t sfy:t zjedx:t gsmc:t wymj:t wydj:t wysl:t wyje:t wybz:t "
       "lwymj:t lwydj:t lwysl:t lwyje:t lwybz:t zbzsm:t sbzsm:t dbzsm:t xmbzsm1:t xmbzsm2:t xmbzsm3:t xmbzsm4:t"},
      {"jf_xslsb", "iid:k spbh:t spmc:t dw:t sl:f dj:f je:f jhdj:f cbje:f ylje:f drq:d czy:t"},
  };
  return tables;
}

// The main menu items that open a feature, by top-level item (component name, caption).
struct MenuItem {
  // owner is a key of TopLevelMenus and name is the component name stored in funcename. caption is
  // UTF-8 text, turned into a QString with fromUtf8 wherever it is compared.
  const char* owner;
  const char* name;
  const char* caption;
};
// 28 sub-items. Each is expected once in scd as owner/name/caption and once among admin's grants
// as name/caption.
const QList<MenuItem>& MenuCatalogue() {
  static const QList<MenuItem> items = {
      {"m_jcsjgl", "s_khzlgl", "住户信息登记"}, {"m_jcsjgl", "N18", "收费项目设置"},
      {"m_jcsjgl", "s_qtsz", "其它设置"},       {"m_jcsjgl", "N2", "导入客户资料"},
      {"m_jcsjgl", "N5", "员工设置"},           {"m_jcsjgl", "N6", "兑换商品信息设置"},
      {"m_rccl", "N13", "单据管理"},            {"m_rccl", "s_rccl", "日常处理"},
      {"m_rccl", "N17", "仓库盘点管理"},        {"m_rccl", "N21", "仓库调拨管理"},
      {"m_rccl", "N24", "会员挂失管理"},        {"m_rccl", "N25", "会员挂失取消"},
      {"m_rccl", "N26", "挂失补办卡管理"},      {"m_rccl", "N27", "会员挂失查询"},
      {"m_rccl", "N29", "会员补办查询"},        {"m_sjtj", "s_sjtj", "收费明细查询"},
      {"m_sjtj", "s_xhmxcx", "收费汇总查询"},   {"m_sjtj", "s_jfdhcx", "积分兑换查询"},
      {"m_sjtj", "N19", "客户当前积分查询"},    {"m_sjtj", "N8", "服务员工业绩查询"},
      {"m_sjtj", "N11", "服务员工有客户积分兑换统计"}, {"m_sjtj", "N15", "商品销售出库查询统计"},
      {"m_sjtj", "N16", "商品库存查询"},        {"m_sjtj", "N31", "财务已收费对帐查询"},
      {"m_czygl", "s_xzczy", "编辑操作员"},     {"m_czygl", "s_czysqgl", "操作员授权管理"},
      {"m_xtwh", "s_sjbf", "数据备份和恢复"},   {"m_xtwh", "s_csh", "系统初始化"},
  };
  return items;
}
// The five top-level items, ename to caption. firstRows expects fcd to hold exactly these pairs
// and admin to hold a grant for each, so admin has 5 + 28 = 33 grant rows.
const QMap<QString, QString>& TopLevelMenus() {
  static const QMap<QString, QString> items = {{"m_jcsjgl", "基础数据管理"}, {"m_rccl", "收费管理"},
                                               {"m_sjtj", "费用查询管理"},   {"m_czygl", "操作员管理"},
                                               {"m_xtwh", "系统维护"}};
  return items;
}

}  // namespace

// Test cases run in declaration order against one shared and one local database made in
// initTestCase, so rows left by an earlier case are seen by later ones. firstRows, for instance,
// must run before uniqueKeysAreRefused adds operator u1 to userk. The last cases build their own
// databases or run the estatefee-db tool as a separate process.
class TestDbSchema : public QObject {
  Q_OBJECT

 private:
  // Owns the temporary shared database. Its params also give the server host, port and user for
  // the server tool test.
  std::unique_ptr<testsupport::TempDatabase> db_;
  // Holds the local SQLite file. Members are destroyed in reverse order, so local_ goes before
  // this folder.
  std::unique_ptr<testsupport::TempFolder> folder_;
  // Both connections are opened in initTestCase and closed in cleanupTestCase.
  platform::Connection shared_{"schema-shared"};
  platform::Connection local_{"schema-local"};

  // Runs a query whose single value is aliased n and returns it from the first row; every caller
  // writes count(*) as n.
  qint64 Count(platform::Connection& c, const QString& sql) {
    Dataset q(c, "count");
    q.SetSQL(sql);
    q.Open();
    return q.FieldByName("n").AsInteger();
  }
  // Binds each map entry to the placeholder of the same name (key djh fills :djh) before
  // executing. With no params the statement runs as written. A database error comes out of here as
  // platform::DbError, which the refusal checks expect.
  void Exec(platform::Connection& c, const QString& sql, const QVariantMap& params = {}) {
    Dataset q(c, "exec");
    q.SetSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.SetParam(it.key(), it.value());
    q.ExecSQL();
  }
  // The tables of the connection's schema the engine holds planner statistics for.
  QStringList AnalysedTables(platform::Connection& c) {
    // SQLite keeps a sqlite_stat1 row per analysed index or table, hence distinct. On PostgreSQL
    // reltuples stays negative until a table has been analysed or vacuumed, and only ordinary
    // tables (relkind 'r') of the current schema count.
    Dataset q(c, "analysed");
    q.SetSQL(c.engine() == platform::Engine::SQLite
                 ? "select distinct tbl as t from sqlite_stat1 order by tbl"
                 : "select relname as t from pg_class where relkind = 'r'"
                   " and relnamespace = to_regnamespace(current_schema()) and reltuples >= 0 order by relname");
    QStringList tables;
    for (q.Open(); !q.Eof(); q.Next()) tables << q.FieldByName("t").AsString();
    q.Close();
    return tables;
  }
  // The lines of the tool's output that pass on a warning of the server.
  static QStringList Warnings(const QString& output) {
    // Keeps each line containing WARNING in upper case; an empty list means the tool passed on no
    // server warning.
    return output.split('\n').filter("WARNING");
  }
  // Checks that the connection holds exactly the listed tables, in sorted order, and that each
  // listed column exists with the listed kind. Extra columns are allowed. Kind d is not
  // type-checked here; everyDateColumnHoldsADay tests dates by what they store.
  void CheckColumns(platform::Connection& c, const QMap<QString, QString>& tables) {
    QCOMPARE(core::ExistingTables(c), QStringList(tables.keys()));
    for (auto it = tables.begin(); it != tables.end(); ++it) {
      Dataset q(c, "layout");
      // where 1=0 returns no rows, so only the column layout is read.
      q.SetSQL("select * from " + it.key() + " where 1=0");
      q.Open();
      QStringList names;
      // Names are lowered so that a column reported in upper case still matches the lower-case
      // layout.
      for (const QString& n : q.FieldNames()) names << n.toLower();
      for (const QString& item : it.value().split(' ', Qt::SkipEmptyParts)) {
        // For iid:k this gives column iid and kind k, which must read as an integer.
        const QString column = item.section(':', 0, 0);
        const QString kind = item.section(':', 1, 1);
        QVERIFY2(names.contains(column), qPrintable(it.key() + "." + column + " missing"));
        const Field::Kind k = q.FieldByName(column).kind();
        const QString where = it.key() + "." + column + " has the wrong type";
        if (kind == "t") QVERIFY2(k == Field::Kind::Text, qPrintable(where));
        if (kind == "i" || kind == "k") QVERIFY2(k == Field::Kind::Integer, qPrintable(where));
        if (kind == "f") QVERIFY2(k == Field::Kind::Float, qPrintable(where));
        if (kind == "b") QVERIFY2(k == Field::Kind::Boolean, qPrintable(where));
      }
    }
  }

 private slots:
  // The shared database must be open before CreateSharedDatabase runs on it. The local one is
  // always SQLite, created in the temporary folder whatever engine the shared one uses.
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    db_ = std::make_unique<testsupport::TempDatabase>();
    db_->open(shared_);
    core::CreateSharedDatabase(shared_);
    folder_ = std::make_unique<testsupport::TempFolder>();
    platform::ConnectionParams p;
    p.engine = platform::Engine::SQLite;
    p.sqlitePath = folder_->path("qwmdemo.db");
    p.createIfMissing = true;
    local_.open(p);
    core::CreateLocalDatabase(local_);
  }

  // Closes both connections while folder_ and db_ still exist.
  void cleanupTestCase() {
    shared_.close();
    local_.close();
  }

  void everyTableAndColumnExists() {
    CheckColumns(shared_, SharedTables());
    // The goods searches join jf_spmcb and jf_kcb and name pyzjh without a table prefix.
    Dataset q(shared_, "kcb");
    q.SetSQL("select * from jf_kcb where 1=0");
    q.Open();
    // If jf_kcb had its own pyzjh, the unprefixed name would be ambiguous in those joins and the
    // searches would fail.
    QVERIFY(!q.HasField("pyzjh"));
  }

  void localDatabaseHoldsPrintBufferAndSaleLines() {
    CheckColumns(local_, LocalTables());
    Dataset q(local_, "dy");
    q.SetSQL("select * from d_djbdy");
    q.Open();
    // The local layout lists exactly 60 d_djbdy columns (12 + 14 + 12 + 10 + 12 across its lines),
    // so 60 means the table has nothing beyond them.
    QCOMPARE(q.FieldNames().size(), 60);
  }

  void firstRows() {
    Dataset q(shared_, "seed");
    q.SetSQL("select * from userk");
    q.Open();
    // Exactly one seeded operator. Later cases add operators, which is why this case must come
    // first.
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(q.FieldByName("dm").AsString(), QString("admin"));
    QCOMPARE(q.FieldByName("loginuser").AsString(), QString("管理员"));
    QCOMPARE(q.FieldByName("userid").AsString(), QString("001"));
    QCOMPARE(q.FieldByName("yfjejx").AsString(), QString("1"));
    const QString pd = q.FieldByName("pd").AsString();
    // The seed stores a hash. The cleartext differs from pd, VerifyPassword accepts the first
    // password against it and rejects a different one.
    QVERIFY2(pd != QString(core::kAdminFirstPassword), "the password is stored as a hash");
    QVERIFY(core::VerifyPassword(core::kAdminFirstPassword, pd));
    QVERIFY(!core::VerifyPassword("1234567", pd));

    q.SetSQL("select gsmc, gsmctzd from d_gsmcb");
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(q.FieldByName("gsmc").AsString(), QString("请填写抬头"));
    QCOMPARE(q.FieldByName("gsmctzd").AsString(), QString("通知单"));

    // The catalogue names the menu items exactly (names compare as exact text at login).
    QMap<QString, QString> fcd;
    q.SetSQL("select * from fcd");
    for (q.Open(); !q.Eof(); q.Next()) fcd.insert(q.FieldByName("ownerename").AsString(), q.FieldByName("ownercname").AsString());
    // fcd must hold exactly the five TopLevelMenus pairs, compared as exact text.
    QCOMPARE(fcd, TopLevelMenus());
    QSet<QString> scd, expectedScd;
    q.SetSQL("select * from scd");
    for (q.Open(); !q.Eof(); q.Next())
      scd << q.FieldByName("ownerename").AsString() + "/" + q.FieldByName("funcename").AsString() + "/" +
                 q.FieldByName("funccname").AsString();
    for (const MenuItem& m : MenuCatalogue())
      expectedScd << QString("%1/%2/%3").arg(m.owner, m.name, QString::fromUtf8(m.caption));
    QCOMPARE(scd, expectedScd);

    // admin holds one grant per catalogue item, top-level and sub-items alike.
    QSet<QString> grants, expectedGrants;
    // Grants are filed under the operator code admin, not the login name 管理员.
    q.SetSQL("select * from yhqxb where loginuser= :u order by iid");
    q.SetParam("u", QString("admin"));
    int rows = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++rows)
      grants << q.FieldByName("funcename").AsString() + "/" + q.FieldByName("funccname").AsString();
    // Top-level grants pair the menu key with its caption, and sub-item grants pair the component
    // name with its caption. The owner is not part of a grant.
    for (auto it = TopLevelMenus().begin(); it != TopLevelMenus().end(); ++it) expectedGrants << it.key() + "/" + it.value();
    for (const MenuItem& m : MenuCatalogue()) expectedGrants << QString("%1/%2").arg(m.name, QString::fromUtf8(m.caption));
    QCOMPARE(grants, expectedGrants);
    // A set hides duplicates, so the row count is checked too: 33 rows for 33 distinct grants.
    QCOMPARE(rows, expectedGrants.size());
  }

  // Columns the program never writes at insert read back as their defaults.
  void defaultsApplyOnInsert() {
    // Only djh, hh and drq are written; every other d_djb column must take its default.
    Exec(shared_, "insert into d_djb (djh, hh, drq) values (:djh, :hh, :drq)",
         {{"djh", "SD2403050010001"}, {"hh", "D-1"}, {"drq", QDate(2024, 3, 5)}});
    Exec(shared_, "insert into d_mxb (djh, hh, je) values (:djh, :hh, :je)",
         {{"djh", "SD2403050010001"}, {"hh", "D-1"}, {"je", 12.5}});
    Exec(shared_, "insert into jf_khzlb (djh, khkh, khxm) values (:djh, :kh, :xm)",
         {{"djh", "K1"}, {"kh", "C1"}, {"xm", "张三"}});
    Exec(shared_, "insert into d_khmcb (xh, hh, hm) values (:xh, :hh, :hm)",
         {{"xh", 901}, {"hh", "D-1"}, {"hm", "导入户"}});
    Dataset q(shared_, "defaults");
    q.SetSQL("select * from d_djb where djh= :djh");
    q.SetParam("djh", QString("SD2403050010001"));
    q.Open();
    QCOMPARE(q.FieldByName("shf").AsString(), QString("否"));
    // sfxz must default to false rather than stay null. sfrq has no default and stays null.
    QVERIFY(!q.FieldByName("sfxz").IsNull());
    QCOMPARE(q.FieldByName("sfxz").AsBoolean(), false);
    QVERIFY(q.FieldByName("sfrq").IsNull());
    q.SetSQL("select * from d_mxb where djh= :djh");
    q.SetParam("djh", QString("SD2403050010001"));
    q.Open();
    QCOMPARE(q.FieldByName("shf").AsString(), QString("否"));
    // K1 is the djh of the customer inserted above.
    q.SetSQL("select * from jf_khzlb where djh= 'K1'");
    q.Open();
    for (const char* c : {"zjfs", "zxhje", "zcbje", "zylje"}) {
      QVERIFY2(!q.FieldByName(c).IsNull(), c);
      // Each of the four balances defaults to 0.0.
      QCOMPARE(q.FieldByName(c).AsFloat(), 0.0);
    }
    // Balances only ever grow by increments in one statement, so they must never be null.
    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             Exec(shared_, "update jf_khzlb set zjfs= :z where djh= 'K1'", {{"z", QVariant()}}));
    // An imported household (no prices, no initials) is searched without error.
    q.SetSQL("select * from d_khmcb where hh like :hh or hm like :hm or pyzjh like :p order by xh");
    q.SetParam("hh", QString("%"));
    q.SetParam("hm", QString("%"));
    q.SetParam("p", QString("%"));
    q.Open();
    // Locate moves to the imported row. Its sdj reads as the default 0 and its pyzjh as empty
    // text.
    QVERIFY(q.Locate("hh", QString("D-1")));
    QCOMPARE(q.FieldByName("sdj").AsFloat(), 0.0);
    QCOMPARE(q.FieldByName("pyzjh").AsString(), QString());
  }

  // Rows with an empty first rely on the seeded admin operator. The others insert a first row that
  // stays in the shared database, since only the second insert is refused.
  void uniqueKeysAreRefused_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("operator code ignoring case")
        << "" << "insert into userk (dm, loginuser, userid, yfjejx) values ('ADMIN', 'x', '002', 0)";
    QTest::newRow("operator code mixed case")
        << "" << "insert into userk (dm, loginuser, userid, yfjejx) values ('Admin', 'x', '002', 0)";
    QTest::newRow("operator user id")
        << "insert into userk (dm, loginuser, userid, yfjejx) values ('u1', 'x', '009', 0)"
        << "insert into userk (dm, loginuser, userid, yfjejx) values ('u2', 'y', '009', 0)";
    QTest::newRow("document number")
        << "insert into d_djb (djh) values ('SD2401010010001')" << "insert into d_djb (djh) values ('SD2401010010001')";
    // The lower-case number goes in first, so refusing the upper-case one shows the key compares
    // without letter case.
    QTest::newRow("document number ignoring case")
        << "insert into d_djb (djh) values ('sd2401010010002')" << "insert into d_djb (djh) values ('SD2401010010002')";
    QTest::newRow("purchase record number")
        << "insert into jf_xhgmb (djhr, djh) values ('XH2401010010001', 'K1')"
        << "insert into jf_xhgmb (djhr, djh) values ('XH2401010010001', 'K2')";
    QTest::newRow("points record number")
        << "insert into jf_dhmxb (djhr, djh) values ('DH2401010010001', 'K1')"
        << "insert into jf_dhmxb (djhr, djh) values ('DH2401010010001', 'K2')";
    QTest::newRow("stock row of a goods in a warehouse, ignoring case")
        << "insert into jf_kcb (spbh, spmc, ckmc) values ('a1', '茶杯', '总仓')"
        << "insert into jf_kcb (spbh, spmc, ckmc) values ('A1', '茶杯', '总仓')";
  }
  void uniqueKeysAreRefused() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    // An empty first means the conflicting row is already there from the seed.
    if (!first.isEmpty()) Exec(shared_, first);
    QVERIFY_THROWS_EXCEPTION(platform::DbError, Exec(shared_, second));
    // A different operator code is still accepted.
    if (first.isEmpty()) {
      // Added and removed again, so userk keeps only the rows earlier cases left.
      Exec(shared_, "insert into userk (dm, loginuser, userid, yfjejx) values ('adm', 'y', '003', 0)");
      Exec(shared_, "delete from userk where dm= 'adm'");
    }
  }

  void textComparisonsIgnoreCase() {
    // Stored as Ab-101 and looked up as aB-101, so a match shows that = on hh ignores letter case.
    // The like patterns mixed c% and m% test the same for hm and pyzjh.
    Exec(shared_, "insert into d_khmcb (xh, hh, hm, pyzjh) values (:xh, :hh, :hm, :p)",
         {{"xh", 902}, {"hh", "Ab-101"}, {"hm", "Mixed Case"}, {"p", "MC"}});
    Dataset q(shared_, "nocase");
    q.SetSQL("select count(*) as n from d_khmcb where hh= :hh");
    q.SetParam("hh", QString("aB-101"));
    q.Open();
    QCOMPARE(q.FieldByName("n").AsInteger(), 1);
    q.SetSQL("select count(*) as n from d_khmcb where hm like :hm and pyzjh like :p");
    q.SetParam("hm", QString("mixed c%"));
    q.SetParam("p", QString("m%"));
    q.Open();
    QCOMPARE(q.FieldByName("n").AsInteger(), 1);
    // The operator lookup at login finds "admin" whatever letter case is typed.
    q.SetSQL("select * from userk where dm=:tj1 ");
    q.SetParam("tj1", QString("ADMIN"));
    q.Open();
    // ADMIN must find the seeded row, which reads back in its stored spelling admin.
    QCOMPARE(q.FieldByName("dm").AsString(), QString("admin"));
  }

  void iidGivesEntryOrderAndIsNeverReused() {
    // Three items go in, in this order; reading them by iid must give the same order.
    for (const char* name : {"甲", "乙", "丙"})
      Exec(shared_, "insert into d_sfxmb (xmlb, xmmc, dj) values (:a, :a, 0)", {{"a", QString::fromUtf8(name)}});
    Dataset q(shared_, "iid");
    q.SetSQL("select * from d_sfxmb order by iid");
    q.Open();
    QStringList order;
    qint64 last = 0;
    for (; !q.Eof(); q.Next()) {
      order << q.FieldByName("xmlb").AsString();
      last = q.FieldByName("iid").AsInteger();
    }
    QCOMPARE(order, QStringList({"甲", "乙", "丙"}));
    // Deletes the newest row, then inserts another. For example, with iids 1, 2, 3, deleting 3 and
    // inserting 丁 must give 4 or more, never 3 again.
    Exec(shared_, "delete from d_sfxmb where iid= :iid", {{"iid", last}});
    Exec(shared_, "insert into d_sfxmb (xmlb, xmmc, dj) values ('丁', '丁', 0)");
    q.SetSQL("select max(iid) as n from d_sfxmb");
    q.Open();
    QVERIFY2(q.FieldByName("n").AsInteger() > last, "a deleted last iid must not be handed out again");
    // Empties d_sfxmb so no item rows are left for later cases.
    Exec(shared_, "delete from d_sfxmb");
  }

  void datesAreDates() {
    Exec(shared_, "insert into d_djb (djh, drq, sfrq) values (:djh, :drq, :sfrq)",
         {{"djh", "SD2412310010001"}, {"drq", QDate(2024, 12, 31)}, {"sfrq", QDateTime(QDate(2025, 1, 2), QTime(0, 0))}});
    Dataset q(shared_, "dates");
    // A range of one day (d0 = d1) finds the row only if drq compares as a day.
    q.SetSQL("select * from d_djb where djh= :djh and drq>= :d0 and drq<= :d1");
    q.SetParam("djh", QString("SD2412310010001"));
    q.SetParam("d0", QDate(2024, 12, 31));
    q.SetParam("d1", QDate(2024, 12, 31));
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    // AsString gives the day as yyyy-MM-dd with no time part.
    QCOMPARE(q.FieldByName("drq").AsString(), QString("2024-12-31"));
    QCOMPARE(q.FieldByName("sfrq").AsString(), QString("2025-01-02"));
    QCOMPARE(q.FieldByName("drq").AsDate(), QDate(2024, 12, 31));
    // Only on SQLite, where a day is kept as text, must the schema itself refuse text that is not
    // a day.
    if (shared_.engine() == platform::Engine::SQLite) {
      // Text that is no date (an ISO date-time with 'T', an empty field) never lands in a date column.
      QVERIFY_THROWS_EXCEPTION(platform::DbError,
                               Exec(shared_, "insert into d_djb (djh, drq) values ('SD2412310010002', '2024-12-31T00:00:00')"));
      QVERIFY_THROWS_EXCEPTION(platform::DbError,
                               Exec(shared_, "insert into d_djb (djh, drq) values ('SD2412310010003', '')"));
      QVERIFY_THROWS_EXCEPTION(platform::DbError,
                               Exec(local_, "insert into d_djbdy (djh, drq) values ('x', '31/12/2024')"));
    }
  }

  // Every column the layout calls a date, in the shared and the local database, stores a day
  // and returns it: found by a range of days, read back as "yyyy-MM-dd" and as that date. On
  // SQLite (which keeps a day as text) a text that is no day is refused by every one of them.
  void everyDateColumnHoldsADay_data() {
    // One row per date column, named table.column such as d_djb.drq: 13 from the shared layout and
    // 2 from the local one.
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    for (bool local : {false, true})
      for (const auto& [table, columns] : (local ? LocalTables() : SharedTables()).asKeyValueRange())
        for (const QString& item : columns.split(' ', Qt::SkipEmptyParts))
          if (item.endsWith(":d")) QTest::addRow("%s.%s", qPrintable(table), qPrintable(item.section(':', 0, 0)))
                << local << table << item.section(':', 0, 0);
  }
  void everyDateColumnHoldsADay() {
    QFETCH(bool, local);
    QFETCH(QString, table);
    QFETCH(QString, column);
    // local_ is always SQLite, so local rows take the SQLite branch below.
    platform::Connection& c = local ? local_ : shared_;
    // The keys that may not stay empty.
    const QMap<QString, QString> keys = {{"d_djb", "djh"}, {"d_mxb", "djh"}, {"jf_xhgmb", "djhr"}, {"jf_dhmxb", "djhr"}};
    const QString key = keys.value(table);
    const QVariantMap day = {{"d0", QDate(2024, 2, 29)}, {"d1", QDate(2024, 3, 1)}};
    // The half-open range [2024-02-29, 2024-03-01) selects just the leap day, so the delete
    // removes only rows of that day.
    const QString thatDay = QString("delete from %1 where %2 >= :d0 and %2 < :d1").arg(table, column);
    // Runs the delete again on every exit, so a failed check leaves no row behind.
    auto cleanup = qScopeGuard([&] { Exec(c, thatDay, day); });
    // For d_djb.drq this builds insert into d_djb (drq,djh) values (:d,'K1'). For jf_xsb.drq it
    // builds insert into jf_xsb (drq) values (:d).
    Exec(c, QString("insert into %1 (%2%3) values (:d%4)").arg(table, column, key.isEmpty() ? "" : "," + key,
                                                                  key.isEmpty() ? "" : ",'K1'"),
         {{"d", QDate(2024, 2, 29)}});
    Dataset q(c, "day");
    q.SetSQL(QString("select %1 from %2 where %1 >= :d0 and %1 < :d1").arg(column, table));
    q.SetParam("d0", QDate(2024, 2, 29));
    q.SetParam("d1", QDate(2024, 3, 1));
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    // A leap day read back unchanged shows the column stored a real day.
    QCOMPARE(q.FieldByName(column).AsString(), QString("2024-02-29"));
    QCOMPARE(q.FieldByName(column).AsDate(), QDate(2024, 2, 29));
    q.Close();
    // Removes the good row before the refusal checks.
    Exec(c, thatDay, day);
    if (c.engine() == platform::Engine::SQLite || local) {
      // An ISO date-time with T, empty text and day/month/year order must each raise a DbError.
      for (const char* notADay : {"2024-02-29T00:00:00", "", "29/02/2024"})
        QVERIFY_THROWS_EXCEPTION(platform::DbError,
                                 Exec(c, QString("insert into %1 (%2%3) values (:d%4)")
                                             .arg(table, column, key.isEmpty() ? "" : "," + key, key.isEmpty() ? "" : ",'K2'"),
                                      {{"d", QString(notADay)}}));
    } else {
      // On the server the value is written as a literal that the server's date input cannot read,
      // so the insert is refused.
      QVERIFY_THROWS_EXCEPTION(platform::DbError,
                               Exec(c, QString("insert into %1 (%2%3) values ('29/02/2024x'%4)")
                                           .arg(table, column, key.isEmpty() ? "" : "," + key, key.isEmpty() ? "" : ",'K2'")));
    }
  }

  // Creation runs in one transaction: a failure half-way leaves no table behind.
  void creationIsAllOrNothing() {
    // A separate database, so the shared one used by the other cases is not touched.
    testsupport::TempDatabase other;
    platform::Connection c("schema-partial");
    other.open(c);
    // The pre-existing jf_ckb makes the script fail. Finding only this table afterwards shows that
    // any table the script created before failing was rolled back.
    c.exec("CREATE TABLE jf_ckb (iid INTEGER)");  // the script's own jf_ckb then fails
    QVERIFY_THROWS_EXCEPTION(platform::DbError, core::CreateSharedDatabase(c));
    QCOMPARE(core::ExistingTables(c), QStringList({"jf_ckb"}));
    c.close();
  }

  void scriptsSplitOnlyAtStatementEnds() {
    testsupport::TempFolder f;
    platform::Connection c("schema-split");
    platform::ConnectionParams p;
    p.sqlitePath = f.path("split.db");
    p.createIfMissing = true;
    c.open(p);
    // Semicolons in a comment line, inside a quoted string that spans lines, and after a doubled
    // quote must not end a statement. A -- line inside a string is text, not a comment.
    core::RunScript(c,
                    "-- a comment line; with a semicolon\n"
                    "CREATE TABLE t_split (a TEXT);\n"
                    "INSERT INTO t_split (a) VALUES ('x;\n"
                    "-- inside the text\n"
                    "y');\n"
                    "  -- indented comment\n"
                    "INSERT INTO t_split (a)\n  VALUES ('it''s; here');\n");
    {
      // The block destroys the Dataset before the connection is closed.
      Dataset q(c, "split");
      q.SetSQL("select a from t_split order by a");
      q.Open();
      // Ordered by a, it's; here (starting with i) comes before the text starting with x.
      QCOMPARE(q.FieldByName("a").AsString(), QString("it's; here"));
      q.Next();
      QCOMPARE(q.FieldByName("a").AsString(), QString("x;\n-- inside the text\ny"));
    }
    c.close();
  }

  void sampleData() {
    testsupport::TempDatabase other;
    platform::Connection c("schema-sample");
    other.open(c);
    core::CreateSharedDatabase(c);
    core::AddSampleData(c);
    // 30 households in 3 areas and 4 fee items. Every household has both prices above zero.
    QCOMPARE(Count(c, "select count(*) as n from d_khmcb"), 30);
    QCOMPARE(Count(c, "select count(distinct xqmc) as n from d_khmcb"), 3);
    QCOMPARE(Count(c, "select count(*) as n from d_sfxmb"), 4);
    // Both sfmj values occur, and the households marked 是 carry an area and a price.
    QVERIFY(Count(c, "select count(*) as n from d_khmcb where sfmj= '是' and mj> 0 and dj> 0") > 0);
    QVERIFY(Count(c, "select count(*) as n from d_khmcb where sfmj= '否'") > 0);
    QCOMPARE(Count(c, "select count(*) as n from d_khmcb where sdj> 0 and ddj> 0"), 30);
    {
      Dataset q(c, "sample");
      // The household name is a person's name: 曾 and 单 read as surnames.
      const QStringList expected = {
          "张伟 ZW", "王芳 WF", "李娜 LN", "刘洋 LY", "陈静 CJ", "杨磊 YL", "赵敏 ZM", "黄强 HQ",
          "周杰 ZJ", "吴霞 WX", "徐明 XM", "孙丽 SL", "马超 MC", "朱琳 ZL", "胡军 HJ", "郭涛 GT",
          "何平 HP", "高峰 GF", "林峰 LF", "罗兰 LL", "郑爽 ZS", "梁宇 LY", "谢婷 XT", "宋佳 SJ",
          "唐亮 TL", "韩雪 HX", "冯刚 FG", "邓超 DC", "曾静 ZJ", "单田芳 STF"};
      // pyzjh holds the initials of the name, in xh order; 单田芳 gives the three letters STF.
      QStringList stored;
      q.SetSQL("select hm, pyzjh from d_khmcb order by xh");
      for (q.Open(); !q.Eof(); q.Next())
        stored << q.FieldByName("hm").AsString() + " " + q.FieldByName("pyzjh").AsString();
      q.Close();
      QCOMPARE(stored, expected);
    }
    c.close();
  }

  // estatefee-db leaves a database with tables alone unless --force is given; what it loaded has
  // its statistics brought up to date, without a warning.
  // Runs the database tool; its exit code (-1 when it did not end normally).
  static int RunTool(const QStringList& args, QString* output = nullptr) {
    // ESTATE_PROGRAM_DIR is a string literal joined to the tool name. qFatal ends the whole test
    // run when the tool is missing.
    const QString tool = ESTATE_PROGRAM_DIR "/estatefee-db";
    if (!QFileInfo::exists(tool)) qFatal("build the estatefee-db target first");
    QProcess p;
    p.start(tool, args);
    // Waits at most 120000 ms (two minutes). On time-out it returns -1 without touching output.
    if (!p.waitForFinished(120000)) return -1;
    // Standard output and then standard error, joined into one text.
    if (output) *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // A crash counts as -1, whatever exit code is reported.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  void toolRefusesDatabaseWithTablesWithoutForce() {
    auto run = [](const QStringList& args, QString* output = nullptr) { return RunTool(args, output); };
    testsupport::TempDatabase target;
    // The tool is pointed at the target according to the temporary database's engine: a SQLite
    // path or a PostgreSQL connection string.
    const QStringList where = target.params().engine == platform::Engine::SQLite
                                  ? QStringList{"--shared-sqlite", target.params().sqlitePath}
                                  : QStringList{"--shared-pg", testsupport::ConnInfo(target.params())};
    QString output;
    // The first run on an empty database creates the tables and exits 0.
    QCOMPARE(run(where, &output), 0);
    platform::Connection c("schema-tool");
    target.open(c);
    QCOMPARE(core::ExistingTables(c), QStringList(SharedTables().keys()));
    // A marker row shows whether a later run rebuilt the data.
    Exec(c, "insert into d_sfxmb (xmlb, xmmc, dj) values ('marker', 'marker', 1)");

    // Without --force, a database with tables is refused with exit code 1. The message names
    // --force and the marker survives.
    QCOMPARE(run(where, &output), 1);
    QVERIFY2(output.contains("--force"), qPrintable(output));
    QCOMPARE(Count(c, "select count(*) as n from d_sfxmb where xmlb= 'marker'"), 1);

    // With --force and --sample the data is rebuilt. The marker is gone, userk holds only the
    // seeded operator, and the 30 sample households are loaded.
    QCOMPARE(run(where + QStringList{"--force", "--sample"}, &output), 0);
    QCOMPARE(Warnings(output), QStringList{});
    QCOMPARE(Count(c, "select count(*) as n from d_sfxmb where xmlb= 'marker'"), 0);
    QCOMPARE(Count(c, "select count(*) as n from userk"), 1);
    QCOMPARE(Count(c, "select count(*) as n from d_khmcb"), 30);
    // The loaded tables must have planner statistics afterwards.
    const QStringList analysed = AnalysedTables(c);
    for (const char* table : {"d_khmcb", "d_sfxmb", "userk", "jf_spmcb"})
      QVERIFY2(analysed.contains(table), qPrintable(table + (": " + analysed.join(' '))));
    c.close();

    testsupport::TempFolder f;
    // The local file sits in a dat subfolder of the temporary folder. The second run finds tables
    // there, exits 1 and leaves the file in place.
    const QStringList local{"--local", f.path("dat/qwmdemo.db")};
    QCOMPARE(run(local), 0);
    QCOMPARE(run(local, &output), 1);
    QVERIFY(QFileInfo::exists(f.path("dat/qwmdemo.db")));
  }

  // A server database gets a role of its own with a generated password, written into the
  // connection file (owner-only); nothing secret comes from the program itself. The role owns
  // its tables, not the server's catalogue: the statistics of every table of the program are
  // brought up to date and the server warns of nothing.
  void toolCreatesServerDatabaseWithGeneratedPassword() {
    ESTATE_POSTGRESQL_ONLY("a server database is PostgreSQL's");
    // Id128 gives 32 hex digits without braces; the first 12 make the role and database names
    // unique to this run.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString role = "estate_r_" + id, database = "estate_d_" + id;
    testsupport::TempFolder folder;
    const QString file = folder.path("estatefee.conn");
    core::ConnectionSettings initial;
    // A fresh ConnectionSettings carries an empty password, so the tool must generate one.
    QVERIFY(initial.password.isEmpty());  // no password is built in
    initial.user = role;
    initial.database = database;
    // The file exists before the tool runs and names the role and database the tool is to create.
    QVERIFY(core::SaveConnectionFile(file, initial));
    const platform::ConnectionParams server = db_->params();
    // The tool gets the server's host, port and administrative user as a connection string.
    const QString admin = QString("host=%1 port=%2 user=%3").arg(server.host).arg(server.port).arg(server.user);
    platform::Connection check("schema-server-admin");
    platform::ConnectionParams adminParams = server;
    // The administrative connection uses the postgres database, so it can drop the test database
    // it is not connected to.
    adminParams.database = "postgres";
    check.open(adminParams);
    // Runs on every exit. WITH (FORCE) ends any session still connected to the database before
    // dropping it.
    auto cleanUp = qScopeGuard([&] {
      check.exec("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
      check.exec("DROP ROLE IF EXISTS " + role);
    });

    QString output;
    QCOMPARE(RunTool({"--new-server", admin, "--conn", file, "--sample"}, &output), 0);
    QCOMPARE(Warnings(output), QStringList{});
    const core::ConnectionSettings made = core::LoadConnectionFile(file);
    QCOMPARE(made.engine, QString("postgresql"));
    // 24 letters or digits, and the password must not appear in the tool's output.
    QVERIFY2(QRegularExpression("^[A-Za-z0-9]{24}$").match(made.password).hasMatch(), qPrintable(made.password));
    QVERIFY2(!output.contains(made.password), "the password is not shown");
    QCOMPARE(made.loginPort, server.port);
    // The User bits describe the running user and are masked out. What remains must be owner read
    // and write only, with no group or other bits.
    QCOMPARE(QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The role exists, may log in and has a password set.
    QCOMPARE(Count(check, QString("select count(*) as n from pg_authid where rolname = '%1' and rolcanlogin"
                                  " and rolpassword is not null").arg(role)), 1);
    platform::Connection shared("schema-server-shared");
    // Opens the new database with the settings the tool wrote into the file.
    shared.open(core::ToParams(made, folder.dir(), server.host, made.loginPort));
    QCOMPARE(core::ExistingTables(shared), QStringList(SharedTables().keys()));
    QCOMPARE(Count(shared, "select count(*) as n from d_khmcb"), 30);
    // Every shared table has statistics, and the new role owns the database.
    QCOMPARE(AnalysedTables(shared), QStringList(SharedTables().keys()));
    QCOMPARE(Count(shared, "select count(*) as n from pg_database where datname = current_database()"
                           " and pg_get_userbyid(datdba) = current_user"), 1);
    shared.close();

    // A second run leaves the role, its password and the file alone; --force renews them.
    QCOMPARE(RunTool({"--new-server", admin, "--conn", file}, &output), 1);
    QVERIFY2(output.contains("--force"), qPrintable(output));
    QCOMPARE(core::LoadConnectionFile(file).password, made.password);
    QCOMPARE(RunTool({"--new-server", admin, "--conn", file, "--force"}, &output), 0);
    QCOMPARE(Warnings(output), QStringList{});
    QVERIFY(core::LoadConnectionFile(file).password != made.password);
  }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestDbSchema)
#include "test_db_schema.moc"
