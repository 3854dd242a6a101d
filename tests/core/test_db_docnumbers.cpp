// Document numbers and household serials read from the shared database, on both engines.
#include <QTest>

#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/helpers/DocNumbers.h"
#include "platform/Db.h"
#include "support/TestSupport.h"

using namespace core;

// Each case works on a temporary database whose schema is created once; init() empties the
// document and household tables before every case, so rows left by one case cannot raise the next
// number of another.
class TestDbDocNumbers : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void sequencePerPrefixDayAndOperator_data();
  void sequencePerPrefixDayAndOperator();
  void sequenceGoesPast9999();
  void nonNumericSequenceIsAnError();
  void todaysNumbersOfTheLoggedInOperator();
  void householdSerial();
  void claimKeepsAFreeNumberAndRenumbersATakenOne_data();
  void claimKeepsAFreeNumberAndRenumbersATakenOne();
  void claimOnlyInsideTheTransactionThatStores();
  void claimsOfOneTransactionFollowItsOwnRecords();

 private:
  // Stores a row holding only the given number. The table and column are spliced into the SQL
  // text, while the number goes in as a bound parameter.
  void insert(const char* table, const char* column, const QString& number);
  std::unique_ptr<testsupport::TempDatabase> db_;
};

void TestDbDocNumbers::initTestCase() {
  ESTATE_REQUIRE_ENGINE();
  db_ = std::make_unique<testsupport::TempDatabase>();
  // dbhouse is the global object the helpers under test read through cx and adoacccon. It has to
  // exist before open(), which is given its connection.
  dbhouse = new Tdbhouse;
  db_->open(dbhouse->adoacccon);
  CreateSharedDatabase(dbhouse->adoacccon);
}

void TestDbDocNumbers::cleanupTestCase() {
  // dbhouse is freed before the temporary database is reset.
  delete dbhouse;
  dbhouse = nullptr;
  db_.reset();
}

void TestDbDocNumbers::init() {
  // The next number is derived from the highest stored row, so any leftovers would shift every
  // expected result.
  for (const char* t : {"d_djb", "jf_dhmxb", "jf_xhgmb", "d_khmcb"})
    dbhouse->adoacccon.exec(QString("delete from %1").arg(t));
}

void TestDbDocNumbers::insert(const char* table, const char* column, const QString& number) {
  // The shared qins dataset is reused. Close and ClearSQL drop the previous statement before the
  // new SQL is added.
  platform::Dataset& q = dbhouse->qins;
  q.Close();
  q.ClearSQL();
  q.AddSQL(QString("insert into %1 (%2) values (:n)").arg(table, column));
  q.SetParam("n", number);
  q.ExecSQL();
}

// Every number has the layout prefix, yyMMdd day, three-digit operator, sequence. For example, SD
// + 240305 + 001 + 0041, and the next one is SD2403050010042.
void TestDbDocNumbers::sequencePerPrefixDayAndOperator_data() {
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<QString>("expected");
  // Each of these differs from the query (SD, 2024-03-05, operator 001) in exactly one part, so
  // none may lift the sequence above 0001.
  const QStringList others = {
      "SD2403040010077",  // the day before
      "SD2403050020088",  // another operator
      "DH2403050010066",  // another prefix (in the exchange table)
  };
  QTest::newRow("none stored") << "SD" << QStringList{} << "SD2403050010001";
  QTest::newRow("0041 gives 0042") << "SD" << QStringList{"SD2403050010041", "SD2403050010007"}
                                   << "SD2403050010042";
  QTest::newRow("0099 gives 0100") << "SD" << QStringList{"SD2403050010099"} << "SD2403050010100";
  QTest::newRow("other day, operator, prefix ignored") << "SD" << others << "SD2403050010001";
  // The operator 002 row (0500) is ignored, so the result follows 0009 of operator 001.
  QTest::newRow("DH") << "DH" << QStringList{"DH2403050010009", "DH2403050020500"} << "DH2403050010010";
  QTest::newRow("XH") << "XH" << QStringList{"XH2403050010123"} << "XH2403050010124";
  QTest::newRow("SD of the same day in DH ignored") << "DH" << QStringList{"SD2403050010050"}
                                                    << "DH2403050010001";
}

void TestDbDocNumbers::sequencePerPrefixDayAndOperator() {
  QFETCH(QString, prefix);
  QFETCH(QStringList, stored);
  QFETCH(QString, expected);
  // Each number goes to its prefix's table: SD into d_djb.djh, DH into jf_dhmxb.djhr, XH into
  // jf_xhgmb.djhr. This is how an SD number in d_djb is shown not to count for a DH query.
  for (const QString& n : stored) {
    if (n.startsWith("SD")) insert("d_djb", "djh", n);
    if (n.startsWith("DH")) insert("jf_dhmxb", "djhr", n);
    if (n.startsWith("XH")) insert("jf_xhgmb", "djhr", n);
  }
  QCOMPARE(NextDocNo(dbhouse->cx, prefix, QDate(2024, 3, 5), "001"), expected);
  // The dataset used for the lookup must be closed again once the number is returned.
  QVERIFY(!dbhouse->cx.Active());
}

void TestDbDocNumbers::sequenceGoesPast9999() {
  const QDate day(2024, 3, 5);
  insert("d_djb", "djh", "SD2403050019998");
  insert("d_djb", "djh", "SD2403050019999");
  const QString n10000 = NextDocNo(dbhouse->cx, "SD", day, "001");
  // Past 9999 the sequence widens to five digits, giving 16 characters rather than wrapping to
  // 0000.
  QCOMPARE(n10000, QString("SD24030500110000"));
  insert("d_djb", "djh", n10000);
  // By text "...9999" would stay the highest; by value 10000 is.
  const QString n10001 = NextDocNo(dbhouse->cx, "SD", day, "001");
  QCOMPARE(n10001, QString("SD24030500110001"));
  insert("d_djb", "djh", n10001);
  QCOMPARE(NextDocNo(dbhouse->cx, "SD", day, "001"), QString("SD24030500110002"));
  // The same on the member side.
  insert("jf_xhgmb", "djhr", "XH2403050019999");
  insert("jf_xhgmb", "djhr", "XH24030500110000");
  QCOMPARE(NextDocNo(dbhouse->cx, "XH", day, "001"), QString("XH24030500110001"));
}

void TestDbDocNumbers::nonNumericSequenceIsAnError() {
  // The A makes the sequence part non-numeric. The thrown DbError must name that stored number.
  insert("d_djb", "djh", "SD240305001A001");
  bool thrown = false;
  try {
    NextDocNo(dbhouse->cx, "SD", QDate(2024, 3, 5), "001");
  } catch (const platform::DbError& e) {
    thrown = true;
    QVERIFY2(e.message().contains("SD240305001A001"), qPrintable(e.message()));
  }
  QVERIFY(thrown);
}

void TestDbDocNumbers::todaysNumbersOfTheLoggedInOperator() {
  const QString today = testsupport::Today().toString("yyMMdd");
  // CurrentOperatorUserId is global state read by the Next* helpers. It is set back to 001 at the
  // end because the other cases rely on that operator.
  CurrentOperatorUserId = "007";
  insert("d_djb", "djh", "SD" + today + "0070012");
  insert("d_djb", "djh", "SD" + today + "0010099");
  insert("jf_dhmxb", "djhr", "DH" + today + "0070003");
  // Today's 0099 belongs to operator 001 and is ignored; 0012 of operator 007 gives 0013.
  QCOMPARE(NextChargeDocNo(), "SD" + today + "0070013");
  QCOMPARE(NextExchangeDocNo(), "DH" + today + "0070004");
  // No XH row exists for operator 007, so the purchase sequence starts at 0001.
  QCOMPARE(NextPurchaseDocNo(), "XH" + today + "0070001");
  // 2 + 6 + 3 + 4 gives 15 characters while the sequence stays below 10000.
  QCOMPARE(NextChargeDocNo().size(), 15);
  CurrentOperatorUserId = "001";
}

void TestDbDocNumbers::householdSerial() {
  // The serial is the highest xh plus one, and an empty table counts as 0. The NULL row is
  // skipped, so the maximum of 41, 9 and 0 gives 42.
  QCOMPARE(NextHouseholdSerial(), 1);  // empty table
  dbhouse->adoacccon.exec("insert into d_khmcb (xh, hh) values (0, 'A0')");
  QCOMPARE(NextHouseholdSerial(), 1);  // highest serial 0
  dbhouse->adoacccon.exec("insert into d_khmcb (xh, hh) values (41, 'A1')");
  dbhouse->adoacccon.exec("insert into d_khmcb (xh, hh) values (9, 'A2')");
  dbhouse->adoacccon.exec("insert into d_khmcb (xh, hh) values (NULL, 'A3')");
  QCOMPARE(NextHouseholdSerial(), 42);
  QVERIFY(!dbhouse->cx.Active());
}

// The number a save stores a new record under: the one its window showed while no record holds
// it, otherwise today's next free one; for each prefix and its table.
void TestDbDocNumbers::claimKeepsAFreeNumberAndRenumbersATakenOne_data() {
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QString>("table");
  QTest::addColumn<QString>("column");
  QTest::addColumn<QStringList>("stored");
  QTest::addColumn<QString>("wanted");
  QTest::addColumn<QString>("claimed");  // "=" the number wanted
  const QString today = testsupport::Today().toString("yyMMdd");
  QTest::newRow("charge, free") << "SD" << "d_djb" << "djh" << QStringList{"SD" + today + "0010001"}
                                << "SD" + today + "0010002" << "=";
  QTest::newRow("charge, taken meanwhile")
      << "SD" << "d_djb" << "djh" << QStringList{"SD" + today + "0010001", "SD" + today + "0010002"}
      << "SD" + today + "0010002" << "SD" + today + "0010003";
  QTest::newRow("charge, an old number typed in")
      << "SD" << "d_djb" << "djh" << QStringList{"SD2401010050007"} << "SD2401010050007"
      << "SD" + today + "0010001";
  // The wanted number is in lower case, yet it matches the stored SD number, so it counts as
  // taken.
  QTest::newRow("charge, taken ignoring letter case")
      << "SD" << "d_djb" << "djh" << QStringList{"SD" + today + "0010005"} << "sd" + today + "0010005"
      << "SD" + today + "0010006";
  QTest::newRow("charge, taken past 9999")
      << "SD" << "d_djb" << "djh"
      << QStringList{"SD" + today + "0019999", "SD" + today + "00110000", "SD" + today + "00110001"}
      << "SD" + today + "00110001" << "SD" + today + "00110002";
  QTest::newRow("points movement, taken") << "DH" << "jf_dhmxb" << "djhr" << QStringList{"DH" + today + "0010001"}
                                          << "DH" + today + "0010001" << "DH" + today + "0010002";
  QTest::newRow("purchase, free") << "XH" << "jf_xhgmb" << "djhr" << QStringList{"XH" + today + "0010004"}
                                  << "XH" + today + "0010009" << "=";
  // A record numbered only when it is saved wants no number of its own.
  QTest::newRow("purchase, none wanted") << "XH" << "jf_xhgmb" << "djhr"
                                         << QStringList{"XH" + today + "0010004", "XH" + today + "0020009"}
                                         << "" << "XH" + today + "0010005";
  // The only stored DH number is from another day, so today's claim starts at 0001.
  QTest::newRow("points movement, none wanted, none stored")
      << "DH" << "jf_dhmxb" << "djhr" << QStringList{"DH2401010010003"} << "" << "DH" + today + "0010001";
}

void TestDbDocNumbers::claimKeepsAFreeNumberAndRenumbersATakenOne() {
  QFETCH(QString, prefix);
  QFETCH(QString, table);
  QFETCH(QString, column);
  QFETCH(QStringList, stored);
  QFETCH(QString, wanted);
  QFETCH(QString, claimed);
  // insert takes C strings; each temporary QByteArray lives until the end of the full expression,
  // which covers the call.
  for (const QString& n : stored) insert(table.toLatin1().constData(), column.toLatin1().constData(), n);
  CurrentOperatorUserId = "001";
  QString got;
  // Claims are made inside a transaction; a claim made outside one throws, as the next case shows.
  platform::RunTransaction(dbhouse->adoacccon, [&] {
    got = prefix == "SD" ? ClaimChargeDocNo(wanted) : prefix == "DH" ? ClaimExchangeDocNo(wanted)
                                                                     : ClaimPurchaseDocNo(wanted);
  });
  // The marker "=" means the claim must return the wanted number unchanged.
  QCOMPARE(got, claimed == "=" ? wanted : claimed);
  QVERIFY(!dbhouse->cx.Active());
}

void TestDbDocNumbers::claimOnlyInsideTheTransactionThatStores() {
  // Called with no RunTransaction around it, the claim must throw DbError rather than return a
  // number.
  QVERIFY_THROWS_EXCEPTION(platform::DbError, ClaimChargeDocNo("SD2403050010001"));
}

// A buyer's row and the introducer's row are numbered one after the other in one save.
void TestDbDocNumbers::claimsOfOneTransactionFollowItsOwnRecords() {
  CurrentOperatorUserId = "004";
  const QString today = testsupport::Today().toString("yyMMdd");
  insert("jf_xhgmb", "djhr", "XH" + today + "0040007");
  QStringList got;
  platform::RunTransaction(dbhouse->adoacccon, [&] {
    // got is cleared at the start of the body, so it holds only the numbers of the last run of
    // that body.
    got.clear();
    for (int i = 0; i < 2; ++i) {
      got << ClaimPurchaseDocNo(QString());
      // Each claimed number is stored within the same transaction, so the second claim sees the
      // first: stored 0007 gives 0008, then 0009.
      insert("jf_xhgmb", "djhr", got.last());
    }
  });
  QCOMPARE(got, QStringList({"XH" + today + "0040008", "XH" + today + "0040009"}));
}

QTEST_MAIN(TestDbDocNumbers)
#include "test_db_docnumbers.moc"
