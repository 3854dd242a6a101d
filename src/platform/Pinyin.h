#pragma once
#include <QString>

namespace platform {

// What a text is, which decides how its characters of several readings are read.
enum class PinyinText {
  Words,       // an address, an estate, goods: read as words (重庆银行 CQYH, 长安 CA, 会计 KJ)
  PersonName,  // a person's name: the surname as a surname (曾 Z, 单 S, 万俟 MQ), then as words
};

// The pinyin initials of a text, upper-cased ("重庆路" -> "CQL"); Latin letters and digits
// pass through upper-cased, everything else is dropped. Words with a character of several
// readings take their reading from a maintained word list; other characters are read by ICU's
// Han-Latin transliteration.
QString PinyinInitials(const QString& text, PinyinText kind);

}  // namespace platform
