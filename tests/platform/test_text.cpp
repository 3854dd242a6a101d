// Number and date texts as every window shows and reads them.
#include <QtTest>
#include <cstdlib>

#include "platform/Pinyin.h"

#include <memory>
#include "platform/Text.h"

class TextTest : public QObject {
  Q_OBJECT
 private slots:
  // Each row pairs a double with the text written for it, rounded to at most 15 significant digits
  // and with trailing zeros dropped. For example, 0.1 + 0.2 is 0.30000000000000004 as a double, so
  // it is written as 0.3.
  void floatToText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("12.5") << 12.5 << "12.5";
    QTest::newRow("3") << 3.0 << "3";
    QTest::newRow("0.35") << 0.35 << "0.35";
    QTest::newRow("-20") << -20.0 << "-20";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero is written without a sign, the same as zero.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("large") << 123456789012.25 << "123456789012.25";
    QTest::newRow("small") << 0.00012 << "0.00012";
    QTest::newRow("1e-5") << 0.00001 << "0.00001";
    QTest::newRow("15 digits") << 1.0 / 3.0 << "0.333333333333333";
    // Magnitudes of 1E15 and above switch to the exponent form, written with a capital E and no
    // plus sign.
    QTest::newRow("huge uses exponent") << 1.5e20 << "1.5E20";
    // Rounded to 15 significant digits first: what reaches 1E15 is written as 1E15.
    QTest::newRow("999999999999999.5") << 999999999999999.5 << "1E15";
    QTest::newRow("just under 1E15") << 999999999999999.875 << "1E15";
    QTest::newRow("999999999999999") << 999999999999999.0 << "999999999999999";
    // This row sits just under the lower bound: rounding to 15 digits lifts it to 0.00001, which
    // is still written positionally. The next row, 0.0000012, lies below 1e-5 and is written as
    // 1.2E-6.
    QTest::newRow("0.0000099999999999999995") << 0.0000099999999999999995 << "0.00001";
    QTest::newRow("below 1e-5 uses exponent") << 0.0000012 << "1.2E-6";
    // Thirteen integer digits and two decimals make exactly 15 significant digits, so every digit
    // survives.
    QTest::newRow("cents of 13 digits") << 1234567890123.45 << "1234567890123.45";
  }
  void floatToText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    // QCOMPARE reports both strings when they differ, so a failing row shows the produced text.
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
    // The number 123456789.123456789 has nine integer digits, which leaves six decimals. The
    // seventh decimal is 7, so the sixth rounds up from 6 to 7.
    QTest::newRow("123456789.123456789") << "123456789.123456789" << "123456789.123457";
    QTest::newRow("-0.00001") << "-0.00001" << "-0.00001";
  }
  void extendedFloatToText() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    // std::strtold reads the text straight into long double, so digits beyond double precision
    // reach the long double overload. toLatin1 keeps these ASCII-only decimal texts unchanged.
    const long double v = std::strtold(typed.toLatin1().constData(), nullptr);
    QCOMPARE(platform::FloatToText(v), text);
  }

  // Both texts are read into long double, and their difference must print as 4.6 at 15 significant
  // digits. This requires any error left by the subtraction to stay below that fifteenth digit.
  void extendedPrecisionDifference() {
    long double a = 0, b = 0;
    QVERIFY(platform::TextToFloat("12345.6", &a));
    QVERIFY(platform::TextToFloat("12350.2", &b));
    QCOMPARE(platform::FloatToText(b - a), QString("4.6"));
  }

  // A row is accepted only as a decimal with an optional sign, point and exponent, with
  // surrounding blanks allowed. Comma, hex and letters are refused, and the value written is
  // compared only when ok is true.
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
    // Near 1e15, doubles are 0.125 apart, so .99 rounds the parsed value up to exactly 1E15, and
    // the text is refused.
    QTest::newRow("rounds up to 1E15 as a double") << "999999999999999.99" << false << 0.0;
  }
  void textToFloat() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // The value starts at -1 so that an accepted read which never assigned it would fail the
    // comparison.
    double v = -1;
    QCOMPARE(platform::TextToFloat(text, &v), ok);
    if (ok) QCOMPARE(v, value);
  }

  // TextToFloat refuses both kinds of bad input alike, while ReadNumber tells them apart. It
  // reports OutOfRange for input that is well-formed but too large or too small, NotANumber for
  // malformed input, and Ok after storing the value.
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
    // The value 3000000000 exceeds a 32-bit int's maximum of 2147483647, so it is refused rather
    // than wrapped.
    QVERIFY(!platform::TextToInt("3000000000", &v));
  }

  // Month and day are read with or without leading zeros but always written padded. February 30 is
  // refused as a date that does not exist, and the slash form is refused. A midnight time is
  // written as the date alone, and a null QVariant sums to "0".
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

  // Initials written from the readings: a word with a character of several readings is read as
  // the word (银行 yin hang, 重庆 chong qing, 会计 kuai ji), a person's surname as a surname
  // (曾 Zeng, 单 Shan, 万俟 Moqi); the same characters elsewhere take their common reading.
  void pinyinInitials_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("person");
    QTest::addColumn<QString>("initials");
    struct Case {
      const char* text;
      bool person;
      const char* initials;
    };
    // A few rows go beyond the readings themselves. A leading blank is dropped while a digit is
    // kept, giving ZJ2. Latin letters come out in upper case, so "abc 12" gives ABC12. In "银行重",
    // the 重 that follows no word of its own takes its common reading zhong.
    const Case cases[] = {
        // persons
        {"张伟", true, "ZW"},         {"曾静", true, "ZJ"},       {"单田芳", true, "STF"},
        {"解小东", true, "XXD"},      {"仇英", true, "QY"},       {"区志坚", true, "OZJ"},
        {"查良镛", true, "ZLY"},      {"朴正", true, "PZ"},       {"乐嘉", true, "YJ"},
        {"盖聂", true, "GN"},         {"缪斯", true, "MS"},       {"覃红", true, "QH"},
        {"翟明", true, "ZM"},         {"祭遵", true, "ZZ"},       {"繁钦", true, "PQ"},
        {"员半千", true, "YBQ"},      {"召忽", true, "SH"},       {"秘丽", true, "BL"},
        {"折兰", true, "SL"},         {"种师道", true, "CSD"},    {"句小明", true, "GXM"},
        {"万俟卨", true, "MQX"},      {"尉迟恭", true, "YCG"},    {"长孙无忌", true, "ZSWJ"},
        {" 曾静2", true, "ZJ2"},      {"李银行", true, "LYH"},    {"重庆银行宿舍", true, "CQYHSS"},
        // the same characters not as a surname
        {"曾经", false, "CJ"},        {"单位", false, "DW"},      {"解放路", false, "JFL"},
        {"区政府", false, "QZF"},     {"音乐", false, "YY"},      {"快乐", false, "KL"},
        // addresses, estates, words
        {"重庆银行宿舍", false, "CQYHSS"}, {"长安小区", false, "CAXQ"}, {"重庆", false, "CQ"},
        {"银行", false, "YH"},        {"行政楼", false, "XZL"},   {"音乐厅", false, "YYT"},
        {"会计室", false, "KJS"},     {"长江路", false, "CJL"},   {"重阳", false, "CY"},
        {"厦门", false, "XM"},        {"蚌埠", false, "BB"},      {"六安", false, "LA"},
        {"东方大厦", false, "DFDS"},  {"长沙", false, "CS"},      {"银行重", false, "YHZ"},
        {"A栋1单元", false, "AD1DY"}, {"中华人民共和国", false, "ZHRMGHG"}, {"abc 12", false, "ABC12"},
        {"", false, ""},              {"", true, ""},
    };
    // The " (person)" suffix keeps row names distinct where the same text appears in both modes,
    // such as 重庆银行宿舍 and the empty string.
    for (const Case& c : cases)
      QTest::newRow(qPrintable(QString::fromUtf8(c.text) + (c.person ? " (person)" : "")))
          << QString::fromUtf8(c.text) << c.person << QString::fromLatin1(c.initials);
  }
  void pinyinInitials() {
    QFETCH(QString, text);
    QFETCH(bool, person);
    QFETCH(QString, initials);
    // The PinyinText value chooses between surname readings for a person's name and word readings
    // for other text.
    QCOMPARE(platform::PinyinInitials(text, person ? platform::PinyinText::PersonName : platform::PinyinText::Words),
             initials);
  }

  // Every character of the unified ideographs gets exactly one initial, a letter A-Z, whether
  // read alone or inside a run of others; only the ten measure-unit characters coined outside
  // Chinese (兙 decagram, 瓩 ...) have no reading and give none.
  void pinyinInitialsCoverEveryIdeograph() {
    const QString unread = QString::fromUtf8("兙兡嗧桛烪瓧瓰瓱瓼甅");
    // The loop covers every code point from 0x4E00 through 0x9FA5 inclusive, which is 20902
    // characters, each read alone.
    for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
      const QString han = QString::fromUcs4(&c, 1);
      const QString alone = platform::PinyinInitials(han, platform::PinyinText::Words);
      if (unread.contains(han)) QVERIFY2(alone.isEmpty(), qPrintable(han + " " + alone));
      else QVERIFY2(alone.size() == 1 && alone[0] >= 'A' && alone[0] <= 'Z', qPrintable(han + " " + alone));
    }
    // Runs of three neighbouring characters are taken every seventh code point, and c + 2 <=
    // 0x9FA5 keeps each run in range. The expected count subtracts the unread characters, so the
    // initials of a run must number exactly its readable characters.
    for (char32_t c = 0x4E00; c + 2 <= 0x9FA5; c += 7) {
      char32_t three[] = {c, c + 1, c + 2};
      const QString text = QString::fromUcs4(three, 3);
      int expected = 3;
      for (char32_t x : three) expected -= unread.contains(QString::fromUcs4(&x, 1)) ? 1 : 0;
      QCOMPARE(platform::PinyinInitials(text, platform::PinyinText::Words).size(), expected);
    }
  }
};

// QTEST_MAIN builds the application and runs every private slot in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TextTest)
#include "test_text.moc"
