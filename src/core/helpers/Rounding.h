#pragma once
// Half-up rounding of charge amounts to the configured number of decimals.

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace core {

// The integer part of x (toward zero) plus 1 when x - trunc(x) is at least 0.5. Negative
// fractions are negative, so -2.5 gives -2 and -2.7 gives -2.
qint64 RoundHalfUp(double x);

// x rounded half-up to digits decimals: x times 10^digits, rounded to a double, then
// RoundHalfUp, divided by 10^digits. RoundTo(12.345, 2) = 12.35, RoundTo(1.005, 2) = 1.00,
// RoundTo(-1.26, 1) = -1.2. digits below 1 round to a whole number; more than 9 count as 9.
// A product of 2^52 or more has nothing to round and is kept whole (never clamped to 64 bits).
double RoundTo(double x, int digits);

// The number of decimals of money amounts, from the setting s_xsd ("1", "2", "3"; any other
// text none).
int AmountDecimals();

// The text of a sum of amounts read from the database (a null sum, no rows: "0"), rounded to
// the amounts' decimals first: a sum of many floats carries noise in its last digits
// (1898000.00000031) that no amount has.
QString AmountSumText(const QVariant& sum);

}  // namespace core
