#pragma once
// An amount in Chinese capital numerals as printed on charge receipts and notices
// (壹佰元伍角整, 壹元零伍分).

#include <QChar>
#include <QString>

namespace core {

// The capital numeral of a digit character ("5" → 伍); anything else gives an empty text.
QString CapitalDigit(QChar digit);
// The unit of an integer place, chosen by the first character of the place number written in
// decimal ("0" 元, "1"/"5"/"9" 拾, "2"/"6" 佰, "3"/"7" 仟, "4" 万, "8" 亿).
QString IntegerPlaceUnit(QChar placeFirstChar);
// The unit of a decimal place by the first character of its number ("1" 角, "2" 分, else empty).
QString DecimalPlaceUnit(QChar placeFirstChar);

// The amount text (digits, at most one ".", optional leading "-") in capitals, with 整 when
// there is no 分. Amounts under one yuan carry no 元 ("0.5" 伍角整, "0.05" 伍分, "0" 零元整);
// a negative amount is 负 followed by the capitals of its absolute value. Integer parts of up to
// sixteen digits read with 亿 and 万亿 (1000000000 壹拾亿元整, 1000000000000 壹万亿元整).
QString MoneyToChineseCapitals(const QString& amount);

}  // namespace core
