// Money in capitals, half-up rounding and the key filters of numeric fields.
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/helpers/KeyFilters.h"
#include "core/helpers/MoneyCapitals.h"
#include "core/helpers/Rounding.h"
#include "support/Gestures.h"

using namespace core;

// Qt Test runs each private slot as one test; a slot with a matching _data slot runs once per row
// that slot adds, and reads the row's columns with QFETCH by column name.
class TestHelpers : public QObject {
  Q_OBJECT
 private slots:
  void moneyCapitals_data();
  void moneyCapitals();
  void capitalParts();
  void roundTo_data();
  void roundTo();
  void roundHalfUp_data();
  void roundHalfUp();
  void keyFilters_data();
  void keyFilters();
  void filteredFieldDropsKeys();
  void enterReachesWindowFirst();
  void tabMovesOnFromFilteredFields();
};

// Each row pairs an amount string with its exact capitals. Worked trace for 305.08: 3 in the
// hundreds gives 叁佰, the empty tens place becomes one 零, 5 gives 伍元, the empty 角 place gives
// another 零 before 捌分, and no 整 follows because the amount ends in 分.
void TestHelpers::moneyCapitals_data() {
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("capitals");
  // Worked results of the algorithm.
  QTest::newRow("100.5") << "100.5" << "壹佰元伍角整";
  QTest::newRow("1.05") << "1.05" << "壹元零伍分";
  QTest::newRow("10000") << "10000" << "壹万元整";
  QTest::newRow("10.5") << "10.5" << "壹拾元伍角整";
  QTest::newRow("305.08") << "305.08" << "叁佰零伍元零捌分";
  QTest::newRow("1010") << "1010" << "壹仟零壹拾元整";
  QTest::newRow("60008") << "60008" << "陆万零捌元整";
  QTest::newRow("1000100") << "1000100" << "壹佰万零壹佰元整";
  QTest::newRow("100010000") << "100010000" << "壹亿零壹万元整";
  QTest::newRow("123400000") << "123400000" << "壹亿贰仟叁佰肆拾万元整";
  QTest::newRow("12345.67") << "12345.67" << "壹万贰仟叁佰肆拾伍元陆角柒分";
  // A third decimal digit is written as its bare capital, because DecimalPlaceUnit has no unit for
  // a third place (see capitalParts).
  QTest::newRow("12.345 third decimal has no unit") << "12.345" << "壹拾贰元叁角肆分伍";
  // An empty amount yields only 整, with no 零元 before it.
  QTest::newRow("empty") << "" << "整";
  // Edge cases: zeros between places, 亿 then 万, 分 without 整, trailing zeros.
  QTest::newRow("10.05") << "10.05" << "壹拾元零伍分";
  QTest::newRow("100000000 no 万 after 亿") << "100000000" << "壹亿元整";
  QTest::newRow("100000 万 after 拾") << "100000" << "壹拾万元整";
  QTest::newRow("1.55") << "1.55" << "壹元伍角伍分";
  QTest::newRow("100.00") << "100.00" << "壹佰元整";
  QTest::newRow("3") << "3" << "叁元整";
  QTest::newRow("20.5") << "20.5" << "贰拾元伍角整";
  // Under one yuan: no bare 元.
  QTest::newRow("0.5") << "0.5" << "伍角整";
  QTest::newRow("0.05") << "0.05" << "伍分";
  // Zero is the only amount written with a 元 that has no nonzero digit before it; "0.00" shows
  // that decimal zeros add nothing.
  QTest::newRow("0") << "0" << "零元整";
  QTest::newRow("0.00") << "0.00" << "零元整";
  QTest::newRow("0.55") << "0.55" << "伍角伍分";
  QTest::newRow("0.35") << "0.35" << "叁角伍分";
  // Negative amounts: 负 and the absolute value.
  QTest::newRow("-12.5") << "-12.5" << "负壹拾贰元伍角整";
  QTest::newRow("-0.05") << "-0.05" << "负伍分";
  QTest::newRow("-1.05") << "-1.05" << "负壹元零伍分";
  // The sign is dropped when the value is zero, so "-0" matches "0".
  QTest::newRow("-0") << "-0" << "零元整";
  // Ten to sixteen integer digits: 亿 and 万亿 groups, zeros closing a group.
  QTest::newRow("10 digits 1000000000") << "1000000000" << "壹拾亿元整";
  QTest::newRow("10 digits 1234567890") << "1234567890" << "壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元整";
  QTest::newRow("10 digits 1000000001") << "1000000001" << "壹拾亿零壹元整";
  QTest::newRow("10 digits 1000010000.5") << "1000010000.5" << "壹拾亿零壹万元伍角整";
  QTest::newRow("11 digits 10000000000") << "10000000000" << "壹佰亿元整";
  QTest::newRow("11 digits 20000100000") << "20000100000" << "贰佰亿零壹拾万元整";
  QTest::newRow("11 digits 10100000000.05") << "10100000000.05" << "壹佰零壹亿元零伍分";
  QTest::newRow("12 digits 100000000000") << "100000000000" << "壹仟亿元整";
  QTest::newRow("12 digits 101000000000") << "101000000000" << "壹仟零壹拾亿元整";
  QTest::newRow("12 digits 999999999999.99") << "999999999999.99" << "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";
  QTest::newRow("13 digits 1000000000000") << "1000000000000" << "壹万亿元整";
  QTest::newRow("13 digits 1000100000000") << "1000100000000" << "壹万零壹亿元整";
  QTest::newRow("13 digits 1234567890123") << "1234567890123" << "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元整";
  QTest::newRow("13 digits 1000000000001.1") << "1000000000001.1" << "壹万亿零壹元壹角整";
  QTest::newRow("14 digits 10000000000000") << "10000000000000" << "壹拾万亿元整";
  QTest::newRow("15 digits 100000000000000") << "100000000000000" << "壹佰万亿元整";
  // Here 万 appears twice: once inside the 万亿 group (玖佰玖拾玖万, followed by 亿) and once in the
  // ordinary 万 group.
  QTest::newRow("15 digits 999999999999999") << "999999999999999" << "玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整";
  QTest::newRow("-10 digits") << "-5000000000" << "负伍拾亿元整";
}

void TestHelpers::moneyCapitals() {
  QFETCH(QString, amount);
  QFETCH(QString, capitals);
  // QCOMPARE on strings is exact, so an extra or missing 零 or 整 fails the row.
  QCOMPARE(MoneyToChineseCapitals(amount), capitals);
}

// CapitalDigit maps '0' to '9' onto the ten capitals in order and returns an empty string for any
// other character, such as the point or the sign.
void TestHelpers::capitalParts() {
  const QString digits = "零壹贰叁肆伍陆柒捌玖";
  for (int d = 0; d <= 9; ++d) QCOMPARE(CapitalDigit(QChar('0' + d)), QString(digits.at(d)));
  QCOMPARE(CapitalDigit('.'), QString());
  QCOMPARE(CapitalDigit('-'), QString());
  const QString units = "元拾佰仟万拾佰仟亿拾";  // place numbers by their first character 0-9
  // Units repeat every four places: '4' gives 万 and '8' gives 亿, and '9' gives 拾 again, the tens
  // of the 亿 group.
  for (int p = 0; p <= 9; ++p) QCOMPARE(IntegerPlaceUnit(QChar('0' + p)), QString(units.at(p)));
  // Decimal places are numbered from the point: '1' is the tenths place (角) and '2' is the
  // hundredths place (分).
  QCOMPARE(DecimalPlaceUnit('1'), QString("角"));
  QCOMPARE(DecimalPlaceUnit('2'), QString("分"));
  QCOMPARE(DecimalPlaceUnit('3'), QString());
}

// For positive x a half rounds up (2.5 gives 3, 0.125 gives 0.13). The negative rows expect the
// scaled value cut toward zero: -1.26 gives -1.2 and -2.5 gives -2.0.
void TestHelpers::roundTo_data() {
  QTest::addColumn<double>("x");
  QTest::addColumn<int>("digits");
  QTest::addColumn<double>("expected");
  QTest::newRow("12.345,2 half judged on the double") << 12.345 << 2 << 12.35;
  QTest::newRow("1.005,2 lies below the half") << 1.005 << 2 << 1.00;
  QTest::newRow("-1.26,1 truncates toward zero") << -1.26 << 1 << -1.2;
  QTest::newRow("0.5,0") << 0.5 << 0 << 1.0;
  QTest::newRow("-0.5,0") << -0.5 << 0 << 0.0;
  QTest::newRow("-2.5,0") << -2.5 << 0 << -2.0;
  QTest::newRow("2.5,0") << 2.5 << 0 << 3.0;
  QTest::newRow("2.675,2") << 2.675 << 2 << 2.68;  // 267.49999999999997 as a product rounds to 267.5
  QTest::newRow("0.125,2") << 0.125 << 2 << 0.13;
  QTest::newRow("3.14159,3") << 3.14159 << 3 << 3.142;
  QTest::newRow("negative digits count as 0") << 7.5 << -1 << 8.0;
  QTest::newRow("1.15,1") << 1.15 << 1 << 1.2;  // 11.499999999999998 as a product rounds to 11.5
  // Products beyond 64 bits have nothing to round and are never clamped.
  QTest::newRow("1e20,2 kept") << 1e20 << 2 << 1e20;
  QTest::newRow("-3e30,3 kept") << -3e30 << 3 << -3e30;
  // Doubles at or above 2^52 have no fractional bits left, so this value is already whole and must
  // come back unchanged.
  QTest::newRow("2^52 is whole") << 4503599627370496.0 << 0 << 4503599627370496.0;
}

void TestHelpers::roundTo() {
  QFETCH(double, x);
  QFETCH(int, digits);
  QFETCH(double, expected);
  // QCOMPARE compares doubles fuzzily, so a result such as 1.2 passes without being bit-identical
  // to the literal.
  QCOMPARE(RoundTo(x, digits), expected);
}

// RoundHalfUp returns a qint64. Halves go toward positive infinity: 2.5 gives 3 and -2.5 gives -2.
void TestHelpers::roundHalfUp_data() {
  QTest::addColumn<double>("x");
  QTest::addColumn<qint64>("expected");
  QTest::newRow("2.5") << 2.5 << qint64(3);
  QTest::newRow("2.4999") << 2.4999 << qint64(2);
  QTest::newRow("-2.5") << -2.5 << qint64(-2);
  QTest::newRow("-2.7") << -2.7 << qint64(-2);
  QTest::newRow("0") << 0.0 << qint64(0);
  // 1e15 + 0.5 is exact in a double (the spacing of doubles near 1e15 is 0.125), so the half is
  // real and rounds up to 1000000000000001.
  QTest::newRow("large") << 1e15 + 0.5 << qint64(1000000000000001LL);
}

void TestHelpers::roundHalfUp() {
  QFETCH(double, x);
  QFETCH(qint64, expected);
  QCOMPARE(RoundHalfUp(x), expected);
}

// A filter keeps a key by returning it and drops it by returning a null QChar. For example, '-' is
// "1010": only the two signed filters keep it.
void TestHelpers::keyFilters_data() {
  QTest::addColumn<QChar>("key");
  // Expected: kept by FilterSignedDecimalKey, FilterDecimalKey, FilterSignedDecimalKeyEsc,
  // FilterDigitKeyEsc (1 kept, 0 dropped).
  QTest::addColumn<QString>("kept");
  QTest::newRow("0") << QChar('0') << "1111";
  QTest::newRow("9") << QChar('9') << "1111";
  QTest::newRow("-") << QChar('-') << "1010";
  QTest::newRow(".") << QChar('.') << "1110";
  QTest::newRow("backspace") << QChar(8) << "1111";
  // Escape passes only the two filters whose names end in Esc.
  QTest::newRow("escape") << QChar(27) << "0011";
  // All four filters drop Enter as a character. enterReachesWindowFirst shows that Enter still has
  // its effect.
  QTest::newRow("enter") << QChar(13) << "0000";
  QTest::newRow("space") << QChar(' ') << "0000";
  QTest::newRow("letter") << QChar('a') << "0000";
  QTest::newRow("plus") << QChar('+') << "0000";
  QTest::newRow("comma") << QChar(',') << "0000";
  // Only ASCII digits count: a full-width digit is dropped like any other non-ASCII character.
  QTest::newRow("full-width digit") << QChar(0xFF11) << "0000";
  QTest::newRow("chinese") << QChar(0x4E00) << "0000";
}

void TestHelpers::keyFilters() {
  QFETCH(QChar, key);
  QFETCH(QString, kept);
  // This order must match the order of the characters in each row's kept string.
  const KeyFilter filters[] = {FilterSignedDecimalKey, FilterDecimalKey, FilterSignedDecimalKeyEsc,
                               FilterDigitKeyEsc};
  for (int i = 0; i < 4; ++i) {
    const QChar out = filters[i](key);
    if (kept.at(i) == '1')
      QCOMPARE(out, key);
    else
      QVERIFY2(out.isNull(), qPrintable(QString("filter %1 kept the key").arg(i)));
  }
}

// Keys go through the filter one at a time. Worked case: "-1.52" loses its last character to
// Backspace, giving "-1.5", and then its first to Home followed by Delete, giving "1.5".
void TestHelpers::filteredFieldDropsKeys() {
  struct Case {
    KeyFilter filter;
    const char* typed;
    const char* text;
  };
  // Under FilterSignedDecimalKey, the a, x, space and e of "a-1.5x e2" are dropped, which leaves
  // "-1.52".
  const Case cases[] = {
      {FilterSignedDecimalKey, "a-1.5x e2", "-1.52"},
      {FilterDecimalKey, "-1.5.x", "1.5."},  // a second "." passes: one key at a time
      {FilterDigitKeyEsc, "12.3-4a", "1234"},
      {FilterSignedDecimalKeyEsc, "1-2 b", "1-2"},
  };
  for (const Case& c : cases) {
    // A fresh field for each case, so neither text nor an installed filter carries over to the
    // next case.
    QLineEdit edit;
    installKeyFilter(&edit, c.filter);
    edit.show();
    gestures::typeKeys(&edit, QString::fromLatin1(c.typed));
    QCOMPARE(edit.text(), QString::fromLatin1(c.text));
    // Backspace always passes; arrows and Delete are not characters and are not filtered.
    gestures::key(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QString::fromLatin1(c.text).chopped(1));
    gestures::key(&edit, Qt::Key_Home);
    gestures::key(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QString::fromLatin1(c.text).chopped(1).mid(1));
  }
}

void TestHelpers::enterReachesWindowFirst() {
  QLineEdit edit;
  int handled = 0;
  // The handler sees the key event before the filter. Returning true for Return consumes it, so
  // handled counts 1 and the text stays "12".
  installKeyFilter(&edit, FilterDigitKeyEsc, [&](QKeyEvent* e) {
    if (e->key() != Qt::Key_Return) return false;
    ++handled;  // the window acts on Enter before the key is filtered
    return true;
  });
  edit.show();
  gestures::typeKeys(&edit, "12");
  gestures::enter(&edit);
  QCOMPARE(handled, 1);
  QCOMPARE(edit.text(), QString("12"));

  // Without a handler Enter still reaches the field's returnPressed (the window's default action).
  QLineEdit plain;
  installKeyFilter(&plain, FilterDecimalKey);
  QSignalSpy spy(&plain, &QLineEdit::returnPressed);
  plain.show();
  gestures::enter(&plain);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(plain.text(), QString());
}

// Tab (text "\t") and Shift+Tab (Key_Backtab, no text) move the focus out of a filtered field,
// sent as the desktop sends them, through the window.
void TestHelpers::tabMovesOnFromFilteredFields() {
  // With no explicit tab order, Qt orders the focus chain by creation, so Tab from the middle
  // field lands on last and Shift+Tab lands on first.
  QWidget window;
  auto* first = new QLineEdit(&window);
  auto* filtered = new QLineEdit(&window);
  auto* last = new QLineEdit(&window);
  first->move(0, 0);
  filtered->move(0, 40);
  last->move(0, 80);
  installKeyFilter(filtered, FilterSignedDecimalKey);
  window.show();
  window.activateWindow();
  // Focus only moves within an active window; without this wait the Tab could arrive before the
  // window is active.
  QVERIFY(QTest::qWaitForWindowActive(&window));
  filtered->setFocus();
  gestures::tab(filtered);
  QVERIFY(last->hasFocus());
  filtered->setFocus();
  gestures::backtab(filtered);
  QVERIFY(first->hasFocus());
  // Neither the Tab nor the Shift+Tab leaves any text in the filtered field.
  QCOMPARE(filtered->text(), QString());
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot in turn.
QTEST_MAIN(TestHelpers)
#include "test_helpers.moc"
