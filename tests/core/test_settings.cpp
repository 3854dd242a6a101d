// The settings object and its INI file: defaults, round trips, letter case of names, GBK files
// of older installations, foreign keys, and writes that fail without harming the old file.
#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <unicode/ucnv.h>

#include "core/IniFile.h"
#include "core/Settings.h"
#include "support/TestSupport.h"

using namespace core;

namespace {

// Pairs a key name in the "judge" section with a pointer to the TGlobal member that holds it, so
// each test reads or sets every setting through g.*k.field in one loop. A null defaultValue means
// the default is not compared, only required to be non-empty; strdxgg is the only such key.
struct Key {
  const char* name;
  QString TGlobal::*field;
  const char* defaultValue;
};

// Every key in its fixed order with its default, as the program ships them.
const Key kKeys[] = {
    {"server_name", &TGlobal::server_name, "127.0.0.1"}, {"strfd", &TGlobal::strfd, "01"},
    {"strlab1", &TGlobal::strlab1, ""}, {"strlab2", &TGlobal::strlab2, ""}, {"strlab3", &TGlobal::strlab3, ""},
    {"strlab4", &TGlobal::strlab4, ""}, {"strlab5", &TGlobal::strlab5, ""}, {"strjfz", &TGlobal::strjfz, "1"},
    {"stryjezjf", &TGlobal::stryjezjf, "1"}, {"strjfz2", &TGlobal::strjfz2, "1"},
    {"strjfz3", &TGlobal::strjfz3, "1"}, {"strqy_dy", &TGlobal::strqy_dy, "Y"},
    {"strfdxr", &TGlobal::strfdxr, "N"}, {"strdxgg", &TGlobal::strdxgg, nullptr /* any text */},
    {"icom", &TGlobal::icom, "1"}, {"strdxnr", &TGlobal::strdxnr, ""}, {"strall", &TGlobal::strall, "0"},
    {"str_sfyr", &TGlobal::str_sfyr, ""}, {"str_czyr", &TGlobal::str_czyr, ""},
    {"strjysdj", &TGlobal::strjysdj, "2"}, {"strjyddj", &TGlobal::strjyddj, "0.6"},
    {"strdybtr", &TGlobal::strdybtr, "请填写抬头"}, {"strdywz", &TGlobal::strdywz, "1"},
    {"strfsk", &TGlobal::strfsk, ""}, {"strjbz", &TGlobal::strjbz, ""}, {"strdytzd", &TGlobal::strdytzd, "通知单"},
    {"strjczy", &TGlobal::strjczy, "admin"}, {"s_xzlx", &TGlobal::s_xzlx, ""}, {"s_dyts", &TGlobal::s_dyts, "是"},
    {"s_next", &TGlobal::s_next, "否"}, {"s_dydx", &TGlobal::s_dydx, "3"}, {"s_xsd", &TGlobal::s_xsd, "2"},
    {"ss_kxnr1", &TGlobal::ss_kxnr1, ""}, {"ss_kxlb1", &TGlobal::ss_kxlb1, ""}, {"ss_je1", &TGlobal::ss_je1, ""},
    {"ss_kxnr2", &TGlobal::ss_kxnr2, ""}, {"ss_kxlb2", &TGlobal::ss_kxlb2, ""}, {"ss_je2", &TGlobal::ss_je2, ""},
    {"ss_kxnr3", &TGlobal::ss_kxnr3, ""}, {"ss_kxlb3", &TGlobal::ss_kxlb3, ""}, {"ss_je3", &TGlobal::ss_je3, ""},
    {"ss_kxnr4", &TGlobal::ss_kxnr4, ""}, {"ss_kxlb4", &TGlobal::ss_kxlb4, ""}, {"ss_je4", &TGlobal::ss_je4, ""},
    {"ss_bl", &TGlobal::ss_bl, "是"}, {"ss_sbzsm", &TGlobal::ss_sbzsm, ""}, {"ss_dbzsm", &TGlobal::ss_dbzsm, ""},
    {"ss_fwbzsm", &TGlobal::ss_fwbzsm, ""}, {"ss_xmbzsm1", &TGlobal::ss_xmbzsm1, ""},
    {"ss_xmbzsm2", &TGlobal::ss_xmbzsm2, ""}, {"ss_xmbzsm3", &TGlobal::ss_xmbzsm3, ""},
    {"ss_xmbzsm4", &TGlobal::ss_xmbzsm4, ""}, {"ss_xmbzsm5", &TGlobal::ss_xmbzsm5, ""},
    {"ss_wybzsm", &TGlobal::ss_wybzsm, ""},
};

// Returns an empty array when the file cannot be opened, so a file that was never written compares
// as empty instead of stopping the test here.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so the whole file is replaced by the given bytes.
void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Encodes with the ICU GBK converter into a 4096-byte stack buffer and returns the n bytes
// produced. The test texts are a few dozen characters long.
QByteArray toGbk(const QString& text) {
  UErrorCode err = U_ZERO_ERROR;
  UConverter* conv = ucnv_open("GBK", &err);
  char buf[4096];
  // ICU calls do nothing when err already holds a failure on entry, so the status left by
  // ucnv_open is cleared before converting.
  err = U_ZERO_ERROR;
  // utf16() exposes the QString's UTF-16 code units, which ICU's UChar matches, and size() counts
  // those units.
  const int32_t n = ucnv_fromUChars(conv, buf, sizeof buf, reinterpret_cast<const UChar*>(text.utf16()),
                                    int32_t(text.size()), &err);
  ucnv_close(conv);
  return QByteArray(buf, n);
}

// The key names in the order they stand in the file's "judge" section.
QStringList keysInFile(const QString& path) {
  // A bracketed line switches inJudge on only for a case-insensitive "[judge]", so keys of other
  // sections are skipped. Each key is taken as spelled, up to the first '=';
  // "[Judge]\nSERVER_NAME=srv1" gives "SERVER_NAME".
  QStringList keys;
  bool inJudge = false;
  for (const QString& line : QString::fromUtf8(readAll(path)).split('\n')) {
    const QString t = line.trimmed();
    if (t.startsWith('[')) {
      inJudge = t.compare("[judge]", Qt::CaseInsensitive) == 0;
      continue;
    }
    if (inJudge && t.contains('=')) keys << t.left(t.indexOf('='));
  }
  return keys;
}

}  // namespace

class TestSettings : public QObject {
  Q_OBJECT
 private slots:
  void missingFileGivesDefaultsAndSaveWritesAllKeys();
  void roundTripOfEveryKey();
  void emptyValueStaysEmpty();
  void sectionAndKeyLetterCase();
  void gbkFileOfOlderInstallation();
  void valueWithCommasAndForeignKeysKept();
  void failedWriteKeepsOldFile();
  void destructorSaves();
  void defaultPathBesideProgram();
};

// Constructing from a missing file must give every shipped default and must not create the file.
// Only SaveSettings writes it: the "judge" section comes first and holds all 54 keys in kKeys
// order.
void TestSettings::missingFileGivesDefaultsAndSaveWritesAllKeys() {
  testsupport::TempFolder dir;
  const QString path = dir.path("prog.ini");
  TGlobal g(path);
  QCOMPARE(g.IniPath, path);
  for (const Key& k : kKeys)
    if (k.defaultValue) QCOMPARE(g.*k.field, QString::fromUtf8(k.defaultValue));
  QVERIFY(!g.strdxgg.isEmpty());
  QVERIFY(!QFile::exists(path));

  QVERIFY(g.SaveSettings());
  QStringList expected;
  for (const Key& k : kKeys) expected << k.name;
  // The comparison is of the whole ordered list, so a key left out, repeated or moved fails, not
  // only a wrong count.
  QCOMPARE(keysInFile(path), expected);
  QVERIFY(readAll(path).startsWith("[judge]"));
  // Written as UTF-8.
  QVERIFY(readAll(path).contains(QString("strdybtr=请填写抬头").toUtf8()));
}

// Every field gets a distinct value built from its position and key name; the second key, for
// example, gets "值2 strfd". A value saved under the wrong key therefore fails when it is read
// back. The inner scope also runs g's destructor before the file is read again.
void TestSettings::roundTripOfEveryKey() {
  testsupport::TempFolder dir;
  const QString path = dir.path("prog.ini");
  {
    TGlobal g(path);
    int i = 0;
    // Both loops start i at 0 and pre-increment it while walking kKeys in the same order, so the
    // numbers match one for one.
    for (const Key& k : kKeys) g.*k.field = QString("值%1 %2").arg(++i).arg(k.name);
    QVERIFY(g.SaveSettings());
  }
  TGlobal back(path);
  int i = 0;
  for (const Key& k : kKeys) QCOMPARE(back.*k.field, QString("值%1 %2").arg(++i).arg(k.name));
}

// A key present with nothing after '=' must read as empty, not as its default. A key absent from
// the file, here strjfz3, still gets its default. Saving must keep the empty values empty.
void TestSettings::emptyValueStaysEmpty() {
  testsupport::TempFolder dir;
  const QString path = dir.path("prog.ini");
  writeAll(path, "[judge]\nserver_name=\nstrjfz2=\ns_xsd=3\n");
  TGlobal g(path);
  QCOMPARE(g.server_name, QString());
  QCOMPARE(g.strjfz2, QString());
  QCOMPARE(g.s_xsd, QString("3"));
  QCOMPARE(g.strjfz3, QString("1"));  // missing: default
  QVERIFY(g.SaveSettings());
  TGlobal back(path);
  QCOMPARE(back.server_name, QString());
  QCOMPARE(back.strjfz2, QString());
}

// Section and key names match whatever their letter case, and a same-named key in another section
// is ignored. Saving keeps the file's own spelling "[Judge]" and writes no second section.
void TestSettings::sectionAndKeyLetterCase() {
  testsupport::TempFolder dir;
  const QString path = dir.path("prog.ini");
  writeAll(path, "[Judge]\nSERVER_NAME=srv1\nStrAll=1\n[other]\nserver_name=not ours\n");
  TGlobal g(path);
  QCOMPARE(g.server_name, QString("srv1"));
  QCOMPARE(g.strall, QString("1"));
  g.strall = "0";
  QVERIFY(g.SaveSettings());
  const QString text = QString::fromUtf8(readAll(path));
  // One section "Judge" as the file spelled it, each key once.
  QCOMPARE(text.count("[Judge]"), 1);
  // A case-insensitive count of 1 shows that no lower-case "[judge]" was added beside "[Judge]".
  QCOMPARE(text.count("[judge]", Qt::CaseInsensitive), 1);
  QCOMPARE(text.count("strall=", Qt::CaseInsensitive), 1);
  // 54 is the number of kKeys entries, so SERVER_NAME and StrAll were replaced by their own
  // spellings rather than kept beside them.
  QCOMPARE(keysInFile(path).size(), 54);
  QVERIFY(text.contains("[other]\nserver_name=not ours"));
  TGlobal back(path);
  QCOMPARE(back.strall, QString("0"));
  QCOMPARE(back.server_name, QString("srv1"));
}

void TestSettings::gbkFileOfOlderInstallation() {
  testsupport::TempFolder dir;
  const QString path = dir.path("prog.ini");
  const QString text = "[judge]\r\nstrdybtr=晟禾物业管理处\r\nstrdytzd=缴费通知单\r\ns_dyts=否\r\n";
  const QByteArray gbk = toGbk(text);
  QVERIFY(gbk.size() > 0);
  // The GBK bytes must differ from the UTF-8 bytes, or the test could pass with a reader that only
  // knows UTF-8.
  QVERIFY(gbk != text.toUtf8());
  writeAll(path, gbk);
  TGlobal g(path);
  QCOMPARE(g.strdybtr, QString("晟禾物业管理处"));
  QCOMPARE(g.strdytzd, QString("缴费通知单"));
  QCOMPARE(g.s_dyts, QString("否"));
  // Saved back as UTF-8.
  QVERIFY(g.SaveSettings());
  QVERIFY(readAll(path).contains(QString("strdybtr=晟禾物业管理处").toUtf8()));
  // A UTF-8 file with a byte-order mark reads as UTF-8.
  writeAll(path, "\xEF\xBB\xBF[judge]\nstrdybtr=" + QString("管理处").toUtf8() + "\n");
  TGlobal bom(path);
  QCOMPARE(bom.strdybtr, QString("管理处"));
}

// A hand-written comment line, a key of our section unknown to TGlobal, and a whole other section
// must all survive a save. Values containing commas are read and written whole.
void TestSettings::valueWithCommasAndForeignKeysKept() {
  testsupport::TempFolder dir;
  const QString path = dir.path("prog.ini");
  writeAll(path, "; written by hand\n[judge]\nmykey=keep me\nstrdxgg=a,b, c\n[print]\nfont=宋体,12\n");
  TGlobal g(path);
  QCOMPARE(g.strdxgg, QString("a,b, c"));
  g.strdybtr = "一,二,三";
  QVERIFY(g.SaveSettings());
  IniFile ini(path);
  QVERIFY(ini.load());
  QCOMPARE(ini.value("judge", "mykey"), QString("keep me"));
  // Section and key are asked for in other letters than in the file, so IniFile's lookup must
  // ignore case.
  QCOMPARE(ini.value("PRINT", "Font"), QString("宋体,12"));
  QVERIFY(QString::fromUtf8(readAll(path)).startsWith("; written by hand\n"));
  TGlobal back(path);
  QCOMPARE(back.strdybtr, QString("一,二,三"));
  QCOMPARE(back.strdxgg, QString("a,b, c"));
  // Our keys come first, in their fixed order; the foreign key follows them.
  QCOMPARE(keysInFile(path).size(), 55);
  QCOMPARE(keysInFile(path).first(), QString("server_name"));
  QCOMPARE(keysInFile(path).last(), QString("mykey"));
}

void TestSettings::failedWriteKeepsOldFile() {
  testsupport::TempFolder dir;
  testsupport::MessageRecorder messages;
  // A folder that does not exist: nothing can be written, and the operator is told so.
  {
    // The file's folder does not exist, so the save fails before anything is written.
    TGlobal g(dir.path("missing/prog.ini"));
    QVERIFY(!g.SaveSettings());
    // Exactly one message is expected, of the error kind, and its text must start with the native
    // form of the path.
    QCOMPARE(messages.messages().size(), 1);
    QCOMPARE(messages.messages().first().kind, platform::Message::Kind::Error);
    QVERIFY2(messages.last().startsWith("设置文件写入失败：" + QDir::toNativeSeparators(dir.path("missing/prog.ini"))),
             qPrintable(messages.last()));
    QCOMPARE(g.server_name, QString("127.0.0.1"));  // values stay in memory
    g.IniPath = dir.path("later.ini");               // so the destructor's save succeeds
  }
  // The file system refuses the write halfway (file size limit): the old file stays whole.
  const QString path = dir.path("prog.ini");
  const QByteArray old = "[judge]\nserver_name=old\n";
  writeAll(path, old);
  TGlobal g(path);
  // The title is 5 characters repeated 40 times, 200 characters. At 3 UTF-8 bytes each that is 600
  // bytes, well past the 200-byte size limit set below.
  g.strdybtr = QString("很长的抬头").repeated(40);
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // SIGXFSZ terminates the process by default when a file outgrows RLIMIT_FSIZE. Ignoring it turns
  // the oversized write into a failed write call instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 200;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = g.SaveSettings();
  // The size limit and the signal handler are restored before any check, so a failing check cannot
  // leave the rest of the run limited.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  QVERIFY(!ok);
  // The recorder has been counting since the first block, so this save adds the second message.
  QCOMPARE(messages.messages().size(), 2);
  QCOMPARE(readAll(path), old);
  // No temporary file is left behind.
  QCOMPARE(QDir(dir.dir()).entryList(QDir::Files, QDir::Name), (QStringList{"later.ini", "prog.ini"}));

  // A read-only folder refuses the write too (not for root, who may write anywhere).
  if (geteuid() != 0) {
    // Without write permission on the folder nothing new can be created in it. Root is skipped
    // because it bypasses these permission bits.
    QFile::setPermissions(dir.dir(), QFile::ReadOwner | QFile::ExeOwner);
    const bool ro = g.SaveSettings();
    QFile::setPermissions(dir.dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!ro);
    QCOMPARE(readAll(path), old);
  }
  // The same move as in the first block, so g's destructor does not rewrite prog.ini after the
  // checks on the old content.
  g.IniPath = dir.path("later.ini");
}

// Deleting a TGlobal must save by itself. The file then exists, holds the changed value and has
// the full 54 keys.
void TestSettings::destructorSaves() {
  testsupport::TempFolder dir;
  const QString path = dir.path("prog.ini");
  {
    auto* g = new TGlobal(path);
    g->strjczy = "zhang";
    delete g;
  }
  QVERIFY(QFile::exists(path));
  TGlobal back(path);
  QCOMPARE(back.strjczy, QString("zhang"));
  QCOMPARE(keysInFile(path).size(), 54);
}

// Without a path, the settings file is the program's folder plus "/test_settings.ini", named after
// this test binary.
void TestSettings::defaultPathBesideProgram() {
  testsupport::TempFolder dir;
  TGlobal g;
  QCOMPARE(g.IniPath, QCoreApplication::applicationDirPath() + "/test_settings.ini");
  g.IniPath = dir.path("prog.ini");  // keep the build folder clean at destruction
}

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
