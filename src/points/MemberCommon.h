#pragma once
// What the member-side windows share: the member a dialog works on, typed numbers, and the
// points rule.

#include <QDate>
#include <QString>
#include <QtGlobal>

#include "platform/Pinyin.h"

class QComboBox;

namespace platform {
class Dataset;
}

namespace points {

// A member customer as the customer desk hands it to a dialog (texts of the current row).
struct Member {
  QString djh;   // permanent customer key
  QString khkh;  // card number
  QString khxm, khxb, khdh, khsj, addr, bz, ygxm;
  QString zjfs;  // points balance as listed
  static Member FromRow(const platform::Dataset& row);
};

// A number typed into a field; throws platform::DbError naming the field and the text.
long double NumberOf(const QString& text, const QString& caption);

// The points for an amount at a rate (amount per point): amount / rate in extended precision,
// rounded to the nearest whole number with halves to the even neighbour (2.5 gives 2, 3.5
// gives 4, -2.5 gives -2); a rate of 0 earns nothing. Throws platform::DbError when the
// result is too large to be a number of points.
qint64 PointsFor(long double amount, long double rate);

// The three rates of the settings (amount per point), converted at each use.
enum class Rate {
  OwnPurchase,  // strjfz: a member buying by himself
  Introducer,   // strjfz2: credited to the introducer of a buyer
  Introduced    // strjfz3: a buyer who was introduced
};
// The rate's setting as a number; throws platform::DbError with a message that names the
// setting when its text is no number.
long double RateOf(Rate rate);

// The current time of day as "HH:MM:SS" and the current date and time as
// "YYYY-MM-DD HH:MM:SS", as the member-side rows and print buffers store them.
QString TimeText();
QString PrintTimeText();

}  // namespace points

class QLineEdit;
class QLabel;

namespace points {

// The pinyin field follows the name field: the name's pinyin initials, empty with the name.
void FollowPinyin(QLineEdit* name, QLineEdit* pinyin, platform::PinyinText kind);
// Key filter of price and points fields: "0"-"9", ".", Backspace and Escape.
QChar FilterPriceKey(QChar key);

// A register list's delete: asks "您确定要删除选中的记录吗？" and deletes the current row by
// its iid from table, then lists again (the count stays as it was). Nothing without rows.
void DeleteCurrentRow(platform::Dataset& list, const QString& table);

}  // namespace points
