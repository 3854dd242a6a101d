#include "core/helpers/Rounding.h"

#include <cmath>
#include <limits>

#include "core/Settings.h"
#include "platform/Text.h"

namespace core {

qint64 RoundHalfUp(double x) {
  const double whole = std::trunc(x);
  // Out of range (or not a number): the nearest representable whole number.
  if (std::isnan(whole)) return 0;
  if (whole >= 9.2e18) return std::numeric_limits<qint64>::max();
  if (whole <= -9.2e18) return std::numeric_limits<qint64>::min();
  qint64 r = static_cast<qint64>(whole);
  if (x - whole >= 0.5) r += 1;
  return r;
}

double RoundTo(double x, int digits) {
  qint32 p = 1;
  for (int i = 0; i < digits && i < 9; ++i) p *= 10;
  // The product is held as a double first: the half is judged on the double, never on a
  // wider intermediate.
  volatile double product = x * static_cast<double>(p);
  // From 2^52 on a double has no fraction left to round, and a 64-bit whole number could not
  // hold every such product: the product stands as it is (never clamped).
  if (!(std::fabs(product) < 4503599627370496.0)) return product / static_cast<double>(p);
  return static_cast<double>(RoundHalfUp(product)) / static_cast<double>(p);
}

int AmountDecimals() {
  const QString s = GlobalSettings ? GlobalSettings->s_xsd : QString();
  if (s == "1") return 1;
  if (s == "2") return 2;
  if (s == "3") return 3;
  return 0;
}

QString AmountSumText(const QVariant& sum) {
  if (sum.isNull() || !sum.isValid()) return "0";
  bool ok = false;
  const double v = sum.toDouble(&ok);
  if (!ok) return sum.toString();
  // -0.001 rounded to two decimals is 0, not "-0".
  const double rounded = RoundTo(v, AmountDecimals());
  return platform::FloatToText(rounded == 0 ? 0.0 : rounded);
}

}  // namespace core
