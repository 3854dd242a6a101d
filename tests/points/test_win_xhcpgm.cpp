// The purchase with goods lines opened for a member (offscreen): lines found through the goods
// search and picker, amounts and totals, editing and deleting lines, and the save of the whole
// document: sales lines under one number, stock of the chosen warehouse, consumption rows,
// totals and points, in one transaction with the workstation's lines.
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "platform/EnterKey.h"
#include "platform/Grid.h"
#include "platform/Text.h"
#include "points/MemberCommon.h"
#include "points/TFormxhcpgm.h"
#include "points/TFormxhtj.h"
#include "core/helpers/ListControls.h"
#include "support/Gestures.h"
#include "points/MemberFixture.h"
#include "ui_TFormxhcpgm.h"
#include "support/TestSupport.h"

using namespace memberfixture;
using points::TFormxhcpgm;

namespace {

QStringList localRows(const QString& sql) { return rows(sql, &core::dbhouse->bdado); }

const char* kStartStock = "A01|总仓库|40|320;A01|东仓库|5|40;B02|总仓库|100|200;C03|总仓库|10|0";

}  // namespace

class XhcpgmWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  std::unique_ptr<TFormxhcpgm> w_;
  Ui::TFormxhcpgm* ui() { return w_->ui(); }

  void open(const QString& djh = "K1") { w_ = openFor<TFormxhcpgm>(djh); }
  // A line: the goods searched by text (pickerRow chooses among several), the quantity typed,
  // optionally the price typed over, then "输入完一行确定".
  void addLine(const QString& search, const QString& quantity, int pickerRow = -1, const QString& price = QString()) {
    if (pickerRow >= 0)
      platform::Modal::Push([pickerRow](QDialog* d) {
        auto* grid = d->findChild<platform::Grid*>("DBGrid1");
        gestures::clickCell(grid, pickerRow);
        gestures::enter(grid);
        return d->result();
      });
    gestures::typeOver(ui()->Edit1, search);
    gestures::click(ui()->BitBtn3);
    gestures::typeOver(ui()->Edit4, quantity);
    if (!price.isNull()) gestures::typeOver(ui()->Edit5, price);
    gestures::click(ui()->BitBtn4);
  }
  QString stock() {
    return rows("select spbh,ckmc,kcsl,kcje from jf_kcb order by spbh,ckmc desc").join(';');
  }
  QString lines() { return localRows("select spbh,spmc,dw,sl,dj,je,jhdj,cbje,ylje from jf_xslsb order by iid").join(';'); }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(true);
  }
  void init() {
    seed();
    resetLogin();
  }
  void cleanup() {
    if (w_) w_->close();
    w_.reset();
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }
  void cleanupTestCase() { env_.reset(); }

  void opensEmptyAndDiscardsOldLines() {
    core::dbhouse->bdado.exec("insert into jf_xslsb(spbh,spmc,sl,dj,je) values ('OLD','剩下的',1,1,1)");
    open();
    QCOMPARE(w_->windowTitle(), QString("购买时要输入商品记录的"));
    QCOMPARE(lines(), QString());
    QCOMPARE(ui()->Edit7->text(), QString("张三"));
    QCOMPARE(ui()->Edit15->text(), QString("8001"));
    QCOMPARE(ui()->cbckmc->currentText(), QString("总仓库"));
    QVERIFY(ui()->cbckmc->isEnabled() && ui()->cbckmc->isEditable());
    QCOMPARE(ui()->cbczy->currentText(), QString("王会计"));
    QVERIFY(!ui()->BitBtn1->isVisible() && !ui()->Edit18->isVisible() && !ui()->rbb2->isVisible());
    QVERIFY(ui()->comje->isVisible() && ui()->inicp->isVisible());
    QCOMPARE(w_->StatusPanelText(0), QString("总记数量："));
    QCOMPARE(w_->StatusPanelText(1), QString());
  }

  // Three lines, their totals, and the save of the whole document.
  void documentOfThreeLines() {
    core::GlobalSettings->strjfz = "10";
    open();
    addLine("A01", "2", 0);  // two warehouses: the picker, the first row (总仓库)
    addLine("xz", "10");     // one match: taken at once
    addLine("毛巾", "1");
    QCOMPARE(lines(), QString("A01|洗衣粉|袋|2|12.5|25|8|16|9;B02|香皂|块|10|3.5|35|2|20|15;C03|毛巾|条|1|10|10|0|0|10"));
    QCOMPARE(w_->StatusPanelText(1), QString("13"));
    QCOMPARE(w_->StatusPanelText(3), QString("70"));
    QCOMPARE(w_->StatusPanelText(5), QString("36"));
    QVERIFY(!w_->findChild<QLabel*>("sb1Panel5")->isVisible());  // the cost total is not shown
    testsupport::MessageRecorder messages;
    gestures::click(ui()->BitBtn7);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    const QString today = platform::DateToText(testsupport::Today());
    QCOMPARE(rows("select djh,spbh,sl,dj,je,drq,czy,ckmc from jf_xsb order by spbh"),
             (QStringList{docNumber("XH", 1) + "|A01|2|12.5|25|" + today + "|王会计|总仓库",
                          docNumber("XH", 1) + "|B02|10|3.5|35|" + today + "|王会计|总仓库",
                          docNumber("XH", 1) + "|C03|1|10|10|" + today + "|王会计|总仓库"}));
    // Stock of the chosen warehouse only, valued at the purchase price.
    QCOMPARE(stock(), QString("A01|总仓库|38|304;A01|东仓库|5|40;B02|总仓库|90|180;C03|总仓库|9|0"));
    QCOMPARE(rows("select djhr,czlx,xhje,cbje,ylje,jf,bzsm,khkh,ygxm from jf_xhgmb"),
             QStringList{docNumber("XH", 1) + "|消费购买|70|36|34|7||8001|周敏"});
    QVERIFY(value("select gmlx from jf_xhgmb").isEmpty());
    QCOMPARE(rows("select zjfs,zxhje,zcbje,zylje from jf_khzlb where djh='K1'"), QStringList{"107|1070|836|234"});
    // Ready for the next document.
    QCOMPARE(lines(), QString());
    QCOMPARE(w_->StatusPanelText(3), QString("0"));
    QCOMPARE(core::dbhouse->qgmcx.RecordCount(), 1);
    QCOMPARE(ui()->DBGrid1->columnTitle(0), QString("流水号"));
  }

  // The sales total earns the points of a purchase by amount.
  void pointsOfTheSalesTotal_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("points");
    QTest::newRow("25 at 10: 2") << "10" << "25" << "2";
    QTest::newRow("35 at 10: 4") << "10" << "35" << "4";
    QTest::newRow("9 at 1.2: 7") << "1.2" << "9" << "7";
    QTest::newRow("rate 0: none") << "0" << "35" << "0";
  }
  void pointsOfTheSalesTotal() {
    QFETCH(QString, rate);
    QFETCH(QString, price);
    QFETCH(QString, points);
    core::GlobalSettings->strjfz = rate;
    open();
    addLine("xz", "1", -1, price);
    gestures::click(ui()->BitBtn7);
    QCOMPARE(value("select jf from jf_xhgmb"), points);
    QCOMPARE(balance("K1"), QString::number(100 + points.toInt()));
  }

  // An introduced buyer: his row and totals, and the introducer's row under the next number
  // with the whole document's amounts and his own points; only the buyer's amount totals grow.
  // The consumption statistics count the document for both.
  void introducedBuyer() {
    core::GlobalSettings->strjfz3 = "5";
    core::GlobalSettings->strjfz2 = "10";
    open();
    gestures::click(ui()->rbb5);
    QVERIFY(ui()->gb1->isVisible());
    gestures::typeOver(ui()->Edit19, "ls");
    gestures::enter(ui()->Edit19);
    QCOMPARE(ui()->Edit20->text(), QString("8002"));
    addLine("xz", "20");  // 70
    gestures::click(ui()->BitBtn7);
    QCOMPARE(rows("select djhr,djh,khxm,khkh,gmlx,xhje,cbje,ylje,jf from jf_xhgmb order by djhr"),
             (QStringList{docNumber("XH", 1) + "|K1|张三|8001|被介绍购买|70|40|30|14",
                          docNumber("XH", 2) + "|K2|李四|8002|介绍别人购买|70|40|30|7"}));
    QCOMPARE(rows("select djh from jf_xsb"), QStringList{docNumber("XH", 1)});
    QCOMPARE(rows("select zjfs,zxhje,zcbje,zylje from jf_khzlb where djh in ('K1','K2') order by djh"),
             (QStringList{"114|1070|840|230", "57|500|400|100"}));

    // The statistics window, the purchase dialog closed as a clerk closes it.
    gestures::click(ui()->BitBtn9);
    points::TFormxhtj stats;
    stats.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stats));
    testsupport::MessageRecorder statsMessages;
    gestures::click(stats.findChild<QPushButton*>("spSkinButton4"));
    QCOMPARE(statsMessages.texts(), QStringList{});
    auto* grid = stats.findChild<platform::Grid*>("DBGrid1");
    while (grid->model()->canFetchMore({})) grid->model()->fetchMore({});
    QStringList listed;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
      QStringList cols;
      for (const char* f : {"khxm", "khkh", "expr1001", "expr1002", "expr1003"})
        cols << grid->model()->index(r, grid->columnOfField(f)).data().toString();
      listed << cols.join('|');
    }
    QCOMPARE(listed, (QStringList{"李四|8002|40|70|30", "张三|8001|40|70|30"}));
    QStringList totals;
    for (int i = 0; i < 6; ++i) totals << core::StatusPanelText(stats.findChild<QStatusBar*>("sb1"), i);
    QCOMPARE(totals, (QStringList{"总成本金额", "80", "总消费金额", "140", "总盈利金额", "60"}));
  }

  // A correction turns a typed quantity negative at once and returns the stock.
  void correctionReturnsStock() {
    open();
    gestures::click(ui()->rbb3);
    gestures::typeOver(ui()->Edit1, "xz");
    gestures::click(ui()->BitBtn3);
    gestures::typeOver(ui()->Edit4, "3");
    QCOMPARE(ui()->Edit4->text(), QString("-3"));
    QCOMPARE(ui()->Edit6->text(), QString("-10.5"));
    gestures::click(ui()->BitBtn4);
    gestures::click(ui()->BitBtn7);
    QCOMPARE(rows("select czlx,xhje,cbje,ylje,jf from jf_xhgmb"), QStringList{"消费金额冲正|-10.5|-6|-4.5|-10"});
    QCOMPARE(stock(), QString("A01|总仓库|40|320;A01|东仓库|5|40;B02|总仓库|103|206;C03|总仓库|10|0"));
  }

  // Lines typed with the keyboard alone, as a barcode reader ends the code with Enter: Enter in
  // the code searches; the picker of goods stocked in two warehouses shows each row's
  // warehouse; from the quantity Enter moves on through price and amount to
  // "输入完一行确定", and Enter on it adds the line.
  void linesByKeyboard() {
    open();
    platform::InstallEnterRule(w_.get());  // as the dialog runner sets up every dialog
    QStringList pickerRows;
    platform::Modal::Push([&](QDialog* d) {
      auto* grid = d->findChild<platform::Grid*>("DBGrid1");
      QStringList titles;
      for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->isColumnVisible(c)) titles << grid->columnTitle(c);
      pickerRows << titles.join('|');
      for (int r = 0; r < grid->model()->rowCount(); ++r)
        pickerRows << grid->model()->index(r, grid->columnOfField("spmc")).data().toString() + "|" +
                          grid->model()->index(r, grid->columnOfField("kcsl")).data().toString() + "|" +
                          grid->model()->index(r, grid->columnOfField("ckmc")).data().toString();
      gestures::clickCell(grid, 1);
      gestures::enter(grid);
      return d->result();
    });
    QStringList focusPath;
    gestures::typeOver(ui()->Edit1, "A01");
    gestures::enter(w_.get());
    focusPath << w_->focusWidget()->objectName();
    gestures::typeKeys(w_.get(), "2");
    for (int i = 0; i < 3; ++i) {
      gestures::enter(w_.get());
      focusPath << w_->focusWidget()->objectName();
    }
    gestures::enter(w_.get());
    focusPath << w_->focusWidget()->objectName();
    QCOMPARE(pickerRows, (QStringList{"商品编号|商品名称|单位|进货单价|销售单价|库存数量|仓库名称",
                                      "洗衣粉|40|总仓库", "洗衣粉|5|东仓库"}));
    QCOMPARE(focusPath, (QStringList{"Edit4", "Edit5", "Edit6", "BitBtn4", "Edit1"}));
    QCOMPARE(lines(), QString("A01|洗衣粉|袋|2|12.5|25|8|16|9"));

    // Esc with a line entered but the document not saved asks first; No keeps it all.
    testsupport::MessageRecorder messages;
    messages.answer(false);
    gestures::escape(w_.get());
    QCOMPARE(messages.texts(), QStringList{"单据尚未保存，确定放弃吗？"});
    QVERIFY(w_->isVisible());
    QCOMPARE(lines(), QString("A01|洗衣粉|袋|2|12.5|25|8|16|9"));
  }

  // A line loaded by a double-click and stored again keeps its own purchase price.
  void editedLineKeepsItsPurchasePrice() {
    open();
    addLine("A01", "2", 1);  // 洗衣粉 of 东仓库, purchase price 8
    gestures::typeOver(ui()->Edit1, "xz");
    gestures::click(ui()->BitBtn3);  // 香皂 found last: purchase price 2
    gestures::doubleClickCell(ui()->DBGrid2, 0);
    QCOMPARE(ui()->Edit2->text(), QString("洗衣粉"));
    QCOMPARE(ui()->Edit6->text(), QString("25"));
    gestures::typeOver(ui()->Edit4, "5");
    QCOMPARE(ui()->Edit6->text(), QString("62.5"));
    testsupport::MessageRecorder messages;
    gestures::click(ui()->BitBtn5);
    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(lines(), QString("A01|洗衣粉|袋|5|12.5|62.5|8|40|22.5"));
    QCOMPARE(w_->StatusPanelText(5), QString("40"));
  }

  // Goods typed by hand into the code and name fields cost what their own goods row of the
  // chosen warehouse says (0 without one), not the purchase price of the goods found before.
  void typedGoodsCostTheirOwnPurchasePrice_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    QTest::newRow("goods row of the warehouse") << "A01" << "洗衣粉" << "A01|洗衣粉||2|10|20|8|16|4";
    QTest::newRow("goods row without a price") << "C03" << "毛巾" << "C03|毛巾||2|10|20|0|0|20";
    QTest::newRow("no goods row") << "Z99" << "新货" << "Z99|新货||2|10|20|0|0|20";
  }
  void typedGoodsCostTheirOwnPurchasePrice() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, line);
    open();
    addLine("xz", "1");  // 香皂 through the search: purchase price 2
    gestures::typeOver(ui()->Edit1, code);
    gestures::typeOver(ui()->Edit2, name);
    gestures::typeOver(ui()->Edit4, "2");
    gestures::typeOver(ui()->Edit5, "10");
    gestures::click(ui()->BitBtn4);
    QCOMPARE(lines(), "B02|香皂|块|1|3.5|3.5|2|2|1.5;" + line);
    // The goods found by the search keep the price the search gave them.
    addLine("xz", "1");
    QCOMPARE(lines().split(';').last(), QString("B02|香皂|块|1|3.5|3.5|2|2|1.5"));
  }

  void deletingLines() {
    open();
    addLine("xz", "1");
    addLine("毛巾", "2");
    testsupport::MessageRecorder messages;
    messages.answer(false);
    gestures::clickCell(ui()->DBGrid2, 1);
    gestures::click(ui()->BitBtn6);
    QCOMPARE(lines().count(';'), 1);
    gestures::clickCell(ui()->DBGrid2, 1);
    gestures::click(ui()->BitBtn6);
    QCOMPARE(lines(), QString("B02|香皂|块|1|3.5|3.5|2|2|1.5"));
    QCOMPARE(w_->StatusPanelText(3), QString("3.5"));
    gestures::click(ui()->BitBtn8);
    QCOMPARE(messages.texts(), (QStringList{"您确定要删除列表框中选择的这条记录吗？", "您确定要删除列表框中选择的这条记录吗？",
                                            "您确定要删除整张单据吗？"}));
    QCOMPARE(lines(), QString());
    QCOMPARE(w_->StatusPanelText(1), QString("0"));
    messages.clear();
    // Without lines, delete, save and the others do nothing at all.
    for (QPushButton* b : {ui()->BitBtn5, ui()->BitBtn6, ui()->BitBtn8, ui()->BitBtn7}) gestures::click(b);
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(count("jf_xhgmb"), 0);
  }

  // Refusals of a line and of the document: nothing is written, the lines stay.
  void refusals() {
    open();
    testsupport::MessageRecorder messages;
    gestures::click(ui()->BitBtn4);
    QCOMPARE(messages.last(), QString("商品名称不能为空！"));
    gestures::typeOver(ui()->Edit1, "xz");
    gestures::click(ui()->BitBtn3);
    gestures::typeOver(ui()->Edit4, "2");
    gestures::click(ui()->rbb3);  // the correction chosen after the quantity was typed
    gestures::click(ui()->BitBtn4);
    QCOMPARE(messages.last(), QString("冲正消费时，数量输入负数不能大于零！"));
    gestures::click(ui()->rbb1);
    gestures::click(ui()->BitBtn4);
    gestures::click(ui()->rbb3);
    gestures::click(ui()->BitBtn7);
    QCOMPARE(messages.last(), QString("金额冲正不能大于0"));
    gestures::click(ui()->rbb1);
    gestures::click(ui()->rbb5);
    gestures::click(ui()->BitBtn7);
    QCOMPARE(messages.last(), QString("介绍人姓名不能为空！"));
    gestures::click(ui()->rbb4);
    gestures::typeOver(ui()->cbckmc->lineEdit(), "");
    gestures::click(ui()->BitBtn7);
    QCOMPARE(messages.last(), QString("仓库名称不能为空！"));
    QCOMPARE(count("jf_xhgmb") + count("jf_xsb"), 0);
    QCOMPARE(stock(), QString(kStartStock));
    QCOMPARE(lines(), QString("B02|香皂|块|2|3.5|7|2|4|3"));
  }

  // A failure at the last statement of the save undoes the lines, the stock and the rows, and
  // keeps this workstation's lines; saved again, the document counts once.
  void failedSaveLeavesNothing() {
    open();
    addLine("A01", "2", 0);
    addLine("xz", "10");
    exec("alter table jf_khzlb rename to jf_khzlb_away");
    testsupport::MessageRecorder messages;
    gestures::click(ui()->BitBtn7);
    exec("alter table jf_khzlb_away rename to jf_khzlb");
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(count("jf_xsb") + count("jf_xhgmb"), 0);
    QCOMPARE(stock(), QString(kStartStock));
    QCOMPARE(lines().count(';'), 1);
    gestures::click(ui()->BitBtn7);
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(count("jf_xsb"), 2);
    QCOMPARE(count("jf_xhgmb"), 1);
    QCOMPARE(stock(), QString("A01|总仓库|38|304;A01|东仓库|5|40;B02|总仓库|90|180;C03|总仓库|10|0"));
    QCOMPARE(balance("K1"), QString("160"));
    QCOMPARE(lines(), QString());
  }

  // A goods without a stock row in the chosen warehouse still sells; no stock changes.
  void warehouseWithoutTheGoods() {
    open();
    addLine("xz", "1");
    gestures::chooseItem(ui()->cbckmc, "东仓库");
    gestures::click(ui()->BitBtn7);
    QCOMPARE(rows("select spbh,ckmc from jf_xsb"), QStringList{"B02|东仓库"});
    QCOMPARE(stock(), QString(kStartStock));
  }
};

QTEST_MAIN(XhcpgmWindowTest)
#include "test_win_xhcpgm.moc"
