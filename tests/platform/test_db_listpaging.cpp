// Lists read by key on both engines: a list read through page by page holds every row of its
// statement once and in order (ties, NULLs, both directions, a title-click order); rows another
// workstation inserts, changes or deletes between two pages make no listed row skip or repeat;
// the grid holds a bounded window however far it is scrolled, and a drag of the scrollbar or
// Ctrl+End lands on the right rows.

#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Grid.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"

using platform::Dataset;
using platform::DatasetModel;

namespace {

constexpr int kWindowRows = DatasetModel::kPageRows * DatasetModel::kWindowPages;
// More than two windows, also of the rows an amount filter keeps (about nine in ten).
constexpr int kRows = kWindowRows * 5 / 2;

}  // namespace

class ListPagingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<testsupport::TempDatabase> db_;
  platform::Connection conn_{"paging"};
  platform::Connection other_{"paging-other"};  // another workstation on the same database
  bool sqlite_ = true;

  QString textType() const { return sqlite_ ? "text collate nocase" : "citext"; }
  // Rows x = 1..n of `table`, each the values `columns` (an expression of x).
  void insertSeries(const QString& table, int n, const QString& columns) {
    conn_.exec(sqlite_ ? QString("insert into %1 with recursive c(x) as (select 1 union all select x + 1 from c where x < %2) "
                                 "select %3 from c").arg(table).arg(n).arg(columns)
                       : QString("insert into %1 select %3 from generate_series(1, %2) x").arg(table).arg(n).arg(columns));
  }

  // The iids of a statement read at once by a plain forward cursor: the engine's own order.
  QList<qint64> direct(const QString& sql) {
    Dataset q(conn_, "direct");
    q.SetSQL(sql);
    q.Open();
    QList<qint64> out;
    for (; !q.Eof(); q.Next()) out << q.FieldByName("iid").AsInteger();
    return out;
  }

  void insertRow(platform::Connection& c, int iid, const QVariant& grp, const QVariant& name, double amount,
                 const QVariant& day) {
    Dataset q(c, "ins");
    q.SetSQL("insert into t_page (iid, grp, name, amount, day) values (:iid, :grp, :name, :amount, :day)");
    q.SetParam("iid", iid);
    q.SetParam("grp", grp);
    q.SetParam("name", name);
    q.SetParam("amount", amount);
    q.SetParam("day", day);
    q.ExecSQL();
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    db_ = std::make_unique<testsupport::TempDatabase>();
    db_->open(conn_);
    db_->open(other_);
    sqlite_ = conn_.engine() == platform::Engine::SQLite;
    conn_.exec("create table t_page (iid integer primary key, grp integer, name " + textType() +
               ", amount double precision, day date)");
    // Many ties on grp and name, NULLs in every sort column, names equal but for letter case,
    // amounts with fractions.
    platform::Transaction t(conn_);
    for (int x = 1; x <= kRows; ++x) {
      const QVariant grp = x % 11 == 0 ? QVariant() : QVariant(x % 7);
      QVariant name;
      switch (x % 13) {
        case 0: break;
        case 1: name = QString("abc"); break;
        case 2: name = QString("ABC"); break;
        default: name = QString("n%1").arg(x % 29);
      }
      const QVariant day = x % 9 == 0 ? QVariant() : QVariant(QDate(2024, 1, 1).addDays(x % 40));
      insertRow(conn_, x, grp, name, (x * 37 % 101) / 4.0 + 0.1, day);
    }
    t.commit();
  }

  // Each order read forward by pages, backward by pages and by jumps gives the engine's order.
  void readThroughHoldsEveryRowOnceInOrder_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("updateKey");
    QTest::addColumn<QStringList>("sortKeys");  // "field" or "field desc": a title-click order
    QTest::addColumn<QString>("expectedOrder"); // the order by the engine reads for comparison
    QTest::addColumn<bool>("byKey");
    QTest::newRow("ties and NULLs on the first key") << "select * from t_page order by grp,iid" << "" << QStringList{}
                                                     << "grp,iid" << true;
    QTest::newRow("mixed directions") << "select * from t_page where amount > :a order by grp desc,name,iid" << ""
                                      << QStringList{} << "grp desc,name,iid" << true;
    QTest::newRow("all descending, case ties") << "select * from t_page order by name desc,iid desc" << ""
                                               << QStringList{} << "name desc,iid desc" << true;
    QTest::newRow("fractions") << "select * from t_page order by amount,iid" << "" << QStringList{} << "amount,iid"
                               << true;
    // Keys that all sort one way are compared as one row value; the rows NULL on a middle key
    // lie between two of its ranges where the engine sorts NULL after the values.
    QTest::newRow("four keys ascending, NULLs in each") << "select * from t_page order by grp,name,day,iid" << ""
                                                        << QStringList{} << "grp,name,day,iid" << true;
    QTest::newRow("three keys descending, NULLs in each")
        << "select * from t_page where amount > :a order by grp desc,day desc,iid desc" << "" << QStringList{}
        << "grp desc,day desc,iid desc" << true;
    QTest::newRow("dates, NULLs placed explicitly") << "select * from t_page order by day desc nulls last,iid" << ""
                                                    << QStringList{} << "day desc nulls last,iid" << true;
    QTest::newRow("key column appended") << "select * from t_page order by grp" << "iid" << QStringList{}
                                         << "grp,iid" << true;
    QTest::newRow("title-click order") << "select * from t_page order by iid" << "iid"
                                       << QStringList{"name", "amount desc"} << "name asc,amount desc,iid" << true;
    QTest::newRow("no unique key: by offset") << "select * from t_page order by iid*1" << "" << QStringList{}
                                              << "iid*1" << false;
  }
  void readThroughHoldsEveryRowOnceInOrder() {
    QFETCH(QString, sql);
    QFETCH(QString, updateKey);
    QFETCH(QStringList, sortKeys);
    QFETCH(QString, expectedOrder);
    QFETCH(bool, byKey);
    Dataset list(conn_, "qlist");
    if (!updateKey.isEmpty()) list.SetUpdateTarget("t_page", updateKey);
    DatasetModel* model = list.model();
    QList<QPair<QString, Qt::SortOrder>> order;
    for (const QString& k : sortKeys)
      order << QPair<QString, Qt::SortOrder>{k.section(' ', 0, 0),
                                             k.endsWith(" desc") ? Qt::DescendingOrder : Qt::AscendingOrder};
    list.SetSQL(sql);
    list.SetParam("a", 3.0);
    list.Open();
    if (!order.isEmpty()) model->setSortOrder(order);
    QCOMPARE(model->keysetPaging(), byKey);

    QString whole = "select iid from t_page ";
    if (sql.contains(":a")) whole += "where amount > 3 ";
    const QList<qint64> expected = direct(whole + "order by " + expectedOrder);
    QVERIFY(expected.size() > 2 * kWindowRows);
    QCOMPARE(list.RecordCount(), expected.size());
    QCOMPARE(model->rowCount(), expected.size());

    QList<qint64> forward;
    for (list.First(); !list.Eof(); list.Next()) {
      forward << list.FieldByName("iid").AsInteger();
      QVERIFY(model->residentRows() <= kWindowRows);
    }
    QCOMPARE(forward, expected);

    QList<qint64> backward;
    const int iid = list.FieldNames().indexOf("iid");
    for (int r = expected.size() - 1; r >= 0; --r) {
      QVERIFY(model->ensureRow(r));
      backward.prepend(model->value(r, iid).toLongLong());
      QVERIFY(model->residentRows() <= kWindowRows);
    }
    QCOMPARE(backward, expected);

    const int n = expected.size();
    for (int pos : {n / 2, n - 1, 3, n / 3, n - 250, 2 * n / 3, 0, n / 2 + 7}) {
      QVERIFY(list.MoveTo(pos));
      QCOMPARE(list.FieldByName("iid").AsInteger(), expected[pos]);
    }
  }

  // SQLite: a list over a table with an index for its order, on a database whose planner
  // statistics are missing (a file made by another tool, never analysed; the statistics table
  // dropped; the index made after the last analysis). The list is still read by key through
  // that index, holds the same rows as once the statistics are there, and nothing goes to the
  // failure log.
  void listWithoutPlannerStatisticsIsReadByKeyAndLogsNothing_data() {
    QTest::addColumn<QString>("setup");  // run after the rows are in, before the first read
    QTest::newRow("never analysed") << "";
    QTest::newRow("statistics table dropped") << "ANALYZE;drop table sqlite_stat1";
    QTest::newRow("no statistics of the index") << "drop index t_stat_grp;ANALYZE;create index t_stat_grp on t_stat (grp)";
  }
  void listWithoutPlannerStatisticsIsReadByKeyAndLogsNothing() {
    ESTATE_SQLITE_ONLY("the planner statistics read are SQLite's own table");
    QFETCH(QString, setup);
    testsupport::TempFolder folder;
    const QString log = folder.path("错误日志.txt");
    platform::SetFailureLog([log] { return log; }, [] { return QString("czy01"); });
    auto resetLog = qScopeGuard([] { platform::SetFailureLog({}, {}); });
    // A connection of its own, opened afresh for each read: the index is looked for again.
    platform::Connection c(QStringLiteral("stat-") + QTest::currentDataTag());
    db_->open(c);
    c.exec("create table t_stat (iid integer primary key, grp integer, amount double precision)");
    c.exec("create index t_stat_grp on t_stat (grp)");
    c.exec("insert into t_stat with recursive s(x) as (select 1 union all select x + 1 from s where x < 3000) "
           "select x, case when x % 11 = 0 then null else x % 7 end, x % 10 from s");
    auto dropTable = qScopeGuard([this] { conn_.exec("drop table if exists t_stat"); });
    for (const QString& statement : setup.split(';', Qt::SkipEmptyParts)) c.exec(statement);

    auto readThrough = [&](bool* byKey) {
      db_->open(c);
      Dataset list(c, "qstat");
      DatasetModel* model = list.model();
      list.SetSQL("select * from t_stat where amount > :a order by grp,iid");
      list.SetParam("a", 0);
      list.Open();
      *byKey = model->keysetPaging();
      QList<qint64> iids;
      for (list.First(); !list.Eof(); list.Next()) iids << list.FieldByName("iid").AsInteger();
      return iids;
    };
    bool byKey = false;
    const QList<qint64> without = readThrough(&byKey);
    QCOMPARE(testsupport::FailureLogEntries(log), QStringList());
    QVERIFY(byKey);
    QCOMPARE(without.size(), 2700);
    QCOMPARE(without, direct("select iid from t_stat where amount > 0 order by grp,iid"));
    c.exec("ANALYZE");
    QCOMPARE(readThrough(&byKey), without);
    QVERIFY(byKey);
    QCOMPARE(testsupport::FailureLogEntries(log), QStringList());
  }

  // Another workstation inserts rows before and after the place reached, changes rows not yet
  // read and deletes some: the next page continues after the last row read, so the rows read
  // before stay read once and the rest is exactly what now sorts after that row.
  void changesBetweenPagesNeitherSkipNorRepeat() {
    Dataset list(conn_, "qlist");
    DatasetModel* model = list.model();
    list.SetSQL("select * from t_page order by grp,name,iid");
    list.Open();
    QVERIFY(model->keysetPaging());
    const QList<qint64> before = direct("select iid from t_page order by grp,name,iid");
    QList<qint64> seen;
    // Read past the rows NULL on grp (one in eleven), which SQLite sorts first: the rows inserted
    // below with grp -1 then sort before the place reached on both engines.
    const int read = kRows / 11 + 400;
    for (list.First(); list.RecNo() < read - 1; list.Next()) seen << list.FieldByName("iid").AsInteger();
    // The rows read from the database so far end with the last row held.
    const int held = model->residentFirst() + model->residentRows();
    QVERIFY(held > read && held < before.size() - 1000);
    const int iid = list.FieldNames().indexOf("iid");
    const qint64 lastRead = model->value(held - 1, iid).toLongLong();
    QCOMPARE(lastRead, before[held - 1]);

    {
      platform::Transaction t(other_);
      for (int i = 0; i < 40; ++i) insertRow(other_, 100000 + i, -1, QString("early%1").arg(i), 1, QDate(2024, 5, 1));
      for (int i = 0; i < 40; ++i) insertRow(other_, 200000 + i, 100, QString("late%1").arg(i), 1, QDate(2024, 5, 1));
      Dataset up(other_, "up");
      up.SetSQL("update t_page set amount = -amount where grp = 5");
      QVERIFY(up.ExecSQL() > 0);
      up.SetSQL("delete from t_page where grp = 6 and iid % 3 = 0");
      QVERIFY(up.ExecSQL() > 0);
      t.commit();
    }
    const QList<qint64> now = direct("select iid from t_page order by grp,name,iid");
    const QList<qint64> expected = before.mid(0, held) + now.mid(now.indexOf(lastRead) + 1);

    QList<double> amounts;
    for (; !list.Eof(); list.Next()) {
      seen << list.FieldByName("iid").AsInteger();
      if (list.RecNo() >= held && list.FieldByName("grp").AsInteger() == 5) amounts << list.FieldByName("amount").AsFloat();
      QVERIFY(model->residentRows() <= kWindowRows);
    }
    QCOMPARE(seen, expected);
    QList<qint64> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());  // nothing twice
    QVERIFY(!seen.contains(100000));  // sorts before the place reached
    QVERIFY(seen.contains(200039));
    QVERIFY(!amounts.isEmpty());
    QVERIFY(std::all_of(amounts.begin(), amounts.end(), [](double a) { return a < 0; }));  // read as changed
    // Reading on past the counted end brought the rows added since.
    QCOMPARE(list.RecordCount(), seen.size());

    conn_.exec("delete from t_page where iid >= 100000");
  }

  // While a list is read on, the server may already be reading the next page. A statement on
  // the same connection in between (a tick written, a bulk action) comes first, and the rows it
  // changed are shown as changed: the page is read afresh, not taken from before the change.
  void rowsChangedWhileReadingOnShowTheChange() {
    conn_.exec("create table t_ahead (iid integer primary key, name " + textType() + ")");
    insertSeries("t_ahead", 9000, "x, 'before'");
    Dataset list(conn_, "qahead");
    DatasetModel* model = list.model();
    list.SetSQL("select * from t_ahead order by iid");
    list.Open();
    // Pages of 200, 200, 400, 600 and 800 rows read: the window ends with the row of iid 2200.
    for (list.First(); list.RecNo() < 1999; list.Next()) {
    }
    QCOMPARE(model->residentFirst() + model->residentRows(), 2200);

    Dataset up(conn_, "up");
    up.SetSQL("update t_ahead set name = 'after' where iid > :last");
    up.SetParam("last", 2200);
    QCOMPARE(up.ExecSQL(), 6800);

    QStringList names;
    for (list.MoveTo(2200); !list.Eof(); list.Next()) {
      if (list.FieldByName("iid").AsInteger() != list.RecNo() + 1) QFAIL("a row skipped or repeated");
      if (!names.contains(list.FieldByName("name").AsString())) names << list.FieldByName("name").AsString();
    }
    QCOMPARE(list.RecordCount(), 9000);
    QCOMPARE(names, QStringList{"after"});
    list.Close();
    conn_.exec("drop table t_ahead");
  }

  // Locate asks the database, however far down the row lies; no match leaves the row as is.
  void locateFindsRowsFarDown() {
    conn_.exec("create table t_loc (iid integer primary key, djh " + textType() + ", zje double precision)");
    insertSeries("t_loc", 20000, "x, 'SD' || substr(cast(100000 + x as text), 2), x / 4.0");
    Dataset list(conn_, "qloc");
    list.SetUpdateTarget("t_loc", "iid");
    list.model();
    list.SetSQL("select * from t_loc order by zje desc,iid");
    list.Open();
    QVERIFY(list.MoveTo(5));
    QVERIFY(list.Locate("djh", "sd0042", platform::LocateCaseInsensitive | platform::LocatePartialKey));
    QCOMPARE(list.FieldByName("djh").AsString(), QString("SD00429"));  // the first in list order
    QCOMPARE(list.RecNo(), 20000 - 429);
    QVERIFY(list.Locate("djh", "SD00007", platform::LocateExact));
    QCOMPARE(list.RecNo(), 20000 - 7);
    QVERIFY(!list.Locate("djh", "sd00007", platform::LocateExact));  // letter case counts
    QCOMPARE(list.RecNo(), 20000 - 7);
    QVERIFY(list.Locate("zje", 2.5, platform::LocateExact));
    QCOMPARE(list.FieldByName("iid").AsInteger(), 10);
    QVERIFY(!list.Locate("djh", "XX", platform::LocateCaseInsensitive | platform::LocatePartialKey));
    QCOMPARE(list.FieldByName("iid").AsInteger(), 10);
    QVERIFY(list.model()->residentRows() <= kWindowRows);
  }

  // A long list in a grid: the scrollbar dragged to the middle and Ctrl+End, as a person does
  // it through the window, show the rows of those places with their record numbers.
  void scrollbarDragAndCtrlEndLandOnTheRightRows() {
    conn_.exec("create table t_long (iid integer primary key, hm " + textType() + ")");
    insertSeries("t_long", 100000, "x, 'N' || x");
    Dataset list(conn_, "qlong");
    list.SetUpdateTarget("t_long", "iid");
    platform::Grid grid;
    grid.setDataset(&list);
    grid.setColumns({{"iid", "序号"}, {"hm", "户名"}});
    list.SetSQL("select * from t_long order by iid");
    list.Open();
    grid.resize(600, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QScrollBar* bar = grid.verticalScrollBar();

    // Press on the slider, drag it to the middle of its groove, let go.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Vertical;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, bar);
    gestures::drag(bar, handle.center(), QPoint(handle.center().x(), groove.center().y()));
    QTRY_VERIFY(bar->value() > 40000 && bar->value() < 60000);
    grid.viewport()->repaint();

    const int top = grid.rowAt(0);
    QVERIFY(top > 40000 && top < 60000);
    QCOMPARE(grid.model()->index(top, 1).data().toString(), QString("N%1").arg(top + 1));
    QCOMPARE(grid.model()->headerData(top, Qt::Vertical).toInt(), top + 1);
    QVERIFY(list.model()->residentRows() <= kWindowRows);
    QVERIFY(list.model()->residentFirst() > 30000);

    // Ctrl+End: the last row becomes the current one.
    grid.setFocus();
    gestures::key(&grid, Qt::Key_End, Qt::ControlModifier);
    QTRY_COMPARE(grid.currentIndex().row(), 99999);
    QCOMPARE(list.RecNo(), 99999);
    QCOMPARE(list.FieldByName("hm").AsString(), QString("N100000"));
    grid.viewport()->repaint();
    QCOMPARE(grid.model()->index(grid.rowAt(grid.viewport()->height() - 2), 1).data().toString(), QString("N100000"));
    QVERIFY(list.model()->residentRows() <= kWindowRows);
  }
};

QTEST_MAIN(ListPagingTest)
#include "test_db_listpaging.moc"
