/*
 * Converts numbers and dates to and from the texts the windows show and read, with number texts
 * independent of the desktop's locale. Floats are written by general(), which formats with
 * snprintf while the calling thread uses a shared C locale, reads the rounded exponent and picks
 * plain digits or the exponent form. Number texts are read by ReadNumber, which checks the whole
 * text against a strict pattern, parses it with strtold_l in the same C locale and refuses values
 * at or beyond kNumberLimit. The double, integer and date readers are thin layers over these or
 * over their own patterns.
 */
#include "platform/Text.h"

#include <QRegularExpression>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <type_traits>

namespace platform {

namespace {

// Number conversions never follow the desktop's locale: "." is always the decimal point.
locale_t cLocale() {
  // Created once on the first call and kept for the life of the process; every conversion in this
  // file shares it.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Only plain-digit text loses trailing zeros and a bare point ("12.50000" gives "12.5", "3.000"
// gives "3"); in exponent text the zeros belong to the exponent and stay.
QString trimZeros(QString s) {
  if (s.contains('.') && !s.contains('e')) {
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  if (s == "-0") s = "0";
  return s;
}

template <typename F>
QString general(F value) {
  constexpr bool isLong = std::is_same_v<F, long double>;
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Negative zero also compares equal to 0, so it shows as "0" and never as "-0".
  if (value == 0) return "0";
  char buf[128];
  // snprintf follows LC_NUMERIC; this thread uses the C locale for the call.
  locale_t old = uselocale(cLocale());
  // "%.14e" writes one digit before the point and 14 after, so the exponent read below belongs to
  // the value already rounded to 15 significant digits.
  if constexpr (isLong) std::snprintf(buf, sizeof buf, "%.14Le", value);
  else std::snprintf(buf, sizeof buf, "%.14e", value);
  // The exponent of the value rounded to 15 significant digits (999999999999999.5 rounds up
  // to 1E15): it decides between plain digits and the exponent form.
  const char* e = std::strchr(buf, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  // Example: 12.5 prints as 1.25000000000000e+01, exponent 1, so 13 decimals give
  // "12.5000000000000", trimmed to "12.5"; 0.30000000000000004 gives exponent -1 and 15 decimals,
  // "0.300000000000000", trimmed to "0.3".
  if (exponent >= -5 && exponent < 15) {
    // Plain digits down to 1e-5, always 15 significant digits.
    const int decimals = 14 - exponent;
    if constexpr (isLong) std::snprintf(buf, sizeof buf, "%.*Lf", decimals, value);
    else std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    // The thread's previous locale is restored on both return paths.
    uselocale(old);
    return trimZeros(QString::fromLatin1(buf));
  }
  // Here the exponent is below -5 or at least 15, where "%.15g" always chooses the exponent form
  // and drops trailing zeros of the digits itself.
  if constexpr (isLong) std::snprintf(buf, sizeof buf, "%.15Lg", value);
  else std::snprintf(buf, sizeof buf, "%.15g", value);
  uselocale(old);
  // 1.5e+20 -> 1.5E20 and 1.2e-06 -> 1.2E-6, as the general format writes exponents.
  QString s = QString::fromLatin1(buf);
  s.replace("e+", "E").replace("e-", "E-");
  // The lookahead keeps the exponent's last digit: "E-06" becomes "E-6", "E100" is left alone.
  static const QRegularExpression leadingZeros(QStringLiteral("E(-?)0+(?=\\d)"));
  s.replace(leadingZeros, QStringLiteral("E\\1"));
  return s;
}

const QRegularExpression& numberPattern() {
  // Admits "12", "12.", ".5" and " -3.2E-4 "; refuses "", "-", ".", "1.2.3" and the hexadecimal,
  // "inf" and "nan" forms that strtold would otherwise accept.
  static const QRegularExpression re(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)");
  return re;
}

}  // namespace

QString FloatToText(double value) { return general<double>(value); }

QString FloatToText(long double value) { return general<long double>(value); }

NumberRead ReadNumber(const QString& text, long double* value) {
  if (!numberPattern().match(text).hasMatch()) return NumberRead::NotANumber;
  QByteArray latin = text.trimmed().toLatin1();
  char* end = nullptr;
  // Cleared so that ERANGE below reflects this call only.
  errno = 0;
  long double v = strtold_l(latin.constData(), &end, cLocale());
  if (end == latin.constData() || *end != '\0') return NumberRead::NotANumber;
  // Beyond the range of a float (1e400, 1e-400) or of the arithmetic: refused rather than
  // stored as infinity, zero or a clamped value.
  const double asDouble = static_cast<double>(v);
  // Both widths are checked: 999999999999999.99 stays below the limit as a long double but rounds
  // to 1e15 as a double, and 1e-400 fits a long double but becomes 0 as a double; both are
  // refused.
  if (errno == ERANGE || !std::isfinite(v) || std::fabs(v) >= kNumberLimit ||
      std::fabs(asDouble) >= static_cast<double>(kNumberLimit) || (v != 0 && asDouble == 0))
    return NumberRead::OutOfRange;
  *value = v;
  return NumberRead::Ok;
}

bool TextToFloat(const QString& text, long double* value) { return ReadNumber(text, value) == NumberRead::Ok; }

bool TextToFloat(const QString& text, double* value) {
  long double v = 0;
  if (!TextToFloat(text, &v)) return false;
  *value = static_cast<double>(v);
  return true;
}

bool TextToInt64(const QString& text, qint64* value) {
  static const QRegularExpression re(R"(^\s*[+-]?\d+\s*$)");
  if (!re.match(text).hasMatch()) return false;
  bool ok = false;
  // The pattern refuses fractions and inner blanks; toLongLong still fails on
  // "9223372036854775808", which overflows qint64.
  qint64 v = text.trimmed().toLongLong(&ok);
  if (!ok) return false;
  *value = v;
  return true;
}

bool TextToInt(const QString& text, int* value) {
  qint64 v = 0;
  // A text such as "2147483648" reads as a 64-bit value but is refused here.
  if (!TextToInt64(text, &v) || v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

QString DateToText(const QDate& date) { return date.isValid() ? date.toString("yyyy-MM-dd") : QString(); }

QString DateTimeToText(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return {};
  if (dateTime.time() == QTime(0, 0)) return DateToText(dateTime.date());
  return dateTime.toString("yyyy-MM-dd H:mm:ss");
}

bool TextToDateTime(const QString& text, QDateTime* dateTime) {
  static const QRegularExpression re(
      R"(^\s*(\d{1,4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)");
  auto m = re.match(text);
  if (!m.hasMatch()) return false;
  int y = m.captured(1).toInt();
  // Years of one or two digits are taken in the 2000s ("24-3-5" gives 2024-03-05); three or four
  // digits are kept as typed.
  if (m.captured(1).size() <= 2) y += 2000;
  QDate d(y, m.captured(2).toInt(), m.captured(3).toInt());
  if (!d.isValid()) return false;
  QTime t(0, 0);
  if (!m.captured(4).isEmpty()) {
    // Seconds are optional and default to 0; QTime rejects hours above 23 and minutes or seconds
    // above 59.
    t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
    if (!t.isValid()) return false;
  }
  *dateTime = QDateTime(d, t);
  return true;
}

bool TextToDate(const QString& text, QDate* date) {
  // A date-time text is accepted here too, and its time part is dropped.
  QDateTime dt;
  if (!TextToDateTime(text, &dt)) return false;
  *date = dt.date();
  return true;
}

QString SumText(const QVariant& sum) {
  if (sum.isNull() || !sum.isValid()) return "0";
  bool ok = false;
  double v = sum.toDouble(&ok);
  // A value that does not convert to a double is shown by its own text.
  return ok ? FloatToText(v) : sum.toString();
}

}  // namespace platform
