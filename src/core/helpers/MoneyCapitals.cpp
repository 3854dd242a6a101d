#include "core/helpers/MoneyCapitals.h"

namespace core {

namespace {
const QString kZero = QStringLiteral("零");

// The unit of an integer place p (digits to its right). Up to 亿 (p = 8) this is the unit of
// the first character of p; above it the places repeat in groups of four under 亿 and 万亿:
// 拾亿, 佰亿, 仟亿, 万亿 (p = 12), 拾万亿, 佰万亿, 仟万亿.
QString placeUnit(int p) {
  if (p == 0) return QStringLiteral("元");
  if (p % 8 == 0) return QStringLiteral("亿");
  switch (p % 4) {
    case 1: return QStringLiteral("拾");
    case 2: return QStringLiteral("佰");
    case 3: return QStringLiteral("仟");
    default: return QStringLiteral("万");
  }
}

// The first character of a place number written in decimal.
QChar firstChar(int place) { return QString::number(place).at(0); }

bool hasNonZeroDigit(const QString& text) {
  for (QChar c : text)
    if (c >= '1' && c <= '9') return true;
  return false;
}

// The capitals of an amount without sign. An integer part that is zero (or absent) writes
// nothing, so amounts under one yuan start with their 角 or 分.
QString capitals(const QString& amount) {
  const int point = amount.indexOf('.');
  QString integer = point < 0 ? amount : amount.left(point);
  const QString decimals = point < 0 ? QString() : amount.mid(point + 1);
  // Leading zeros carry no place (callers never pass them; "007" is 7).
  while (integer.size() > 1 && integer.startsWith('0')) integer.remove(0, 1);
  if (!hasNonZeroDigit(integer)) integer.clear();

  QString r, z;
  for (int i = 0; i < integer.size(); ++i) {
    const QChar digit = integer.at(i);
    const int p = int(integer.size()) - i - 1;  // integer digits to its right
    if (digit != '0') {
      r += z + CapitalDigit(digit) + placeUnit(p);
      z.clear();
    } else {
      // A zero writes no digit; the unit that closes a group of four (万, 亿) or the integer
      // part (元) is still written once the digits before it were.
      z = kZero;
      const QString unit = placeUnit(p);
      if (unit == QStringLiteral("亿") && !r.isEmpty() && !r.endsWith(unit)) r += unit;
      if (unit == QStringLiteral("万") && !r.isEmpty() && !r.endsWith(QStringLiteral("亿"))) r += unit;
      if (p == 0) r += QStringLiteral("元");
    }
  }
  for (int i = 0; i < decimals.size(); ++i) {
    const QChar digit = decimals.at(i);
    if (digit == '0') {
      // A zero before anything was written (under one yuan) needs no 零.
      if (!r.isEmpty()) z = kZero;
      continue;
    }
    const QString unit = DecimalPlaceUnit(firstChar(i + 1));
    const QString piece = CapitalDigit(digit) + unit;
    if (z == kZero && unit != QStringLiteral("角"))
      r += kZero + piece;
    else
      r += piece;
    z.clear();
  }
  // Nothing written for a non-empty amount: it is zero.
  if (r.isEmpty() && !amount.isEmpty()) r = QStringLiteral("零元");
  return r.contains(QStringLiteral("分")) ? r : r + QStringLiteral("整");
}
}  // namespace

QString CapitalDigit(QChar digit) {
  static const char16_t* const kDigits[] = {u"零", u"壹", u"贰", u"叁", u"肆", u"伍", u"陆", u"柒", u"捌", u"玖"};
  if (digit < '0' || digit > '9') return QString();
  return QString::fromUtf16(kDigits[digit.unicode() - '0']);
}

QString IntegerPlaceUnit(QChar placeFirstChar) {
  switch (placeFirstChar.unicode()) {
    case '0': return QStringLiteral("元");
    case '1': case '5': case '9': return QStringLiteral("拾");
    case '2': case '6': return QStringLiteral("佰");
    case '3': case '7': return QStringLiteral("仟");
    case '4': return QStringLiteral("万");
    case '8': return QStringLiteral("亿");
    default: return QString();
  }
}

QString DecimalPlaceUnit(QChar placeFirstChar) {
  switch (placeFirstChar.unicode()) {
    case '1': return QStringLiteral("角");
    case '2': return QStringLiteral("分");
    default: return QString();
  }
}

QString MoneyToChineseCapitals(const QString& amount) {
  if (amount.startsWith('-')) {
    const QString absolute = amount.mid(1);
    // Minus zero is zero: no sign before 零元整.
    return hasNonZeroDigit(absolute) ? QStringLiteral("负") + capitals(absolute) : capitals(absolute);
  }
  return capitals(amount);
}

}  // namespace core
