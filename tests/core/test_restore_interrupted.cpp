// A restore of the local database killed half-way (the program killed for real, by SIGKILL, at
// one of the restore's steps) leaves files beside the live one; the next start-up opens either
// the previous or the restored file, whole, and leaves nothing beside it.
#include <QtTest>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <unistd.h>

#include "core/DataModule.h"
#include "core/LocalDatabaseFile.h"
#include "core/Schema.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "support/TestSupport.h"

namespace {

// A local database whose sale-lines table holds one line named `marker`.
void MakeLocalFile(const QString& path, const QString& marker) {
  platform::Connection c("make-" + marker);
  platform::ConnectionParams p;
  p.engine = platform::Engine::SQLite;
  p.sqlitePath = path;
  p.createIfMissing = true;
  c.open(p);
  core::CreateLocalDatabase(c);
  c.exec(QString("insert into jf_xslsb(spmc) values('%1')").arg(marker));
  c.close();
}

// The child: opens the live file as the program has it open, and restores `source` over it;
// the restore kills this process when it reaches the step named.
int RunRestoreChild(const QStringList& args) {
  // --restore-child <live> <source> <step number>
  const auto stop = static_cast<core::RestoreStep>(args.value(4).toInt());
  core::SetRestoreStepHook([stop](core::RestoreStep step) {
    if (step == stop) ::kill(::getpid(), SIGKILL);
  });
  platform::Connection local("bdado");
  platform::ConnectionParams p;
  p.engine = platform::Engine::SQLite;
  p.sqlitePath = args.value(2);
  local.open(p);
  core::RestoreLocalDatabase(local, args.value(3));
  return 0;  // not reached: the hook killed the process
}

// The files of a folder, leaving out the log and index SQLite keeps beside a database while
// it is open.
QStringList FilesIn(const QString& dir) {
  QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name);
  files.removeIf([](const QString& f) { return f.endsWith("-wal") || f.endsWith("-shm"); });
  return files;
}

}  // namespace

class RestoreInterruptedTest : public QObject {
  Q_OBJECT

 private slots:
  void startUpAfterAKilledRestore_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("leftBehind");
    QTest::addColumn<QString>("opened");
    QTest::newRow("copy checked, live file untouched")
        << int(core::RestoreStep::CopyChecked) << QStringList{"qwmdemo.db", "qwmdemo.db.restore"} << "旧数据";
    QTest::newRow("between the two renames")
        << int(core::RestoreStep::LiveSetAside) << QStringList{"qwmdemo.db.previous", "qwmdemo.db.restore"} << "恢复的数据";
    QTest::newRow("after the exchange")
        << int(core::RestoreStep::Exchanged) << QStringList{"qwmdemo.db", "qwmdemo.db.previous"} << "恢复的数据";
  }
  void startUpAfterAKilledRestore() {
    QFETCH(int, step);
    QFETCH(QStringList, leftBehind);
    QFETCH(QString, opened);
    testsupport::TempFolder program;
    const QString dat = program.dir() + "/dat";
    QVERIFY(QDir().mkpath(dat));
    const QString live = dat + "/qwmdemo.db";
    MakeLocalFile(live, "旧数据");
    MakeLocalFile(program.path("backup.db"), "恢复的数据");

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--restore-child", live, program.path("backup.db"), QString::number(step)});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(FilesIn(dat), leftBehind);

    // Start-up opens the local database as the main window does when it is first shown.
    core::Tdbhouse module;
    module.OpenLocal(program.dir());
    QCOMPARE(FilesIn(dat), QStringList{"qwmdemo.db"});
    platform::Dataset q(module.bdado, "q");
    q.SetSQL("select spmc from jf_xslsb");
    q.Open();
    QCOMPARE(q.FieldByName("spmc").AsString(), opened);
    q.Close();
    QVERIFY(core::IsLocalDatabaseFile(live));
  }

  // Left behind with a copy that no longer checks (damaged on the disk meanwhile): the previous
  // file comes back instead of a broken one.
  void damagedCopyBetweenTheRenamesGivesWay() {
    testsupport::TempFolder program;
    const QString dat = program.dir() + "/dat";
    QVERIFY(QDir().mkpath(dat));
    MakeLocalFile(dat + "/qwmdemo.db.previous", "旧数据");
    QFile broken(dat + "/qwmdemo.db.restore");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("SQLite format 3\0 cut short", 26);
    broken.close();
    QCOMPARE(core::FinishInterruptedRestore(dat + "/qwmdemo.db"), QString("undone"));
    QCOMPARE(FilesIn(dat), QStringList{"qwmdemo.db"});
    core::Tdbhouse module;
    module.OpenLocal(program.dir());
    platform::Dataset q(module.bdado, "q");
    q.SetSQL("select spmc from jf_xslsb");
    q.Open();
    QCOMPARE(q.FieldByName("spmc").AsString(), QString("旧数据"));
  }
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.value(1) == "--restore-child") return RunRestoreChild(args);
  RestoreInterruptedTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_restore_interrupted.moc"
