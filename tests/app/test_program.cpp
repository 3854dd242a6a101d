// The shipped program itself (build/program/estatefee), started as a clerk starts it, on a fresh
// copy of the program folder: the first start lays out the settings file, the login is typed
// and answered with keys (a wrong password first, its message box answered with Enter), the
// main window opens, the clerk closes it, and the settings are written on the way out; then once
// more with --member-side. The program is unchanged: a driver that Qt loads into it as a plugin
// presses the keys in its own windows (tests/driver), and its dialogs and message boxes run
// their real exec() on Qt's minimal platform (no screen needed). A failed test keeps the
// program folder and says where, with what the driver saw, what the program wrote and its
// failure log.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "support/TestSupport.h"

namespace {

const QString kProgramDir = QStringLiteral(ESTATE_PROGRAM_DIR);

// The program folder as the build lays it out (executables, report/, help and import
// templates), without anything a run leaves there (settings, connection, databases, logs).
// Executables are hard links where the file system allows, so that each finds this folder as
// its own.
bool CopyProgramFolder(const QString& to) {
  QDirIterator it(kProgramDir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString from = it.next();
    const QString rel = QDir(kProgramDir).relativeFilePath(from);
    if (rel.startsWith("dat/") || rel.endsWith(".ini") || rel.endsWith(".conn") || rel.endsWith(".log")) continue;
    const QString dest = to + "/" + rel;
    QDir().mkpath(QFileInfo(dest).path());
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(dest).constData()) != 0 && !QFile::copy(from, dest))
      return false;
  }
  return QDir().mkpath(to + "/dat");
}

// The driver ends a program whose step waits for more than a minute; a program that stops
// handling events (the driver with it) is ended here.
constexpr int kHung = 180000;

struct Run {
  int exitCode = -1;
  bool hung = false;
  QStringList log;
  QString output;
  // For a failure's message: how the program ended, what the driver saw, what the program wrote.
  QString report() const {
    return QString("%1\nthe driver saw:\n%2\nthe program wrote:\n%3")
        .arg(hung ? QString("the program hung and was ended") : QString("exit code %1").arg(exitCode),
             log.join('\n'), output);
  }
};

}  // namespace

class TestProgram : public QObject {
  Q_OBJECT
  QTemporaryDir folder_{QStringLiteral(ESTATE_PROGRAM_DIR "/../tests/program-XXXXXX")};

  QString path(const QString& name) const { return folder_.filePath(name); }

  // environment: variables set for the program besides the driver's.
  Run start(const QStringList& script, const QStringList& arguments = {},
            const QList<QPair<QString, QString>>& environment = {}) {
    QFile file(path("driver-script.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write the driver script");
    file.write(script.join('\n').toUtf8());
    file.close();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "minimal");
    env.insert("QT_PLUGIN_PATH", ESTATE_DRIVER_PLUGINS);
    env.insert("QT_QPA_GENERIC_PLUGINS", "estatedriver");
    env.insert("ESTATE_DRIVER_SCRIPT", file.fileName());
    env.insert("ESTATE_DRIVER_LOG", path("driver-log.txt"));
    for (const auto& [name, value] : environment) env.insert(name, value);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(path("estatefee"), arguments);
    Run run;
    if (!program.waitForFinished(kHung)) {
      run.hung = true;
      program.kill();
      program.waitForFinished();
    }
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.output = QString::fromUtf8(program.readAll());
    QFile log(path("driver-log.txt"));
    if (log.open(QIODevice::ReadOnly | QIODevice::Text)) run.log = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    qInfo().noquote() << "the driver saw:\n" + run.log.join('\n');
    return run;
  }

  QString setting(const QString& key) const {
    QSettings ini(path("estatefee.ini"), QSettings::IniFormat);
    return ini.value("judge/" + key).toString();
  }

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    QVERIFY(QFile::exists(kProgramDir + "/estatefee"));
    QVERIFY(CopyProgramFolder(folder_.path()));
    QFile conn(path("estatefee.conn"));
    QVERIFY(conn.open(QIODevice::WriteOnly));
    conn.write("engine=sqlite\nsqlite_file=dat/khjfdb.db\nlogin_port=10067\nreconnect_port=8829\ndatabase=khjfdb\nuser=sa\n");
    conn.close();
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(path("estatefee-db"), {"--conn", conn.fileName(), "--local", path("dat/qwmdemo.db"), "--sample", "--force"});
    const bool finished = tool.waitForFinished(kHung);
    const QByteArray said = tool.readAll();
    QVERIFY2(finished && tool.exitCode() == 0, said.constData());
    QVERIFY(!QFile::exists(path("estatefee.ini")));
  }

  // A failure's traces stay: the program folder (settings, databases, the driver's script and
  // log) is kept, and the failure log the program wrote is shown with the test's output.
  void cleanup() {
    if (!QTest::currentTestFailed()) return;
    folder_.setAutoRemove(false);
    QFile failures(path("错误日志.txt"));
    const QString logged =
        failures.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(failures.readAll()) : "(none)";
    qInfo().noquote() << "the program folder is kept in " + folder_.path() + "\nits failure log:\n" + logged;
  }

  // First start: the settings file is there before the login; a wrong password is refused in a
  // message box, Enter answers it and the password field has the focus again; the right one
  // opens the main window; closing it ends the program, which writes what the login changed
  // (the operator code as typed).
  void firstStartLoginAndQuit() {
    const Run run = start({"modal core::Tloginfm", "file estatefee.ini", "focus", "key SelectAll", "keys ADMIN",
                           "key Tab", "focus", "keys 654321", "key Return", "message", "key Return", "focus",
                           "key SelectAll", "keys 123456", "key Return", "main", "close"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QCOMPARE(run.log, (QStringList{"modal core::Tloginfm 用户登录", "file estatefee.ini present", "focus Edit1",
                                   "focus Edit2", "message 晟禾物业水电费收费管理系统软件: 口令错误!,请核对后重新输入！", "focus Edit2",
                                   "main 晟禾物业费水电费收费管理系统软件网络版",
                                   "menus 基础数据管理|收费管理|费用查询管理|操作员管理|系统维护|在线帮助",
                                   "member side hidden"}));
    QCOMPARE(setting("strjczy"), QString("ADMIN"));
    QCOMPARE(setting("strdybtr"), QString("请填写抬头"));
  }

  // The next start reads the settings back (the code typed last time is in the field); with
  // --member-side the member side's menus and entries are there too.
  void memberSide() {
    QVERIFY2(setting("strjczy") == "ADMIN", "the first start did not write its settings (see firstStartLoginAndQuit)");
    const Run run = start({"modal core::Tloginfm", "focus", "text", "key Tab", "keys 123456", "key Return", "main",
                           "close"},
                          {"--member-side"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QCOMPARE(run.log, (QStringList{"modal core::Tloginfm 用户登录", "focus Edit1", "text ADMIN",
                                   "main 晟禾物业费水电费收费管理系统软件网络版",
                                   "menus 基础数据管理|收费管理|费用查询管理|操作员管理|系统维护|在线帮助",
                                   "member side shown"}));
  }

  // F1 where nothing can open a folder: no opener on the program's path, or the desktop's
  // opener (a stand-in for xdg-open) finding nothing to open it with, as where no file manager is
  // installed. A message box tells the clerk where the help folder lies; Enter answers it. An
  // opener still at work when the clerk closes the program is stopped with it, without a word.
  void helpFolderWithoutAFileManager_data() {
    QTest::addColumn<QString>("opener");  // the stand-in's script; none when empty
    QTest::addColumn<bool>("said");       // whether the clerk is told where the folder lies
    // The folder asked for is there whole once the file "asked" is (written aside, then renamed).
    const QString asks = "#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/asking\"\n/bin/mv \"${0%/*}/asking\" \"${0%/*}/asked\"\n";
    QTest::newRow("no opener") << QString() << true;
    QTest::newRow("an opener that finds nothing")
        << asks + "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n" << true;
    QTest::newRow("an opener still at work at the end") << asks + "exec /bin/sleep 30\n" << false;
  }
  void helpFolderWithoutAFileManager() {
    QFETCH(QString, opener);
    QFETCH(bool, said);
    QTemporaryDir bin;
    if (!opener.isEmpty()) {
      QFile file(bin.filePath("xdg-open"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(opener.toUtf8());
      file.close();
      QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }
    // The clerk closes the program once the opener is at work (it has been asked).
    const QStringList opened = opener.isEmpty() ? QStringList{} : QStringList{"until " + bin.filePath("asked")};
    const QStringList answered = said ? QStringList{"message", "key Return"} : QStringList{};
    const Run run = start(QStringList{"modal core::Tloginfm", "focus", "key Tab", "keys 123456", "key Return", "main",
                                      "key F1"} +
                              opened + answered + QStringList{"main", "close"},
                          {}, {{"PATH", bin.path()}});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QString help = QFileInfo(folder_.path()).canonicalFilePath() + "/帮助说明";
    const QStringList shown{"main 晟禾物业费水电费收费管理系统软件网络版",
                            "menus 基础数据管理|收费管理|费用查询管理|操作员管理|系统维护|在线帮助", "member side hidden"};
    const QStringList told =
        said ? QStringList{"message 提示: 无法自动打开文件夹，请手动打开：", help} : QStringList{};
    QCOMPARE(run.log, QStringList({"modal core::Tloginfm 用户登录", "focus Edit1"}) + shown + told + shown);
    if (!said) QVERIFY2(!run.output.contains("QMessageBox"), qPrintable(run.output));
    if (opener.isEmpty()) return;
    QFile asked(bin.filePath("asked"));  // the folder the opener was asked to open
    QVERIFY(asked.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(asked.readAll()), help);
  }
};

QTEST_MAIN(TestProgram)
#include "test_program.moc"
