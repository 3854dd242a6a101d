#include "platform/Pinyin.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <QList>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace platform {

namespace {

icu::Transliterator* hanToLatin() {
  static std::unique_ptr<icu::Transliterator> t;
  static std::once_flag once;
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    // Han-Latin reads a run of characters as a phrase (重庆 chóng qìng, not zhòng qìng);
    // Latin-ASCII then drops the tone marks.
    t.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) t.reset();
  });
  return t.get();
}

bool isHan(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN;
}

QString initialsOfHanRun(const QString& run) {
  icu::Transliterator* t = hanToLatin();
  if (!t) return {};
  icu::UnicodeString u(reinterpret_cast<const UChar*>(run.utf16()), static_cast<int32_t>(run.size()));
  t->transliterate(u);
  QString latin = QString::fromUtf16(reinterpret_cast<const char16_t*>(u.getBuffer()), u.length());
  QString out;
  bool atWordStart = true;
  for (QChar c : latin) {
    if (c.isLetter()) {
      if (atWordStart) out += c.toUpper();
      atWordStart = false;
    } else {
      atWordStart = true;
    }
  }
  return out;
}

}  // namespace

QString PinyinInitials(const QString& text) {
  QString out;
  QString han;
  const QList<uint> codes = text.toUcs4();
  for (uint c : codes) {
    if (isHan(c)) {
      han += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
      continue;
    }
    if (!han.isEmpty()) {
      out += initialsOfHanRun(han);
      han.clear();
    }
    if (c < 128 && QChar(c).isLetterOrNumber()) out += QChar(c).toUpper();
  }
  if (!han.isEmpty()) out += initialsOfHanRun(han);
  return out;
}

}  // namespace platform
