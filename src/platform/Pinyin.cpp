#include "platform/Pinyin.h"

#include <unicode/translit.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <QHash>
#include <QList>

#include <memory>
#include <mutex>

namespace platform {

namespace {

#include "platform/PinyinTable.inc"

// Surnames read otherwise than the same characters in a word: compound surnames first (the
// longest match at the start of a name wins), then single ones. Only surnames whose reading
// starts with another letter than the character's common reading are listed, and the common
// compound surnames holding such a character.
struct Surname {
  const char* han;
  const char* initials;
};
constexpr Surname kSurnames[] = {
    // compound
    {"万俟", "MQ"}, {"尉迟", "YC"}, {"长孙", "ZS"}, {"单于", "CY"}, {"澹台", "TT"}, {"乐正", "YZ"},
    {"子车", "ZJ"}, {"令狐", "LH"}, {"濮阳", "PY"}, {"淳于", "CY"}, {"鲜于", "XY"}, {"钟离", "ZL"},
    // single
    {"曾", "Z"}, {"单", "S"}, {"解", "X"}, {"仇", "Q"}, {"区", "O"}, {"查", "Z"}, {"朴", "P"},
    {"乐", "Y"}, {"盖", "G"}, {"缪", "M"}, {"覃", "Q"}, {"翟", "Z"}, {"祭", "Z"}, {"繁", "P"},
    {"员", "Y"}, {"召", "S"}, {"秘", "B"}, {"折", "S"}, {"种", "C"}, {"句", "G"}, {"尉", "W"},
    {"重", "C"}, {"褚", "C"}, {"藏", "Z"}, {"蕃", "P"}, {"冼", "X"}, {"洗", "X"}, {"阚", "K"},
    {"隗", "W"}, {"谌", "C"}, {"眭", "S"}, {"逄", "P"}, {"厍", "S"}, {"莘", "S"}, {"么", "Y"},
    {"乜", "N"}, {"粘", "N"}, {"佴", "N"}, {"蔚", "Y"}, {"郇", "H"}, {"柏", "B"}, {"薄", "B"},
    {"能", "N"}, {"宿", "S"}, {"沈", "S"}, {"石", "S"}, {"叶", "Y"}, {"贾", "J"}, {"车", "C"},
    {"任", "R"}, {"华", "H"}, {"燕", "Y"}, {"殷", "Y"}, {"相", "X"}, {"占", "Z"}, {"曲", "Q"},
    {"卜", "B"}, {"都", "D"}, {"过", "G"}, {"隽", "J"}, {"亓", "Q"},
};

// A table of Han texts and their initials, matched longest first.
class InitialsTable {
 public:
  void add(const QString& han, const QString& initials) {
    table_.insert(han, initials);
    longest_ = qMax(longest_, static_cast<int>(han.size()));
  }
  // The longest entry that starts the text at `at` (in UTF-16 units); its length, or 0.
  int match(const QString& text, int at, QString* initials) const {
    for (int len = qMin(longest_, static_cast<int>(text.size()) - at); len > 0; --len) {
      auto it = table_.constFind(QStringView(text).mid(at, len).toString());
      if (it != table_.constEnd()) {
        *initials = *it;
        return len;
      }
    }
    return 0;
  }

 private:
  QHash<QString, QString> table_;
  int longest_ = 0;
};

const InitialsTable& words() {
  static const InitialsTable table = [] {
    InitialsTable t;
    for (const QString& line : QString::fromUtf8(kPinyinWords).split('\n', Qt::SkipEmptyParts))
      t.add(line.section(' ', 0, 0), line.section(' ', 1, 1));
    return t;
  }();
  return table;
}

const InitialsTable& surnames() {
  static const InitialsTable table = [] {
    InitialsTable t;
    for (const Surname& s : kSurnames) t.add(QString::fromUtf8(s.han), QString::fromLatin1(s.initials));
    return t;
  }();
  return table;
}

// The initial of one character by ICU's "Han-Latin" (its most common reading), kept once
// computed: transliterating takes some ten microseconds a character, far more than an import
// spends on a row.
class HanInitials {
 public:
  HanInitials() {
    UErrorCode status = U_ZERO_ERROR;
    translit_.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) translit_.reset();
  }

  QString of(char32_t c) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache_.constFind(c);
    if (it == cache_.constEnd()) it = cache_.insert(c, transliterate(c));
    return *it;
  }

 private:
  QString transliterate(char32_t c) {
    if (!translit_) return {};
    icu::UnicodeString u(static_cast<UChar32>(c));
    translit_->transliterate(u);
    for (int32_t i = 0; i < u.length(); ++i) {
      const QChar ch(u.charAt(i));
      if (ch.isLetter() && ch.unicode() < 128) return ch.toUpper();
    }
    return {};
  }

  std::mutex mutex_;
  std::unique_ptr<icu::Transliterator> translit_;
  QHash<char32_t, QString> cache_;
};

HanInitials& hanInitials() {
  static HanInitials instance;
  return instance;
}

bool isHan(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_HAN;
}

// A run of Han characters read as words: the longest listed word at each place, otherwise the
// character alone.
QString runInitials(const QString& run, bool personName) {
  QString out;
  int at = 0;
  QString initials;
  if (personName) at = surnames().match(run, 0, &initials);
  if (at > 0) out += initials;
  while (at < run.size()) {
    if (const int len = words().match(run, at, &initials); len > 1) {
      out += initials;
      at += len;
      continue;
    }
    const char32_t c = QChar::isHighSurrogate(run[at].unicode()) && at + 1 < run.size()
                           ? QChar::surrogateToUcs4(run[at], run[at + 1])
                           : run[at].unicode();
    out += hanInitials().of(c);
    at += c > 0xFFFF ? 2 : 1;
  }
  return out;
}

}  // namespace

QString PinyinInitials(const QString& text, PinyinText kind) {
  QString out;
  QString run;
  // A person's name: the surname is the first Han run's start, blanks before it aside.
  bool nameStart = kind == PinyinText::PersonName;
  auto flush = [&] {
    if (run.isEmpty()) return;
    out += runInitials(run, nameStart);
    nameStart = false;
    run.clear();
  };
  for (char32_t c : text.toUcs4()) {
    if (isHan(c)) {
      run += QString::fromUcs4(&c, 1);
      continue;
    }
    flush();
    if (c < 128 && QChar(c).isLetterOrNumber()) {
      out += QChar(c).toUpper();
      nameStart = false;
    }
  }
  flush();
  return out;
}

}  // namespace platform
