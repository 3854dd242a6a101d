// Eight workstations, each a process of its own, save documents under one operator on one day
// into the same database: every save succeeds on its first call, the numbers are unique and
// without gaps, and every document is stored whole; saved through the editor, a drawn number
// that another workstation took meanwhile is replaced without a message.
#include <QSqlQuery>
#include <QtTest>

#include "core/Schema.h"
#include "platform/Db.h"
#include "support/SaveWorkers.h"
#include "support/TestSupport.h"

class TestDbConcurrency : public QObject {
  Q_OBJECT

  // Eight workstations under operator 001 save `each` documents at the same moment into a new
  // shared database, which stays open on `setup` for the checks that follow.
  static testsupport::SaveOutcome eightOfOneOperator(const testsupport::TempDatabase& db, platform::Connection& setup,
                                                     int each, bool throughEditor) {
    db.open(setup);
    core::CreateSharedDatabase(setup);
    testsupport::SaveWorkload workload;
    workload.workstations = 8;
    workload.documentsEach = each;
    workload.oneOperator = true;
    workload.throughEditor = throughEditor;
    return testsupport::RunSaveWorkers(db.params(), workload);
  }

 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }

  void eightWorkstationsOfOneOperator() {
    testsupport::TempDatabase db;
    platform::Connection setup("setup");
    const testsupport::SaveOutcome outcome = eightOfOneOperator(db, setup, 200, false);
    QVERIFY2(outcome.ran, qPrintable(outcome.failure));
    QVERIFY2(outcome.overlapped, "the workstations saved one after the other");
    QCOMPARE(outcome.messages, QStringList());
    QCOMPARE(outcome.failed, 0);
    QCOMPARE(outcome.saved, 1600);
    qInfo("%s: 1600 saves by 8 workstations in %.1f s, %d stored under a number other than the one drawn",
          qPrintable(testsupport::engineName()), outcome.seconds, outcome.renumbered);
    // The saves met: workstations drew the same next number and the later save took another.
    QVERIFY2(outcome.renumbered > 0, "no two workstations drew the same number");

    // Today's numbers of operator 001: 0001 to 1600, each once.
    const QString base = "SD" + testsupport::Today().toString("yyMMdd") + "001";
    QSqlQuery q(setup.database());
    QVERIFY(q.exec("select djh from d_djb order by djh"));
    QStringList numbers;
    while (q.next()) numbers << q.value(0).toString();
    QStringList expected;
    for (int i = 1; i <= 1600; ++i) expected << base + QString("%1").arg(i, 4, 10, QChar('0'));
    QCOMPARE(numbers, expected);
    // Whole documents: four lines each, none without its header.
    QVERIFY(q.exec("select count(*) from d_mxb"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 6400);
    QVERIFY(q.exec("select count(*) from d_djb h where (select count(*) from d_mxb m where m.djh = h.djh) <> 4"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
  }

  // Eight clerks sharing one operator code save through the editor at the same moment. The
  // number each editor drew is often stored by another workstation first; the save then takes
  // the next free number without a word (no message box at all), and every number stays
  // unique. A number typed by hand and found taken is still told (test_win_xzsf).
  void eightEditorsOfOneOperatorShowNoRenumberMessage() {
    testsupport::TempDatabase db;
    platform::Connection setup("setup");
    const testsupport::SaveOutcome outcome = eightOfOneOperator(db, setup, 40, true);
    QVERIFY(outcome.ran);
    QCOMPARE(outcome.messages, QStringList());
    QCOMPARE(outcome.failed, 0);
    QCOMPARE(outcome.saved, 320);
    // The workstations overlapped: drawn numbers were taken by another one meanwhile.
    QVERIFY2(outcome.renumbered > 0, "no save found its drawn number taken: the workstations did not overlap");
    QCOMPARE(outcome.shown, QStringList());
    qInfo("%s: 320 saves through 8 editors, %d stored under a number other than the one shown",
          qPrintable(testsupport::engineName()), outcome.renumbered);

    QSqlQuery q(setup.database());
    QVERIFY(q.exec("select count(*), count(distinct djh) from d_djb"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 320);
    QCOMPARE(q.value(1).toInt(), 320);
    // Each workstation's households, each stored once.
    QVERIFY(q.exec("select count(distinct hh) from d_djb where hh like 'W%'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 320);
  }
};

int main(int argc, char** argv) {
  int exitCode = 0;
  if (testsupport::RunAsSaveWorker(argc, argv, &exitCode)) return exitCode;
  QCoreApplication app(argc, argv);
  TestDbConcurrency test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_db_concurrency.moc"
