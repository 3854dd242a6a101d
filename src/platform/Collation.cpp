#include "platform/Collation.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "platform/Db.h"

namespace platform {

namespace {

// One collator for the process. Comparing through a const collator is safe from several
// threads at once, so connections on other threads share it.
const UCollator* PinyinCollator() {
  static const UCollator* collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY] = {};
    uloc_forLanguageTag(kPinyinIcuLocale, locale, sizeof locale, nullptr, &status);
    UCollator* c = U_SUCCESS(status) ? ucol_open(locale, &status) : nullptr;
    if (!c || U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      c = ucol_open("zh", &status);
    }
    // Secondary strength: letter case (a tertiary difference) does not order two texts.
    if (c) ucol_setStrength(c, UCOL_SECONDARY);
    return c;
  }();
  return collator;
}

// Texts the collator holds equal (they differ in letter case, width or ignorable marks) are
// still told apart unless they are equal once their letter case is folded, so that equality
// means what it means on PostgreSQL's citext: the same text ignoring letter case.
template <typename NextA, typename NextB>
int CompareFolded(NextA nextA, NextB nextB) {
  for (;;) {
    UChar32 a = -1, b = -1;
    const bool moreA = nextA(&a), moreB = nextB(&b);
    if (!moreA || !moreB) return moreA ? 1 : (moreB ? -1 : 0);
    a = u_foldCase(a, U_FOLD_CASE_DEFAULT);
    b = u_foldCase(b, U_FOLD_CASE_DEFAULT);
    if (a != b) return a < b ? -1 : 1;
  }
}

int CompareUtf16(const UChar* a, int32_t lenA, const UChar* b, int32_t lenB) {
  const UCollationResult r = ucol_strcoll(PinyinCollator(), a, lenA, b, lenB);
  if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  int32_t i = 0, j = 0;
  return CompareFolded(
      [&](UChar32* c) {
        if (i >= lenA) return false;
        U16_NEXT(a, i, lenA, *c);
        return true;
      },
      [&](UChar32* c) {
        if (j >= lenB) return false;
        U16_NEXT(b, j, lenB, *c);
        return true;
      });
}

int CollateUtf16(void*, int bytesA, const void* a, int bytesB, const void* b) {
  return CompareUtf16(static_cast<const UChar*>(a), bytesA / 2, static_cast<const UChar*>(b), bytesB / 2);
}

int CollateUtf8(void*, int lenA, const void* va, int lenB, const void* vb) {
  const auto* a = static_cast<const uint8_t*>(va);
  const auto* b = static_cast<const uint8_t*>(vb);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = ucol_strcollUTF8(PinyinCollator(), reinterpret_cast<const char*>(a), lenA,
                                              reinterpret_cast<const char*>(b), lenB, &status);
  if (U_SUCCESS(status) && r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  int32_t i = 0, j = 0;
  return CompareFolded(
      [&](UChar32* c) {
        if (i >= lenA) return false;
        U8_NEXT(a, i, lenA, *c);
        return true;
      },
      [&](UChar32* c) {
        if (j >= lenB) return false;
        U8_NEXT(b, j, lenB, *c);
        return true;
      });
}

}  // namespace

int ComparePinyin(const QString& a, const QString& b) {
  return CompareUtf16(reinterpret_cast<const UChar*>(a.utf16()), a.size(), reinterpret_cast<const UChar*>(b.utf16()),
                      b.size());
}

QString FoldCase(const QString& text) {
  const auto* s = reinterpret_cast<const UChar*>(text.utf16());
  const int32_t length = text.size();
  QString folded;
  folded.reserve(length);
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(s, i, length, c);
    c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    if (U_IS_BMP(c)) {
      folded += QChar(char16_t(c));
    } else {
      folded += QChar(char16_t(U16_LEAD(c)));
      folded += QChar(char16_t(U16_TRAIL(c)));
    }
  }
  return folded;
}

void RegisterSqliteCollations(QSqlDatabase& db) {
  const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
    throw DbError("不是 SQLite 数据库连接，无法登记拼音排序规则");
  sqlite3* native = *static_cast<sqlite3* const*>(handle.data());
  if (!native || !PinyinCollator()) throw DbError("无法登记拼音排序规则(ICU)");
  // Both encodings: SQLite calls the one matching the database file and converts for none.
  if (sqlite3_create_collation_v2(native, "PINYIN", SQLITE_UTF16, nullptr, CollateUtf16, nullptr) != SQLITE_OK ||
      sqlite3_create_collation_v2(native, "PINYIN", SQLITE_UTF8, nullptr, CollateUtf8, nullptr) != SQLITE_OK)
    throw DbError(QString("无法登记拼音排序规则: %1").arg(QString::fromUtf8(sqlite3_errmsg(native))));
}

}  // namespace platform
