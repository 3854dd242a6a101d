#pragma once
// The date and time the program goes by: today's date on new documents and their numbers,
// default date ranges, print dates. One clock, so that a test can fix it and state the dates it
// expects as they are, also when it runs around midnight.

#include <QDate>
#include <QDateTime>

namespace platform {

QDate Today();
QDateTime Now();

// Stops the clock at `at` (tests); an invalid value lets it follow the system clock again.
void SetClock(const QDateTime& at);

}  // namespace platform
