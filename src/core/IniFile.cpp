/*
 * Loads an INI file into an ordered list of sections, each holding key lines and raw lines, so
 * that text() can write it back in the same order. Bytes are decoded as UTF-8, or as GBK through
 * ICU when they are not valid UTF-8. Lookups and edits match section and key names without regard
 * to case, and the first match wins. save writes the rebuilt text as UTF-8 through a QSaveFile, so
 * the file is replaced only after a complete write.
 */
#include "core/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <unicode/ucnv.h>

#include <vector>

namespace core {

namespace {

// GBK bytes to text through ICU's converter; undecodable bytes become substitution characters.
QString fromGbk(const QByteArray& bytes) {
  UErrorCode err = U_ZERO_ERROR;
  // When ICU cannot open a GBK converter, the bytes are read as Latin-1.
  UConverter* conv = ucnv_open("GBK", &err);
  if (U_FAILURE(err) || !conv) return QString::fromLatin1(bytes);
  err = U_ZERO_ERROR;
  // Pre-flight call with no buffer: it reports the needed length, normally with
  // U_BUFFER_OVERFLOW_ERROR. The extra slot leaves room for the terminator that ICU appends. If
  // the second pass fails, an empty text is returned.
  const int32_t needed = ucnv_toUChars(conv, nullptr, 0, bytes.constData(), int32_t(bytes.size()), &err);
  QString out;
  if (err == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(err)) {
    std::vector<UChar> buf(size_t(needed) + 1);
    err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv, buf.data(), int32_t(buf.size()), bytes.constData(),
                                    int32_t(bytes.size()), &err);
    if (U_SUCCESS(err)) out = QString::fromUtf16(buf.data(), n);
  }
  ucnv_close(conv);
  return out;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::decode(const QByteArray& bytes) {
  QByteArray b = bytes;
  if (b.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(b.mid(3));
  // A stateless decoder reports invalid UTF-8 through hasError, and only then is GBK tried; plain
  // ASCII decodes the same either way.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(b);
  if (!utf8.hasError()) return text;
  return fromGbk(b);
}

bool IniFile::load() {
  // The contents are cleared before the open, so a failed load leaves no sections.
  sections_.clear();
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QString text = decode(f.readAll());
  // The unheaded section at index 0 gives lines before any header a home, so sections_.last()
  // always exists.
  sections_.append(Section{});  // lines before the first section header
  const QStringList lines = text.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith('\r')) line.chop(1);
    // "a=1\n" splits into ["a=1", ""]. Dropping that last empty element keeps each save from
    // adding one more blank line.
    if (i == lines.size() - 1 && line.isEmpty()) break;  // the final line break
    const QString t = line.trimmed();
    if (t.startsWith('[') && t.endsWith(']')) {
      Section s;
      s.name = t.mid(1, t.size() - 2).trimmed();
      s.headed = true;
      sections_.append(s);
      continue;
    }
    Line l;
    const int eq = t.indexOf('=');
    // eq > 0 rejects a line such as "=x", and comment lines keep any "=" inside them. "key=" still
    // counts as a key with an empty value.
    if (eq > 0 && !t.startsWith(';') && !t.startsWith('#')) {
      l.key = t.left(eq).trimmed();
      l.value = t.mid(eq + 1).trimmed();
    }
    // Raw lines keep the untrimmed text, so comments are written back with their original spacing.
    if (l.key.isEmpty()) l.raw = line;
    sections_.last().lines.append(l);
  }
  return true;
}

IniFile::Section* IniFile::findSection(const QString& section) {
  for (Section& s : sections_)
    if (s.headed && s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& section) const {
  // The non-const search is reused; it changes nothing.
  return const_cast<IniFile*>(this)->findSection(section);
}

int IniFile::findKey(const Section& s, const QString& key) {
  for (int i = 0; i < s.lines.size(); ++i)
    if (!s.lines[i].key.isEmpty() && s.lines[i].key.compare(key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString IniFile::sectionName(const QString& section) const {
  const Section* s = findSection(section);
  return s ? s->name : QString();
}

bool IniFile::contains(const QString& section, const QString& key) const {
  const Section* s = findSection(section);
  return s && findKey(*s, key) >= 0;
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const {
  const Section* s = findSection(section);
  if (!s) return defaultValue;
  const int i = findKey(*s, key);
  // A key that is present with an empty value returns "", not the default.
  return i < 0 ? defaultValue : s->lines[i].value;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
  Section* s = findSection(section);
  if (!s) {
    Section n;
    n.name = section;
    n.headed = true;
    sections_.append(n);
    s = &sections_.last();
  }
  // A value is one line of the file: line breaks inside it become blanks.
  QString v = value;
  // "\r\n" is replaced first so it becomes one blank, not two: "a\r\nb" gives "a b".
  v.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace('\r', ' ').replace('\n', ' ');
  const int i = findKey(*s, key);
  if (i >= 0) {
    s->lines[i].value = v;
    return;
  }
  // Add after the last key of the section, before trailing blank lines.
  int at = s->lines.size();
  while (at > 0 && s->lines[at - 1].key.isEmpty() && s->lines[at - 1].raw.trimmed().isEmpty()) --at;
  s->lines.insert(at, Line{key, v, QString()});
}

void IniFile::orderKeys(const QString& section, const QStringList& keys) {
  Section* s = findSection(section);
  if (!s) return;
  QList<Line> first;
  for (const QString& k : keys) {
    const int i = findKey(*s, k);
    // For keys {"b","a"} and lines [a=1, x=2, b=3, A=4], the result is [b=3, a=1, x=2]: A=4 is
    // removed as a later line of "a". Keys not found are skipped.
    if (i >= 0) first.append(s->lines.takeAt(i));
    // Later lines naming the same key in another case would shadow nothing but confuse readers.
    int j = findKey(*s, k);
    while (j >= 0) {
      s->lines.removeAt(j);
      j = findKey(*s, k);
    }
  }
  s->lines = first + s->lines;
}

QString IniFile::text() const {
  QString out;
  for (const Section& s : sections_) {
    if (s.headed) out += '[' + s.name + "]\n";
    // Key lines are rebuilt as "key=value" without their original spacing.
    for (const Line& l : s.lines) out += (l.key.isEmpty() ? l.raw : l.key + '=' + l.value) + '\n';
  }
  return out;
}

bool IniFile::save(QString* error) const {
  QSaveFile f(path_);
  auto fail = [&f, error] {
    if (error) *error = f.errorString();
    return false;
  };
  // Unbuffered: a short write (disk full, size limit) shows in write()'s count here; a
  // buffered write would only flush at commit, where a short write goes unnoticed.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return fail();
  // The text is always written as UTF-8 without a byte-order mark, so a GBK file becomes UTF-8 on
  // its first save.
  const QByteArray bytes = text().toUtf8();
  if (f.write(bytes) != bytes.size()) {
    // The error text is taken before cancelWriting; cancelWriting stops commit from replacing the
    // file.
    const bool failed = fail();
    f.cancelWriting();
    return failed;
  }
  return f.commit() || fail();
}

}  // namespace core
