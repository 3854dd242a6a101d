#pragma once
#include <QString>

namespace platform {
// The pinyin initials of a text, upper-cased ("重庆路" -> "CQL"); Latin letters and digits
// pass through upper-cased, everything else is dropped.
QString PinyinInitials(const QString& text);
}
