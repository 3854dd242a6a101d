#pragma once
// A small INI file of sections and "key=value" lines, as the program keeps its settings.
// Section and key names match without regard to letter case; a value is the whole text after
// the first "=" (commas included). The file is written as UTF-8 in one piece: a failed write
// leaves the previous file as it was. A file written by an older installation in GBK is read
// as GBK. Lines that are not ours (other sections, other keys, comments) survive a save.

#include <QByteArray>
#include <QList>
#include <QString>

namespace core {

class IniFile {
 public:
  explicit IniFile(QString path);

  const QString& path() const { return path_; }

  // Reads the file. A missing file is no error: the contents are then empty (returns false).
  bool load();

  // The section as spelled in the file, or an empty text when it is not there.
  QString sectionName(const QString& section) const;
  bool contains(const QString& section, const QString& key) const;
  QString value(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
  // Overwrites the key where it stands or adds it at the end of its section (the section is
  // added at the end of the file when missing).
  void setValue(const QString& section, const QString& key, const QString& value);
  // Puts the given keys first in the section, in this order (other keys of the section follow).
  void orderKeys(const QString& section, const QStringList& keys);

  // The whole text as it would be written.
  QString text() const;
  // Writes the file atomically; false (and *error says why) when it cannot be written (the old
  // file stays intact).
  bool save(QString* error = nullptr) const;

  // The text of INI bytes: UTF-8 (with or without a byte-order mark) when valid, else GBK.
  static QString decode(const QByteArray& bytes);

 private:
  struct Line {
    QString key;  // empty for comments and blank lines
    QString value;
    QString raw;  // comments and blank lines, kept as they stand
  };
  struct Section {
    QString name;  // empty for the lines before the first section
    bool headed = false;
    QList<Line> lines;
  };
  Section* findSection(const QString& section);
  const Section* findSection(const QString& section) const;
  static int findKey(const Section& s, const QString& key);

  QString path_;
  QList<Section> sections_;
};

}  // namespace core
