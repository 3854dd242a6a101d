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

  // The program hashes at libsodium's interactive cost (64 MiB, 2 passes), and every hash names
  // its own cost: one made cheaper (as a test may make them) verifies after the cost is back,
  // and one made at the program's cost verifies while the cost is lowered.
  void hashNamesItsOwnCost() {
    const QString programs = core::HashPassword("123456");
    QVERIFY2(programs.startsWith("$argon2id$v=19$m=65536,t=2,p=1$"), qPrintable(programs));
    const core::PasswordHashCost saved = core::NewHashCost();
    core::NewHashCost() = {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    const QString cheap = core::HashPassword("123456");
    QVERIFY(core::VerifyPassword("123456", programs));
    core::NewHashCost() = saved;
    QVERIFY2(cheap.startsWith("$argon2id$v=19$m=8,t=1,p=1$"), qPrintable(cheap));
    QVERIFY(core::VerifyPassword("123456", cheap));
    QVERIFY(!core::VerifyPassword("123457", cheap));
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
