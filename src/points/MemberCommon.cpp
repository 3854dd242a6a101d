/*
 * Helpers shared by the member windows. Member copies the customer desk's current row into texts;
 * NumberOf and RateOf turn field and setting texts into long double through platform::TextToFloat,
 * throwing DbError with a message that names the source. PointsFor divides an amount by a rate and
 * rounds half to even. The rest connects small UI behaviour (pinyin following a name, the price
 * key filter, deleting a list's current row).
 */
#include "points/MemberCommon.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDateTime>
#include <cfenv>
#include <cmath>

#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Statements.h"
#include "platform/Clock.h"
#include "platform/Dataset.h"
#include "platform/Messages.h"
#include "platform/Pinyin.h"
#include "platform/Text.h"

namespace points {

// The row must carry all ten columns, each read as text.
Member Member::FromRow(const platform::Dataset& row) {
  Member m;
  m.djh = row.FieldByName("djh").AsString();
  m.khkh = row.FieldByName("khkh").AsString();
  m.khxm = row.FieldByName("khxm").AsString();
  m.khxb = row.FieldByName("khxb").AsString();
  m.khdh = row.FieldByName("khdh").AsString();
  m.khsj = row.FieldByName("khsj").AsString();
  m.addr = row.FieldByName("addr").AsString();
  m.bz = row.FieldByName("bz").AsString();
  m.ygxm = row.FieldByName("ygxm").AsString();
  m.zjfs = row.FieldByName("zjfs").AsString();
  return m;
}

long double NumberOf(const QString& text, const QString& caption) {
  long double v = 0;
  if (!platform::TextToFloat(text, &v))
    throw platform::DbError(QString("%1“%2”不是有效的数值！").arg(caption, text));
  return v;
}

qint64 PointsFor(long double amount, long double rate) {
  // Returning before the division keeps a zero rate from yielding infinity; a negative amount
  // gives negative points.
  if (rate == 0) return 0;
  const long double exact = amount / rate;
  // 2^62: far beyond any balance, and safely inside a 64-bit whole number.
  if (!std::isfinite(exact) || std::fabs(exact) >= 4.6e18L)
    throw platform::DbError(QString("积分数超出范围：%1").arg(platform::FloatToText(exact)));
  // Halves go to the even neighbour: the processor's default rounding mode.
  const int mode = std::fegetround();
  // llrintl rounds in the current mode, so the mode is set to nearest for the call and the
  // caller's mode restored afterwards: an amount of 25 at a rate of 10 gives 2.5 and 2 points, 35
  // at 10 gives 4.
  if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const qint64 points = static_cast<qint64>(std::llrintl(exact));
  if (mode != FE_TONEAREST) std::fesetround(mode);
  return points;
}

long double RateOf(Rate rate) {
  struct Setting {
    QString core::TGlobal::*field;
    const char* key;
    const char* caption;
  };
  // Indexed by the enum's value, so the order here must match Rate's: OwnPurchase, Introducer,
  // Introduced.
  static const Setting settings[] = {
      {&core::TGlobal::strjfz, "strjfz", "客户自己来消费，每多少元积1分"},
      {&core::TGlobal::strjfz2, "strjfz2", "介绍人，每多少元积1分"},
      {&core::TGlobal::strjfz3, "strjfz3", "被介绍的客户，每多少元积1分"},
  };
  const Setting& s = settings[static_cast<int>(rate)];
  // Without loaded settings the rate is "1", one point per unit of amount.
  const QString text = core::GlobalSettings ? core::GlobalSettings->*s.field : QString("1");
  long double v = 0;
  if (!platform::TextToFloat(text, &v))
    throw platform::DbError(QString("积分设置“%1”（%2）的值“%3”不是有效的数值，请在其它设置中改正后再保存！")
                                .arg(QString::fromUtf8(s.caption), QString::fromLatin1(s.key), text));
  return v;
}

QString TimeText() { return platform::Now().time().toString("HH:mm:ss"); }

QString PrintTimeText() { return platform::Now().toString("yyyy-MM-dd HH:mm:ss"); }

void FollowPinyin(QLineEdit* name, QLineEdit* pinyin, platform::PinyinText kind) {
  // The pinyin field is the connection's context, so the connection ends when that field is
  // destroyed.
  QObject::connect(name, &QLineEdit::textChanged, pinyin, [pinyin, kind](const QString& text) {
    if (text.isEmpty()) pinyin->clear();
    else pinyin->setText(platform::PinyinInitials(text, kind));
  });
}

QChar FilterPriceKey(QChar key) {
  // Every other key, the minus sign included, becomes a null QChar.
  return (key >= QChar('0') && key <= QChar('9')) || key == '.' || key == QChar(8) || key == QChar(27) ? key : QChar();
}

void DeleteCurrentRow(platform::Dataset& list, const QString& table) {
  // An inactive or empty list returns before the question is asked.
  if (!list.Active() || list.IsEmpty()) return;
  if (!platform::Messages::Ask("您确定要删除选中的记录吗？")) return;
  core::Execute(core::dbhouse->qup, "delete from " + table + " where iid= :iid ", {{"iid", list.FieldByName("iid").AsInteger()}});
  list.Reopen();
}

}  // namespace points
