// The points an amount earns: amount / rate in extended precision, rounded to the nearest whole
// number with halves to the even neighbour; the rate settings read as numbers or refused.
#include <QtTest>

#include "core/Settings.h"
#include "platform/Db.h"
#include "points/MemberCommon.h"
#include "support/TestSupport.h"

using points::PointsFor;

// Checks the points rule through NumberOf, PointsFor and RateOf; only rateSettings touches shared
// state, creating the global settings object and deleting it again at its end.
class PointsRuleTest : public QObject {
  Q_OBJECT

 private slots:
  // The rows trace the rounding: 25 / 10 is 2.5, which goes to the even 2, while 35 / 10 is 3.5
  // and goes to 4; 9 / 1.2 lies just below 7.5, so it gives 7 and not 8; -2.5 at rate 1 gives -2.
  void pointsForAmount_data() {
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<qint64>("points");
    QTest::newRow("rate 10: 25 is 2.5, to even") << "25" << "10" << qint64(2);
    QTest::newRow("rate 10: 35 is 3.5, to even") << "35" << "10" << qint64(4);
    QTest::newRow("rate 10: 250") << "250" << "10" << qint64(25);
    QTest::newRow("rate 1: 98.5 to even") << "98.5" << "1" << qint64(98);
    QTest::newRow("rate 1: 99.5 to even") << "99.5" << "1" << qint64(100);
    QTest::newRow("rate 1.2: 9 lies just below 7.5") << "9" << "1.2" << qint64(7);
    QTest::newRow("rate 0 earns nothing") << "500" << "0" << qint64(0);
    QTest::newRow("rate 0.0 earns nothing") << "500" << "0.0" << qint64(0);
    QTest::newRow("negative amount, correction") << "-100" << "1" << qint64(-100);
    QTest::newRow("negative half to even") << "-2.5" << "1" << qint64(-2);
    QTest::newRow("negative 35 at 10") << "-35" << "10" << qint64(-4);
    QTest::newRow("half below one") << "0.5" << "1" << qint64(0);
    QTest::newRow("fractional rate") << "100" << "2.5" << qint64(40);
  }
  // Amount and rate pass through NumberOf as typed text would, so PointsFor receives long double
  // values in the same precision the rule divides in.
  void pointsForAmount() {
    QFETCH(QString, amount);
    QFETCH(QString, rate);
    QFETCH(qint64, points);
    const long double a = points::NumberOf(amount, "amount");
    const long double r = points::NumberOf(rate, "rate");
    QCOMPARE(PointsFor(a, r), points);
  }

  // A result no whole number can hold is refused, not wrapped round.
  void pointsOutOfRangeAreRefused() {
    // 1e30 / 1e-6 is 1e36, far beyond the qint64 limit of about 9.2e18, so PointsFor must throw
    // DbError.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, PointsFor(1e30L, 1e-6L));
  }

  // The three settings are read at each use; one that is no number names itself.
  void rateSettings() {
    testsupport::TempFolder folder;
    // The settings object is backed by an ini file in the temporary folder, so nothing outside the
    // test is written.
    core::GlobalSettings = new core::TGlobal(folder.path("rates.ini"));
    core::GlobalSettings->strjfz = "10";
    core::GlobalSettings->strjfz2 = "2.5";
    // This value is the one Rate::Introduced reads, so its refusal must name strjfz3 and quote
    // abc.
    core::GlobalSettings->strjfz3 = "abc";
    QCOMPARE(double(points::RateOf(points::Rate::OwnPurchase)), 10.0);
    QCOMPARE(double(points::RateOf(points::Rate::Introducer)), 2.5);
    try {
      points::RateOf(points::Rate::Introduced);
      QFAIL("a rate that is no number was accepted");
    } catch (const platform::DbError& e) {
      QVERIFY2(e.message().contains("strjfz3") && e.message().contains("abc"), qPrintable(e.message()));
    }
    // An empty setting is refused too, rather than taken as a zero rate.
    core::GlobalSettings->strjfz = "";
    QVERIFY_THROWS_EXCEPTION(platform::DbError, points::RateOf(points::Rate::OwnPurchase));
    delete core::GlobalSettings;
    core::GlobalSettings = nullptr;
  }

  void numbersAsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "12.5" << true;
    QTest::newRow("negative") << "-20" << true;
    QTest::newRow("minus alone") << "-" << false;
    QTest::newRow("two points") << "1.2.3" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters") << "12a" << false;
  }
  void numbersAsTyped() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    // The flag starts true and only the catch clears it, so a text converted without exception
    // counts as accepted.
    bool converted = true;
    try {
      points::NumberOf(text, "消费金额");
    } catch (const platform::DbError& e) {
      converted = false;
      // The message begins with the field label, then the text in quotation marks, for example
      // 消费金额“12a”.
      QVERIFY(e.message().startsWith("消费金额“" + text + "”"));
    }
    QCOMPARE(converted, ok);
  }
};

// QTEST_MAIN supplies main, running every private slot with its data rows.
QTEST_MAIN(PointsRuleTest)
#include "test_points_rule.moc"
