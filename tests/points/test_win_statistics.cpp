// The five statistics windows of the member side on both engines: each window's list and
// totals against consumption and points rows whose sums are known, driven by typing and clicks.
#include <QtTest>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "MemberProgram.h"
#include "support/SheetFiles.h"
#include "points/TFormjfdhcx.h"
#include "points/TFormkhdhtj.h"
#include "points/TFormkhjfcx.h"
#include "points/TFormxhtj.h"
#include "points/TFormygyjcx.h"

using namespace membertest;
using gestures::click;
using gestures::typeOver;

namespace {

// Checks the member-side statistics windows against consumption and points-movement rows whose
// sums are worked out by hand. initTestCase fills the tables once from kConsumption and
// kMovements, adds three members and four staff names, and keeps the Program for the whole run.
// Each test opens a window by name, types its filters, clicks the query button, and compares grid
// rows and status-bar totals. cleanup restores the operator scope and name that some tests change,
// so no test depends on the order in which the tests run.
struct Consumption {
  const char *djhr, *djh, *khkh, *khxm, *rq;
  double xhje, cbje, ylje;
  const char *ygxm, *czy;
};
// March 2024 is the range most cases ask for: X5 lies before it, X6 on its last day. X4 is the
// member of X3 after a card replacement (same key, new card).
const Consumption kConsumption[] = {
    {"X1", "M1", "C001", "张三", "2024-03-01", 100, 60, 40, "小王", "管理员"},
    {"X2", "M1", "C001", "张三", "2024-03-05", 50, 20, 30, "小王", "王五"},
    {"X3", "M2", "C002", "李四", "2024-03-05", 200, 150, 50, "小李", "管理员"},
    {"X4", "M2", "C009", "李四", "2024-03-06", 10, 5, 5, "小李", "管理员"},
    {"X5", "M3", "C003", "王二", "2024-02-20", 999, 1, 998, "王小明", "管理员"},
    {"X6", "M1", "C001", "张三", "2024-03-31", -20, -12, -8, "小王", "管理员"},
};

// One points movement. jfs is signed: the exchanges carry negative values and the gift a positive
// one.
struct Movement {
  const char *djhr, *khkh, *khxm, *rq, *czlx;
  double jfs;
  const char *ygxm, *czy;
};
// D4 lies in January, outside the March range, and D3 belongs to operator 王五. The movement and
// redemption cases use both facts to tell their filters apart.
const Movement kMovements[] = {
    {"D1", "C001", "张三", "2024-03-02", "积分兑换", -300, "小王", "管理员"},
    {"D2", "C001", "张三", "2024-03-03", "赠送积分", 50, "小王", "管理员"},
    {"D3", "C002", "李四", "2024-03-04", "积分兑换", -100, "小王二", "王五"},
    {"D4", "C002", "李四", "2024-01-10", "积分兑换", -40, "小李", "管理员"},
};

// The movements as the grid shows them: date and change of points.
const char* const kD1 = "2024-03-02|-300";
const char* const kD2 = "2024-03-03|50";
const char* const kD3 = "2024-03-04|-100";
const char* const kD4 = "2024-01-10|-40";

// A staff name typed into the editable staff box; the box completes a typed beginning to the
// first name it matches, and Delete takes the completion away again.
void typeStaff(QComboBox* box, const QString& text) {
  typeOver(box->lineEdit(), text);
  // Without Delete, typing 小 would be completed to the first matching staff name, and the filter
  // would run on that name instead of on the prefix.
  gestures::key(box, Qt::Key_Delete);
}

// The list is taken by value, so the caller's list stays as it was. It is used where the windows
// do not fix the row order.
QStringList sorted(QStringList l) {
  std::sort(l.begin(), l.end());
  return l;
}

}  // namespace

class StatisticsWindowsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Program> p_;

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    p_ = std::make_unique<Program>();
    // 王五 is the second operator the tests choose. X2 and D3 are the only rows with 王五 as operator.
    p_->exec("insert into userk(dm, loginuser, userid) values('u1', '王五', '002')");
    // Dates are converted with QDate, so they are bound as dates rather than as text.
    for (const Consumption& c : kConsumption)
      p_->run("insert into jf_xhgmb(djhr,djh,khkh,khxm,rq,xhje,cbje,ylje,ygxm,czy,czlx) "
              "values(:p0,:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,'消费购买')",
              {c.djhr, c.djh, c.khkh, c.khxm, QDate::fromString(c.rq, Qt::ISODate), c.xhje, c.cbje, c.ylje, c.ygxm,
               c.czy});
    for (const Movement& m : kMovements)
      p_->run("insert into jf_dhmxb(djhr,khkh,khxm,rq,czlx,jfs,ygxm,czy) values(:p0,:p1,:p2,:p3,:p4,:p5,:p6,:p7)",
              {m.djhr, m.khkh, m.khxm, QDate::fromString(m.rq, Qt::ISODate), m.czlx, m.jfs, m.ygxm, m.czy});
    // M2's current card is C009, while consumption row X3 still carries the old card C002. The
    // points 120, 30 and 0 reappear in currentPoints.
    p_->addMember("M1", "C001", "张三", 120, "小王");
    p_->addMember("M2", "C009", "李四", 30, "小李");
    p_->addMember("M3", "C003", "王二", 0, "王小明");
    for (const char* staff : {"小王", "小王二", "小李", "王小明"}) p_->run("insert into jf_ygb(ygxm) values(:p0)", {staff});
  }
  void cleanupTestCase() { p_.reset(); }
  void cleanup() {
    platform::Modal::Reset();
    // Scope "1" leaves the operator box enabled. consumptionOfOwnRowsOnly sets "0" and depends on
    // this reset afterwards.
    core::GlobalSettings->strall = "1";
    core::CurrentOperatorName = "管理员";
  }

  void consumptionPerMember_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("totals");
    // 张三 over March is X1, X2 and X6: cost 60+20-12=68, sales 100+50-20=130, profit 40+30-8=62.
    // With 李四's two cards the totals are 68+150+5=223, 130+200+10=340 and 62+50+5=117.
    QTest::newRow("every operator, a month; a new card is a row of its own")
        << "2024-03-01" << "2024-03-31" << "" << "管理所有记录"
        << QStringList{"李四|C002|150|200|50", "李四|C009|5|10|5", "张三|C001|68|130|62"}
        << "总成本金额 223 总消费金额 340 总盈利金额 117";
    // Only X2 and X3 fall on 2024-03-05: cost 20+150=170, sales 50+200=250, profit 30+50=80.
    QTest::newRow("one day as start and end") << "2024-03-05" << "2024-03-05" << "" << "管理所有记录"
                                              << QStringList{"李四|C002|150|200|50", "张三|C001|20|50|30"}
                                              << "总成本金额 170 总消费金额 250 总盈利金额 80";
    // 王五 is the operator of X2 alone.
    QTest::newRow("one operator") << "2024-03-01" << "2024-03-31" << "" << "王五"
                                  << QStringList{"张三|C001|20|50|30"} << "总成本金额 20 总消费金额 50 总盈利金额 30";
    // The prefix 李 picks both 李四 rows, C002 and C009: cost 150+5=155, sales 200+10=210, profit
    // 50+5=55.
    QTest::newRow("name prefix") << "2024-01-01" << "2024-12-31" << "李" << "管理所有记录"
                                 << QStringList{"李四|C002|150|200|50", "李四|C009|5|10|5"}
                                 << "总成本金额 155 总消费金额 210 总盈利金额 55";
    // Over the whole year, X5 from February counts as well.
    QTest::newRow("card prefix") << "2024-01-01" << "2024-12-31" << "C003" << "管理所有记录"
                                 << QStringList{"王二|C003|1|999|998"} << "总成本金额 1 总消费金额 999 总盈利金额 998";
    QTest::newRow("nothing found") << "2024-01-01" << "2024-12-31" << "无此人" << "管理所有记录" << QStringList{}
                                   << "总成本金额 0 总消费金额 0 总盈利金额 0";
  }
  void consumptionPerMember() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, text);
    QFETCH(QString, operatorName);
    QFETCH(QStringList, rows);
    QFETCH(QString, totals);
    auto* w = p_->open<points::TFormxhtj>("TFormxhtj");
    QCOMPARE(w->windowTitle(), QString("消费统计"));
    // With scope "1" the box is enabled, shows the current operator, and offers the all-records
    // choice first.
    QVERIFY(child<QComboBox>(w, "cbczy")->isEnabled());
    QCOMPARE(child<QComboBox>(w, "cbczy")->currentText(), QString("管理员"));
    QCOMPARE(child<QComboBox>(w, "cbczy")->itemText(0), QString("管理所有记录"));
    typeOver(child<QLineEdit>(w, "Edit1"), text);
    typeOver(child<QLineEdit>(w, "Edit12"), from);
    typeOver(child<QLineEdit>(w, "Edit13"), to);
    gestures::chooseItem(child<QComboBox>(w, "cbczy"), operatorName);
    click(child<QPushButton>(w, "spSkinButton4"));
    auto* grid = child<platform::Grid>(w, "DBGrid1");
    // In pinyin order of the name (li before zhang), then by card.
    QCOMPARE(gridRows(grid, {"khxm", "khkh", "expr1001", "expr1002", "expr1003"}), rows);
    QCOMPARE(panels(child<QStatusBar>(w, "sb1"), 6), totals);
  }

  void consumptionNeedsBothDates() {
    auto* w = p_->open<points::TFormxhtj>("TFormxhtj");
    // Each pass refills both dates and then empties one of them, so each date field is checked on
    // its own.
    for (const char* field : {"Edit12", "Edit13"}) {
      typeOver(child<QLineEdit>(w, "Edit12"), "2024-03-01");
      typeOver(child<QLineEdit>(w, "Edit13"), "2024-03-31");
      typeOver(child<QLineEdit>(w, field), "");
      testsupport::MessageRecorder messages;
      click(child<QPushButton>(w, "spSkinButton4"));
      QCOMPARE(messages.texts(), QStringList{"消费日期不能为空！"});
      // The refused query is not even opened.
      QVERIFY(!core::dbhouse->qxhtj.Active());
    }
    // A text that is no date stops the query with the conversion error; the grid stays empty.
    typeOver(child<QLineEdit>(w, "Edit12"), "2024-13-01");
    typeOver(child<QLineEdit>(w, "Edit13"), "2024-03-31");
    testsupport::MessageRecorder messages;
    click(child<QPushButton>(w, "spSkinButton4"));
    // Exactly one message appears, and it names the rejected text.
    QCOMPARE(messages.messages().size(), 1);
    QVERIFY(messages.last().contains("2024-13-01"));
    QVERIFY(!core::dbhouse->qxhtj.Active());
  }

  // A ">>>" shows while its date field has the focus; the picked date goes into the field and
  // the focus moves on to the end date, where the end date's own ">>>" shows.
  void dateButtons() {
    auto* w = p_->open<points::TFormxhtj>("TFormxhtj");
    auto* from = child<QLineEdit>(w, "Edit12");
    auto* fromButton = child<QPushButton>(w, "BitBtn1");
    auto* toButton = child<QPushButton>(w, "BitBtn2");
    QVERIFY(!fromButton->isVisible());
    click(from);
    QVERIFY(fromButton->isVisible());
    QVERIFY(!toButton->isVisible());
    bool pickerShown = false;
    platform::Modal::Push([&](QDialog* d) {
      pickerShown = true;
      ready(d);
      auto* calendar = d->findChild<QCalendarWidget*>("Calendar");
      // 2024-02-29 exists because 2024 is a leap year.
      calendar->setSelectedDate(QDate(2024, 2, 29));
      click(d->findChild<QPushButton*>("OKBtn"));
      return d->result();
    });
    click(fromButton);
    QVERIFY(pickerShown);
    QCOMPARE(from->text(), QString("2024-02-29"));
    // Picking a date moves the focus on to the end date field.
    QCOMPARE(w->focusWidget(), child<QLineEdit>(w, "Edit13"));
    // The main window is active again once the picker has closed.
    gestures::activate(w);
    QVERIFY(!fromButton->isVisible());
    QVERIFY(toButton->isVisible());
  }

  // An operator without the scope "1" cannot change the operator box and sees his own rows.
  void consumptionOfOwnRowsOnly() {
    core::GlobalSettings->strall = "0";
    core::CurrentOperatorName = "王五";
    auto* w = p_->open<points::TFormxhtj>("TFormxhtj");
    auto* box = child<QComboBox>(w, "cbczy");
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->currentText(), QString("王五"));
    typeOver(child<QLineEdit>(w, "Edit12"), "2024-01-01");
    typeOver(child<QLineEdit>(w, "Edit13"), "2024-12-31");
    // Clicking is not enough to open a disabled box, so its list stays hidden.
    click(box);  // a disabled box does not open
    QVERIFY(!box->view()->isVisible());
    click(child<QPushButton>(w, "spSkinButton4"));
    // Of all consumption rows only X2 has 王五 as operator, so over the year a single row remains,
    // C001 with 50.
    QCOMPARE(gridRows(child<platform::Grid>(w, "DBGrid1"), {"khkh", "expr1002"}), QStringList{"C001|50"});
  }

  void pointsMovements_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("staff");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QStringList>("rows");
    // Operator 管理员 in March gives D1 and D2. D3 belongs to 王五, and D4 lies in January.
    QTest::newRow("a month, own operator") << "" << "2024-03-01" << "2024-03-31" << "" << "管理员"
                                           << QStringList{kD1, kD2};
    // Without dates, D4 from January comes back as well.
    QTest::newRow("empty dates lift the limits") << "" << "" << "" << "" << "管理员"
                                                 << QStringList{kD1, kD2, kD4};
    // D1 and D2 have staff 小王. D4, with staff 小李, drops out.
    QTest::newRow("staff matches exactly, not as a prefix") << "" << "" << "" << "小王" << "管理员"
                                                            << QStringList{kD1, kD2};
    // 王五 is the operator of D3 alone.
    QTest::newRow("another operator") << "" << "" << "" << "" << "王五" << QStringList{kD3};
    // Card C002 has D3 and D4, but D3 belongs to 王五, so for 管理员 only D4 remains.
    QTest::newRow("card prefix") << "C002" << "" << "" << "" << "管理员" << QStringList{kD4};
  }
  void pointsMovements() {
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, staff);
    QFETCH(QString, operatorName);
    QFETCH(QStringList, rows);
    auto* w = p_->open<points::TFormjfdhcx>("TFormjfdhcx");
    // The staff box starts empty and offers the four staff names added in initTestCase.
    QCOMPARE(child<QComboBox>(w, "ComboBox1")->currentText(), QString());
    QCOMPARE(child<QComboBox>(w, "ComboBox1")->count(), 4);
    typeOver(child<QLineEdit>(w, "Edit1"), text);
    typeOver(child<QLineEdit>(w, "Edit2"), from);
    typeOver(child<QLineEdit>(w, "Edit3"), to);
    if (!staff.isEmpty()) typeStaff(child<QComboBox>(w, "ComboBox1"), staff);
    gestures::chooseItem(child<QComboBox>(w, "cbczy"), operatorName);
    click(child<QPushButton>(w, "BitBtn1"));
    // Entry order: the movements were inserted in the order of their numbers.
    QCOMPARE(gridRows(child<platform::Grid>(w, "DBGrid1"), {"rq", "jfs"}), rows);
  }

  void performancePerStaff_data() {
    QTest::addColumn<QString>("staff");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("totals");
    // The prefix 小 also matches 小王二, who has no consumption. 小王 over March is X1, X2 and X6: sales
    // 130, cost 68, profit 62. 小李 is X3 and X4: sales 210, cost 155, profit 55.
    QTest::newRow("staff prefix over a month") << "小" << "2024-03-01" << "2024-03-31"
                                                << QStringList{"小王|130|68|62", "小李|210|155|55"}
                                                << "总消费金额 340 总成本金额 223 总利润金额 117";
    QTest::newRow("one staff member") << "小王" << "2024-03-01" << "2024-03-31" << QStringList{"小王|130|68|62"}
                                      << "总消费金额 130 总成本金额 68 总利润金额 62";
    // X5 of 王小明 is added on top: sales 340+999=1339, cost 223+1=224, profit 117+998=1115.
    QTest::newRow("empty box and dates: every staff member, every day")
        << "" << "" << "" << QStringList{"小王|130|68|62", "小李|210|155|55", "王小明|999|1|998"}
        << "总消费金额 1339 总成本金额 224 总利润金额 1115";
  }
  void performancePerStaff() {
    QFETCH(QString, staff);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, rows);
    QFETCH(QString, totals);
    auto* w = p_->open<points::TFormygyjcx>("TFormygyjcx");
    typeOver(child<QLineEdit>(w, "Edit2"), from);
    typeOver(child<QLineEdit>(w, "Edit3"), to);
    typeStaff(child<QComboBox>(w, "ComboBox1"), staff);
    click(child<QPushButton>(w, "BitBtn1"));
    // Both sides are sorted because the per-staff order is not part of the check.
    QCOMPARE(sorted(gridRows(child<platform::Grid>(w, "DBGrid1"), {"ygxm", "expr1001", "expr1002", "expr1003"})),
             sorted(rows));
    QCOMPARE(panels(child<QStatusBar>(w, "sb1"), 6), totals);
  }

  void redemptionPerStaff_data() {
    QTest::addColumn<QString>("staff");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    // 300 exchanged and a gift of 50 count 250.
    QTest::newRow("exchanges less gifts, staff as a prefix")
        << "小王" << "2024-03-01" << QStringList{"小王|250", "小王二|100"} << "总兑换积分数 350";
    // D4 from January counts only because the empty start date lifts the lower bound.
    QTest::newRow("without a start date") << "小李" << "" << QStringList{"小李|40"} << "总兑换积分数 40";
    // No staff name begins with 无, so the list is empty and the total is 0.
    QTest::newRow("nothing found") << "无" << "" << QStringList{} << "总兑换积分数 0";
  }
  void redemptionPerStaff() {
    QFETCH(QString, staff);
    QFETCH(QString, from);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    auto* w = p_->open<points::TFormkhdhtj>("TFormkhdhtj");
    typeOver(child<QLineEdit>(w, "Edit2"), from);
    // The end date is always 2024-03-31, so only the start date varies between cases.
    typeOver(child<QLineEdit>(w, "Edit3"), "2024-03-31");
    typeStaff(child<QComboBox>(w, "ComboBox1"), staff);
    click(child<QPushButton>(w, "BitBtn1"));
    QCOMPARE(sorted(gridRows(child<platform::Grid>(w, "DBGrid1"), {"ygxm", "expr1001"})), sorted(rows));
    QCOMPARE(panels(child<QStatusBar>(w, "sb1"), 2), total);
  }

  void currentPoints() {
    auto* w = p_->open<points::TFormkhjfcx>("TFormkhjfcx");
    auto* grid = child<platform::Grid>(w, "DBGrid1");
    // Shown: every member at once, in card order.
    QCOMPARE(gridRows(grid, {"khkh", "khxm", "zjfs"}), (QStringList{"C001|张三|120", "C003|王二|0", "C009|李四|30"}));
    typeOver(child<QLineEdit>(w, "Edit1"), "李");
    click(child<QPushButton>(w, "BitBtn1"));
    // The search in Edit1 takes effect only when BitBtn1 is clicked.
    QCOMPARE(gridRows(grid, {"khkh", "khxm", "zjfs"}), QStringList{"C009|李四|30"});
  }

  // Export writes the grid's rows in the format the typed name asks for and hands the file to
  // the desktop: staff.xls a BIFF2 sheet under that very name (not "staff.xls.xlsx"),
  // members.xlsx a workbook, a bare name the chosen filter's suffix. An empty list exports
  // nothing.
  void exportOfAList_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");  // 0 "Excel文件(*.xlsx)", 1 "Excel文件(*.xls)"
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kind");
    QTest::newRow("members.xlsx") << "members.xlsx" << 0 << "members.xlsx" << "xlsx";
    QTest::newRow("staff.xls") << "staff.xls" << 0 << "staff.xls" << "BIFF2";
    QTest::newRow("bare, xlsx filter") << "members" << 0 << "members.xlsx" << "xlsx";
    QTest::newRow("bare, xls filter") << "members" << 1 << "members.xls" << "BIFF2";
  }
  void exportOfAList() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QString, kind);
    auto* w = p_->open<points::TFormkhjfcx>("TFormkhjfcx");
    testsupport::TempFolder folder;
    int asked = 0;
    QStringList filters;
    // The provider answers the save-file request with the typed name inside the temporary folder
    // and the chosen filter index. It counts how often it is asked and keeps the offered filters.
    platform::setSaveFileAnswerProvider([&](const platform::SaveFileRequest& r) {
      ++asked;
      filters = r.filters;
      return platform::SaveFileAnswer{folder.path(typed), filter};
    });
    // opened collects the files handed to the desktop. It is cleared so that only this export is
    // counted.
    p_->opened.clear();
    click(child<QPushButton>(w, "BitBtn2"));
    QCOMPARE(asked, 1);
    QCOMPARE(filters, (QStringList{"Excel文件(*.xlsx)", "Excel文件(*.xls)"}));
    // Exactly one file is written, and it has the expected name, with no second suffix added.
    QCOMPARE(QDir(folder.dir()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(p_->opened, QStringList{folder.path(written)});
    QCOMPARE(testsupport::SheetKindName(testsupport::SheetKindOf(folder.path(written))), kind.toLatin1().constData());
    const QList<QStringList> rows = testsupport::ReadSheetFile(folder.path(written));
    // The header comes first, then the members in card order, as the grid lists them.
    const QList<QStringList> expected = {{"卡号", "姓名", "性别", "电话", "手机", "当前积分", "地址"},
                                         {"C001", "张三", "", "139C001", "", "120"},
                                         {"C003", "王二", "", "139C003", "", "0"},
                                         {"C009", "李四", "", "139C009", "", "30"}};
    QCOMPARE(rows, expected);

    // After a search that finds nothing, exporting asks for no file name, so asked stays at 1.
    typeOver(child<QLineEdit>(w, "Edit1"), "无此人");
    click(child<QPushButton>(w, "BitBtn1"));
    click(child<QPushButton>(w, "BitBtn2"));
    QCOMPARE(asked, 1);
    // The provider is cleared so that no later test receives answers from this lambda.
    platform::setSaveFileAnswerProvider({});
  }

  // "返回" closes the window and its list.
  void backClosesTheWindow() {
    QPointer<points::TFormkhjfcx> w = p_->open<points::TFormkhjfcx>("TFormkhjfcx");
    QVERIFY(core::dbhouse->qkhjfcx.Active());
    click(child<QPushButton>(w, "BitBtn3"));
    // The window is deleted through a deferred delete. Flushing those events lets the QPointer
    // become null before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!core::dbhouse->qkhjfcx.Active());
    QVERIFY(w.isNull());
    // The main window no longer knows the feature window, so opening it again would create a new
    // one.
    QCOMPARE(p_->main()->featureWindow("TFormkhjfcx"), nullptr);
  }
};

QTEST_MAIN(StatisticsWindowsTest)
#include "test_win_statistics.moc"
