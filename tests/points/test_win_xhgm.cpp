// The purchase by amount opened for a member (offscreen), driven by clicks and typing sent to its
// window: the type choices, the saves with their rows, totals and points, the introduced
// purchase, every refusal (with nothing written), one transaction per save, and the history.
#include <QtTest>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Grid.h"
#include "platform/Text.h"
#include "points/MemberCommon.h"
#include "points/TFormxhgm.h"
#include "support/Gestures.h"
#include "points/MemberFixture.h"
#include "ui_TFormxhgm.h"
#include "support/TestSupport.h"

using namespace memberfixture;
using points::TFormxhgm;

namespace {

QString today() { return platform::DateToText(testsupport::Today()); }

}  // namespace

class XhgmWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  std::unique_ptr<TFormxhgm> w_;
  Ui::TFormxhgm* ui() { return w_->ui(); }

  void open(const QString& djh = "K1") { w_ = openFor<TFormxhgm>(djh); }
  void choose(QRadioButton* radio) { gestures::click(radio); }
  // The clerk's entry: amount, cost (skipped when null), remark, then "保存" or Enter in the remark.
  void enter(const QString& amount, const QString& cost, const QString& remark = QString(), bool byEnter = false) {
    gestures::typeOver(ui()->Edit3, amount);
    if (!cost.isNull()) {
      gestures::enter(ui()->Edit3);  // Enter moves on to the cost
      if (!ui()->Edit4->hasFocus()) qFatal("Enter in the amount did not move to the cost");
      gestures::typeOver(ui()->Edit4, cost);
    }
    gestures::typeOver(ui()->Edit5, remark);
    if (byEnter) gestures::enter(ui()->Edit5);
    else gestures::click(ui()->spSkinButton5);
  }
  // The stored totals of a member: points, consumption, cost, profit.
  QString storedTotals(const QString& djh) {
    return rows("select zjfs,zxhje,zcbje,zylje from jf_khzlb where djh='" + djh + "'").value(0);
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
  }
  void init() {
    seed();
    resetLogin();
  }
  void cleanup() {
    if (w_) w_->close();
    w_.reset();
    QCOMPARE(platform::Modal::Pending(), 0);
  }
  void cleanupTestCase() { env_.reset(); }

  void opensWithMemberAndDefaults() {
    exec("insert into jf_xhgmb(djhr,djh,czlx,rq,sj,xhje,czy) values"
         " ('XH0','K1','消费购买','2024-05-01','10:00:00',10,'王会计'), ('XH1','K1','消费购买','2024-05-02','10:00:00',20,'李会计')");
    exec("update jf_xhgmb set rq='" + today() + "'");
    open();
    QCOMPARE(w_->windowTitle(), QString("消费购买"));
    QCOMPARE(ui()->Edit6->text(), QString("张三"));
    QCOMPARE(ui()->Edit1->text(), QString("8001"));
    QCOMPARE(ui()->Edit16->text(), QString("周敏"));
    QVERIFY(ui()->Edit6->isReadOnly() && !ui()->Edit2->isVisible());
    QCOMPARE(ui()->Edit12->text(), platform::DateToText(testsupport::Today().addDays(-360)));
    QCOMPARE(ui()->Edit13->text(), today());
    QVERIFY(ui()->rbb1->isChecked() && ui()->rbb4->isChecked());
    QVERIFY(!ui()->gb1->isVisible());
    QCOMPARE(ui()->cbczy->currentText(), QString("王会计"));
    QVERIFY(ui()->cbczy->isEnabled());
    // By default the history shows the current operator's rows only.
    QCOMPARE(core::dbhouse->qgmcx.RecordCount(), 1);
    gestures::chooseItem(ui()->cbczy, "管理所有记录");
    gestures::click(ui()->spSkinButton4);
    QCOMPARE(core::dbhouse->qgmcx.RecordCount(), 2);
  }

  // Choosing a type resets the entry as the table of types says.
  void typeChoicesResetTheEntry() {
    open();
    choose(ui()->rbb5);
    QVERIFY(ui()->gb1->isVisible());
    gestures::typeOver(ui()->Edit4, "12");
    choose(ui()->rbb2);  // refund: own purchase, no introducer, no cost
    QVERIFY(ui()->rbb4->isChecked() && !ui()->gb1->isVisible() && !ui()->rbb5->isEnabled());
    QVERIFY(!ui()->Edit4->isVisible() && !ui()->Label4->isVisible());
    QCOMPARE(ui()->Edit3->text(), QString("-"));
    QVERIFY(ui()->Edit3->hasFocus());
    QCOMPARE(ui()->Edit4->text(), QString("12"));  // the cost is left as it was
    gestures::typeKeys(ui()->Edit3, "30");
    QCOMPARE(ui()->Edit3->text(), QString("-30"));  // the caret stood at the end
    choose(ui()->rbb3);  // correction: "-" in both
    QVERIFY(ui()->rbb5->isEnabled() && ui()->Edit4->isVisible());
    QCOMPARE(ui()->Edit3->text(), QString("-"));
    QCOMPARE(ui()->Edit4->text(), QString("-"));
    choose(ui()->rbb1);
    QCOMPARE(ui()->Edit3->text(), QString());
    QVERIFY(ui()->Edit3->hasFocus());
    // The amount takes signed decimals only.
    gestures::typeKeys(ui()->Edit3, "1a2.5x");
    QCOMPARE(ui()->Edit3->text(), QString("12.5"));
  }

  // Each save writes one row and adds it to the member's totals.
  void savesRowAndTotals_data() {
    QTest::addColumn<QString>("type");  // rbb1 consumption, rbb2 refund, rbb3 correction
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("cost");  // null: the cost field is left alone
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("row");     // czlx|xhje|cbje|ylje|jf
    QTest::addColumn<QString>("totals");  // zjfs|zxhje|zcbje|zylje after (start 100|1000|800|200)
    QTest::newRow("rate 10: 25 earns 2") << "rbb1" << "10" << "25" << "10" << false << "消费购买|25|10|15|2" << "102|1025|810|215";
    QTest::newRow("rate 10: 35 earns 4") << "rbb1" << "10" << "35" << "0" << true << "消费购买|35|0|35|4" << "104|1035|800|235";
    QTest::newRow("rate 10: 250 earns 25") << "rbb1" << "10" << "250" << "100" << false << "消费购买|250|100|150|25"
                                           << "125|1250|900|350";
    QTest::newRow("rate 1: 98.5 earns 98") << "rbb1" << "1" << "98.5" << "50" << false << "消费购买|98.5|50|48.5|98"
                                           << "198|1098.5|850|248.5";
    QTest::newRow("rate 1: 99.5 earns 100") << "rbb1" << "1" << "99.5" << "" << false << "消费购买|99.5|0|99.5|100"
                                            << "200|1099.5|800|299.5";
    QTest::newRow("rate 1.2: 9 earns 7") << "rbb1" << "1.2" << "9" << "3" << false << "消费购买|9|3|6|7" << "107|1009|803|206";
    QTest::newRow("rate 0 earns nothing") << "rbb1" << "0" << "100" << "60" << false << "消费购买|100|60|40|0"
                                          << "100|1100|860|240";
    QTest::newRow("negative consumption") << "rbb1" << "1" << "-50" << "0" << false << "消费购买|-50|0|-50|-50"
                                          << "50|950|800|150";
    QTest::newRow("correction") << "rbb3" << "1" << "-100" << "-20" << false << "消费金额冲正|-100|-20|-80|-100"
                                << "0|900|780|120";
    QTest::newRow("refund: amount only") << "rbb2" << "1" << "-30" << QString() << true << "返还现金|-30|0|0|0"
                                         << "100|970|800|200";
  }
  void savesRowAndTotals() {
    QFETCH(QString, type);
    QFETCH(QString, rate);
    QFETCH(QString, amount);
    QFETCH(QString, cost);
    QFETCH(bool, byEnter);
    QFETCH(QString, row);
    QFETCH(QString, totals);
    core::GlobalSettings->strjfz = rate;
    open();
    testsupport::MessageRecorder messages;
    choose(w_->findChild<QRadioButton*>(type));
    // The correction starts its fields with "-": the clerk types over them.
    enter(amount, cost, "备注一", byEnter);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QCOMPARE(rows("select czlx,xhje,cbje,ylje,jf from jf_xhgmb"), QStringList{row});
    QCOMPARE(rows("select djhr,djh,khkh,khxm,pyzjh,khxb,khdh,khsj,addr,rq,bzsm,nf,yf,ygxm,czy from jf_xhgmb"),
             QStringList{docNumber("XH", 1) + "|K1|8001|张三|ZS|男|0571-1|139001|东区1栋|" + today() + "|备注一|" +
                         testsupport::Today().toString("yyyy") + "|" + testsupport::Today().toString("MM") +
                         "|周敏|王会计"});
    QVERIFY(value("select gmlx from jf_xhgmb").isEmpty());
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(value("select sj from jf_xhgmb")).hasMatch());
    QCOMPARE(storedTotals("K1"), totals);
    QCOMPARE(storedTotals("K2"), QString("50|500|400|100"));
    // Cleared for the next entry; the type stays; the history shows the new row.
    QCOMPARE(ui()->Edit3->text(), QString());
    QCOMPARE(ui()->Edit5->text(), QString());
    QVERIFY(ui()->Edit3->hasFocus());
    QVERIFY(w_->findChild<QRadioButton*>(type)->isChecked());
    QCOMPARE(core::dbhouse->qgmcx.RecordCount(), 1);
    const QColor colour = ui()->DBGrid1->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>();
    QCOMPARE(colour, amount.startsWith('-') ? QColor(Qt::red) : QColor(Qt::black));
  }

  // A second save draws the next number.
  void numbersFollowEachOther() {
    open();
    enter("10", "1");
    enter("20", "2");
    QCOMPARE(rows("select djhr from jf_xhgmb order by djhr"), (QStringList{docNumber("XH", 1), docNumber("XH", 2)}));
  }

  // Every refusal shows its message and writes nothing.
  void refusalsWriteNothing_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("introduced");
    QTest::addColumn<QString>("introducer");  // typed into the introducer name, no lookup
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("rateSetting");  // setting=value changed before the save
    QTest::addColumn<QString>("message");
    QTest::newRow("amount empty") << "rbb1" << false << "" << "" << "1" << "" << "消费金额不能为空";
    QTest::newRow("amount minus") << "rbb1" << false << "" << "-" << "1" << "" << "请输入消费金额";
    QTest::newRow("amount zero") << "rbb1" << false << "" << "0.00" << "1" << "" << "消费金额不能为0";
    QTest::newRow("amount two points") << "rbb1" << false << "" << "1.2.3" << "1" << "" << "消费金额“1.2.3”不是有效的数值！";
    QTest::newRow("refund above 0") << "rbb2" << false << "" << "30" << QString() << "" << "返还现金不能大于0";
    QTest::newRow("correction above 0") << "rbb3" << false << "" << "100" << "-20" << "" << "金额冲正不能大于0";
    QTest::newRow("correction cost above 0") << "rbb3" << false << "" << "-100" << "20" << "" << "成本金额不能大于0";
    QTest::newRow("correction cost left at minus") << "rbb3" << false << "" << "-100" << "-" << "" << "成本“-”不是有效的数值！";
    QTest::newRow("introducer missing") << "rbb1" << true << "" << "100" << "1" << "" << "介绍人姓名不能为空！";
    QTest::newRow("introducer typed, not looked up")
        << "rbb1" << true << "李四" << "100" << "1" << ""
        << "介绍人“李四”还没有从客户资料中选定，请点“选择”查找介绍人后再保存！";
    QTest::newRow("own rate no number") << "rbb1" << false << "" << "100" << "1" << "strjfz=1o"
                                        << "积分设置“客户自己来消费，每多少元积1分”（strjfz）的值“1o”不是有效的数值，请在其它设置中改正后再保存！";
  }
  void refusalsWriteNothing() {
    QFETCH(QString, type);
    QFETCH(bool, introduced);
    QFETCH(QString, introducer);
    QFETCH(QString, amount);
    QFETCH(QString, cost);
    QFETCH(QString, rateSetting);
    QFETCH(QString, message);
    if (rateSetting.startsWith("strjfz=")) core::GlobalSettings->strjfz = rateSetting.section('=', 1);
    open();
    testsupport::MessageRecorder messages;
    choose(w_->findChild<QRadioButton*>(type));
    if (introduced) {
      choose(ui()->rbb5);
      gestures::typeOver(ui()->Edit14, introducer);
    }
    gestures::typeOver(ui()->Edit3, amount);
    if (!cost.isNull()) gestures::typeOver(ui()->Edit4, cost);
    gestures::click(ui()->spSkinButton5);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(count("jf_xhgmb"), 0);
    QCOMPARE(storedTotals("K1"), QString("100|1000|800|200"));
    QCOMPARE(storedTotals("K2"), QString("50|500|400|100"));
    // The entry stays for the clerk to put right.
    QCOMPARE(ui()->Edit3->text(), amount);
  }

  // An introduced purchase: the buyer's row and totals at strjfz3, the introducer's row with
  // points only (strjfz2) under the next number; the introducer's totals stay.
  void introducedPurchase() {
    core::GlobalSettings->strjfz3 = "2";
    core::GlobalSettings->strjfz2 = "10";
    open();
    choose(ui()->rbb5);
    gestures::typeOver(ui()->Edit14, "ls");
    gestures::enter(ui()->Edit14);  // one match: taken at once
    QCOMPARE(ui()->Edit14->text(), QString("李四"));
    QCOMPARE(ui()->Edit15->text(), QString("8002"));
    QVERIFY(ui()->Edit15->hasFocus());
    enter("100", "30", "介绍");
    QCOMPARE(rows("select djhr,khxm,khkh,djh,khxb,addr,gmlx,xhje,cbje,ylje,jf,ygxm,bzsm from jf_xhgmb order by djhr"),
             (QStringList{docNumber("XH", 1) + "|张三|8001|K1|男|东区1栋|被介绍购买|100|30|70|50|周敏|介绍",
                          docNumber("XH", 2) + "|李四|8002|K2|女|东区2栋|介绍别人购买|0|0|0|10|周敏|介绍"}));
    QCOMPARE(storedTotals("K1"), QString("150|1100|830|270"));
    QCOMPARE(storedTotals("K2"), QString("60|500|400|100"));
    QCOMPARE(ui()->Edit14->text(), QString());
    QCOMPARE(ui()->Edit15->text(), QString());
    QVERIFY(ui()->gb1->isVisible());  // the kind stays chosen
  }

  // The picker for several matches; the name may be typed over after the lookup, the card and
  // key stay those of the member looked up. A member may introduce himself.
  void introducerFromPickerAndRenamed() {
    exec("insert into jf_khzlb(djh,khkh,khxm,pyzjh,khxb) values ('K5','8005','张小','ZX','男')");
    open();
    choose(ui()->rbb5);
    platform::Modal::Push([](QDialog* d) {
      auto* grid = d->findChild<platform::Grid*>("DBGrid1");
      gestures::doubleClickCell(grid, 0);  // 张三 himself, the first by entry order
      return d->result();
    });
    gestures::typeOver(ui()->Edit14, "张");
    gestures::click(ui()->BitBtn4);
    QCOMPARE(ui()->Edit15->text(), QString("8001"));
    gestures::typeOver(ui()->Edit14, "三哥");
    enter("20", "0");
    QCOMPARE(rows("select khxm,khkh,djh,jf from jf_xhgmb where gmlx='介绍别人购买'"), QStringList{"三哥|8001|K1|20"});
    QCOMPARE(balance("K1"), QString("140"));
  }

  // The writes of a save stand or fall together: a failure at the last statement leaves no row.
  void failedSaveLeavesNothing() {
    open();
    exec("alter table jf_khzlb rename to jf_khzlb_away");
    testsupport::MessageRecorder messages;
    enter("100", "10");
    exec("alter table jf_khzlb_away rename to jf_khzlb");
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(count("jf_xhgmb"), 0);
    QCOMPARE(ui()->Edit3->text(), QString("100"));  // kept for another try
    messages.clear();
    gestures::click(ui()->spSkinButton5);
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(count("jf_xhgmb"), 1);
    QCOMPARE(storedTotals("K1"), QString("200|1100|810|290"));
  }

  void historyFilters() {
    exec("insert into jf_xhgmb(djhr,djh,czlx,rq,sj,xhje,czy) values"
         " ('XH1','K1','消费购买','2024-01-10','09:00:00',10,'王会计'), ('XH2','K1','返还现金','2024-02-10','09:00:00',-5,'王会计'),"
         " ('XH3','K1','消费购买','2024-03-10','09:00:00',30,'李会计'), ('XH4','K2','消费购买','2024-02-11','09:00:00',40,'王会计')");
    open();
    auto listed = [] {
      QStringList out;
      platform::Dataset& q = core::dbhouse->qgmcx;
      for (int r = 0; q.MoveTo(r); ++r) out << q.FieldByName("djhr").AsString();
      return out;
    };
    QCOMPARE(listed(), QStringList{});  // the default range ends today and starts 360 days ago
    gestures::typeOver(ui()->Edit12, "2024-01-01");
    gestures::typeOver(ui()->Edit13, "2024-12-31");
    gestures::click(ui()->spSkinButton4);
    QCOMPARE(listed(), (QStringList{"XH1", "XH2"}));
    QCOMPARE(core::dbhouse->qgmcx.RecNo(), 1);  // on the last row
    gestures::chooseItem(ui()->cbczy, "管理所有记录");
    gestures::typeOver(ui()->Edit13, "");
    gestures::click(ui()->spSkinButton4);
    QCOMPARE(listed(), (QStringList{"XH1", "XH2", "XH3"}));
    const int col = ui()->DBGrid1->columnOfField("xhje");
    QCOMPARE(ui()->DBGrid1->model()->index(1, col).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    testsupport::MessageRecorder messages;
    gestures::typeOver(ui()->Edit12, "2024-13-01");
    gestures::click(ui()->spSkinButton4);
    QCOMPARE(messages.texts(), QStringList{"'2024-13-01' 不是有效的日期"});
    QCOMPARE(listed(), (QStringList{"XH1", "XH2", "XH3"}));
  }

  // Without the scope "1" the operator filter is fixed on the current operator.
  void operatorScope() {
    core::GlobalSettings->strall = "0";
    core::CurrentOperatorName = "不在名单";
    open();
    QVERIFY(!ui()->cbczy->isEnabled());
    QCOMPARE(ui()->cbczy->currentText(), QString());
  }
};

QTEST_MAIN(XhgmWindowTest)
#include "test_win_xhgm.moc"
