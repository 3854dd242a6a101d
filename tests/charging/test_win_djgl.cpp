// Charge document management on both engines: the real window offscreen, filled with a small
// set of documents, driven by typing, clicks and its menu actions.
#include <QtTest>

#include <QScopeGuard>
#include <mutex>

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "charging/TFormdjgl.h"
#include "charging/TFormdyzt.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Dataset.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "platform/SnapshotKeys.h"
#include "platform/Text.h"
#include "support/Gestures.h"
#include "support/Plans.h"
#include "support/SheetFiles.h"
#include "support/TestSupport.h"

using charging::TFormdjgl;

namespace {

// One fixture document. `init` binds these values into a d_djb header and also writes two d_mxb
// lines for it, 水费 and 电费, each worth half of zje.
struct Doc {
  const char* djh;
  const char* hh;
  const char* hm;
  const char* xqmc;
  const char* dmc;
  const char* dymc;
  int nf, yf;
  const char* drq;
  const char* czy;
  const char* bclx;
  const char* dyf;
  const char* sfrq;  // nullptr: not charged
  const char* shf;   // nullptr: Null
  double zje;
  int xh;
};

// Fill dates around the range 2024-01-01..2024-03-31 used by most cases: D06 lies before it,
// D08 after it, D11 and D07 on its first and last day.
const Doc kDocs[] = {
    {"D01", "101", "张三", "东区", "1栋", "1单元", 2024, 1, "2024-01-05", "王五", "水电费", "否", nullptr, "否", 100, 1},
    {"D02", "102", "李四", "东区", "1栋", "2单元", 2024, 1, "2024-01-10", "王五", "水费", "是", "2024-01-20", "否", 50.5, 2},
    {"D03", "1010", "赵六", "东区", "2栋", "1单元", 2024, 2, "2024-02-01", "赵敏", "电费", "否", nullptr, "是", 30, 3},
    {"D04", "2101", "钱七", "西区", "3栋", "1单元", 2024, 2, "2024-02-15", "赵敏", "物业费", "是", "2024-03-01", "是", 200, 4},
    {"D05", "201", "10号商铺", "西区", "3栋", "2单元", 2024, 3, "2024-03-03", "王五", "水电物业费", "否", nullptr, "否", 75.25, 5},
    {"D06", "202", "孙八", "西区", "4栋", "1单元", 2023, 12, "2023-12-28", "王五", "水电费", "是", "2024-01-02", "否", 60, 6},
    {"D07", "301", "周九", "南区", "5栋", "1单元", 2024, 3, "2024-03-31", "赵敏", "水费", "否", nullptr, "否", 10, 7},
    {"D08", "302", "吴十", "南区", "5栋", "2单元", 2024, 4, "2024-04-01", "赵敏", "电费", "否", nullptr, "否", 20, 8},
    {"D09", "101", "张三", "东区", "1栋", "1单元", 2024, 2, "2024-02-05", "王五", "水电费", "否", nullptr, nullptr, 40, 1},
    {"D10", "102", "李四", "东区", "1栋", "2单元", 2024, 3, "2024-03-10", "王五", "水电费", "是", "2024-03-31", "否", 55, 2},
    {"D11", "303", "郑一", "南区", "6栋", "1单元", 2024, 1, "2024-01-01", "赵敏", "物业费", "否", nullptr, "否", 15, 9},
    {"D12", "304", "冯二", "南区", "6栋", "2单元", 2024, 1, "2024-01-15", "钱多", "水费", "否", nullptr, "否", 5, 10},
};

// Maps a null pointer to a null QVariant, so the column is stored as SQL Null rather than an empty
// string. D09's Null audit state depends on this: both the audited and the not-audited filters
// leave D09 out.
QVariant textOrNull(const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); }

}  // namespace

// Each test starts from the twelve documents and a new window, both made by `init`. `cleanup`
// checks that closing the window deleted it, closed the shared list dataset, and used every dialog
// answer the test pushed.
class DjglWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  // A QPointer turns null once the window is deleted. `cleanup` relies on this to check that close
  // plus the deferred deletes destroyed the window. `operatorScopeFixesTheFilter` replaces the
  // window through this pointer.
  QPointer<TFormdjgl> w_;

  template <typename T>
  T* child(const QString& name) {
    // Looks the control up by object name anywhere under the window.
    T* c = w_->findChild<T*>(name);
    // A missing control aborts the whole run instead of handing a null pointer to the test.
    if (!c) qFatal("no control %s", qPrintable(name));
    return c;
  }
  platform::Grid* grid() { return child<platform::Grid>("dbgrid3"); }
  // The dataset the grid shows. `currentDjh` and `RecordCount` read its current record and size,
  // which is what the window's actions work on.
  platform::Dataset& list() { return core::dbhouse->qdjcx; }

  void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }

  // One value read back from the shared database, as the windows read it.
  QString value(const QString& sql, const QString& field) {
    // A separate "check" dataset on the window's connection, so reading back never moves the
    // list's own cursor.
    platform::Dataset q(core::dbhouse->adoacccon, "check");
    q.SetSQL(sql);
    q.Open();
    return q.Eof() ? QString("<none>") : q.FieldByName(field).AsString();
  }
  QString header(const QString& djh, const QString& field) {
    // The document number is placed into the SQL text as given. Callers pass only fixture numbers.
    return value(QString("select %1 from d_djb where djh='%2'").arg(field, djh), field);
  }
  // The distinct values of a column over a document's detail lines, joined by "|".
  QString lines(const QString& djh, const QString& field) {
    platform::Dataset q(core::dbhouse->adoacccon, "check");
    // `distinct` folds the two lines of a document into one value when they agree. For example,
    // after charging D01 both lines give "是" and the result is just "是"; lines that differ would
    // give two values joined by "|".
    q.SetSQL(QString("select distinct %1 from d_mxb where djh='%2'").arg(field, djh));
    q.Open();
    QStringList out;
    while (!q.Eof()) {
      // Unlike `header`, a Null line value shows as "<null>", so the tests can tell a cleared
      // charge date from an empty one.
      out << (q.FieldByName(field).IsNull() ? QString("<null>") : q.FieldByName(field).AsString());
      q.Next();
    }
    return out.join('|');
  }
  // Every header and line with its charged, audited and ticked state.
  QStringList documents() {
    QStringList out;
    // A snapshot of headers first, then lines, each row's fields joined by "|". Lines have no tick
    // column, so they take a constant empty one. With the fixture this gives 12 + 24 = 36 rows,
    // which `actionsOnAnEmptyListDoNothing` compares before and after.
    for (const char* sql : {"select djh, dyf, sfrq, shf, sfxz from d_djb order by djh",
                            "select djh, xmmc, dyf, sfrq, shf, '' as sfxz from d_mxb order by djh, xmmc"}) {
      platform::Dataset q(core::dbhouse->adoacccon, "check");
      q.SetSQL(sql);
      q.Open();
      for (; !q.Eof(); q.Next()) {
        QStringList row;
        // Fields are read by position, so the row keeps the order of the select list.
        for (int c = 0; c < q.FieldNames().size(); ++c) row << q.FieldAt(c).AsString();
        out << row.join('|');
      }
    }
    return out;
  }
  QStringList ticked() {
    platform::Dataset q(core::dbhouse->adoacccon, "check");
    // Reads the whole table, not just the listed rows. Ticks on D06 and D08, which lie outside the
    // usual range, therefore show too.
    q.SetSQL("select djh, sfxz from d_djb order by djh");
    q.Open();
    QStringList out;
    while (!q.Eof()) {
      if (q.FieldByName("sfxz").AsBoolean()) out << q.FieldByName("djh").AsString();
      q.Next();
    }
    return out;
  }

  // Replaces the box's whole text, not just appends to it.
  void type(const QString& name, const QString& text) { gestures::typeOver(child<QLineEdit>(name), text); }
  void click(const QString& name) { gestures::click(child<QAbstractButton>(name)); }
  void trigger(const QString& action) {
    auto* a = w_->findChild<QAction*>(action);
    if (!a) qFatal("no action %s", qPrintable(action));
    a->trigger();
  }

  // The default range matches the one the fixture dates are laid around. spSkinButton4 is the
  // query button.
  void query(const QString& from = "2024-01-01", const QString& to = "2024-03-31") {
    type("Edit2", from);
    type("Edit3", to);
    click("spSkinButton4");
  }

  // Document numbers of the listed rows, in list order.
  QStringList listed() {
    QAbstractItemModel* m = grid()->model();
    while (m->canFetchMore({})) m->fetchMore({});
    const int col = grid()->columnOfField("djh");
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, col).data().toString();
    return out;
  }
  // Returns -1 when the document is not listed.
  int rowOf(const QString& djh) { return listed().indexOf(djh); }
  // The list dataset's current record, which the single-document actions act on, as opposed to
  // whatever the grid happens to highlight.
  QString currentDjh() { return list().FieldByName("djh").AsString(); }

  void clickCell(const QString& djh, const QString& field) {
    const int row = rowOf(djh);
    // Fails the test, naming the document, when it is not in the list. The click is then skipped.
    QVERIFY2(row >= 0, qPrintable(djh));
    gestures::clickCell(grid(), row, grid()->columnOfField(field));
  }
  // Clicking the sfxz cell toggles the tick. The newest tick may still be an uncommitted edit when
  // the next action runs, and the tests rely on the window handling that case.
  void tick(const QString& djh) { clickCell(djh, "sfxz"); }
  // Clicking the number cell makes the document current. `chargedStateSingle` shows that this also
  // sets `core::SelectedRowKey`.
  void select(const QString& djh) { clickCell(djh, "djh"); }

  // Answers the charged-state dialog.
  static void pushStateDialog(const QString& state, const QString& date, int button, QString* seenState = nullptr,
                              QString* seenDate = nullptr) {
    // Queues the answer for the next modal dialog. Optionally it reports the state and date the
    // dialog opened with, then picks the state, types the date only when one is given (a null
    // QString keeps the dialog's default), and clicks BitBtn1 for button 6 or BitBtn2 for any
    // other value.
    platform::Modal::Push([=](QDialog* d) {
      auto* combo = d->findChild<QComboBox*>("ComboBox1");
      auto* edit = d->findChild<QLineEdit*>("Edit1");
      // An index of -1 (nothing chosen) is reported as an empty string.
      if (seenState) *seenState = combo->currentIndex() >= 0 ? combo->currentText() : QString();
      if (seenDate) *seenDate = edit->text();
      // If the state is not offered, `findText` gives -1 and the choice is cleared.
      combo->setCurrentIndex(combo->findText(state));
      if (!date.isNull()) gestures::typeOver(edit, date);
      gestures::click(d->findChild<QPushButton*>(button == 6 ? "BitBtn1" : "BitBtn2"));
      return d->result();
    });
  }

 private slots:
  // Three operators besides admin fill the operator box. The d_khmcb households match the filter
  // counts `showsDefaultsAndFilterLists` expects: three estates, three buildings and two units,
  // each list with "所有" added in front.
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>();
    // Only admin survives, so the operator list holds exactly the users inserted below.
    exec("delete from userk where dm<>'admin'");
    exec("insert into userk(dm, loginuser, userid) values('u1', '王五', '002')");
    exec("insert into userk(dm, loginuser, userid) values('u2', '赵敏', '003')");
    exec("insert into userk(dm, loginuser, userid) values('u3', '钱多', '004')");
    exec("insert into d_khmcb(xh, hh, hm, xqmc, dmc, dymc) values(1, '101', '张三', '东区', '1栋', '1单元')");
    exec("insert into d_khmcb(xh, hh, hm, xqmc, dmc, dymc) values(4, '2101', '钱七', '西区', '3栋', '2单元')");
    exec("insert into d_khmcb(xh, hh, hm, xqmc, dmc, dymc) values(7, '301', '周九', '南区', '5栋', '1单元')");
  }

  void cleanupTestCase() {
    env_.reset();
  }

  // Both tables are emptied and rewritten before every test, so changes a test makes never reach
  // the next one and every tick starts cleared.
  void init() {
    exec("delete from d_djb");
    exec("delete from d_mxb");
    platform::Dataset& q = core::dbhouse->qins;
    for (const Doc& d : kDocs) {
      q.Close();
      q.ClearSQL();
      q.AddSQL("insert into d_djb(djh,hh,hm,xqmc,dmc,dymc,nf,yf,drq,czy,bclx,dyf,sfrq,shf,zje,xh,sfxz) ");
      q.AddSQL("values(:djh,:hh,:hm,:xqmc,:dmc,:dymc,:nf,:yf,:drq,:czy,:bclx,:dyf,:sfrq,:shf,:zje,:xh,:sfxz)");
      q.SetParam("djh", QString(d.djh));
      q.SetParam("hh", QString::fromUtf8(d.hh));
      q.SetParam("hm", QString::fromUtf8(d.hm));
      q.SetParam("xqmc", QString::fromUtf8(d.xqmc));
      q.SetParam("dmc", QString::fromUtf8(d.dmc));
      q.SetParam("dymc", QString::fromUtf8(d.dymc));
      q.SetParam("nf", d.nf);
      q.SetParam("yf", d.yf);
      q.SetParam("drq", QDate::fromString(d.drq, "yyyy-MM-dd"));
      q.SetParam("czy", QString::fromUtf8(d.czy));
      q.SetParam("bclx", QString::fromUtf8(d.bclx));
      q.SetParam("dyf", QString::fromUtf8(d.dyf));
      // A null charge date is stored for uncharged documents. The charge-date mode filters on this
      // column.
      q.SetParam("sfrq", d.sfrq ? QVariant(QDate::fromString(d.sfrq, "yyyy-MM-dd")) : QVariant());
      q.SetParam("shf", textOrNull(d.shf));
      q.SetParam("zje", d.zje);
      q.SetParam("xh", d.xh);
      q.SetParam("sfxz", false);
      q.ExecSQL();
      for (const char* item : {"水费", "电费"}) {
        q.Close();
        q.ClearSQL();
        q.AddSQL("insert into d_mxb(djh,hh,xmmc,xmlb,je,dyf,sfrq,shf) values(:djh,:hh,:xm,:xm,:je,:dyf,:sfrq,:shf)");
        q.SetParam("djh", QString(d.djh));
        q.SetParam("hh", QString::fromUtf8(d.hh));
        q.SetParam("xm", QString::fromUtf8(item));
        // Each line carries half the total. For example, D02's 50.5 gives two lines of 25.25.
        q.SetParam("je", d.zje / 2);
        q.SetParam("dyf", QString::fromUtf8(d.dyf));
        q.SetParam("sfrq", d.sfrq ? QVariant(QDate::fromString(d.sfrq, "yyyy-MM-dd")) : QVariant());
        q.SetParam("shf", textOrNull(d.shf));
        q.ExecSQL();
      }
    }
    // strall "1" lets the window show every operator's records. Being a super user lets the audit
    // entries run; `auditRefusedForOtherOperators` turns it off. Clearing the key stops a previous
    // test's selection from steering which row the window returns to.
    core::GlobalSettings->strall = "1";
    core::CurrentOperatorName = "王五";
    core::IsSuperUser = true;
    core::SelectedRowKey.clear();
    platform::Modal::Reset();
    // A wide window so the grid lays out its columns. Typing waits until the window is exposed.
    w_ = new TFormdjgl;
    w_->resize(1400, 800);
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_));
  }

  void cleanup() {
    if (w_) w_->close();
    // Delivers the deferred deletes now, so the window can be checked as destroyed before the next
    // `init`.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w_.isNull());
    // Closing the window must also close the shared list dataset, because the next window reuses
    // it.
    QVERIFY(!core::dbhouse->qdjcx.Active());
    // An answer still queued means a dialog the test expected never came up.
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }

  // The default range is a year either side of today. Fill-date mode (ccbb1) is ticked, and the
  // filter boxes start at "所有". Some buttons (BitBtn1 and BitBtn4 to BitBtn8) start hidden.
  void showsDefaultsAndFilterLists() {
    const QDate today = testsupport::Today();
    QCOMPARE(child<QLineEdit>("Edit2")->text(), platform::DateToText(today.addDays(-365)));
    QCOMPARE(child<QLineEdit>("Edit3")->text(), platform::DateToText(today.addDays(365)));
    QVERIFY(child<QCheckBox>("ccbb1")->isChecked());
    QVERIFY(!child<QCheckBox>("ccbb2")->isChecked());
    auto* area = child<QComboBox>("ComboBox1");
    QCOMPARE(area->itemText(0), QString("所有"));
    QCOMPARE(area->currentText(), QString("所有"));
    QCOMPARE(area->count(), 4);
    for (const char* a : {"东区", "西区", "南区"}) QVERIFY(area->findText(QString::fromUtf8(a)) > 0);
    QCOMPARE(child<QComboBox>("ComboBox3")->count(), 4);
    QCOMPARE(child<QComboBox>("ComboBox4")->count(), 3);
    auto* ops = child<QComboBox>("cbczy");
    QVERIFY(ops->isEnabled());
    QCOMPARE(ops->currentText(), QString("所有"));
    QVERIFY(ops->findText("赵敏") > 0);
    QCOMPARE(child<QComboBox>("ComboBox13")->currentText(), QString("所有"));
    QVERIFY(!child<QComboBox>("ComboBox13")->isEditable());
    QCOMPARE(child<QComboBox>("ComboBox2")->currentText(), QString("所有"));
    QVERIFY(!child<QPushButton>("BitBtn1")->isVisible());
    for (const char* b : {"BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8"})
      QVERIFY(!child<QPushButton>(b)->isVisible());
    QCOMPARE(w_->windowTitle(), QString("收费单据管理"));
    QCOMPARE(w_->StatusPanelText(0), QString("总金额"));
  }

  // Every filter alone and a few together, with the list and the status-bar sum.
  void queryFilters_data() {
    // Worked total for the first row: the ten documents dated inside the range (D06 before it and
    // D08 after it are left out) add up to 100+50.5+30+200+75.25+10+40+55+15+5 = 580.75.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("settings");  // control=value pairs, applied in order
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("sum");
    const QStringList all{"D01", "D02", "D03", "D04", "D05", "D07", "D09", "D10", "D11", "D12"};
    QTest::newRow("fill date range, both ends included") << "2024-01-01" << "2024-03-31" << QStringList{} << all << "580.75";
    // "10" matches hh 101, 102 and 1010, and hm 10号商铺 (D05). D04's hh 2101 contains 10 only in the
    // middle and is left out. The total is 100+50.5+30+75.25+40+55 = 350.75.
    QTest::newRow("prefix of hh or hm, not infix") << "2024-01-01" << "2024-03-31" << QStringList{"Edit1=10"}
                                                   << QStringList{"D01", "D02", "D03", "D05", "D09", "D10"} << "350.75";
    QTest::newRow("area") << "2024-01-01" << "2024-03-31" << QStringList{"ComboBox1=西区"} << QStringList{"D04", "D05"} << "275.25";
    QTest::newRow("building") << "2024-01-01" << "2024-03-31" << QStringList{"ComboBox3=1栋"}
                              << QStringList{"D01", "D02", "D09", "D10"} << "245.5";
    QTest::newRow("unit") << "2024-01-01" << "2024-03-31" << QStringList{"ComboBox4=2单元"}
                          << QStringList{"D02", "D05", "D10", "D12"} << "185.75";
    // The year filter needs a wider range, because D06 (2023-12-28) lies before the usual one.
    QTest::newRow("year") << "2023-12-01" << "2024-04-30" << QStringList{"Edit4=2023"} << QStringList{"D06"} << "60";
    QTest::newRow("month") << "2024-01-01" << "2024-03-31" << QStringList{"ComboBox2=3"} << QStringList{"D05", "D07", "D10"} << "140.25";
    QTest::newRow("operator") << "2024-01-01" << "2024-03-31" << QStringList{"cbczy=赵敏"}
                              << QStringList{"D03", "D04", "D07", "D11"} << "255";
    // Filters on bclx, the charge type, not on the items of the detail lines: D02, D07 and D12
    // give 50.5+10+5 = 65.5.
    QTest::newRow("charge type") << "2024-01-01" << "2024-03-31" << QStringList{"ComboBox13=水费"}
                                 << QStringList{"D02", "D07", "D12"} << "65.5";
    // Charged means dyf 是: D02, D04 and D10 give 50.5+200+55 = 305.5. D06 is charged too but lies
    // outside the range.
    QTest::newRow("charged") << "2024-01-01" << "2024-03-31" << QStringList{"rb2=1"} << QStringList{"D02", "D04", "D10"} << "305.5";
    QTest::newRow("not charged") << "2024-01-01" << "2024-03-31" << QStringList{"rb3=1"}
                                 << QStringList{"D01", "D03", "D05", "D07", "D09", "D11", "D12"} << "275.25";
    QTest::newRow("audited") << "2024-01-01" << "2024-03-31" << QStringList{"rbb5=1"} << QStringList{"D03", "D04"} << "230";
    // D09's Null audit state matches neither radio button, so it appears in neither the audited
    // nor the not-audited list.
    QTest::newRow("not audited, Null is neither") << "2024-01-01" << "2024-03-31" << QStringList{"rbb6=1"}
                                                  << QStringList{"D01", "D02", "D05", "D07", "D10", "D11", "D12"} << "310.75";
    QTest::newRow("area and month") << "2024-01-01" << "2024-03-31" << QStringList{"ComboBox1=东区", "ComboBox2=2"}
                                    << QStringList{"D03", "D09"} << "70";
    // In charge-date mode the range applies to sfrq, so uncharged documents never match. January
    // holds D06 (01-02) and D02 (01-20), giving 60+50.5 = 110.5.
    QTest::newRow("charge date mode, January") << "2024-01-01" << "2024-01-31" << QStringList{"ccbb2=1"}
                                               << QStringList{"D02", "D06"} << "110.5";
    // Both ends count: 2024-01-02 takes in D06 and 2024-03-01 takes in D04. D10's 03-31 lies
    // outside the range.
    QTest::newRow("charge date mode, both ends") << "2024-01-02" << "2024-03-01" << QStringList{"ccbb2=1"}
                                                 << QStringList{"D02", "D04", "D06"} << "310.5";
    QTest::newRow("no match") << "2024-01-01" << "2024-03-31" << QStringList{"Edit1=zzz"} << QStringList{} << "0";
  }
  // Each setting is applied according to its control type. A line edit gets the value typed in, a
  // combo box gets the item chosen (an editable box also gets the text itself), and any other
  // control is just clicked, so the value after "=" is ignored for radio buttons and check boxes.
  void queryFilters() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, settings);
    QFETCH(QStringList, expected);
    QFETCH(QString, sum);
    testsupport::MessageRecorder messages;
    for (const QString& s : settings) {
      const QString name = s.section('=', 0, 0), v = s.section('=', 1);
      QObject* c = w_->findChild<QObject*>(name);
      QVERIFY2(c, qPrintable(name));
      if (qobject_cast<QLineEdit*>(c)) type(name, v);
      else if (auto* box = qobject_cast<QComboBox*>(c)) {
        QVERIFY2(box->findText(v) >= 0 || box->isEditable(), qPrintable(s));
        // When the text is not in the list, the index becomes -1 and an editable box then takes
        // the text itself.
        box->setCurrentIndex(box->findText(v));
        if (box->isEditable()) box->setCurrentText(v);
      } else click(name);
    }
    query(from, to);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QStringList got = listed();
    // The list is ordered by household, so it is sorted before being compared with the expected
    // numbers.
    got.sort();
    QCOMPARE(got, expected);
    QCOMPARE(w_->StatusPanelText(1), sum);
  }

  // The total of many amounts shows the amounts' decimals, not the noise of a float sum
  // (100 documents of 0.7 add up to 70.0000000000001 in doubles).
  void totalShowsTheAmountsDecimals_data() {
    // The decimals column sets `s_xsd`. Worked examples: 3 × 0.333 = 0.999, which shows as "1"
    // with two decimals and "0.999" with three; 3 × 0.4 = 1.2, which shows as "1" with none.
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("documents");
    QTest::addColumn<QString>("decimals");
    QTest::addColumn<QString>("total");
    QTest::newRow("noise of a long sum") << 0.7 << 100 << "2" << "70";
    QTest::newRow("two decimals") << 0.333 << 3 << "2" << "1";
    QTest::newRow("three decimals") << 0.333 << 3 << "3" << "0.999";
    QTest::newRow("whole amounts") << 0.4 << 3 << "0" << "1";
  }
  void totalShowsTheAmountsDecimals() {
    QFETCH(double, amount);
    QFETCH(int, documents);
    QFETCH(QString, decimals);
    QFETCH(QString, total);
    core::GlobalSettings->s_xsd = decimals;
    // The guard puts back two decimals even when a compare below ends the test early, so later
    // tests see the usual setting.
    auto restore = qScopeGuard([] { core::GlobalSettings->s_xsd = "2"; });
    platform::Dataset& q = core::dbhouse->qins;
    for (int i = 0; i < documents; ++i) {
      q.Close();
      q.ClearSQL();
      q.AddSQL("insert into d_djb(djh,hh,hm,xqmc,nf,yf,drq,czy,bclx,dyf,shf,zje,xh,sfxz) ");
      q.AddSQL("values(:djh,'999','孙八','北区',2024,2,:drq,'王五','水费','否','否',:zje,99,:sfxz)");
      // Numbers N000, N001 and so on, with household 999. No fixture household starts with 999, so
      // typing it into the search box lists only these. The fill date falls inside the default
      // range.
      q.SetParam("djh", QString("N%1").arg(i, 3, 10, QChar('0')));
      q.SetParam("drq", QDate(2024, 2, 10));
      q.SetParam("zje", amount);
      q.SetParam("sfxz", false);
      q.ExecSQL();
    }
    type("Edit1", "999");
    query();
    QCOMPARE(listed().size(), documents);
    QCOMPARE(w_->StatusPanelText(1), total);
  }

  // Enter in the search box runs the query, as "查询" does.
  void enterInTheSearchBoxQueries() {
    type("Edit2", "2024-01-01");
    type("Edit3", "2024-03-31");
    type("Edit1", "30");
    gestures::enter(child<QLineEdit>("Edit1"));
    QStringList got = listed();
    got.sort();
    QCOMPARE(got, (QStringList{"D07", "D11", "D12"}));
    type("Edit1", "304");
    gestures::enter(child<QLineEdit>("Edit1"));
    QCOMPARE(listed(), QStringList{"D12"});
  }

  // The plan of a statement the window sent, with the query's values.
  QString planOf(const QString& sql, const QHash<QString, QVariant>& values) {
    // SQLite describes a plan with "explain query plan" and puts the step text in column 3.
    // PostgreSQL uses "explain" and column 0.
    const bool postgres = core::dbhouse->adoacccon.engine() == platform::Engine::PostgreSQL;
    platform::Dataset plan(core::dbhouse->adoacccon, "plan_check");
    plan.SetSQL((postgres ? "explain " : "explain query plan ") + sql);
    // Parameters are bound by name, so the keys must be the names the window's statements use.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) plan.SetParam(it.key(), it.value());
    plan.Open();
    QStringList lines;
    for (; !plan.Eof(); plan.Next()) lines << plan.FieldAt(postgres ? 0 : 3).AsString();
    plan.Close();
    return lines.join('\n');
  }

  // A month of one estate chosen in the month box, the date range left at its two-year default:
  // the estate's index on year and month finds the month's documents, where the index on estate
  // and date would look up every document of the estate to check its month. Over the month's
  // own dates the estate and date index serves; a month of every estate over the wide range is
  // not read through the date's index (a range taken for a small part of the table).
  void estateMonthReadsTheMonthIndex() {
    // Replaces the fixture with 2,400 documents: i % 360 days back from today, estate by i % 3,
    // each worth 10.
    const bool postgres = core::dbhouse->adoacccon.engine() == platform::Engine::PostgreSQL;
    exec("delete from d_djb");
    // 2,400 documents over the last twelve months, 200 a month, in three estates.
    const QDate today = testsupport::Today();
    const QString day = postgres ? QString("date '%1' - (i %% 360)").arg(today.toString("yyyy-MM-dd"))
                                 : QString("date('%1', '-' || (i %% 360) || ' days')").arg(today.toString("yyyy-MM-dd"));
    const QString series = postgres ? "generate_series(0, 2399) as n(i)"
                                    : "(with recursive s(i) as (select 0 union all select i + 1 from s where i < 2399) "
                                      "select i from s) as n";
    const QString month = postgres ? "extract(month from d)::integer" : "cast(strftime('%m', d) as integer)";
    const QString year = postgres ? "extract(year from d)::integer" : "cast(strftime('%Y', d) as integer)";
    exec(QString("insert into d_djb(djh,hh,hm,xqmc,nf,yf,drq,czy,zje,xh,sfxz) "
                 "select 'P' || i, 'H' || i, '户' || i, case i % 3 when 0 then '东区' when 1 then '西区' else '南区' end, "
                 "%1, %2, d, '王五', 10, i, %3 from (select i, %4 as d from %5) as days")
             .arg(year, month, postgres ? "false" : "0", QString(day).replace("%%", "%"), series));
    platform::RefreshStatistics(core::dbhouse->adoacccon, core::SharedTableNames());
    // Forty days back gives a month inside the generated year. `first` and `last` bound that month
    // for the narrow-range case.
    const QDate earlier = today.addDays(-40);
    const QString chosen = QString::number(earlier.month());
    const QDate first(earlier.year(), earlier.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    // An empty index name means no particular index is required. Only the one named in notIndex
    // must be absent.
    struct Case {
      const char* name;
      QDate from, to;
      const char* estate;
      const char* index;      // the index the list and the sum are read through on SQLite
      const char* notIndex;   // one they are not read through
    } cases[] = {
        {"estate and month, two-year range", today.addDays(-365), today.addDays(365), "东区", "ix_d_djb_xqmc_nf_yf",
         "ix_d_djb_xqmc_drq"},
        {"estate and month, the month's dates", first, last, "东区", "ix_d_djb_xqmc_drq", "ix_d_djb_xqmc_nf_yf"},
        {"month of every estate, two-year range", today.addDays(-365), today.addDays(365), "所有", "", "ix_d_djb_drq"},
    };
    testsupport::MessageRecorder messages;
    // Each case chooses the estate and month in the boxes, then queries its range.
    for (const Case& c : cases) {
      auto* estates = child<QComboBox>("ComboBox1");
      estates->setCurrentIndex(estates->findText(QString::fromUtf8(c.estate)));
      auto* months = child<QComboBox>("ComboBox2");
      months->setCurrentIndex(months->findText(chosen));
      query(c.from.toString("yyyy-MM-dd"), c.to.toString("yyyy-MM-dd"));
      QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
      // The same documents on both engines, counted from the fixture's own rule.
      int expected = 0;
      for (int i = 0; i < 2400; ++i) {
        const QDate d = today.addDays(-(i % 360));
        const char* estate = i % 3 == 0 ? "东区" : i % 3 == 1 ? "西区" : "南区";
        if (d.month() == earlier.month() && d >= c.from && d <= c.to &&
            (QString::fromUtf8(c.estate) == "所有" || QString::fromUtf8(c.estate) == QString::fromUtf8(estate)))
          ++expected;
      }
      QCOMPARE(list().RecordCount(), expected);
      // Every document is worth 10, so the status-bar total is ten times the row count.
      QCOMPARE(w_->StatusPanelText(1), QString::number(list().RecordCount() * 10));
      if (postgres) continue;
      // rq0, rq1, yf and xqmc are the parameter names `planOf` binds. The estate is bound only
      // when one is chosen.
      QHash<QString, QVariant> values{{"rq0", c.from}, {"rq1", c.to}, {"yf", earlier.month()}};
      if (QString::fromUtf8(c.estate) != "所有") values.insert("xqmc", QString::fromUtf8(c.estate));
      for (const QString& sql : {list().lastStatement(), w_->TotalsStatement()}) {
        const QString plan = planOf(sql, values);
        if (*c.index) QVERIFY2(plan.contains(c.index), qPrintable(QString("%1:\n%2").arg(c.name, plan)));
        // The trailing space makes the match end at the index name, so a longer name that merely
        // begins with it is not counted.
        QVERIFY2(!plan.contains(QString(c.notIndex) + " "), qPrintable(QString("%1:\n%2").arg(c.name, plan)));
      }
    }
    // Counts are checked on both engines. The skip comes after them, so PostgreSQL reports the
    // plan checks as not run instead of silently passing.
    if (postgres) QSKIP("for SQLite only: the plans (PostgreSQL weighs the range from its own statistics)");
  }

  // A database file laid out by another tool may lack the index the list names for an estate's
  // month: the month is listed all the same, with its total (SQLite would refuse a statement
  // that names an index the file does not hold). The program opens the file as it finds it.
  void estateMonthOfAFileWithoutItsIndex() {
    // Reopening with the connection's own parameters makes it see the schema as the file now holds
    // it, without the dropped index.
    auto reopen = [] { core::dbhouse->adoacccon.open(core::dbhouse->adoacccon.params()); };
    exec("drop index ix_d_djb_xqmc_nf_yf");
    // The guard recreates the index and reopens even when a compare fails, so later tests get the
    // usual schema back.
    auto restore = qScopeGuard([&] {
      exec("create index ix_d_djb_xqmc_nf_yf on d_djb (xqmc, nf, yf)");
      reopen();
    });
    reopen();
    testsupport::MessageRecorder messages;
    gestures::chooseItem(child<QComboBox>("ComboBox1"), "东区");
    gestures::chooseItem(child<QComboBox>("ComboBox2"), "2");
    query();
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    // D09 (30+10... that is, 40) and D03 (30) are 东区's February documents, together 70. They are
    // listed in household serial order, D09's 1 before D03's 3.
    QCOMPARE(listed(), (QStringList{"D09", "D03"}));
    QCOMPARE(w_->StatusPanelText(1), QString("70"));
  }

  // An estate's month in an office whose documents were entered month by month, the date range
  // wider than the month: the list's total and count, and the keys an action on all listed
  // documents takes, are read through the estate's index on both engines, not through the
  // month's index, which holds every estate's documents of the month (PostgreSQL would take it
  // for the cheaper, its rows lying together in the table). The same rows and total on both.
  void estateMonthTotalsReadTheEstatesIndex() {
    const bool postgres = core::dbhouse->adoacccon.engine() == platform::Engine::PostgreSQL;
    // Replaces the fixture with 60,000 documents: month 1 + i / 5000, day 1 + i % 28, estate i %
    // 10. June of 小区3 is the i from 25000 to 29999 with i % 10 == 3, so 500 documents worth 10
    // each, 5000 in total.
    exec("delete from d_djb");
    // 60,000 documents of 2025, 5,000 a month in month order, ten estates in turn.
    const QString series = postgres ? "generate_series(0, 59999) as n(i)"
                                    : "(with recursive s(i) as (select 0 union all select i + 1 from s where i < 59999) "
                                      "select i from s) as n";
    const QString day = postgres ? "make_date(2025, 1 + i / 5000, 1 + i % 28)"
                                 : "printf('2025-%02d-%02d', 1 + i / 5000, 1 + i % 28)";
    exec(QString("insert into d_djb(djh,hh,hm,xqmc,nf,yf,drq,czy,zje,xh,sfxz) "
                 "select 'P' || i, 'H' || (i % 5000), '户' || (i % 5000), "
                 "'小区' || (i % 10), 2025, 1 + i / 5000, %1, '王五', 10, "
                 "i % 5000, %2 from %3")
             .arg(day, postgres ? "false" : "0", series));
    platform::RefreshStatistics(core::dbhouse->adoacccon, core::SharedTableNames());
    // `plans` is written by the hook under this mutex and read under it after the query. Each call
    // replaces it with the plans of the latest statements read.
    std::mutex seen;
    QList<QStringList> plans;
    platform::SnapshotKeyReader::InspectReadsForTest(
        [&](platform::Connection& c, const QStringList& selects, const QHash<QString, QVariant>& params) {
          platform::Dataset ds(c, "plan_check");
          QList<QStringList> planned;
          // Plans every statement the key reader sent, with its own parameters, on the connection
          // it used.
          for (const QString& sql : selects) planned << testsupport::PlanOf(ds, sql, params);
          std::lock_guard lock(seen);
          plans = planned;
        });
    // The guard removes the hook even on failure, so later tests read without it.
    auto stop = qScopeGuard([] { platform::SnapshotKeyReader::InspectReadsForTest({}); });
    testsupport::MessageRecorder messages;
    gestures::typeOrChoose(child<QComboBox>("ComboBox1"), "小区3");
    gestures::chooseItem(child<QComboBox>("ComboBox2"), "6");
    query("2025-01-01", "2026-12-31");
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QCOMPARE(list().RecordCount(), 500);
    QCOMPARE(w_->StatusPanelText(1), QString("5000"));
    // The count of keys an action on all listed documents would take. It must match the list.
    QCOMPARE(w_->ListedKeyCount(), 500);
    std::lock_guard lock(seen);
    // On a server the totals, then the keys (an SQLite file's totals are read on the list's own
    // connection, named to the estate's index there).
    QCOMPARE(plans.size(), postgres ? 2 : 1);
    for (const QStringList& plan : plans) {
      QVERIFY2(testsupport::ReadsIndex(plan, "ix_d_djb_xqmc_nf_yf"), qPrintable(plan.join('\n')));
      // ix_d_djb_yf holds every estate's June documents, so reading through it would mean checking
      // ten times the rows that are wanted.
      QVERIFY2(!testsupport::ReadsIndex(plan, "ix_d_djb_yf"), qPrintable(plan.join('\n')));
    }
  }

  // Checks the list order and the colour of the name column.
  void listOrderAndRowColour() {
    query();
    // Ordered by household serial, then year.
    QCOMPARE(listed().mid(0, 4), (QStringList{"D01", "D09", "D02", "D10"}));
    auto* m = grid()->model();
    const int col = grid()->columnOfField("hm");
    // D02 is charged (dyf 是) and shows red. D01 (否) shows black.
    QCOMPARE(m->index(rowOf("D02"), col).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(m->index(rowOf("D01"), col).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
  }

  void operatorScopeFixesTheFilter() {
    // The window is rebuilt after the scope changes. The test's expectations show that the scope
    // takes effect when the window is built, not afterwards.
    w_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    core::GlobalSettings->strall = "0";
    core::CurrentOperatorName = "赵敏";
    w_ = new TFormdjgl;
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_));
    QVERIFY(!child<QComboBox>("cbczy")->isEnabled());
    QCOMPARE(child<QComboBox>("cbczy")->currentText(), QString("赵敏"));
    query();
    QStringList got = listed();
    got.sort();
    // 赵敏's documents inside the range. D08, also hers, is dated after it.
    QCOMPARE(got, (QStringList{"D03", "D04", "D07", "D11"}));
  }

  // The two date-mode boxes act as a pair that can also both be cleared. With neither ticked, or
  // with either end of the range empty, the query shows a message instead of listing anything.
  void dateModeBoxesAndMissingInput() {
    testsupport::MessageRecorder messages;
    click("ccbb2");
    QVERIFY(child<QCheckBox>("ccbb2")->isChecked());
    QVERIFY(!child<QCheckBox>("ccbb1")->isChecked());
    QCOMPARE(child<QLabel>("Label1")->text(), QString("收费日期从"));
    click("ccbb1");
    QVERIFY(child<QCheckBox>("ccbb1")->isChecked());
    QVERIFY(!child<QCheckBox>("ccbb2")->isChecked());
    QCOMPARE(child<QLabel>("Label1")->text(), QString("填单日期从"));
    click("ccbb1");  // the ticked box clicked again: both clear
    QVERIFY(!child<QCheckBox>("ccbb1")->isChecked());
    QVERIFY(!child<QCheckBox>("ccbb2")->isChecked());
    query();
    QCOMPARE(messages.texts(), QStringList{"请钩选好是按填单日期还是收费日期查询"});
    click("ccbb1");
    messages.clear();
    query("", "2024-03-31");
    QCOMPARE(messages.texts(), QStringList{"日期不能为空！"});
    messages.clear();
    query("2024-01-01", "");
    QCOMPARE(messages.texts(), QStringList{"日期不能为空！"});
  }

  // The query clears the ticks of its date range (shared table); input that does not convert
  // is reported before anything is written.
  void queryResetsTicksUnlessInputIsBad() {
    // The tick literal depends on the engine: 1 on SQLite, true on PostgreSQL. D06 and D08 lie
    // outside the range, so their ticks survive the good query at the end while D01's is cleared.
    query();
    exec("update d_djb set sfxz=" + QString(env_->sqlite() ? "1" : "true") +
         " where djh in ('D01','D06','D08')");
    testsupport::MessageRecorder messages;
    // An impossible month, text in the end date, and a year that is not a number. Each is reported
    // with the offending text, and the ticks must stay as they were.
    const QStringList bad[] = {{"Edit2", "2024-13-01"}, {"Edit3", "abc"}, {"Edit4", "20x4"}};
    for (const QStringList& b : bad) {
      messages.clear();
      type("Edit2", "2024-01-01");
      type("Edit3", "2024-03-31");
      type(b[0], b[1]);
      click("spSkinButton4");
      QCOMPARE(messages.texts().size(), 1);
      QVERIFY2(messages.last().contains(b[1]) && messages.last().contains("不是有效"), qPrintable(messages.last()));
      QCOMPARE(ticked(), (QStringList{"D01", "D06", "D08"}));
      // The year is cleared so the bad year does not carry into the next case.
      type("Edit4", "");
    }
    messages.clear();
    query();
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(ticked(), (QStringList{"D06", "D08"}));
  }

  // Selecting sets the shared row key. The dialog opens showing the row's current state and
  // today's date, and a confirmed change is written to the header and both lines, with the row
  // kept current.
  void chargedStateSingle() {
    testsupport::MessageRecorder messages;
    query();
    select("D10");
    QCOMPARE(core::SelectedRowKey, QString("D10"));
    select("D01");
    QCOMPARE(core::SelectedRowKey, QString("D01"));
    QString seenState, seenDate;
    pushStateDialog("是", QString(), 6, &seenState, &seenDate);
    trigger("MenuItem7");
    QCOMPARE(seenState, QString("否"));
    const QString today = platform::DateToText(testsupport::Today());
    QCOMPARE(seenDate, today);
    QCOMPARE(header("D01", "dyf"), QString("是"));
    QCOMPARE(header("D01", "sfrq"), today);
    QCOMPARE(lines("D01", "dyf"), QString("是"));
    QCOMPARE(lines("D01", "sfrq"), today);
    QCOMPARE(currentDjh(), QString("D01"));
    QCOMPARE(grid()->currentIndex().row(), rowOf("D01"));
    QVERIFY(messages.texts().isEmpty());

    // Back to "否": the charge date is cleared in the header and the lines.
    pushStateDialog("否", QString(), 6, &seenState);
    trigger("MenuItem7");
    QCOMPARE(seenState, QString("是"));
    QCOMPARE(header("D01", "dyf"), QString("否"));
    QCOMPARE(header("D01", "sfrq"), QString());
    QCOMPARE(lines("D01", "sfrq"), QString("<null>"));
    QCOMPARE(currentDjh(), QString("D01"));

    // "返回" writes nothing; a typed date is used as typed.
    pushStateDialog("是", "2024-06-01", 7);
    trigger("MenuItem7");
    QCOMPARE(header("D01", "dyf"), QString("否"));
    pushStateDialog("是", "2024-06-01", 6);
    trigger("MenuItem7");
    QCOMPARE(header("D01", "sfrq"), QString("2024-06-01"));
    QCOMPARE(lines("D01", "sfrq"), QString("2024-06-01"));

    // An audited document is refused before the dialog.
    select("D03");
    trigger("MenuItem7");
    QCOMPARE(messages.texts(), QStringList{"此记录已经审核了，不能再修改！"});
  }

  // The dialog is built on its own with no parent to check its choices. With no state set, 确定
  // stays disabled until a choice is made.
  void chargedStateDialogIsPickOnlyAndChecksTheDate() {
    charging::TFormdyzt dialog(nullptr);
    auto* combo = dialog.findChild<QComboBox*>("ComboBox1");
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QString("是"));
    QCOMPARE(combo->itemText(1), QString("否"));
    QCOMPARE(dialog.windowTitle(), QString("打印状态更改"));
    dialog.SetState("");  // a row with no state: nothing chosen, "确定" waits for a choice
    QVERIFY(!dialog.findChild<QPushButton*>("BitBtn1")->isEnabled());

    testsupport::MessageRecorder messages;
    query();
    // February 30 is rejected with one message naming it. Neither D01 nor D05 is changed, so the
    // bulk action checks the date before it writes anything.
    pushStateDialog("是", "2024-02-30", 6);
    trigger("MenuItem9");
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.last().contains("2024-02-30"));
    QCOMPARE(header("D01", "dyf"), QString("否"));
    QCOMPARE(header("D05", "dyf"), QString("否"));
  }

  // Seven listed documents are unaudited (D01, D02, D05, D07, D10, D11, D12). D02 and D10 were
  // already charged but still count. D03 (audited) and D09 (Null) are left out.
  void chargedStateListedAndTicked() {
    testsupport::MessageRecorder messages;
    query();
    select("D05");
    // Every listed, unaudited document; audited and Null ones are left alone.
    pushStateDialog("是", "2024-05-05", 6);
    trigger("MenuItem9");
    QCOMPARE(messages.texts(), QStringList{"操作成功！共 7 张单据。"});
    for (const char* d : {"D01", "D05", "D07", "D11", "D12"}) {
      QCOMPARE(header(d, "dyf"), QString("是"));
      QCOMPARE(header(d, "sfrq"), QString("2024-05-05"));
      QCOMPARE(lines(d, "sfrq"), QString("2024-05-05"));
    }
    QCOMPARE(header("D03", "dyf"), QString("否"));   // audited
    QCOMPARE(header("D09", "dyf"), QString("否"));   // audit state Null
    QCOMPARE(header("D06", "sfrq"), QString("2024-01-02"));  // not listed
    QCOMPARE(currentDjh(), QString("D05"));

    // Ticked: the last tick is still a pending edit when the entry runs.
    messages.clear();
    tick("D01");
    tick("D03");
    tick("D07");
    pushStateDialog("否", QString(), 6);
    trigger("N6");
    // Of the three ticks, only D01 and D07 are unaudited, hence 2.
    QCOMPARE(messages.texts(), QStringList{"操作成功！共 2 张单据。"});
    QCOMPARE(header("D01", "dyf"), QString("否"));
    QCOMPARE(header("D01", "sfrq"), QString());
    QCOMPARE(lines("D07", "sfrq"), QString("<null>"));
    QCOMPARE(header("D07", "dyf"), QString("否"));
    QCOMPARE(header("D05", "dyf"), QString("是"));  // not ticked
    QCOMPARE(header("D03", "dyf"), QString("否"));  // ticked but audited: untouched
    QCOMPARE(ticked(), QStringList{});

    // "返回" still clears the ticks of the range.
    messages.clear();
    tick("D05");
    // Selecting another row commits the pending tick on D05, so the database shows it before the
    // action.
    select("D12");
    QCOMPARE(ticked(), QStringList{"D05"});
    pushStateDialog("否", QString(), 7);
    trigger("N6");
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(header("D05", "dyf"), QString("是"));
    QCOMPARE(ticked(), QStringList{});
  }

  // Without super-user rights, each audit entry answers with a refusal message and writes nothing.
  void auditRefusedForOtherOperators() {
    core::IsSuperUser = false;
    testsupport::MessageRecorder messages;
    query();
    const std::pair<const char*, const char*> entries[] = {
        {"N1", "您不是admin操作员，没有些权限"},         {"N3", "您不是admin操作员，没有此权限"},
        {"N7", "您不是admin操作员，没有此权限"},         {"MenuItem1", "您不是admin操作员，没有此权限"},
        {"MenuItem3", "您不是admin操作员，没有此权限"}, {"N9", "您不是admin操作员，没有此权限"}};
    for (const auto& [action, text] : entries) {
      messages.clear();
      trigger(action);
      QCOMPARE(messages.texts(), QStringList{QString::fromUtf8(text)});
    }
    // The super-user test comes first, even over an empty list.
    type("Edit1", "zzz");
    click("spSkinButton4");
    messages.clear();
    trigger("N3");
    QCOMPARE(messages.texts(), QStringList{"您不是admin操作员，没有此权限"});
    QCOMPARE(header("D01", "shf"), QString("否"));
  }

  void auditSingle() {
    testsupport::MessageRecorder messages;
    query();
    select("D01");
    // The first confirmation is declined, so D01 stays unaudited.
    messages.answer(false);
    trigger("N1");
    QCOMPARE(messages.texts(), QStringList{"您确定要审核这条记录吗？"});
    QCOMPARE(messages.messages().first().caption, QString("询问"));
    QCOMPARE(header("D01", "shf"), QString("否"));
    messages.clear();
    trigger("N1");
    QCOMPARE(messages.texts(), (QStringList{"您确定要审核这条记录吗？", "审核成功！"}));
    QCOMPARE(header("D01", "shf"), QString("是"));
    QCOMPARE(lines("D01", "shf"), QString("是"));
    QCOMPARE(currentDjh(), QString("D01"));
    messages.clear();
    trigger("N1");
    // Auditing an already audited row is refused with its own message, and the same holds for
    // cancelling an unaudited one below.
    QCOMPARE(messages.texts(), QStringList{"此条记录已经审核过，不用再审核"});
    // Modify refused for an audited document.
    messages.clear();
    click("spSkinButton2");
    QCOMPARE(messages.texts(), QStringList{"此记录已经审核了，不能再修改！"});
    messages.clear();
    trigger("MenuItem1");
    QCOMPARE(messages.texts(), (QStringList{"您确定要取消审核这条记录吗？", "取消成功！"}));
    QCOMPARE(header("D01", "shf"), QString("否"));
    QCOMPARE(lines("D01", "shf"), QString("否"));
    messages.clear();
    trigger("MenuItem1");
    QCOMPARE(messages.texts(), QStringList{"此条记录没有审核过，不用取消"});
  }

  // Auditing all listed documents changes seven. D03 and D04 were already audited and D09 stays
  // Null. Cancelling the ticked D02, D09 and D04 changes only D02 and D04, auditing the ticked D04
  // and D09 changes only D04, and the final cancel finds eight audited listed documents.
  void auditListedAndTickedAndCancel() {
    testsupport::MessageRecorder messages;
    query();
    select("D07");
    trigger("N3");
    QCOMPARE(messages.texts(), (QStringList{"您确定要审核查询出来的全部记录吗？", "审核成功！共 7 张单据。"}));
    for (const char* d : {"D01", "D02", "D05", "D07", "D10", "D11", "D12"}) {
      QCOMPARE(header(d, "shf"), QString("是"));
      QCOMPARE(lines(d, "shf"), QString("是"));
    }
    QCOMPARE(header("D09", "shf"), QString());       // Null stays Null
    QCOMPARE(header("D06", "shf"), QString("否"));   // not listed
    QCOMPARE(header("D08", "shf"), QString("否"));
    QCOMPARE(currentDjh(), QString("D07"));

    // Ticked cancel: only ticked audited rows.
    messages.clear();
    tick("D02");
    tick("D09");
    tick("D04");
    trigger("N9");
    QCOMPARE(messages.texts(), (QStringList{"您确定要取消审核钩选好的的记录吗？", "取消成功！共 2 张单据。"}));
    QCOMPARE(header("D02", "shf"), QString("否"));
    QCOMPARE(lines("D04", "shf"), QString("否"));
    QCOMPARE(header("D04", "shf"), QString("否"));
    QCOMPARE(header("D09", "shf"), QString());
    QCOMPARE(header("D01", "shf"), QString("是"));
    QCOMPARE(ticked(), QStringList{});

    // Ticked audit.
    messages.clear();
    tick("D04");
    tick("D09");
    trigger("N7");
    QCOMPARE(messages.texts(), (QStringList{"您确定要审核钩选好的记录吗？", "审核成功！共 1 张单据。"}));
    QCOMPARE(header("D04", "shf"), QString("是"));
    QCOMPARE(header("D02", "shf"), QString("否"));
    QCOMPARE(header("D09", "shf"), QString());
    QCOMPARE(ticked(), QStringList{});

    // Cancel every listed audit.
    messages.clear();
    trigger("MenuItem3");
    QCOMPARE(messages.texts(), (QStringList{"您确定要取消审核查询出来的全部记录吗？", "取消成功！共 8 张单据。"}));
    for (const char* d : {"D01", "D02", "D03", "D04", "D05", "D07", "D10", "D11", "D12"}) {
      QCOMPARE(header(d, "shf"), QString("否"));
      QCOMPARE(lines(d, "shf"), QString("否"));
    }
  }

  // Header and detail lines of a bulk action change together or not at all.
  void bulkActionIsAllOrNothing() {
    // A trigger refuses D12's line update partway through the bulk audit. D01 and D02 must be
    // unchanged afterwards, so the header and line updates are committed together or not at all.
    testsupport::MessageRecorder messages;
    query();
    // A detail line that refuses the audit value makes the whole action fail.
    if (env_->sqlite())
      exec("create trigger refuse_d12 before update of shf on d_mxb when new.djh='D12' "
           "begin select raise(abort, 'refused'); end");
    else {
      exec("create function refuse_d12() returns trigger language plpgsql as $$ begin "
           "if new.djh = 'D12' then raise exception 'refused'; end if; return new; end $$");
      exec("create trigger refuse_d12 before update of shf on d_mxb for each row execute function refuse_d12()");
    }
    trigger("N3");
    // The trigger is dropped before the compares, so a failing compare cannot leave it in the
    // shared database for later tests. PostgreSQL's drop syntax needs the table name.
    exec("drop trigger refuse_d12" + QString(env_->sqlite() ? "" : " on d_mxb"));
    QCOMPARE(messages.texts().size(), 2);
    QVERIFY(messages.texts().at(1).contains("refused"));
    for (const char* d : {"D01", "D02", "D12"}) {
      QCOMPARE(header(d, "shf"), QString("否"));
      QCOMPARE(lines(d, "shf"), QString("否"));
    }
  }

  void returnsToTheClickedRowOrStaysOnTheFirst() {
    testsupport::MessageRecorder messages;
    query();
    select("D11");
    trigger("N1");
    QCOMPARE(messages.texts(), (QStringList{"您确定要审核这条记录吗？", "审核成功！"}));
    QCOMPARE(currentDjh(), QString("D11"));
    QCOMPARE(grid()->currentIndex().row(), rowOf("D11"));
    // A key left by the household window (a household number) matches no document.
    core::SelectedRowKey = "101";
    trigger("MenuItem1");
    QCOMPARE(messages.texts(), (QStringList{"您确定要审核这条记录吗？", "审核成功！", "您确定要取消审核这条记录吗？", "取消成功！"}));
    QCOMPARE(list().RecNo(), 0);
    // Lower case still finds it.
    core::SelectedRowKey = "d05";
    pushStateDialog("否", QString(), 7);
    trigger("MenuItem7");
    QCOMPARE(messages.texts().size(), 4);
    QCOMPARE(currentDjh(), QString("D05"));
  }

  void modifyOpensTheEditorAndReturns() {
    testsupport::MessageRecorder messages;
    query();
    select("D12");
    QString seenClass;
    // Answers whatever dialog opens with 7 and records its class, which shows that modify opened
    // the charge editor.
    platform::Modal::Push([&](QDialog* d) {
      seenClass = d->metaObject()->className();
      return 7;
    });
    click("spSkinButton2");
    QCOMPARE(seenClass, QString("charging::TFormxzsf"));
    QCOMPARE(currentDjh(), QString("D12"));
  }

  // "导出Excel" writes the format the typed name asks for, whatever filter the dialog shows:
  // docs.xlsx a workbook, docs.xls a BIFF2 sheet; a bare name takes the chosen filter's suffix.
  void exportWritesTheFormatTheNameAsks_data() {
    QTest::addColumn<QString>("typed");
    // Each typed name gets its own prefix, so the folder's single file shows what this row wrote.
    QTest::addColumn<int>("filter");  // 0 "Excel files (*.xls)", 1 "Excel files (*.xlsx)"
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("kind");
    QTest::newRow("docs.xlsx") << "a-docs.xlsx" << 0 << "a-docs.xlsx" << "xlsx";
    QTest::newRow("docs.xls") << "b-docs.xls" << 1 << "b-docs.xls" << "BIFF2";
    QTest::newRow("docs, xls filter") << "c-docs" << 0 << "c-docs.xls" << "BIFF2";
    QTest::newRow("docs, xlsx filter") << "d-docs" << 1 << "d-docs.xlsx" << "xlsx";
  }
  void exportWritesTheFormatTheNameAsks() {
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, written);
    QFETCH(QString, kind);
    testsupport::TempFolder folder;
    QStringList filters;
    // The save dialog is answered from the test and the desktop opener only records paths. Both
    // hooks are cleared right after the export.
    platform::setSaveFileAnswerProvider([&](const platform::SaveFileRequest& r) {
      filters = r.filters;
      return platform::SaveFileAnswer{folder.path(typed), filter};
    });
    QStringList opened;
    platform::Desktop::SetOpener([&](const QString& p) {
      opened << p;
      return true;
    });
    testsupport::MessageRecorder messages;
    query();
    click("spSkinButton7");
    platform::setSaveFileAnswerProvider({});
    platform::Desktop::SetOpener({});
    QCOMPARE(filters, (QStringList{"Excel files (*.xls)", "Excel files (*.xlsx)"}));
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    // Exactly one file, named as typed, or with the suffix of the chosen filter when the name had
    // none.
    QCOMPARE(QDir(folder.dir()).entryList(QDir::Files), QStringList{written});
    QCOMPARE(testsupport::SheetKindName(testsupport::SheetKindOf(folder.path(written))), kind.toLatin1().constData());
    const QList<QStringList> rows = testsupport::ReadSheetFile(folder.path(written));
    const QStringList docs = listed();
    QCOMPARE(rows.size(), docs.size() + 1);
    const int col = grid()->columnOfField("djh");
    // The sheet's first row holds the grid's column titles, and the rows after it hold the listed
    // documents in list order, with the djh column at the same position as in the grid.
    QCOMPARE(rows[0].value(col), grid()->columnTitle(col));
    for (int r = 0; r < docs.size(); ++r) QCOMPARE(rows[r + 1].value(col), docs[r]);
  }

  // Every action of the popup menus and the buttons that act on documents, on a list that
  // shows none: nothing is written, no dialog opens and no message is shown (a dialog or box
  // that came up would fail the test).
  void actionsOnAnEmptyListDoNothing_data() {
    QTest::addColumn<QString>("control");
    // Every bulk or single entry and the modify and export buttons, each run as its own data row.
    for (const char* a : {"MenuItem7", "MenuItem9", "N6", "N1", "N3", "N7", "MenuItem1", "MenuItem3", "N9",
                          "MenuItem12", "MenuItem14", "MenuItem10", "MenuItem15", "spSkinButton2", "spSkinButton7"})
      QTest::newRow(a) << QString(a);
  }
  void actionsOnAnEmptyListDoNothing() {
    QFETCH(QString, control);
    const QStringList before = documents();
    // Twelve headers plus two lines each.
    QCOMPARE(before.size(), 36);  // 12 documents, 2 lines each
    testsupport::MessageRecorder messages;
    query();
    // A search no document matches empties the list before the control runs.
    type("Edit1", "zzz");
    click("spSkinButton4");
    QCOMPARE(listed(), QStringList{});
    if (control.startsWith("spSkinButton")) click(control);
    else trigger(control);
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(listed(), QStringList{});
    QCOMPARE(documents(), before);
  }
};

// Runs every private slot in declaration order, with `init` and `cleanup` around each test and
// each data row.
QTEST_MAIN(DjglWindowTest)
#include "test_win_djgl.moc"
