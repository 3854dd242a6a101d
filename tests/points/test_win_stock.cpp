// Stock queries and stock-taking on both engines: the sales and stock lists with their totals,
// the warehouse box's data scope, and stock counts entered and deleted through the windows,
// with the stock rows checked after each step.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "MemberProgram.h"
#include "platform/Text.h"
#include "points/StockMoves.h"
#include "points/TFormckdbcx.h"
#include "points/TFormckpd.h"
#include "points/TFormdckcxx.h"
#include "points/TFormkccx.h"
#include "points/TFormxsckcx.h"
#include "points/TFormxzdb.h"
#include "points/TFormxzpd.h"
#include "ui_TFormdckcxx.h"
#include "ui_TFormxzdb.h"
#include "ui_TFormxzpd.h"
#include "support/TestSupport.h"

using namespace membertest;
using gestures::click;
using gestures::typeOver;

namespace {

QStringList sorted(QStringList l) {
  std::sort(l.begin(), l.end());
  return l;
}

// What the clerk does in the new-count dialog.
struct CountEntry {
  QString warehouse;
  QString search;      // typed into the goods name before ">>>"
  int pickRow = -1;    // several matches: the picker's row double-clicked (-1: one match)
  QString counted;
  QString remark;
};

// What the clerk does in the new-transfer dialog.
struct TransferEntry {
  QString from;
  QString search;     // typed into the goods code before ">>>"; empty: no look-up
  QString code, name;  // typed over the looked-up goods (null: left as found)
  QString quantity;
  QString to;
};

}  // namespace

class StockWindowsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Program> p_;
  QString pickerWarehouse_;  // the warehouse the stock picker was given
  QStringList pickerRows_;   // and the rows it showed

  // Opens the count window, enters one count in its dialog with clicks and typing, and closes
  // the dialog again. Returns the fields the dialog showed before the save.
  QStringList enterCount(points::TFormckpd* w, const CountEntry& e, const std::function<void()>& beforeSave = {}) {
    QStringList shown;
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      auto* dialog = static_cast<points::TFormxzpd*>(d);
      if (!e.warehouse.isNull()) typeOver(dialog->ui()->cbckmc->lineEdit(), e.warehouse);
      typeOver(dialog->ui()->Edit1, e.search);
      if (e.pickRow >= 0) {
        platform::Modal::Push([&](QDialog* picker) {
          ready(picker);
          auto* grid = static_cast<points::TFormdckcxx*>(picker)->ui()->DBGrid1;
          pickerWarehouse_ = static_cast<points::TFormdckcxx*>(picker)->ui()->Edit2->text();
          pickerRows_ = gridRows(grid, {"spbh", "spmc", "kcsl"});
          gestures::doubleClickCell(grid, e.pickRow, 1);
          return picker->result();
        });
      }
      click(dialog->ui()->BitBtn1);
      shown = QStringList{dialog->ui()->Edit1->text(), dialog->ui()->Edit4->text(), dialog->ui()->Edit2->text(),
                          dialog->ui()->Edit5->text()};
      // Enter the counted quantity where the search left the focus.
      if (!e.counted.isEmpty()) gestures::typeKeys(d, e.counted);
      typeOver(dialog->ui()->Edit7, e.remark);
      if (beforeSave) beforeSave();
      click(dialog->ui()->BitBtn2);
      click(dialog->ui()->BitBtn3);
      return d->result();
    });
    click(child<QPushButton>(w, "BitBtn2"));
    return shown;
  }

  // Opens the new-transfer dialog from the transfer list, enters one transfer and closes the
  // dialog again.
  void enterTransfer(points::TFormckdbcx* w, const TransferEntry& e) {
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      auto* ui = static_cast<points::TFormxzdb*>(d)->ui();
      typeOver(ui->cbckmc1->lineEdit(), e.from);
      typeOver(ui->Edit1, e.search);
      if (!e.search.isEmpty()) click(ui->BitBtn3);
      if (!e.code.isNull()) typeOver(ui->Edit1, e.code);
      if (!e.name.isNull()) typeOver(ui->Edit2, e.name);
      typeOver(ui->Edit4, e.quantity);
      typeOver(ui->cbckmc2->lineEdit(), e.to);
      click(ui->BitBtn1);
      click(ui->BitBtn2);
      return d->result();
    });
    click(child<QPushButton>(w, "spSkinButton1"));
  }

  // Deletes the count of the given goods name from the count list.
  void deleteCount(points::TFormckpd* w, const QString& spmc, bool yes = true) {
    auto* grid = child<platform::Grid>(w, "DBGrid1");
    const int row = gridRowOf(grid, "spmc", spmc);
    QVERIFY2(row >= 0, qPrintable(spmc));
    gestures::clickCell(grid, row, grid->columnOfField("spmc"));
    testsupport::MessageRecorder messages;
    messages.answer(yes);
    click(child<QPushButton>(w, "BitBtn3"));
    QCOMPARE(messages.texts(), QStringList{"您确定删除此条盘点记录吗？"});
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    p_ = std::make_unique<Program>();
  }
  void cleanupTestCase() { p_.reset(); }

  void init() {
    for (const char* t : {"jf_kcb", "jf_spmcb", "jf_pdb", "jf_xsb", "jf_ckb", "jf_dbb"}) p_->exec(QString("delete from %1").arg(t));
    p_->addWarehouse("东库");
    p_->addWarehouse("西库");
    p_->addGoods("东库", "G1", "茶杯", 2, 5);
    p_->addGoods("东库", "G2", "茶壶", 10, 50);
    p_->addGoods("西库", "G1", "茶杯", 2, 5);
    p_->addStock("东库", "G1", "茶杯", 10, 20);
    p_->addStock("东库", "G2", "茶壶", 4, 40);
    p_->addStock("东库", "G3", "茶叶", 6, 0);  // no goods row: valued at 0
    p_->addStock("西库", "G1", "茶杯", 3, 6);
    const struct {
      const char *djh, *spbh, *spmc;
      double sl, dj;
      const char *drq, *ckmc;
    } sales[] = {{"XH1", "G1", "茶杯", 2, 5, "2024-03-01", "东库"},
                 {"XH2", "G2", "茶壶", 1, 50, "2024-03-10", "东库"},
                 {"XH3", "G1", "茶杯", 3, 5, "2024-03-10", "西库"},
                 {"XH4", "G1", "茶杯", 1, 5, "2024-01-01", "东库"}};
    for (const auto& s : sales)
      p_->run("insert into jf_xsb(djh,spbh,spmc,dw,sl,dj,je,drq,czy,ckmc) values(:p0,:p1,:p2,'个',:p3,:p4,:p5,:p6,'管理员',:p7)",
              {s.djh, s.spbh, s.spmc, s.sl, s.dj, s.sl * s.dj, QDate::fromString(s.drq, Qt::ISODate), s.ckmc});
  }
  void cleanup() {
    platform::Modal::Reset();
    core::GlobalSettings->strall = "1";
    core::CurrentOperatorWarehouse.clear();
  }

  void salesQuery_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("totals");
    QTest::newRow("a month, every warehouse") << "" << "2024-03-01" << "2024-03-31" << ""
                                              << QStringList{"XH1|东库|2|10", "XH2|东库|1|50", "XH3|西库|3|15"}
                                              << "总数量 6 总金额 75";
    QTest::newRow("code and warehouse") << "G1" << "2024-03-01" << "2024-03-31" << "东库"
                                        << QStringList{"XH1|东库|2|10"} << "总数量 2 总金额 10";
    QTest::newRow("name beginning, no dates") << "茶杯" << "" << "" << ""
                                              << QStringList{"XH1|东库|2|10", "XH3|西库|3|15", "XH4|东库|1|5"}
                                              << "总数量 6 总金额 30";
    QTest::newRow("the name must begin with the text") << "杯" << "" << "" << "" << QStringList{} << "总数量 0 总金额 0";
  }
  void salesQuery() {
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, warehouse);
    QFETCH(QStringList, rows);
    QFETCH(QString, totals);
    auto* w = p_->open<points::TFormxsckcx>("TFormxsckcx");
    // Nothing is listed before the query.
    QVERIFY(!core::dbhouse->qxsckcx.Active());
    QCOMPARE(child<QLineEdit>(w, "Edit3")->text(), platform::DateToText(testsupport::Today()));
    typeOver(child<QLineEdit>(w, "Edit1"), text);
    typeOver(child<QLineEdit>(w, "Edit2"), from);
    typeOver(child<QLineEdit>(w, "Edit3"), to);
    typeOver(child<QComboBox>(w, "cbckmc")->lineEdit(), warehouse);
    click(child<QPushButton>(w, "spSkinButton4"));
    QCOMPARE(sorted(gridRows(child<platform::Grid>(w, "DBGrid1"), {"djh", "ckmc", "sl", "je"})), rows);
    QCOMPARE(panels(child<QStatusBar>(w, "sb1"), 4), totals);
  }

  void stockQuery_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("totals");
    QTest::newRow("everything") << "" << ""
                                << QStringList{"G1|茶杯|东库|10|20", "G1|茶杯|西库|3|6", "G2|茶壶|东库|4|40",
                                               "G3|茶叶|东库|6|0"}
                                << "总数量 23 总金额 66";
    QTest::newRow("any part of the name") << "杯" << "" << QStringList{"G1|茶杯|东库|10|20", "G1|茶杯|西库|3|6"}
                                          << "总数量 13 总金额 26";
    QTest::newRow("code beginning in one warehouse") << "G" << "西库" << QStringList{"G1|茶杯|西库|3|6"}
                                                     << "总数量 3 总金额 6";
  }
  void stockQuery() {
    QFETCH(QString, text);
    QFETCH(QString, warehouse);
    QFETCH(QStringList, rows);
    QFETCH(QString, totals);
    auto* w = p_->open<points::TFormkccx>("TFormkccx");
    auto* grid = child<platform::Grid>(w, "DBGrid1");
    // Listed at once, every warehouse (the admin has none of his own).
    QCOMPARE(gridRows(grid, {"spbh"}).size(), 4);
    typeOver(child<QLineEdit>(w, "Edit1"), text);
    typeOver(child<QComboBox>(w, "cbckmc")->lineEdit(), warehouse);
    click(child<QPushButton>(w, "spSkinButton4"));
    QCOMPARE(sorted(gridRows(grid, {"spbh", "spmc", "ckmc", "kcsl", "kcje"})), rows);
    QCOMPARE(panels(child<QStatusBar>(w, "sb1"), 4), totals);
  }

  // An operator without the scope "1" works in his own warehouse; when it is missing from the
  // warehouse list the box stays empty and the lists show every warehouse.
  void warehouseScope_data() {
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<int>("rows");
    QTest::newRow("own warehouse") << "西库" << "西库" << 1;
    QTest::newRow("warehouse not in the list") << "北库" << "" << 4;
  }
  void warehouseScope() {
    QFETCH(QString, own);
    QFETCH(QString, boxText);
    QFETCH(int, rows);
    core::GlobalSettings->strall = "0";
    core::CurrentOperatorWarehouse = own;
    auto* w = p_->open<points::TFormkccx>("TFormkccx");
    auto* box = child<QComboBox>(w, "cbckmc");
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->currentText(), boxText);
    QCOMPARE(box->count(), 2);
    QCOMPARE(gridRows(child<platform::Grid>(w, "DBGrid1"), {"spbh"}).size(), rows);
  }

  // A count sets the stock and records its difference against the stored stock; deleting it
  // moves the stock back by exactly that difference.
  void countAndDelete_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<QString>("countRow");  // kcsl|pdsl|yksl of jf_pdb
    QTest::addColumn<QString>("afterCount");
    QTest::addColumn<QString>("afterDelete");
    QTest::newRow("below the stock") << "茶杯" << "8" << "10|8|-2" << "8|16" << "10|20";
    QTest::newRow("above the stock") << "茶杯" << "13" << "10|13|3" << "13|26" << "10|20";
    QTest::newRow("equal to the stock") << "茶杯" << "10" << "10|10|0" << "10|20" << "10|20";
    QTest::newRow("goods without a goods row are valued at 0") << "茶叶" << "5" << "6|5|-1" << "5|0" << "6|0";
    QTest::newRow("a fraction down to nothing, found by code") << "G2" << "0" << "4|0|-4" << "0|0" << "4|40";
  }
  void countAndDelete() {
    QFETCH(QString, search);
    QFETCH(QString, counted);
    QFETCH(QString, countRow);
    QFETCH(QString, afterCount);
    QFETCH(QString, afterDelete);
    auto* w = p_->open<points::TFormckpd>("TFormckpd");
    testsupport::MessageRecorder messages;
    const QStringList shown = enterCount(w, {"东库", search, -1, counted, "月底盘点"});
    const QString spmc = shown.value(0);
    QCOMPARE(messages.texts(), QStringList{"新增成功！"});
    QCOMPARE(p_->value(QString("select kcsl,pdsl,yksl,bz,ckmc,drq from jf_pdb")),
             countRow + "|月底盘点|东库|" + platform::DateToText(testsupport::Today()));
    const QString code = p_->value(QString("select spbh from jf_pdb"));
    QCOMPARE(p_->stock("东库", code, spmc), afterCount);
    // The list of today's counts shows the new count at once.
    auto* grid = child<platform::Grid>(w, "DBGrid1");
    QCOMPARE(gridRows(grid, {"spmc", "pdsl"}), QStringList{spmc + "|" + counted});

    deleteCount(w, spmc);
    QCOMPARE(p_->value("select count(*) from jf_pdb"), QString("0"));
    QCOMPARE(p_->stock("东库", code, spmc), afterDelete);
    QCOMPARE(gridRows(grid, {"spmc"}), QStringList{});
    // The other warehouse's stock of the same goods is never touched.
    QCOMPARE(p_->stock("西库", "G1", "茶杯"), QString("3|6"));
  }

  // A sale saved on another workstation between the look-up and the save is kept: the
  // difference is taken against the stock stored at the save, and deleting the count returns
  // to that stock, not to the one shown.
  void saleSavedMeanwhileIsKept() {
    auto* w = p_->open<points::TFormckpd>("TFormckpd");
    platform::Connection other("other-workstation");
    p_->shell->db.open(other);
    testsupport::MessageRecorder messages;
    QStringList shown = enterCount(w, {"东库", "茶杯", -1, "8", ""}, [&] {
      platform::Dataset sale(other, "sale");
      sale.SetSQL("update jf_kcb set kcsl=kcsl+ :t0,kcje=kcje+ :t1 where spmc= :spmc and spbh= :spbh and ckmc= :ckmc ");
      sale.SetParam("t0", -3.0);
      sale.SetParam("t1", -6.0);
      sale.SetParam("spmc", QString("茶杯"));
      sale.SetParam("spbh", QString("G1"));
      sale.SetParam("ckmc", QString("东库"));
      QCOMPARE(sale.ExecSQL(), 1);
    });
    QCOMPARE(shown, (QStringList{"茶杯", "G1", "个", "10"}));
    QCOMPARE(messages.texts(), QStringList{"新增成功！"});
    QCOMPARE(p_->value("select kcsl,pdsl,yksl from jf_pdb"), QString("7|8|1"));
    QCOMPARE(p_->stock("东库", "G1", "茶杯"), QString("8|16"));
    deleteCount(w, "茶杯");
    QCOMPARE(p_->stock("东库", "G1", "茶杯"), QString("7|14"));
  }

  // Several matches open the stock picker over the chosen warehouse's stock only.
  void severalMatchesOpenThePicker() {
    auto* w = p_->open<points::TFormckpd>("TFormckpd");
    testsupport::MessageRecorder messages;
    const QStringList shown = enterCount(w, {"东库", "茶", 1, "3", ""});
    // Only the stock of 东库 was offered; the second row was taken.
    QCOMPARE(sorted(pickerRows_), (QStringList{"G1|茶杯|10", "G2|茶壶|4", "G3|茶叶|6"}));
    QCOMPARE(pickerWarehouse_, QString("东库"));
    QCOMPARE(shown.value(1), pickerRows_.value(1).section('|', 0, 0));
    QCOMPARE(p_->value("select spbh from jf_pdb"), shown.value(1));
    QCOMPARE(messages.texts(), QStringList{"新增成功！"});
    QCOMPARE(p_->value("select ckmc from jf_pdb"), QString("东库"));
  }

  void countIsRefused_data() {
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("lookUp");
    QTest::addColumn<QString>("counted");
    QTest::addColumn<QString>("message");
    QTest::newRow("no goods name") << "东库" << "" << false << "5" << "名称不能为空！";
    QTest::newRow("no counted quantity") << "东库" << "茶杯" << true << "" << "盘点库存数量不能为空！";
    QTest::newRow("goods typed, not looked up") << "东库" << "茶杯" << false << "5" << "'' 不是有效的数值";
    QTest::newRow("goods not stocked in the warehouse") << "西库" << "茶壶" << true << "" << "没有查询到您需要的记录！";
  }
  void countIsRefused() {
    QFETCH(QString, warehouse);
    QFETCH(QString, search);
    QFETCH(bool, lookUp);
    QFETCH(QString, counted);
    QFETCH(QString, message);
    auto* w = p_->open<points::TFormckpd>("TFormckpd");
    testsupport::MessageRecorder messages;
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      auto* ui = static_cast<points::TFormxzpd*>(d)->ui();
      typeOver(ui->cbckmc->lineEdit(), warehouse);
      typeOver(ui->Edit1, search);
      if (lookUp) click(ui->BitBtn1);
      typeOver(ui->Edit6, counted);
      click(ui->BitBtn2);
      click(ui->BitBtn3);
      return d->result();
    });
    click(child<QPushButton>(w, "BitBtn2"));
    QCOMPARE(messages.texts().value(0), message);
    QCOMPARE(p_->value("select count(*) from jf_pdb"), QString("0"));
    QCOMPARE(p_->stock("东库", "G1", "茶杯"), QString("10|20"));
  }

  // The counted quantity takes digits and a point only; a "No" to the delete question keeps
  // the count and the stock.
  void countedQuantityKeysAndDeleteQuestion() {
    auto* w = p_->open<points::TFormckpd>("TFormckpd");
    QString typed;
    QStringList saidOnSave;
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      auto* ui = static_cast<points::TFormxzpd*>(d)->ui();
      typeOver(ui->cbckmc->lineEdit(), "东库");
      typeOver(ui->Edit1, "茶杯");
      click(ui->BitBtn1);
      gestures::typeKeys(d, "7a-.5x");
      typed = ui->Edit6->text();
      testsupport::MessageRecorder messages;
      click(ui->BitBtn2);
      saidOnSave = messages.texts();
      click(ui->BitBtn3);
      return d->result();
    });
    click(child<QPushButton>(w, "BitBtn2"));
    QCOMPARE(saidOnSave, QStringList{"新增成功！"});
    QCOMPARE(typed, QString("7.5"));
    QCOMPARE(p_->stock("东库", "G1", "茶杯"), QString("7.5|15"));
    deleteCount(w, "茶杯", false);
    QCOMPARE(p_->value("select count(*) from jf_pdb"), QString("1"));
    QCOMPARE(p_->stock("东库", "G1", "茶杯"), QString("7.5|15"));
  }

  // A count deleted meanwhile on another workstation moves no stock a second time.
  void countDeletedElsewhere() {
    auto* w = p_->open<points::TFormckpd>("TFormckpd");
    {
      testsupport::MessageRecorder messages;
      enterCount(w, {"东库", "茶杯", -1, "8", ""});
      QCOMPARE(messages.texts(), QStringList{"新增成功！"});
    }
    QVERIFY(points::DeleteStockCount(points::DataModuleScratch(), p_->value("select iid from jf_pdb").toLongLong()));
    QCOMPARE(p_->stock("东库", "G1", "茶杯"), QString("10|20"));
    deleteCount(w, "茶杯");
    QCOMPARE(p_->stock("东库", "G1", "茶杯"), QString("10|20"));
  }

  // A transfer moves the quantity valued at the source's purchase price; deleting it moves the
  // stock back on both sides. A transfer from a warehouse without the goods writes nothing.
  void transferAndDelete_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("sourceAfter");
    QTest::addColumn<QString>("destinationAfter");
    QTest::addColumn<QString>("destinationGoods");  // spbh|spmc|pyzjh|dw|jhdj|dj|jf of the goods row
    QTest::addColumn<QString>("sourceAfterDelete");
    QTest::addColumn<QString>("destinationAfterDelete");
    QTest::newRow("to a warehouse that holds the goods")
        << "东库" << "G1" << QString() << QString() << "5" << "西库" << QStringList{"调拨成功！"} << "5|10" << "8|16"
        << "G1|茶杯|CB|个|2|5|0" << "10|20" << "3|6";
    QTest::newRow("to a warehouse without the goods: stock and goods rows created")
        << "东库" << "茶壶" << QString() << QString() << "2.5" << "南库" << QStringList{"调拨成功！"} << "1.5|15"
        << "2.5|25" << "G2|茶壶|CH|个|10|10|0" << "4|40" << "0|0";
    // The goods search finds goods with a goods row only: these are typed.
    QTest::newRow("goods without a goods row move at value 0")
        << "东库" << "" << "G3" << "茶叶" << "6" << "西库" << QStringList{"调拨成功！"} << "0|0" << "6|0"
        << "G3|茶叶|CY||0|0|0" << "6|0" << "0|0";
    QTest::newRow("from a warehouse without the goods: refused")
        << "西库" << "" << "G2" << "茶壶" << "1" << "东库"
        << QStringList{"调出仓库没有此商品的库存，不能调拨！"} << "<none>" << "4|40" << "G2|茶壶|CH|个|10|50|0"
        << "<none>" << "4|40";
  }
  void transferAndDelete() {
    QFETCH(QString, from);
    QFETCH(QString, search);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, quantity);
    QFETCH(QString, to);
    QFETCH(QStringList, messages);
    QFETCH(QString, sourceAfter);
    QFETCH(QString, destinationAfter);
    QFETCH(QString, destinationGoods);
    QFETCH(QString, sourceAfterDelete);
    QFETCH(QString, destinationAfterDelete);
    p_->addWarehouse("南库");
    auto* w = p_->open<points::TFormckdbcx>("TFormckdbcx");
    {
      testsupport::MessageRecorder recorder;
      enterTransfer(w, {from, search, code, name, quantity, to});
      QCOMPARE(recorder.texts(), messages);
    }
    const bool saved = messages == QStringList{"调拨成功！"};
    const QString goodsCode = p_->value("select spbh from jf_dbb");
    const QString spbh = saved ? goodsCode : code;
    const QString spmc = saved ? p_->value("select spmc from jf_dbb") : name;
    QCOMPARE(p_->stock(from, spbh, spmc), sourceAfter);
    QCOMPARE(p_->stock(to, spbh, spmc), destinationAfter);
    QCOMPARE(p_->rows(QString("select spbh,spmc,pyzjh,dw,jhdj,dj,jf from jf_spmcb where ckmc='%1' and spbh='%2'")
                          .arg(to, spbh)),
             QStringList{destinationGoods});
    auto* grid = child<platform::Grid>(w, "DBGrid1");
    if (!saved) {
      QCOMPARE(p_->value("select count(*) from jf_dbb"), QString("0"));
      QCOMPARE(gridRows(grid, {"spmc"}), QStringList{});
      return;
    }
    QCOMPARE(p_->value("select ckmc_c,ckmc_r,sl,drq,czy from jf_dbb"),
             QString("%1|%2|%3|%4|管理员").arg(from, to, quantity, platform::DateToText(testsupport::Today())));
    // The list shows the transfer at once; deleting it asks by source warehouse and goods name.
    QCOMPARE(gridRows(grid, {"ckmc_c", "spmc", "sl", "ckmc_r"}),
             QStringList{QString("%1|%2|%3|%4").arg(from, spmc, quantity, to)});
    gestures::clickCell(grid, 0, grid->columnOfField("spmc"));
    testsupport::MessageRecorder recorder;
    click(child<QPushButton>(w, "spSkinButton3"));
    QCOMPARE(recorder.texts(),
             (QStringList{QString("您确定要调出仓库为：%1 商品名称为：%2选中的这条记录吗").arg(from, spmc), "删除成功！"}));
    QCOMPARE(p_->value("select count(*) from jf_dbb"), QString("0"));
    QCOMPARE(gridRows(grid, {"spmc"}), QStringList{});
    QCOMPARE(p_->stock(from, spbh, spmc), sourceAfterDelete);
    // The destination's stock row and goods row stay, moved back.
    QCOMPARE(p_->stock(to, spbh, spmc), destinationAfterDelete);
    QCOMPARE(p_->rows(QString("select count(*) from jf_spmcb where ckmc='%1' and spbh='%2'").arg(to, spbh)),
             QStringList{"1"});
  }

  void transferIsRefused_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("no source") << "" << "茶杯" << "1" << "西库" << "调出仓库名称不能为空！";
    QTest::newRow("no goods name") << "东库" << "" << "1" << "西库" << "商品名称不能为空！";
    QTest::newRow("no quantity") << "东库" << "茶杯" << "" << "西库" << "调拨数量不能为空！";
    QTest::newRow("no destination") << "东库" << "茶杯" << "1" << "" << "调入仓库名称不能为空！";
    QTest::newRow("the same warehouse twice") << "东库" << "茶杯" << "1" << "东库" << "调入，调出仓库名称不能相同！";
    QTest::newRow("a quantity that is no number") << "东库" << "茶杯" << "1.2.3" << "西库" << "'1.2.3' 不是有效的数值";
  }
  void transferIsRefused() {
    QFETCH(QString, from);
    QFETCH(QString, name);
    QFETCH(QString, quantity);
    QFETCH(QString, to);
    QFETCH(QString, message);
    auto* w = p_->open<points::TFormckdbcx>("TFormckdbcx");
    testsupport::MessageRecorder recorder;
    enterTransfer(w, {from, "", "G1", name, quantity, to});
    QCOMPARE(recorder.texts(), QStringList{message});
    QCOMPARE(p_->value("select count(*) from jf_dbb"), QString("0"));
    QCOMPARE(p_->stock("东库", "G1", "茶杯"), QString("10|20"));
    QCOMPARE(p_->stock("西库", "G1", "茶杯"), QString("3|6"));
  }

  // The goods search offers only goods stocked in the source warehouse; the dialog stays open
  // for the next transfer with its fields emptied and today's date.
  void transferGoodsSearchAndNextEntry() {
    auto* w = p_->open<points::TFormckdbcx>("TFormckdbcx");
    QStringList found, afterSave;
    testsupport::MessageRecorder recorder;
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      auto* ui = static_cast<points::TFormxzdb*>(d)->ui();
      typeOver(ui->Edit1, "C");
      click(ui->BitBtn3);  // no source warehouse chosen yet: nothing is found
      if (!ui->Edit2->text().isEmpty()) qFatal("goods taken without a source warehouse");
      typeOver(ui->cbckmc1->lineEdit(), "西库");
      typeOver(ui->Edit1, "C");  // pinyin initials: 茶杯 CB and 茶壶 CH, but only 茶杯 is stocked in 西库
      click(ui->BitBtn3);
      found = QStringList{ui->Edit1->text(), ui->Edit2->text(), ui->Edit3->text(),
                          QString::number(d->focusWidget() == ui->Edit4)};
      gestures::typeKeys(d, "1");
      typeOver(ui->cbckmc2->lineEdit(), "东库");
      click(ui->BitBtn1);
      afterSave = QStringList{ui->cbckmc1->currentText(), ui->Edit1->text(), ui->Edit2->text(), ui->Edit3->text(),
                              ui->Edit4->text(), ui->cbckmc2->currentText(), ui->Edit5->text()};
      click(ui->BitBtn2);
      return d->result();
    });
    click(child<QPushButton>(w, "spSkinButton1"));
    QCOMPARE(found, (QStringList{"G1", "茶杯", "个", "1"}));
    QCOMPARE(recorder.texts(), (QStringList{"没有查询到您需要的记录！", "调拨成功！"}));
    QCOMPARE(afterSave, (QStringList{"", "", "", "", "", "", platform::DateToText(testsupport::Today())}));
    QCOMPARE(p_->stock("西库", "G1", "茶杯"), QString("2|4"));
    QCOMPARE(p_->stock("东库", "G1", "茶杯"), QString("11|22"));
  }

  // A count and a transfer typed with the keyboard alone, as a card or barcode reader ends its
  // number with Enter: Enter in the goods field searches, Enter in an entry field moves on,
  // Enter on "保存" saves.
  void countAndTransferByKeyboard() {
    testsupport::MessageRecorder recorder;
    QStringList focusPath;
    auto* counts = p_->open<points::TFormckpd>("TFormckpd");
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      auto* ui = static_cast<points::TFormxzpd*>(d)->ui();
      typeOver(ui->cbckmc->lineEdit(), "东库");
      typeOver(ui->Edit1, "茶壶");
      gestures::enter(d);
      focusPath << d->focusWidget()->objectName() << ui->Edit5->text();
      gestures::typeKeys(d, "3");
      gestures::enter(d);
      focusPath << d->focusWidget()->objectName();
      gestures::typeKeys(d, "破了一个");
      gestures::enter(d);
      focusPath << d->focusWidget()->objectName();
      gestures::enter(d);
      focusPath << d->focusWidget()->objectName();
      click(ui->BitBtn3);
      return d->result();
    });
    click(child<QPushButton>(counts, "BitBtn2"));
    QCOMPARE(focusPath, (QStringList{"Edit6", "4", "Edit7", "BitBtn2", "Edit1"}));
    QCOMPARE(recorder.texts(), QStringList{"新增成功！"});
    QCOMPARE(p_->value("select spbh,kcsl,pdsl,yksl,bz from jf_pdb"), QString("G2|4|3|-1|破了一个"));

    recorder.clear();
    focusPath.clear();
    auto* transfers = p_->open<points::TFormckdbcx>("TFormckdbcx");
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      auto* ui = static_cast<points::TFormxzdb*>(d)->ui();
      typeOver(ui->cbckmc1->lineEdit(), "西库");
      typeOver(ui->Edit1, "G1");
      gestures::enter(d);
      focusPath << d->focusWidget()->objectName() << ui->Edit2->text();
      gestures::typeKeys(d, "2");
      gestures::enter(d);
      focusPath << d->focusWidget()->objectName();
      gestures::typeKeys(d, "东库");
      gestures::enter(d);
      focusPath << d->focusWidget()->objectName();
      gestures::enter(d);
      focusPath << d->focusWidget()->objectName();
      gestures::enter(d);
      click(ui->BitBtn2);
      return d->result();
    });
    click(child<QPushButton>(transfers, "spSkinButton1"));
    QCOMPARE(focusPath, (QStringList{"Edit4", "茶杯", "cbckmc2", "Edit5", "BitBtn1"}));
    QCOMPARE(recorder.texts(), QStringList{"调拨成功！"});
    QCOMPARE(p_->stock("西库", "G1", "茶杯"), QString("1|2"));
    QCOMPARE(p_->stock("东库", "G1", "茶杯"), QString("12|24"));
  }

  // The count list opens on today's counts only.
  void countListOpensOnToday() {
    p_->run("insert into jf_pdb(spbh,spmc,kcsl,pdsl,yksl,drq,ckmc) values('G1','茶杯',1,1,0,:p0,'东库')",
            {testsupport::Today().addDays(-1)});
    p_->run("insert into jf_pdb(spbh,spmc,kcsl,pdsl,yksl,drq,ckmc) values('G2','茶壶',1,2,1,:p0,'东库')",
            {testsupport::Today()});
    auto* w = p_->open<points::TFormckpd>("TFormckpd");
    auto* grid = child<platform::Grid>(w, "DBGrid1");
    QCOMPARE(gridRows(grid, {"spmc", "yksl"}), QStringList{"茶壶|1"});
    typeOver(child<QLineEdit>(w, "Edit2"), "");
    click(child<QPushButton>(w, "BitBtn1"));
    QCOMPARE(sorted(gridRows(grid, {"spmc", "yksl"})), (QStringList{"茶壶|1", "茶杯|0"}));
  }
};

QTEST_MAIN(StockWindowsTest)
#include "test_win_stock.moc"
