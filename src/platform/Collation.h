#pragma once
// The order of text on both engines: Chinese by pinyin, Latin letters before Chinese, letter
// case ignored, as the office's former database server sorted. PostgreSQL has it as the ICU
// collation "pinyin" (created with the schema); SQLite has no ICU collation of its own, so
// every SQLite connection registers "PINYIN" on its native handle before it reads a table.

#include <QString>

class QSqlDatabase;

namespace platform {

// The ICU locale of the collation, as PostgreSQL's CREATE COLLATION takes it.
inline constexpr const char* kPinyinIcuLocale = "zh-u-co-pinyin-kr-latn";

// Compares two texts as the collation does: negative, 0 or positive. Texts that differ only
// in letter case compare equal; every other difference orders them.
int ComparePinyin(const QString& a, const QString& b);

// The text with the letter case of every character folded as the collation folds it before it
// tells two texts equal: texts that compare equal fold to the same text (a key to find texts
// that are equal to each other without comparing each with each).
QString FoldCase(const QString& text);

// Registers the collation PINYIN on an open SQLite connection. Throws DbError when the
// connection is not SQLite or the collation cannot be registered.
void RegisterSqliteCollations(QSqlDatabase& db);

}  // namespace platform
