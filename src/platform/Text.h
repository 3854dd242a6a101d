#pragma once
// The number and date texts every window shows and reads.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace platform {

// A float as the general format: at most 15 significant digits, no trailing zeros, "." as the
// decimal point, no exponent for ordinary magnitudes (12.5, 3, 0.35, -20; 0.1+0.2 gives 0.3).
QString FloatToText(double value);
QString FloatToText(long double value);

// Number texts are refused from this magnitude on: below it a value keeps its digits through the
// arithmetic (an amount in thousandths still fits the 64-bit half-up rounding, a double holds
// every cent exactly) and is written back in plain digits.
inline constexpr long double kNumberLimit = 1e15L;

// How a number text reads.
enum class NumberRead { Ok, NotANumber, OutOfRange };
// A number text as typed: optional sign, digits with at most one ".", optional exponent,
// surrounding blanks allowed. Empty text, "-", "." and anything else are NotANumber; a number
// whose magnitude reaches kNumberLimit (or lies beyond any float, 1e400) is OutOfRange.
NumberRead ReadNumber(const QString& text, long double* value);

// True when ReadNumber reads the text as a number in range.
bool TextToFloat(const QString& text, long double* value);
bool TextToFloat(const QString& text, double* value);
// A whole number (signed 32-bit), surrounding blanks allowed.
bool TextToInt(const QString& text, int* value);
bool TextToInt64(const QString& text, qint64* value);

// Dates are "yyyy-MM-dd"; a date-time with a zero time part shows as the date alone.
QString DateToText(const QDate& date);
QString DateTimeToText(const QDateTime& dateTime);
// Reads "yyyy-M-d" (one- or two-digit month and day), optionally followed by " H:mm[:ss]".
bool TextToDate(const QString& text, QDate* date);
bool TextToDateTime(const QString& text, QDateTime* dateTime);

// The text of a sum read from the database: a null sum (no rows) shows "0".
QString SumText(const QVariant& sum);

}  // namespace platform
