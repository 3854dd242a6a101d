// Operator passwords are stored as salted hashes that only the right password verifies.
#include <QTest>

#include "core/Passwords.h"

class TestPasswords : public QObject {
  Q_OBJECT
 private slots:
  void verifiesOnlyTheRightPassword_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << "123456" << "123456" << true;
    QTest::newRow("wrong digit") << "123456" << "123457" << false;
    QTest::newRow("leading zero differs") << "007" << "7" << false;
    QTest::newRow("empty typed") << "123456" << "" << false;
    QTest::newRow("prefix") << "123456" << "12345" << false;
    QTest::newRow("non-ascii") << "口令1" << "口令1" << true;
    QTest::newRow("empty password") << "" << "" << true;
  }
  void verifiesOnlyTheRightPassword() {
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QCOMPARE(core::VerifyPassword(typed, core::HashPassword(password)), accepted);
  }

  void hashIsSaltedAndNotThePlainText() {
    const QString a = core::HashPassword("123456");
    const QString b = core::HashPassword("123456");
    QVERIFY(a.startsWith("$argon2id$"));
    QVERIFY(!a.contains("123456"));
    QVERIFY2(a != b, "two hashes of one password must differ (salt)");
    QVERIFY(core::VerifyPassword("123456", a));
    QVERIFY(core::VerifyPassword("123456", b));
  }

  // A stored value that is not a hash (plain text, empty, garbage) never lets anybody in.
  void storedValuesThatAreNoHashNeverVerify() {
    QVERIFY(!core::VerifyPassword("123456", "123456"));
    QVERIFY(!core::VerifyPassword("", ""));
    QVERIFY(!core::VerifyPassword("123456", "$argon2id$garbage"));
    QVERIFY(!core::VerifyPassword("123456", QString(300, 'x')));
  }
};

QTEST_MAIN(TestPasswords)
#include "test_passwords.moc"
