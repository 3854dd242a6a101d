#include "platform/Pinyin.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <QHash>
#include <QList>
#include <QSet>

#include <memory>
#include <mutex>

namespace platform {

namespace {

// The transliterator reads a run of Han characters: "Han-Latin" (a syllable per character,
// and a few readings chosen by the character that follows, 重庆 chóng qìng, not zhòng qìng),
// then "Latin-ASCII" drops the tone marks. Transliterating takes some ten microseconds a
// character, far more than an import spends on a row, so the initials of each character are
// kept once computed; a run that holds a character whose reading depends on its neighbour is
// transliterated whole, which gives exactly what the transliterator gives for the run.
class HanInitials {
 public:
  HanInitials() {
    UErrorCode status = U_ZERO_ERROR;
    translit_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
      translit_.reset();
      return;
    }
    // The characters with a reading that depends on context are those that stand in braces
    // in the Han-Latin rules ("{重}' '?庆 > chóng;").
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> hanLatin(
        icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) return;
    icu::UnicodeString rules;
    hanLatin->toRules(rules, false);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(rules.getBuffer()), rules.length());
    for (const QString& line : text.split('\n')) {
      if (!line.startsWith('{')) continue;
      const int close = line.indexOf('}');
      if (close <= 1) continue;
      for (uint c : line.mid(1, close - 1).toUcs4()) contextual_.insert(c);
    }
  }

  QString ofRun(const QList<uint>& run) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!translit_) return {};
    bool whole = false;
    for (uint c : run)
      if (contextual_.contains(c)) whole = true;
    if (whole) return transliterate(run);
    QString out;
    for (uint c : run) {
      auto it = cache_.constFind(c);
      if (it == cache_.constEnd()) it = cache_.insert(c, transliterate(QList<uint>{c}));
      out += *it;
    }
    return out;
  }

 private:
  // The initial letter of every word of the run's transliteration, upper-cased.
  QString transliterate(const QList<uint>& run) {
    const QString han = QString::fromUcs4(reinterpret_cast<const char32_t*>(run.constData()), run.size());
    icu::UnicodeString u(reinterpret_cast<const UChar*>(han.utf16()), static_cast<int32_t>(han.size()));
    translit_->transliterate(u);
    const QString latin = QString::fromUtf16(reinterpret_cast<const char16_t*>(u.getBuffer()), u.length());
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

  std::mutex mutex_;
  std::unique_ptr<icu::Transliterator> translit_;
  QSet<uint> contextual_;
  QHash<uint, QString> cache_;
};

HanInitials& hanInitials() {
  static HanInitials instance;
  return instance;
}

bool isHan(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN;
}

}  // namespace

QString PinyinInitials(const QString& text) {
  QString out;
  QList<uint> han;
  const QList<uint> codes = text.toUcs4();
  for (uint c : codes) {
    if (isHan(c)) {
      han.append(c);
      continue;
    }
    if (!han.isEmpty()) {
      out += hanInitials().ofRun(han);
      han.clear();
    }
    if (c < 128 && QChar(c).isLetterOrNumber()) out += QChar(c).toUpper();
  }
  if (!han.isEmpty()) out += hanInitials().ofRun(han);
  return out;
}

}  // namespace platform
