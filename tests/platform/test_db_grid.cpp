// The list grid over a paged dataset: record numbers, sorting by title clicks over the whole
// list, the tick column and its posting, row colours, the wheel, the find dialog, long lists.

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"

using platform::Grid;

class TestDbGrid : public QObject {
  Q_OBJECT

  std::unique_ptr<testsupport::TempDatabase> db_;
  platform::Connection conn_{"grid"};

  struct List {
    std::unique_ptr<platform::Dataset> ds;
    std::unique_ptr<Grid> grid;
  };
  // The 500-row list in iid order, shown in a grid with a tick column first.
  List list(const QString& sql = "select * from d_list order by iid") {
    List l;
    l.ds = std::make_unique<platform::Dataset>(conn_, "qlist");
    l.ds->SetUpdateTarget("d_list", "iid");
    l.grid = std::make_unique<Grid>();
    l.grid->setCheckField("sfxz");
    l.grid->setDataset(l.ds.get());
    l.grid->setColumns({{"sfxz", "选择"}, {"hh", "户号"}, {"hm", "户名"}, {"zje", "合计金额"}, {"dyf", "是否收费"}});
    l.ds->SetSQL(sql);
    l.ds->Open();
    l.grid->resize(900, 400);
    l.grid->show();
    l.grid->activateWindow();
    if (!QTest::qWaitForWindowExposed(l.grid.get())) qWarning("grid not exposed");
    return l;
  }

  QVariant scalar(const QString& sql) {
    QSqlQuery q(conn_.database());
    if (!q.exec(sql) || !q.next()) return {};
    return q.value(0);
  }

  static void clickTitle(Grid* grid, int column, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QHeaderView* h = grid->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    gestures::click(h->viewport(), p, mods);
  }
  // Every row of the list as (hm, zje), loading all pages.
  static QList<QPair<QString, double>> allRows(const List& l) {
    QList<QPair<QString, double>> out;
    platform::DatasetModel* m = l.ds->model();
    for (int r = 0; m->ensureRow(r); ++r)
      out.append({m->data(m->index(r, 2), Qt::DisplayRole).toString(), m->data(m->index(r, 3), Qt::EditRole).toDouble()});
    return out;
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    db_ = std::make_unique<testsupport::TempDatabase>();
    db_->open(conn_);
    conn_.exec("create table d_list (iid integer primary key, hh varchar(20), hm varchar(40), zje real, "
               "dyf varchar(4), sfxz boolean)");
    // zje runs through 0..499 in a scattered order; its smallest value is on the last row.
    conn_.exec("insert into d_list (iid, hh, hm, zje, dyf, sfxz) "
               "with recursive c(x) as (select 1 union all select x + 1 from c where x < 500) "
               "select x, 'H' || x, 'N' || (x % 7), (x * 37) % 500, "
               "case when x % 2 = 0 then '是' else '否' end, false from c");
  }

  void cleanup() { platform::Modal::Reset(); }

  void recordNumbersInIndicatorColumn() {
    List l = list();
    QVERIFY(l.grid->verticalHeader()->isVisible());
    QCOMPARE(l.grid->model()->headerData(0, Qt::Vertical).toInt(), 1);
    QCOMPARE(l.grid->model()->headerData(199, Qt::Vertical).toInt(), 200);
    l.grid->setShowSerialNo(false);
    QVERIFY(!l.grid->verticalHeader()->isVisible());
  }

  // Title clicks order the whole list in the database: the smallest amount sits on the last
  // row by iid, far beyond the first page, and still comes first.
  void titleClickSortsWholeList() {
    List l = list();
    QVERIFY(l.ds->model()->residentRows() < 500);
    clickTitle(l.grid.get(), 3);
    QCOMPARE(l.grid->sortKeys(), (QList<Grid::SortKey>{{"zje", Qt::AscendingOrder}}));
    QCOMPARE(l.ds->FieldByName("hh").AsString(), QString("H500"));
    QCOMPARE(l.ds->FieldByName("zje").AsFloat(), 0.0);
    QCOMPARE(l.grid->sortPosition(3), 1);

    clickTitle(l.grid.get(), 3);
    QCOMPARE(l.grid->sortKeys(), (QList<Grid::SortKey>{{"zje", Qt::DescendingOrder}}));
    QCOMPARE(l.ds->FieldByName("zje").AsFloat(), 499.0);

    clickTitle(l.grid.get(), 3);
    QVERIFY(l.grid->sortKeys().isEmpty());
    QCOMPARE(l.ds->FieldByName("hh").AsString(), QString("H1"));
    QCOMPARE(l.grid->sortPosition(3), 0);
  }

  // Ctrl+click adds a secondary key (and turns it on a second Ctrl+click); a plain click on
  // another column starts over with that column alone.
  void ctrlClickAddsSecondaryKey() {
    List l = list();
    clickTitle(l.grid.get(), 2);
    clickTitle(l.grid.get(), 3, Qt::ControlModifier);
    clickTitle(l.grid.get(), 3, Qt::ControlModifier);
    QCOMPARE(l.grid->sortKeys(),
             (QList<Grid::SortKey>{{"hm", Qt::AscendingOrder}, {"zje", Qt::DescendingOrder}}));
    QCOMPARE(l.grid->sortPosition(2), 1);
    QCOMPARE(l.grid->sortPosition(3), 2);
    const auto rows = allRows(l);
    QCOMPARE(rows.size(), 500);
    for (int i = 1; i < rows.size(); ++i) {
      const auto& a = rows[i - 1];
      const auto& b = rows[i];
      QVERIFY2(a.first < b.first || (a.first == b.first && a.second >= b.second),
               qPrintable(QString("row %1 out of order").arg(i)));
    }
    clickTitle(l.grid.get(), 1);
    QCOMPARE(l.grid->sortKeys(), (QList<Grid::SortKey>{{"hh", Qt::AscendingOrder}}));
  }

  // A click toggles the tick; the edit reaches the table when the current row changes.
  void tickToggledAndPostedOnRowChange() {
    List l = list();
    QSignalSpy clicks(l.grid.get(), &Grid::cellClicked);
    gestures::clickCell(l.grid.get(), 2, 0);
    QCOMPARE(l.ds->RecNo(), 2);
    QCOMPARE(l.grid->model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(l.ds->Modified());
    QCOMPARE(scalar("select count(*) from d_list where sfxz = true").toInt(), 0);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0][0].toInt(), 2);
    QCOMPARE(clicks[0][1].toString(), QString("sfxz"));

    gestures::clickCell(l.grid.get(), 5, 1);  // another row: the tick of row 2 is posted
    QCOMPARE(l.ds->RecNo(), 5);
    QVERIFY(!l.ds->Modified());
    QCOMPARE(scalar("select iid from d_list where sfxz = true").toInt(), 3);
    QCOMPARE(l.grid->model()->index(5, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    gestures::clickCell(l.grid.get(), 2, 0);  // off again
    gestures::clickCell(l.grid.get(), 3, 1);
    QCOMPARE(scalar("select count(*) from d_list where sfxz = true").toInt(), 0);
    QVERIFY(!(l.grid->model()->flags(l.grid->model()->index(0, 1)) & Qt::ItemIsEditable));
  }

  void rowColourFromCallback() {
    List l = list();
    l.grid->setRowColor([](const platform::Dataset& ds, int) {
      return ds.FieldByName("dyf").AsString() != "否" ? QColor(Qt::red) : QColor(Qt::black);
    });
    const QList<QPair<int, QColor>> cases = {{0, Qt::black}, {1, Qt::red}, {250, Qt::black}, {251, Qt::red}};
    for (const auto& c : cases) {
      l.ds->model()->ensureRow(c.first);
      for (int col : {1, 4})
        QCOMPARE(l.grid->model()->index(c.first, col).data(Qt::ForegroundRole).value<QColor>(), c.second);
    }
    QCOMPARE(l.ds->RecNo(), 0);  // colouring does not move the dataset
    // A list read through to its end (a bulk action, a batch print) keeps its colours.
    while (!l.ds->Eof()) l.ds->Next();
    for (const auto& c : cases)
      QCOMPARE(l.grid->model()->index(c.first, 1).data(Qt::ForegroundRole).value<QColor>(), c.second);
  }

  // Each wheel step over the focused grid moves the current row by one.
  void wheelMovesOneRow() {
    List l = list();
    l.grid->setFocus();
    QTRY_VERIFY(l.grid->hasFocus());
    // The grid takes the wheel message itself: the list does not scroll by it.
    auto wheel = [&](int dy) {
      const int scrolled = l.grid->verticalScrollBar()->value();
      gestures::turnWheel(l.grid->viewport(), dy);
      return l.grid->verticalScrollBar()->value() == scrolled;
    };
    QVERIFY(wheel(-120));
    QCOMPARE(l.ds->RecNo(), 1);
    QCOMPARE(l.grid->currentIndex().row(), 1);
    wheel(-360);  // a large step still moves one row
    QCOMPARE(l.ds->RecNo(), 2);
    wheel(120);
    wheel(120);
    wheel(120);  // stays on the first row
    QCOMPARE(l.ds->RecNo(), 0);
    QCOMPARE(l.grid->currentIndex().row(), 0);
  }

  // Ctrl+F opens the find dialog; "查找下一个" moves to the row holding the text, loading pages.
  void findDialogFindsText() {
    List l = list();
    l.grid->setFocus();
    testsupport::MessageRecorder messages;
    platform::Modal::Push([](QDialog* d) {
      auto* dialog = qobject_cast<platform::GridFindDialog*>(d);
      if (!dialog) return 7;
      dialog->textEdit()->setText("h450");
      gestures::click(dialog->nextButton());
      return 7;
    });
    gestures::key(l.grid.get(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(platform::Modal::Pending(), 0);
    QCOMPARE(l.ds->FieldByName("hh").AsString(), QString("H450"));
    QCOMPARE(l.grid->currentIndex().row(), 449);
    QVERIFY(messages.texts().isEmpty());

    // In one column only, from the row after the current one.
    QVERIFY(l.grid->findNext("N3", 2));
    QCOMPARE(l.ds->FieldByName("hh").AsString(), QString("H451"));
    QVERIFY(!l.grid->findNext("no such text"));
    QCOMPARE(l.ds->FieldByName("hh").AsString(), QString("H451"));

    platform::Modal::Push([](QDialog* d) {
      auto* dialog = static_cast<platform::GridFindDialog*>(d);
      dialog->textEdit()->setText("无此文本");
      dialog->findNext();
      return 7;
    });
    l.grid->showFindDialog();
    QCOMPARE(messages.texts(), QStringList{"没有找到“无此文本”"});
  }

  // Columns, hidden columns, tick field and colours set before the dataset is bound still count.
  void settingsBeforeDatasetApply() {
    platform::Dataset ds(conn_, "qearly");
    Grid grid;
    grid.setColumns({{"hh", "户号"}, {"hm", "户名"}, {"sfxz", "选择"}});
    grid.setColumnVisible(1, false);
    grid.setCheckField("sfxz");
    grid.setRowColor([](const platform::Dataset&, int) { return QColor(Qt::red); });
    grid.setDataset(&ds);
    ds.SetSQL("select * from d_list order by iid");
    ds.Open();
    QCOMPARE(grid.model()->columnCount(), 3);
    QCOMPARE(grid.columnTitle(0), QString("户号"));
    QVERIFY(!grid.isColumnVisible(1));
    QVERIFY(grid.model()->flags(grid.model()->index(0, 2)) & Qt::ItemIsUserCheckable);
    QCOMPARE(grid.model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    ds.Reopen();  // a new query keeps the hidden column hidden
    QVERIFY(!grid.isColumnVisible(1));
  }

  // A list of 100,000 rows opens at once with only its first page read.
  void longListOpensWithFirstPage() {
    conn_.exec("create table d_big (iid integer primary key, hh varchar(20), hm varchar(40), zje real, "
               "dyf varchar(4), sfxz boolean)");
    conn_.exec("insert into d_big (iid, hh, hm, zje, dyf, sfxz) "
               "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100000) "
               "select x, 'H' || x, 'N' || x, x, '否', false from c");
    List l = list("select * from d_big order by iid");
    // Only the first page was read: the window holds rows 1 to 200 in order and nothing after
    // them. (How long opening takes is measured in bench_lists.)
    platform::DatasetModel* m = l.ds->model();
    QCOMPARE(m->residentFirst(), 0);
    QCOMPARE(m->residentRows(), platform::DatasetModel::kPageRows);
    const int iid = l.ds->FieldNames().indexOf("iid");
    QVERIFY(iid >= 0);
    QCOMPARE(m->value(0, iid).toInt(), 1);
    QCOMPARE(m->value(platform::DatasetModel::kPageRows - 1, iid).toInt(), platform::DatasetModel::kPageRows);
    // The grid shows the whole list's length (counted by the database) for its scrollbar and
    // record numbers.
    QCOMPARE(l.grid->model()->rowCount(), 100000);
    QCOMPARE(l.ds->RecordCount(), 100000);
    QCOMPARE(l.grid->currentIndex().row(), 0);
  }
};

QTEST_MAIN(TestDbGrid)
#include "test_db_grid.moc"
