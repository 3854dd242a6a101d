// Enter as a clerk and a card reader press it, on both engines, in the windows opened from the
// main window: in a search field of a list window (and of the history query beside a purchase
// or an exchange) it runs that search, the grid then listing what the typed text finds; in a
// field of an entry dialog it moves the focus on to the next field without pressing any button
// (no message, nothing written, the dialog open), and on the focused "保存" it saves.
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <functional>

#include "points/MemberProgram.h"
#include "points/TFormjfdh.h"
#include "points/TFormxhcpgm.h"
#include "points/TFormxhgm.h"
#include "support/TestSupport.h"

using namespace membertest;

namespace {

// Types text into a field as the clerk does: over an edit field's text, over an editable box's
// text, or chosen from a fixed box's list.
void typeInto(QWidget* field, const QString& text) {
  if (auto* box = qobject_cast<QComboBox*>(field)) gestures::typeOrChoose(box, text);
  else gestures::typeOver(field, text);
}

// The control that has the keyboard focus, an editable box standing for its own text field.
QString focusName() {
  QWidget* f = QApplication::focusWidget();
  if (f && qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
  return f ? f->objectName() : QStringLiteral("<none>");
}

using Gesture = std::function<void()>;
using Opener = std::function<std::unique_ptr<QDialog>()>;

// A member dialog as the customer desk opens it for the member M1, shown and active.
template <typename Dialog>
std::unique_ptr<QDialog> openFor() {
  auto d = std::make_unique<Dialog>(nullptr);
  platform::Dataset q(core::dbhouse->adoacccon, "member");
  q.SetSQL("select * from jf_khzlb where djh='M1'");
  q.Open();
  d->SetMember(points::Member::FromRow(q));
  d->show();
  ready(d.get());
  return d;
}

}  // namespace

Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Opener)

class EnterKeysTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Program> p_;

  QString today(int days = 0) const { return testsupport::Today().addDays(days).toString("yyyy-MM-dd"); }

  // A gesture that opens a list window from the main menu, selects a row of its grid (row >= 0)
  // and clicks one of its buttons.
  Gesture fromWindow(const QString& window, const QString& button, int row = -1) {
    return [this, window, button, row] {
      QWidget* w = p_->open<QWidget>(window);
      if (row >= 0) {
        auto* grid = w->findChild<platform::Grid*>();
        gestures::clickCell(grid, row, 0);
      }
      gestures::click(child<QPushButton>(w, qPrintable(button)));
    };
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    p_ = std::make_unique<Program>();
    const QDate t = testsupport::Today();
    // Households and their charge lines: two documents of this year, one of last year.
    p_->exec("insert into d_khmcb(xh,hh,hm,xqmc,dmc,dymc,mj,dj,sfmj,sdj,ddj,pyzjh) values"
             " (1,'101','张三','东区','1栋','1单元',80,1.5,'是',2.5,0.6,'ZS'),"
             " (2,'1012','李四','东区','1栋','2单元',80,1.5,'是',2.5,0.6,'LS'),"
             " (3,'201','王12','西区','2栋','1单元',80,1.5,'是',2.5,0.6,'W')");
    p_->exec("insert into d_sfxmb(xmmc,xmlb,dj) values ('垃圾费','垃圾费',10), ('停车费','停车费',50), ('电梯费','电梯费',20)");
    const QString docs = "insert into d_djb(djh,hh,hm,xqmc,dmc,dymc,nf,yf,zje,drq,dyf,czy) values(:p0,:p1,:p2,:p3,'1栋','1单元',:p4,:p5,:p6,:p7,'否','管理员')";
    p_->run(docs, {"D1", "101", "张三", "东区", 2026, 3, 50, t});
    p_->run(docs, {"D2", "1012", "李四", "东区", 2026, 3, 100, t});
    p_->run(docs, {"D3", "201", "王12", "西区", 2025, 12, 15, t});
    // Charged lines carry their charge date; the others have none.
    const QString charged = "insert into d_mxb(djh,hh,hm,xqmc,dmc,dymc,xmlb,je,nf,yf,drq,sfrq,dyf,czy) "
                            "values(:p0,:p1,:p2,:p3,'1栋','1单元',:p4,:p5,:p6,:p7,:p8,:p8,'是','管理员')";
    const QString open = "insert into d_mxb(djh,hh,hm,xqmc,dmc,dymc,xmlb,je,nf,yf,drq,dyf,czy) "
                         "values(:p0,:p1,:p2,:p3,'1栋','1单元',:p4,:p5,:p6,:p7,:p8,'否','管理员')";
    p_->run(charged, {"D1", "101", "张三", "东区", "水费", 30, 2026, 3, t});
    p_->run(charged, {"D1", "101", "张三", "东区", "电费", 20, 2026, 3, t});
    p_->run(open, {"D2", "1012", "李四", "东区", "物业费", 100, 2026, 3, t});
    p_->run(open, {"D3", "201", "王12", "西区", "水费", 15, 2025, 12, t});

    // Members, lost cards and a replaced one, consumption and points rows of today.
    p_->addMember("M1", "8001", "张三", 100, "周敏");
    p_->addMember("M2", "8002", "张伟", 50, "钱进");
    p_->addMember("M3", "9003", "李四", 30, "周敏");
    p_->exec("update jf_gsb set gsbz='是' where khkh in ('8001','9003')");
    p_->run("insert into jf_hkb(ykh,xkh,khmc,khdh,zjfs,drq,czy,djh) values"
            " ('7003','9003','李四','',30,:p0,'管理员','M3'), ('7001','8001','张三','',100,:p0,'管理员','M1')",
            {t});
    const QString bought = "insert into jf_xhgmb(djhr,djh,khkh,khxm,rq,xhje,cbje,ylje,ygxm,czy) "
                           "values(:p0,:p1,:p2,:p3,:p4,100,60,40,:p5,'管理员')";
    p_->run(bought, {"XH1", "M1", "8001", "张三", t, "周敏"});
    p_->run(bought, {"XH2", "M3", "9003", "李四", t, "钱进"});
    const QString points = "insert into jf_dhmxb(djhr,djh,khkh,khxm,rq,czlx,jfs,ygxm,czy) "
                           "values(:p0,:p1,:p2,:p3,:p4,'积分兑换',-20,:p5,'管理员')";
    p_->run(points, {"DH1", "M1", "8001", "张三", t, "周敏"});
    p_->run(points, {"DH2", "M3", "9003", "李四", t, "钱进"});
    p_->exec("insert into jf_ygb(ygxm,pyzjh,lxdh) values ('周敏','ZM','139001'), ('钱进','QJ','139002')");
    p_->exec("insert into jf_spmcbd(spmc,pyzjh,dj,jf) values ('保温杯','BWB',39,30), ('雨伞','YS',25,25)");

    // Goods with stock, their sales, a count and a transfer.
    p_->addWarehouse("总仓库");
    p_->addWarehouse("东仓库");
    p_->addGoods("总仓库", "A01", "洗衣粉", 8, 12.5);
    p_->addGoods("总仓库", "B02", "香皂", 2, 3.5);
    p_->addGoods("东仓库", "A01", "洗衣粉", 8, 12.5);
    p_->addStock("总仓库", "A01", "洗衣粉", 40, 320);
    p_->addStock("总仓库", "B02", "香皂", 100, 200);
    p_->addStock("东仓库", "A01", "洗衣粉", 5, 40);
    const QString sold = "insert into jf_xsb(djh,spbh,spmc,dw,sl,dj,je,drq,czy,ckmc) values(:p0,:p1,:p2,'个',1,2,2,:p3,'管理员',:p4)";
    p_->run(sold, {"X1", "A01", "洗衣粉", t, "总仓库"});
    p_->run(sold, {"X2", "B02", "香皂", t.addDays(-10), "总仓库"});
    p_->run(sold, {"X3", "A01", "洗衣粉", t, "东仓库"});
    const QString counted = "insert into jf_pdb(spbh,spmc,dw,kcsl,pdsl,yksl,drq,ckmc) values(:p0,:p1,'个',1,1,0,:p2,'总仓库')";
    p_->run(counted, {"A01", "洗衣粉", t});
    p_->run(counted, {"B02", "香皂", t});
    const QString moved = "insert into jf_dbb(ckmc_c,ckmc_r,spbh,spmc,dw,sl,drq,czy) values('总仓库','东仓库',:p0,:p1,'个',1,:p2,'管理员')";
    p_->run(moved, {"A01", "洗衣粉", t});
    p_->run(moved, {"B02", "香皂", t});
  }
  void cleanupTestCase() { p_.reset(); }
  void init() {
    core::CurrentOperatorName = "管理员";
    core::CurrentOperatorWarehouse = "总仓库";
    core::GlobalSettings->strall = "1";
  }
  void cleanup() {
    p_->main()->CloseOtherForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }

  // Every list window's search fields: the text typed, then Enter, and the grid lists what the
  // search finds (before it the window listed something else, or nothing yet).
  void enterInASearchFieldRunsTheSearch_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column");  // a field of the grid
    QTest::addColumn<QStringList>("listed");
    auto row = [](const char* name, const char* window, const char* field, const QString& text, const char* column,
                  const QStringList& listed) {
      QTest::newRow(name) << QString(window) << QString(field) << text << QString(column) << listed;
    };
    // Member side.
    row("库存查询 商品编号或名称", "TFormkccx", "Edit1", "香", "spmc", {"香皂"});
    row("库存查询 仓库名称", "TFormkccx", "cbckmc", "东仓库", "spmc", {"洗衣粉"});
    row("客户积分查询 姓名或卡号", "TFormkhjfcx", "Edit1", "9", "khkh", {"9003"});
    row("积分兑换查询 姓名或卡号", "TFormjfdhcx", "Edit1", "李", "khxm", {"李四"});
    row("积分兑换查询 服务员工", "TFormjfdhcx", "ComboBox1", "周敏", "khxm", {"张三"});
    row("服务员工业绩统计 服务员工", "TFormygyjcx", "ComboBox1", "周", "ygxm", {"周敏"});
    row("客户兑换积分统计 服务员工", "TFormkhdhtj", "ComboBox1", "钱", "ygxm", {"钱进"});
    row("商品销售出库查询 商品编号或名称", "TFormxsckcx", "Edit1", "A", "djh", {"X1"});
    row("商品销售出库查询 日期从", "TFormxsckcx", "Edit2", today(-20), "djh", {"X1", "X2"});
    row("商品销售出库查询 到", "TFormxsckcx", "Edit3", today(-1), "djh", {"X2"});
    row("商品销售出库查询 仓库名称", "TFormxsckcx", "cbckmc", "东仓库", "djh", {"X3"});
    row("消费统计 卡号或姓名", "TFormxhtj", "Edit1", "李", "khxm", {"李四"});
    row("消费统计 日期到", "TFormxhtj", "Edit13", today(), "khxm", {"李四", "张三"});
    row("员工信息查询 员工姓名或拼音助记符", "TFormygcx", "Edit1", "Q", "ygxm", {"钱进"});
    row("员工信息查询 联系方式", "TFormygcx", "Edit2", "139001", "ygxm", {"周敏"});
    row("兑换商品信息查询 商品名称或助记符", "TFormspcx", "Edit1", "保", "spmc", {"保温杯"});
    row("仓库盘点记录 商品名称或规格", "TFormckpd", "Edit1", "香", "spmc", {"香皂"});
    row("仓库盘点记录 盘点日期从", "TFormckpd", "Edit2", today(1), "spmc", {});
    row("调拨管理 商品编号或名称", "TFormckdbcx", "Edit1", "B", "spmc", {"香皂"});
    row("挂失查询 姓名或卡号", "TFormgscx", "Edit1", "张", "khkh", {"8001"});
    row("会员补办卡查询 姓名", "TFormhkcx", "Edit1", "李", "xkh", {"9003"});
    row("会员补办卡查询 操作员", "TFormhkcx", "cbczy", "管理员", "xkh", {"9003", "8001"});
    // Charge side.
    row("费用明细查询 款项类别", "TFormsdcx", "ComboBox3", "电费", "xmlb", {"电费"});
    row("费用明细查询 户号或户名", "TFormsdcx", "Edit1", "李", "xmlb", {"物业费"});
    row("费用明细查询 年份", "TFormsdcx", "Edit4", "2025", "djh", {"D3"});
    row("费用明细查询 区域名称", "TFormsdcx", "ComboBox1", "西区", "djh", {"D3"});
    row("费用汇总查询 区域名称", "TFormsfhzcx", "ComboBox1", "西", "xmlb", {"水费"});
    row("费用汇总查询 年份", "TFormsfhzcx", "Edit4", "2025", "xmlb", {"水费"});
    row("已上费对帐查询 日期到", "TFormdzcx", "Edit57", today(), "xmlb", {"电费", "水费"});
    row("住户信息管理 户号或姓名", "TFormsbyhgl", "Edit1", "12", "hh", {"1012", "201"});
    row("住户信息管理 小区名称", "TFormsbyhgl", "ComboBox1", "西区", "hh", {"201"});
    row("收费项目设置 项目名称", "TFormsfxmgl", "Edit1", "停", "xmlb", {"停车费"});
    row("单据管理 户号或户名", "TFormdjgl", "Edit1", "李", "djh", {"D2"});
    row("单据管理 年份", "TFormdjgl", "Edit4", "2025", "djh", {"D3"});
  }
  void enterInASearchFieldRunsTheSearch() {
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QFETCH(QStringList, listed);
    testsupport::MessageRecorder messages;
    QWidget* w = p_->open<QWidget>(window);
    auto* grid = w->findChild<platform::Grid*>();
    QVERIFY(grid);
    typeInto(child<QWidget>(w, qPrintable(field)), text);
    gestures::enter(w);
    QCOMPARE(gridRows(grid, {column}), listed);
    QCOMPARE(messages.texts(), QStringList{});
  }

  // The history query beside the entry of a purchase or an exchange: the member's row of today
  // is listed when the dialog shows; an end date of yesterday typed, then Enter, lists none.
  void enterInADialogsQueryRunsIt_data() {
    QTest::addColumn<Opener>("open");
    QTest::newRow("消费购买") << Opener(openFor<points::TFormxhgm>);
    QTest::newRow("购买时要输入商品记录的") << Opener(openFor<points::TFormxhcpgm>);
    QTest::newRow("积分兑换") << Opener(openFor<points::TFormjfdh>);
  }
  void enterInADialogsQueryRunsIt() {
    QFETCH(Opener, open);
    testsupport::MessageRecorder messages;
    std::unique_ptr<QDialog> d = open();
    auto* grid = child<platform::Grid>(d.get(), "DBGrid1");
    QCOMPARE(gridRows(grid, {"rq"}), QStringList{today()});
    typeInto(child<QWidget>(d.get(), "Edit13"), today(-1));
    gestures::enter(d.get());
    QCOMPARE(gridRows(grid, {"rq"}), QStringList{});
    QVERIFY(d->isVisible());
    QCOMPARE(messages.texts(), QStringList{});
  }

  // Entry dialogs opened as the clerk opens them: text typed into a field, then Enter. The focus
  // moves on to the next control (the save button when the field was the last one, focused but
  // not pressed); no message shows, nothing is written, the dialog stays open.
  void enterInAnEntryFieldMovesOn_data() {
    QTest::addColumn<Gesture>("open");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("check");  // a statement whose result must stay
    QTest::addColumn<QString>("stays");
    const QString households = "select count(*) from d_khmcb";
    const Gesture newHousehold = fromWindow("TFormsbyhgl", "spSkinButton1");
    QTest::newRow("新增住户 户号") << newHousehold << "Edit2" << "501" << "Edit3" << households << "3";
    QTest::newRow("新增住户 排序序号") << newHousehold << "Edit1" << "9" << "Edit2" << households << "3";
    QTest::newRow("新增住户 区域名称") << newHousehold << "ComboBox1" << "北区" << "ComboBox3" << households << "3";
    QTest::newRow("新增住户 物业费按面积收费否") << newHousehold << "ComboBox2" << "是" << "esdj" << households << "3";
    QTest::newRow("新增住户 电费单价") << newHousehold << "eddj" << "0.6" << "BitBtn1" << households << "3";
    QTest::newRow("修改住户 户名") << fromWindow("TFormsbyhgl", "spSkinButton2", 0) << "Edit3" << "张三丰" << "ComboBox1"
                               << "select hm from d_khmcb where hh='101'" << "张三";
    QTest::newRow("新增收费项目 项目名称") << fromWindow("TFormsfxmgl", "spSkinButton1") << "Edit1" << "有线电视" << "BitBtn1"
                                  << "select count(*) from d_sfxmb" << "3";
    QTest::newRow("编辑员工 员工姓名") << fromWindow("TFormygcx", "spSkinButton1") << "Edit1" << "小张" << "Edit2"
                                << "select count(*) from jf_ygb" << "2";
    QTest::newRow("编辑员工 备注说明") << fromWindow("TFormygcx", "spSkinButton1") << "Edit4" << "新来" << "spSkinButton4"
                                << "select count(*) from jf_ygb" << "2";
    QTest::newRow("新增兑换商品 兑换需积分数") << fromWindow("TFormspcx", "spSkinButton1") << "Edit4" << "10"
                                   << "spSkinButton4" << "select count(*) from jf_spmcbd" << "2";
    QTest::newRow("修改兑换商品 单价") << fromWindow("TFormspcx", "spSkinButton2", 0) << "Edit3" << "45" << "Edit4"
                                << "select dj from jf_spmcbd where spmc='保温杯'" << "39";
    QTest::newRow("新增调拨 商品名称") << fromWindow("TFormckdbcx", "spSkinButton1") << "Edit2" << "香皂" << "Edit3"
                                << "select count(*) from jf_dbb" << "2";
    QTest::newRow("新增盘点记录 仓库名称") << fromWindow("TFormckpd", "BitBtn2") << "cbckmc" << "东仓库" << "Edit1"
                                  << "select count(*) from jf_pdb" << "2";
    const Gesture lossReport = [this] { p_->openByHand("TFormgsgl"); };
    QTest::newRow("会员挂失管理 客户名称") << lossReport << "Edit1" << "张伟" << "Edit2"
                                  << "select count(*) from jf_gsb where gsbz='是'" << "2";
    QTest::newRow("会员挂失管理 客户电话") << lossReport << "Edit2" << "139" << "BitBtn2"
                                  << "select count(*) from jf_gsb where gsbz='是'" << "2";
    QTest::newRow("挂失补办卡 客户名称") << Gesture([this] { p_->openByHand("TFormhkgl"); }) << "Edit1" << "张伟" << "Edit2"
                                 << "select count(*) from jf_hkb" << "2";
    const Gesture chargedState = [this] {
      QWidget* w = p_->open<QWidget>("TFormdjgl");
      gestures::clickCell(w->findChild<platform::Grid*>(), 0, 3);
      auto* menu = child<QMenu>(w, "popzt");
      QVERIFY(gestures::chooseFromButtonMenu(child<QPushButton>(w, "spSkinButton8"), menu,
                                             menu->findChild<QAction*>("MenuItem7")));
    };
    QTest::newRow("打印状态更改 是否收费") << chargedState << "ComboBox1" << "是" << "Edit1"
                                  << "select count(*) from d_djb where dyf='是'" << "0";
    QTest::newRow("打印状态更改 收费日期") << chargedState << "Edit1" << today() << "BitBtn1"
                                  << "select count(*) from d_djb where dyf='是'" << "0";
    QTest::newRow("修改管理数据范围 能管理的数据") << fromWindow("Tuserfm", "BitBtn8", 0) << "ComboBox1" << "只管理自已录入记录"
                                      << "BitBtn1" << "select yfjejx from userk where dm='admin'" << "1";
  }
  void enterInAnEntryFieldMovesOn() {
    QFETCH(Gesture, open);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, next);
    QFETCH(QString, check);
    QFETCH(QString, stays);
    testsupport::MessageRecorder messages;
    bool opened = false, stillOpen = false;
    QString focused;
    QStringList shown;
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      opened = true;
      typeInto(child<QWidget>(d, qPrintable(field)), text);
      gestures::enter(d);
      stillOpen = d->isVisible();
      focused = focusName();
      shown = messages.texts();
      return d->result();
    });
    open();
    QVERIFY(opened);
    QCOMPARE(shown, QStringList{});
    QVERIFY(stillOpen);
    QCOMPARE(focused, next);
    QCOMPARE(p_->value(check), stays);
  }

  // A new household entered with the keyboard alone: the number typed, then each field in turn
  // ended with Enter (the by-area choice taken with the arrow key) until "保存" has the focus,
  // and Enter there saves. The dialog stays open for the next household, without a message.
  void newHouseholdByKeyboardAlone() {
    testsupport::MessageRecorder messages;
    QStringList path;
    QString serialAfter;
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      gestures::typeOver(child<QWidget>(d, "Edit2"), "501");
      gestures::enter(d);
      for (const QString& text : {"周七", "北区", "9栋", "1单元", "13900001111", "90", "1.2", "", "2.5", "0.6"}) {
        path << focusName();
        if (text.isEmpty()) gestures::key(d, Qt::Key_Down);
        else gestures::typeKeys(d, text);
        gestures::enter(d);
      }
      path << focusName();
      gestures::enter(d);
      serialAfter = child<QLineEdit>(d, "Edit1")->text();
      path << (d->isVisible() ? "open" : "closed");
      return d->result();
    });
    fromWindow("TFormsbyhgl", "spSkinButton1")();
    QCOMPARE(path, (QStringList{"Edit3", "ComboBox1", "ComboBox3", "ComboBox4", "Edit4", "Edit5", "Edit6", "ComboBox2",
                                "esdj", "eddj", "BitBtn1", "open"}));
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(p_->rows("select xh,hh,hm,xqmc,dmc,dymc,lxdh,mj,dj,sfmj,sdj,ddj from d_khmcb where hh='501'"),
             QStringList{"4|501|周七|北区|9栋|1单元|13900001111|90|1.2|是|2.5|0.6"});
    QCOMPARE(serialAfter, QString("5"));
    p_->exec("delete from d_khmcb where hh='501'");
  }
};

QTEST_MAIN(EnterKeysTest)
#include "test_win_enter.moc"
