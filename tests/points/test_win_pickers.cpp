// The customer picker and the goods picker with the searches their callers run first: no match,
// one match taken at once, several matches chosen in the picker by a click, Enter or a
// double-click, cancelled, or searched again inside the picker.
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "platform/Dataset.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "points/TFormdckh.h"
#include "points/TFormdcspxx.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "ui_TFormdckh.h"
#include "ui_TFormdcspxx.h"

namespace {

// What a clerk does in the picker; -1 as row means no row is chosen in the grid.
struct PickerAct {
  QString search;  // typed into the picker's own search text, then Enter (empty: no search)
  int row = 0;     // the grid row clicked first
  QString how;     // "double-click", "enter", "choose", "cancel", "escape"
};

platform::Grid* gridOf(QDialog* d) { return d->findChild<platform::Grid*>("DBGrid1"); }

platform::Modal::Handler act(const PickerAct& a, QStringList* seenRows = nullptr, const QString& field = "khxm") {
  return [a, seenRows, field](QDialog* d) {
    platform::Grid* grid = gridOf(d);
    if (!a.search.isNull()) {
      gestures::typeOver(d->findChild<QLineEdit*>("Edit1"), a.search);
      gestures::enter(d);
    }
    if (seenRows) {
      QAbstractItemModel* m = grid->model();
      for (int r = 0; r < m->rowCount(); ++r)
        *seenRows << m->index(r, grid->columnOfField(field)).data().toString();
    }
    const bool hasRows = grid->model() && grid->model()->rowCount() > 0;
    if (a.row >= 0 && hasRows) gestures::clickCell(grid, a.row);
    if (a.how == "double-click" && hasRows) gestures::doubleClickCell(grid, a.row);
    else if (a.how == "enter") gestures::enter(grid);
    else if (a.how == "escape") gestures::escape(grid);
    else {
      const char* button = a.how == "cancel" ? (d->inherits("points::TFormdckh") ? "BitBtn3" : "BitBtn2")
                                             : (d->inherits("points::TFormdckh") ? "BitBtn2" : "BitBtn1");
      gestures::click(d->findChild<QPushButton*>(button));
    }
    return d->isVisible() ? -1 : d->result();
  };
}

}  // namespace

class PickersTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  std::unique_ptr<QWidget> host_;

  void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
    exec("insert into jf_khzlb(djh,khkh,khxm,pyzjh,khxb,khsj,addr) values"
         " ('K1','8001','张三','ZS','男','13900000001','东区1栋'),"
         " ('K2','8002','张四','ZS','女','13900000002','东区2栋'),"
         " ('K3','9001','李五','LW','男','13900000003','西区3栋'),"
         " ('K4','8100','王张','WZ','女','13900000004','南区5栋')");
    exec("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,ckmc) values"
         " ('A01','洗衣粉','XYF','袋',8,12.5,'总仓库'),"
         " ('A01','洗衣粉','XYF','袋',8.5,12.5,'东仓库'),"
         " ('B02','香皂','XZ','块',2,3.5,'总仓库'),"
         " ('C03','洗洁精','XJJ','瓶',5,7,'东仓库'),"
         " ('D04','毛巾','MJ','条',6,9,'总仓库')");
    // Stock rows for all but the towel, which therefore is never found.
    exec("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values"
         " ('A01','洗衣粉','袋',40,320,'总仓库'), ('A01','洗衣粉','袋',5,42.5,'东仓库'),"
         " ('B02','香皂','块',100,200,'总仓库'), ('C03','洗洁精','瓶',12,60,'东仓库')");
    host_ = std::make_unique<QWidget>();
    host_->resize(400, 300);
    host_->show();
    QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
  }
  void cleanupTestCase() {
    host_.reset();
    env_.reset();
  }
  void cleanup() {
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
    core::dbhouse->qdckh.Close();
    core::dbhouse->qdcspxx.Close();
  }

  // The caller's search and what it hands over: nothing, the one match, or the picker's row.
  void findCustomer_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("picker");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("pickerSearch");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("djh");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("no match") << "赵" << false << 0 << "" << QString() << false << "" << QStringList{"不存在此客户"};
    QTest::newRow("one name match") << "李" << false << 0 << "" << QString() << true << "K3" << QStringList{};
    QTest::newRow("one card match") << "9001" << false << 0 << "" << QString() << true << "K3" << QStringList{};
    QTest::newRow("pinyin ignores case, one match") << "lw" << false << 0 << "" << QString() << true << "K3" << QStringList{};
    QTest::newRow("several, double-click second") << "张" << true << 1 << "double-click" << QString() << true << "K2" << QStringList{};
    QTest::newRow("several, Enter on first") << "zs" << true << 0 << "enter" << QString() << true << "K1" << QStringList{};
    QTest::newRow("several by card prefix, choose") << "80" << true << 1 << "choose" << QString() << true << "K2" << QStringList{};
    QTest::newRow("several, cancel") << "张" << true << 1 << "cancel" << QString() << false << "" << QStringList{};
    QTest::newRow("several, Escape") << "张" << true << 0 << "escape" << QString() << false << "" << QStringList{};
    QTest::newRow("empty text lists all, own search narrows") << "" << true << 0 << "enter" << "wz" << true << "K4" << QStringList{};
  }
  void findCustomer() {
    QFETCH(QString, text);
    QFETCH(bool, picker);
    QFETCH(int, row);
    QFETCH(QString, how);
    QFETCH(QString, pickerSearch);
    QFETCH(bool, taken);
    QFETCH(QString, djh);
    QFETCH(QStringList, messages);
    testsupport::MessageRecorder recorder;
    bool pickerShown = false;
    platform::Modal::SetHandler([&](QDialog* d) {
      pickerShown = true;
      if (!qobject_cast<points::TFormdckh*>(d)) qFatal("the customer picker was expected");
      return act({pickerSearch, row, how})(d);
    });
    const bool got = points::FindCustomer(host_.get(), text);
    QCOMPARE(pickerShown, picker);
    QCOMPARE(got, taken);
    QCOMPARE(recorder.texts(), messages);
    if (taken) QCOMPARE(core::dbhouse->qdckh.FieldByName("djh").AsString(), djh);
    // Nobody taken: a search that found no one leaves the customer list closed; a picker left
    // without a choice leaves the matches listed (and the caller takes none of them).
    else QCOMPARE(core::dbhouse->qdckh.Active(), picker);
  }

  // The picker shows the caller's rows in its five columns.
  void customerPickerShowsCallersRows() {
    QStringList names;
    platform::Modal::Push([&](QDialog* d) {
      auto* grid = gridOf(d);
      QStringList titles;
      for (int c = 0; c < grid->model()->columnCount(); ++c) titles << grid->columnTitle(c);
      if (titles != QStringList{"客户姓名", "卡号", "性别", "手机", "地址"}) qFatal("%s", qPrintable(titles.join(',')));
      if (d->windowTitle() != "客户信息查询") qFatal("caption");
      return act({QString(), 0, "cancel"}, &names)(d);
    });
    QVERIFY(!points::FindCustomer(host_.get(), "张"));
    QCOMPARE(names, (QStringList{"张三", "张四"}));
  }

  // A search of the picker's own that finds nothing: Enter and a double-click in the empty
  // grid do nothing, "选择" then hands over empty values.
  void customerPickerAfterEmptySearch() {
    bool stayedOpen = false;
    platform::Modal::Push([&](QDialog* d) {
      gestures::typeOver(d->findChild<QLineEdit*>("Edit1"), "无此人");
      gestures::enter(d);
      gestures::enter(gridOf(d));
      gestures::doubleClick(gridOf(d)->viewport());
      stayedOpen = d->isVisible();
      gestures::click(d->findChild<QPushButton*>("BitBtn2"));
      return d->result();
    });
    QVERIFY(points::FindCustomer(host_.get(), "张"));
    QVERIFY(stayedOpen);
    QCOMPARE(core::dbhouse->qdckh.FieldByName("djh").AsString(), QString());
  }

  void findGoods_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QStringList>("listed");  // the picker's rows as code@warehouse; empty: no picker
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("taken");  // code@warehouse, empty: nothing
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("code prefix, one warehouse at once") << "B0" << "" << QStringList{} << 0 << "" << "B02@总仓库" << QStringList{};
    QTest::newRow("name anywhere, two warehouses") << "衣粉" << "" << QStringList{"A01@总仓库", "A01@东仓库"} << 1
                                                   << "double-click" << "A01@东仓库" << QStringList{};
    QTest::newRow("warehouse filter, one at once") << "衣粉" << "东仓库" << QStringList{} << 0 << "" << "A01@东仓库" << QStringList{};
    QTest::newRow("pinyin prefix ignores case") << "xj" << "" << QStringList{} << 0 << "" << "C03@东仓库" << QStringList{};
    // By name; a goods of two warehouses twice, in the order its rows were entered.
    const QStringList byPinyinX{"C03@东仓库", "A01@总仓库", "A01@东仓库", "B02@总仓库"};
    QTest::newRow("pinyin prefix, Enter on third") << "x" << "" << byPinyinX << 2 << "enter" << "A01@东仓库" << QStringList{};
    QTest::newRow("cancel") << "x" << "" << byPinyinX << 0 << "cancel" << "" << QStringList{};
    QTest::newRow("goods without stock row is not found") << "毛巾" << "" << QStringList{} << 0 << "" << ""
                                                          << QStringList{"没有查询到您需要的记录！"};
    QTest::newRow("no match in that warehouse") << "香皂" << "东仓库" << QStringList{} << 0 << "" << ""
                                                << QStringList{"没有查询到您需要的记录！"};
  }
  void findGoods() {
    QFETCH(QString, text);
    QFETCH(QString, warehouse);
    QFETCH(QStringList, listed);
    QFETCH(int, row);
    QFETCH(QString, how);
    QFETCH(QString, taken);
    QFETCH(QStringList, messages);
    testsupport::MessageRecorder recorder;
    QStringList seen;
    bool pickerShown = false;
    platform::Modal::SetHandler([&](QDialog* d) {
      pickerShown = true;
      if (!qobject_cast<points::TFormdcspxx*>(d)) qFatal("the goods picker was expected");
      platform::Dataset& q = core::dbhouse->qdcspxx;
      for (int r = 0; q.MoveTo(r); ++r) seen << q.FieldByName("spbh").AsString() + "@" + q.FieldByName("ckmc").AsString();
      return act({QString(), row, how})(d);
    });
    const bool got = points::FindGoods(host_.get(), text, warehouse);
    QCOMPARE(pickerShown, !listed.isEmpty());
    QCOMPARE(seen, listed);
    QCOMPARE(recorder.texts(), messages);
    QCOMPARE(got, !taken.isEmpty());
    if (got) {
      platform::Dataset& q = core::dbhouse->qdcspxx;
      QCOMPARE(q.FieldByName("spbh").AsString() + "@" + q.FieldByName("ckmc").AsString(), taken);
    }
  }

  // The picker's own search covers every warehouse; one that finds nothing says so and keeps
  // the picker open, and "确定" over the empty list hands over nothing.
  void goodsPickerOwnSearch() {
    testsupport::MessageRecorder recorder;
    QStringList widened;
    platform::Modal::Push([&](QDialog* d) {
      auto* p = qobject_cast<points::TFormdcspxx*>(d);
      if (p->windowTitle() != "商品信息查询") qFatal("caption");
      gestures::typeOver(p->ui()->Edit1, "皂");
      gestures::click(p->ui()->BitBtn3);
      for (int r = 0; r < gridOf(d)->model()->rowCount(); ++r)
        widened << gridOf(d)->model()->index(r, 1).data().toString();
      gestures::typeOver(p->ui()->Edit1, "没有的东西");
      gestures::enter(p);
      if (!d->isVisible()) qFatal("an empty search closed the picker");
      gestures::click(p->ui()->BitBtn1);
      return d->result();
    });
    QVERIFY(!points::FindGoods(host_.get(), "洗", "东仓库"));
    QCOMPARE(widened, QStringList{"香皂"});
    QCOMPARE(recorder.texts(), QStringList{"没有查询到您需要的记录！"});
  }
};

QTEST_MAIN(PickersTest)
#include "test_win_pickers.moc"
