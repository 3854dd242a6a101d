// Number and date texts as every window shows and reads them.
#include <QtTest>
#include <cstdlib>

#include "platform/Pinyin.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <memory>
#include "platform/Text.h"

class TextTest : public QObject {
  Q_OBJECT
 private slots:
  void floatToText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.5") << 12.5 << "12.5";
    QTest::newRow("3") << 3.0 << "3";
    QTest::newRow("0.35") << 0.35 << "0.35";
    QTest::newRow("-20") << -20.0 << "-20";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("large") << 123456789012.25 << "123456789012.25";
    QTest::newRow("small") << 0.00012 << "0.00012";
    QTest::newRow("1e-5") << 0.00001 << "0.00001";
    QTest::newRow("15 digits") << 1.0 / 3.0 << "0.333333333333333";
    QTest::newRow("huge uses exponent") << 1.5e20 << "1.5E20";
    // Rounded to 15 significant digits first: what reaches 1E15 is written as 1E15.
    QTest::newRow("999999999999999.5") << 999999999999999.5 << "1E15";
    QTest::newRow("just under 1E15") << 999999999999999.875 << "1E15";
    QTest::newRow("999999999999999") << 999999999999999.0 << "999999999999999";
    QTest::newRow("0.0000099999999999999995") << 0.0000099999999999999995 << "0.00001";
    QTest::newRow("below 1e-5 uses exponent") << 0.0000012 << "1.2E-6";
    QTest::newRow("cents of 13 digits") << 1234567890123.45 << "1234567890123.45";
  }
  void floatToText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(platform::FloatToText(value), text);
  }

  // The extended-precision overload writes the same 15 significant digits.
  void extendedFloatToText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.5") << "12.5" << "12.5";
    QTest::newRow("1/3 digits") << "0.33333333333333333333" << "0.333333333333333";
    QTest::newRow("999999999999999.5") << "999999999999999.5" << "1E15";
    QTest::newRow("999999999999999.4") << "999999999999999.4" << "999999999999999";
    QTest::newRow("123456789.123456789") << "123456789.123456789" << "123456789.123457";
    QTest::newRow("-0.00001") << "-0.00001" << "-0.00001";
  }
  void extendedFloatToText() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    const long double v = std::strtold(typed.toLatin1().constData(), nullptr);
    QCOMPARE(platform::FloatToText(v), text);
  }

  void extendedPrecisionDifference() {
    long double a = 0, b = 0;
    QVERIFY(platform::TextToFloat("12345.6", &a));
    QVERIFY(platform::TextToFloat("12350.2", &b));
    QCOMPARE(platform::FloatToText(b - a), QString("4.6"));
  }

  void textToFloat_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "12.5" << true << 12.5;
    QTest::newRow("blanks") << " 7 " << true << 7.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("0.0") << "0.0" << true << 0.0;
    QTest::newRow("negative") << "-3.25" << true << -3.25;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("minus") << "-" << false << 0.0;
    QTest::newRow("point") << "." << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("comma") << "1,5" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    // Beyond what the arithmetic holds: refused, never infinity or a clamped value.
    QTest::newRow("largest accepted") << "999999999999999" << true << 999999999999999.0;
    QTest::newRow("1E15") << "1E15" << false << 0.0;
    QTest::newRow("20 nines") << "99999999999999999999" << false << 0.0;
    QTest::newRow("-1e16") << "-1e16" << false << 0.0;
    QTest::newRow("1e400") << "1e400" << false << 0.0;
    QTest::newRow("1e-400") << "1e-400" << false << 0.0;
    QTest::newRow("rounds up to 1E15 as a double") << "999999999999999.99" << false << 0.0;
  }
  void textToFloat() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    double v = -1;
    QCOMPARE(platform::TextToFloat(text, &v), ok);
    if (ok) QCOMPARE(v, value);
  }

  void outOfRangeIsToldApart() {
    long double v = 0;
    QCOMPARE(platform::ReadNumber("1e400", &v), platform::NumberRead::OutOfRange);
    QCOMPARE(platform::ReadNumber("99999999999999999999", &v), platform::NumberRead::OutOfRange);
    QCOMPARE(platform::ReadNumber("1.2.3", &v), platform::NumberRead::NotANumber);
    QCOMPARE(platform::ReadNumber("-", &v), platform::NumberRead::NotANumber);
    QCOMPARE(platform::ReadNumber("-12.5", &v), platform::NumberRead::Ok);
    QCOMPARE(v, -12.5L);
  }

  void textToInt() {
    int v = 0;
    QVERIFY(platform::TextToInt("03", &v) && v == 3);
    QVERIFY(platform::TextToInt("-12", &v) && v == -12);
    QVERIFY(!platform::TextToInt("1.5", &v));
    QVERIFY(!platform::TextToInt("所有", &v));
    QVERIFY(!platform::TextToInt("3000000000", &v));
  }

  void dates() {
    QDate d;
    QVERIFY(platform::TextToDate("2024-05-01", &d));
    QCOMPARE(d, QDate(2024, 5, 1));
    QVERIFY(platform::TextToDate("2024-5-1", &d));
    QCOMPARE(platform::DateToText(d), QString("2024-05-01"));
    QVERIFY(!platform::TextToDate("2024-02-30", &d));
    QVERIFY(!platform::TextToDate("01/05/2024", &d));
    QCOMPARE(platform::DateTimeToText(QDateTime(QDate(2024, 5, 1), QTime(0, 0))), QString("2024-05-01"));
    QCOMPARE(platform::SumText(QVariant()), QString("0"));
  }

  void pinyinInitials_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("initials");
    QTest::newRow("name") << "张三" << "ZS";
    QTest::newRow("phrase 重庆") << "重庆" << "CQ";
    QTest::newRow("mixed") << "A栋1单元" << "AD1DY";
    QTest::newRow("latin lower") << "abc 12" << "ABC12";
    QTest::newRow("empty") << "" << "";
  }
  void pinyinInitials() {
    QFETCH(QString, text);
    QFETCH(QString, initials);
    QCOMPARE(platform::PinyinInitials(text), initials);
  }

  // The initials come from characters remembered one by one: over a spread of the unified
  // ideographs, in runs of three and next to the characters whose reading depends on their
  // neighbour, they must equal the initials of the whole run transliterated at once.
  void pinyinInitialsEqualWholeRunTransliteration() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    QVERIFY(U_SUCCESS(status));
    auto reference = [&](const QString& run) {
      icu::UnicodeString u(reinterpret_cast<const UChar*>(run.utf16()), static_cast<int32_t>(run.size()));
      t->transliterate(u);
      QString out;
      bool start = true;
      for (QChar c : QString::fromUtf16(reinterpret_cast<const char16_t*>(u.getBuffer()), u.length())) {
        if (c.isLetter() && start) out += c.toUpper();
        start = !c.isLetter();
      }
      return out;
    };
    QStringList runs{"重庆", "沈阳", "藏文", "秘鲁", "重庆沈阳", "银行重", "重重庆", "庆重", "中华人民共和国"};
    QString run;
    for (char32_t c = 0x4E00; c <= 0x9FA5; c += 7) {
      run += QString::fromUcs4(&c, 1);
      if (run.size() == 3) {
        runs << run;
        run.clear();
      }
    }
    for (const QString& r : runs) QCOMPARE(platform::PinyinInitials(r), reference(r));
  }
};

QTEST_MAIN(TextTest)
#include "test_text.moc"
