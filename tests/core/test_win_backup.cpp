// Backup and restore of the workstation's local database, and the initialisation of the charging
// data, in the real main window after a real login (both engines for the shared database).

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>

#include "../app/ShellFixture.h"
#include "core/LocalDatabaseFile.h"
#include "core/TFormxtbf.h"
#include "core/TFormxtcsh.h"
#include "support/Gestures.h"

using shelltest::Shell;

namespace {

// Builds a QStringList from UTF-8 literals, to compare with the recorded message texts.
QStringList Q(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromUtf8(t);
  return out;
}

}  // namespace

// Each test calls start() for a logged-in shell and a message recorder, then opens the backup
// window through OpenMdi. cleanup() drops queued dialog handlers, the recorder and the shell, in
// that order.
class TestWinBackup : public QObject {
  Q_OBJECT

  std::unique_ptr<Shell> shell_;
  // QPointer goes null when the window deletes itself after a finished backup or restore.
  // QTRY_VERIFY(!w_) waits for that.
  QPointer<core::TFormxtbf> w_;
  std::unique_ptr<testsupport::MessageRecorder> messages_;

  // Adds a second operator with only the maintenance, backup and initialisation rights before
  // logging in. The recorder is made after login, so login messages are never counted.
  void start(const QString& code = "admin", const QString& password = "123456") {
    shell_ = std::make_unique<Shell>();
    shell_->addOperator("op2", "张三", "2468", "002", 0, {"m_xtwh", "s_sjbf", "s_csh"});
    shell_->loginAndFocus(code, password);
    QVERIFY(core::LoginSucceeded);
    messages_ = std::make_unique<testsupport::MessageRecorder>();
  }
  // The menu entry of this window is hidden in this edition; the opener is the same.
  void openBackupWindow() {
    w_ = qobject_cast<core::TFormxtbf*>(shell_->main->OpenMdi("TFormxtbf"));
    QVERIFY(w_);
    QVERIFY(QTest::qWaitForWindowExposed(shell_->main));
  }

  template <typename T>
  T* child(const char* name) {
    T* c = w_->findChild<T*>(name);
    if (!c) qFatal("no control %s", name);
    return c;
  }
  void press(const char* name) { gestures::click(child<QAbstractButton>(name)); }
  void tick(const char* name) {
    auto* b = child<QAbstractButton>(name);
    // Clicks 8 pixels in from the button's left edge, halfway down, rather than at the widget's
    // centre.
    gestures::click(b, QPoint(8, b->height() / 2));
  }

  // The trailing slash lets callers append "backup", "dat" and the like directly.
  QString programFolder() const { return shell_->folder.dir() + "/"; }
  QString live() const { return shell_->localFile(); }

  // Rows of the local print buffer, by document number, read through the program's connection.
  QStringList printBuffer() {
    // Reads through the program's own local connection, so it sees exactly the file the program
    // has open.
    platform::Dataset q(core::dbhouse->bdado, "check");
    q.SetSQL("select djh from d_djbdy order by djh");
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("djh").AsString();
    return out;
  }
  void addToPrintBuffer(const QString& djh) {
    platform::Dataset q(core::dbhouse->bdado, "write");
    q.SetSQL("insert into d_djbdy(djh, xh) values(:djh, 1)");
    q.SetParam("djh", djh);
    q.ExecSQL();
  }
  // Each call opens its own SQLite connection under a fresh UUID-based name, so calls never share
  // a connection. The dataset is closed before the connection.
  static QStringList rowsOf(const QString& file) {
    platform::Connection c("peek-" + QUuid::createUuid().toString(QUuid::Id128));
    platform::ConnectionParams p;
    p.engine = platform::Engine::SQLite;
    p.sqlitePath = file;
    c.open(p);
    platform::Dataset q(c, "peek");
    q.SetSQL("select djh from d_djbdy order by djh");
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("djh").AsString();
    q.Close();
    c.close();
    return out;
  }
  // Files beside the live file other than the open database itself (its log and index while
  // it is open).
  QStringList strayFiles() {
    // The open database and its -wal and -shm files are removed from the listing. Anything left,
    // such as an unfinished copy, makes the list non-empty.
    QStringList out = QDir(programFolder() + "dat").entryList(QDir::Files);
    for (const char* own : {"qwmdemo.db", "qwmdemo.db-wal", "qwmdemo.db-shm"}) out.removeAll(own);
    return out;
  }

  // "恢复" from a file chosen through the open dialog, answering the question with Yes.
  void restoreFrom(const QString& file) {
    // Switches to restore mode, after which the file button must be visible.
    tick("rb3");
    QVERIFY(child<QAbstractButton>("BitBtn5")->isVisible());
    // The dialog handler is queued before BitBtn5 opens the file dialog. It types the path into
    // the dialog's name field and confirms with Return.
    platform::Modal::Push([file](QDialog* d) {
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      gestures::click(name);
      gestures::typeKeys(name, file);
      gestures::key(name, Qt::Key_Return);
      return d->result();
    });
    press("BitBtn5");
    // The chosen path must land in Edit2 before spb2 starts the restore.
    QCOMPARE(child<QLineEdit>("Edit2")->text(), file);
    press("spb2");
  }

 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }
  void cleanup() {
    platform::Modal::Reset();
    messages_.reset();
    shell_.reset();
  }

  void backupAndRestoreRoundTrip();
  void badBackupLeavesTheLiveDatabase_data();
  void badBackupLeavesTheLiveDatabase();
  void backupFolderGuards();
  void onlyTheSuperUserRestores();
  void typedFolderNameIsInTheProgramFolder();
  void initialisation_data();
  void initialisation();
  void initialisationIsAllOrNothing();
};

// MARK1 is saved into the backup and MARK2 is added afterwards. The restore must bring back MARK1
// only, keep the program's connection usable for new rows, leave no stray files and leave the
// backup file unchanged.
void TestWinBackup::backupAndRestoreRoundTrip() {
  start();
  addToPrintBuffer("MARK1");
  openBackupWindow();
  QCOMPARE(w_->windowTitle(), QString("数据备份与恢复"));
  // In default mode the path field shows the program folder's "backup" subfolder and cannot be
  // edited.
  QCOMPARE(QDir::fromNativeSeparators(child<QLineEdit>("Edit1")->text()), programFolder() + "backup");
  QVERIFY(!child<QLineEdit>("Edit1")->isEnabled());
  press("spb1");
  QCOMPARE(messages_->texts(), Q({"数据备份完毕"}));
  // After a successful backup the window closes itself.
  QTRY_VERIFY(!w_);
  const QString backup = programFolder() + "backup/qwmdemo.db";
  QCOMPARE(rowsOf(backup), Q({"MARK1"}));

  // Later work on the live file, then the backup is put back.
  addToPrintBuffer("MARK2");
  QCOMPARE(printBuffer(), Q({"MARK1", "MARK2"}));
  messages_->clear();
  openBackupWindow();
  restoreFrom(backup);
  QCOMPARE(messages_->texts(),
           Q({"您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!", "数据已经恢复!"}));
  QTRY_VERIFY(!w_);
  // The program works on the restored file at once.
  QVERIFY(core::dbhouse->bdado.isOpen());
  QCOMPARE(printBuffer(), Q({"MARK1"}));
  addToPrintBuffer("MARK3");
  QCOMPARE(printBuffer(), Q({"MARK1", "MARK3"}));
  QCOMPARE(strayFiles(), QStringList());
  QCOMPARE(rowsOf(backup), Q({"MARK1"}));
}

// Every row expects the confirmation question first. The missing file and the live file get their
// own second message, the four damaged sources share one, and answering No ends after the
// question.
void TestWinBackup::badBackupLeavesTheLiveDatabase_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QStringList>("messages");
  const QString ask = "您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!";
  const QString broken = "以前备份的文件已经损坏或不是本系统的数据文件，不能恢复！原有的数据没有改变。";
  QTest::newRow("not a database") << "garbage" << QStringList{ask, broken};
  QTest::newRow("truncated backup") << "truncated" << QStringList{ask, broken};
  QTest::newRow("a database without the local tables") << "shared" << QStringList{ask, broken};
  QTest::newRow("empty file") << "empty" << QStringList{ask, broken};
  QTest::newRow("file missing") << "missing" << QStringList{ask, "以前备份的路径或文件找不到,不能恢复！"};
  QTest::newRow("the live file itself") << "live" << QStringList{ask, "以前备份的路径或文件不对，不能备份！"};
  QTest::newRow("answered no") << "no" << QStringList{ask};
}

// A refused or failed restore leaves the previous database open, intact and in use.
void TestWinBackup::badBackupLeavesTheLiveDatabase() {
  QFETCH(QString, kind);
  QFETCH(QStringList, messages);
  start();
  // The zero-padded format gives ROW000 to ROW299; i = 7 gives "ROW007". The truncated case below
  // needs the backup to exceed 8192 bytes.
  for (int i = 0; i < 300; ++i) addToPrintBuffer(QString("ROW%1").arg(i, 3, 10, QChar('0')));
  const QStringList before = printBuffer();

  // A sound backup to cut short, and other files to offer.
  openBackupWindow();
  press("spb1");
  QCOMPARE(messages_->texts(), Q({"数据备份完毕"}));
  const QString backup = programFolder() + "backup/qwmdemo.db";
  QVERIFY(QFile::exists(backup));
  // Most kinds write chosen.db; "live" and "no" point source at an existing file instead.
  QString source = programFolder() + "backup/chosen.db";
  if (kind == "garbage") {
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 40000 bytes of 'x' are not an SQLite file.
    f.write(QByteArray(40000, 'x'));
  } else if (kind == "truncated") {
    QFile f(backup);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QVERIFY(all.size() > 8192);
    QFile cut(source);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // Keeps the first half of a sound backup.
    cut.write(all.left(all.size() / 2));
  } else if (kind == "shared") {
    // When the shared database is itself an SQLite file, its copy is a real database without the
    // local tables. Otherwise a new SQLite file with an unrelated table stands in.
    if (!shell_->db.params().sqlitePath.isEmpty()) {
      QVERIFY(QFile::copy(shell_->db.params().sqlitePath, source));
    } else {
      platform::Connection c("other");
      platform::ConnectionParams p;
      p.engine = platform::Engine::SQLite;
      p.sqlitePath = source;
      p.createIfMissing = true;
      c.open(p);
      c.exec("create table d_other (x integer)");
      c.close();
    }
  } else if (kind == "empty") {
    // Opening for writing creates a zero-length file.
    QFile f(source);
    QVERIFY(f.open(QIODevice::WriteOnly));
  } else if (kind == "live") {
    source = live();
  } else if (kind == "no") {
    source = backup;
  }
  messages_->clear();
  // Queues No as the answer to the confirmation question.
  if (kind == "no") messages_->answer(false);

  openBackupWindow();
  tick("rb3");
  // The path is typed straight into Edit2 here, without the file dialog.
  gestures::typeKeys(child<QLineEdit>("Edit2"), source);
  press("spb2");
  QCOMPARE(messages_->texts(), messages);
  // Besides the window staying open, the program must keep the same rows, still accept writes,
  // leave no stray files, and keep a live file that still passes the local-database check.
  QVERIFY(w_);  // the window stays for another choice
  QVERIFY(core::dbhouse->bdado.isOpen());
  QCOMPARE(printBuffer(), before);
  addToPrintBuffer("AFTER");
  QCOMPARE(printBuffer().size(), before.size() + 1);
  QCOMPARE(strayFiles(), QStringList());
  QVERIFY(core::IsLocalDatabaseFile(live()));
}

void TestWinBackup::backupFolderGuards() {
  start();
  addToPrintBuffer("FIRST");
  openBackupWindow();
  // In restore mode there is no backup.
  tick("rb3");
  press("spb1");
  QCOMPARE(messages_->texts(), Q({"请您先选择备份路径！"}));

  // A chosen folder through "...": the program's own "dat" folder is turned down for the default.
  tick("RadioButton2");
  QVERIFY(child<QLineEdit>("Edit1")->isEnabled() && !child<QLineEdit>("Edit2")->isEnabled());
  // Queues a handler for the folder picker that BitBtn4 opens. It types the folder into the
  // picker's Edit1 and confirms with its BitBtn1.
  auto choose = [this](const QString& folder) {
    platform::Modal::Push([folder](QDialog* d) {
      auto* path = d->findChild<QLineEdit*>("Edit1");
      gestures::typeOver(path, folder);
      gestures::click(d->findChild<QAbstractButton*>("BitBtn1"));
      return d->result();
    });
    press("BitBtn4");
  };
  messages_->clear();
  choose(programFolder() + "dat");
  QCOMPARE(messages_->texts(), Q({"不是系统备份路径，错误的路径!"}));
  // After the refusal the path reverts to the default backup folder.
  QCOMPARE(QDir::fromNativeSeparators(child<QLineEdit>("Edit1")->text()), programFolder() + "backup");

  // "新建文件夹" in the picker, inside the program folder; accept: "确定" or leave with Escape.
  auto makeFolder = [this](const QString& name, bool accept) {
    platform::Modal::Push([this, name, accept](QDialog* d) {
      auto* path = d->findChild<QLineEdit*>("Edit1");
      gestures::typeOver(path, programFolder());
      platform::Modal::Push([name](QDialog* input) {
        auto* field = input->findChild<QLineEdit*>("InputEdit");
        gestures::typeInto(field, name);
        gestures::key(field, Qt::Key_Return);
        return input->result();
      });
      gestures::click(d->findChild<QAbstractButton*>("BitBtn2"));
      if (accept) gestures::click(d->findChild<QAbstractButton*>("BitBtn1"));
      else gestures::key(path, Qt::Key_Escape);
      return d->result();
    });
    press("BitBtn4");
  };

  // A new folder made in the dialog, chosen, and backed up into (twice: the copy is replaced).
  messages_->clear();
  makeFolder("U盘备份", true);
  const QString chosen = programFolder() + "U盘备份";
  QVERIFY(QFileInfo(chosen).isDir());
  QCOMPARE(QDir::fromNativeSeparators(child<QLineEdit>("Edit1")->text()), chosen);
  // Backing up into the new folder writes qwmdemo.db there.
  press("spb1");
  QCOMPARE(rowsOf(chosen + "/qwmdemo.db"), Q({"FIRST"}));
  addToPrintBuffer("SECOND");
  openBackupWindow();
  tick("RadioButton2");
  // This time the folder is reached in the picker's list: into it, up again, into it.
  QStringList walked;
  // walked records the picker's path field after each double-click in the folder list, then the
  // count of qwmdemo.db entries in the file list. The expected sequence is the new folder, the
  // program folder, the new folder again, then "1".
  platform::Modal::Push([&](QDialog* d) {
    auto* path = d->findChild<QLineEdit*>("Edit1");
    auto* folders = d->findChild<QListWidget*>("DirectoryListBox1");
    auto into = [&](const QString& name) {
      const QList<QListWidgetItem*> found = folders->findItems(name, Qt::MatchExactly);
      if (found.isEmpty()) qFatal("no folder %s", qPrintable(name));
      gestures::doubleClickCell(folders, folders->row(found.first()));
      walked << path->text();
    };
    gestures::typeOver(path, programFolder());
    gestures::key(path, Qt::Key_Return);
    into("U盘备份");
    into("..");
    into("U盘备份");
    walked << QString::number(d->findChild<QListWidget*>("FileListBox1")->findItems("qwmdemo.db", Qt::MatchExactly).size());
    gestures::click(d->findChild<QAbstractButton*>("BitBtn1"));
    return d->result();
  });
  press("BitBtn4");
  QCOMPARE(walked, (QStringList{chosen, shell_->folder.dir(), chosen, "1"}));
  press("spb1");
  // The second backup replaced the first copy, so both rows are now in the file.
  QCOMPARE(rowsOf(chosen + "/qwmdemo.db"), Q({"FIRST", "SECOND"}));
  QCOMPARE(messages_->texts(), Q({"数据备份完毕", "数据备份完毕"}));

  // A folder name is a name, not a path.
  messages_->clear();
  openBackupWindow();
  tick("RadioButton2");
  // The name contains '/', so it is refused, and no folder appears beside the program folder.
  makeFolder("../outside", false);
  QCOMPARE(messages_->texts(), Q({"文件夹名称不对，不能包含 / 或 \\ ！"}));
  QVERIFY(!QFileInfo::exists(shell_->folder.dir() + "/../outside"));

  // The program's database folder typed in other letters is refused too.
  messages_->clear();
  // "DAT" differs from the database folder "dat" only in letter case. It is still refused and
  // nothing is written there.
  child<QLineEdit>("Edit1")->setText(programFolder() + "DAT");
  press("spb1");
  QCOMPARE(messages_->texts(), Q({"备份路径不对，不能备份！"}));
  QVERIFY(!QFileInfo::exists(programFolder() + "DAT/qwmdemo.db"));
}

// An operator who is not the super user sees none of the restore controls but can still back up.
void TestWinBackup::onlyTheSuperUserRestores() {
  start("op2", "2468");
  openBackupWindow();
  for (const char* name : {"spb2", "rb3", "Edit2", "BitBtn5"}) QVERIFY2(!child<QWidget>(name)->isVisible(), name);
  QVERIFY(child<QWidget>("spb1")->isVisible());
  press("spb1");
  QCOMPARE(messages_->texts(), Q({"数据备份完毕"}));
}

// Needed so QList<bool> can be a QTest data column.
Q_DECLARE_METATYPE(QList<bool>)

void TestWinBackup::initialisation_data() {
  // Answers are queued in order. The tables are emptied only when both questions are answered Yes,
  // and a first No means no second question.
  QTest::addColumn<QList<bool>>("answers");
  QTest::addColumn<bool>("emptied");
  QTest::newRow("no at the first question") << QList<bool>{false} << false;
  QTest::newRow("no at the second question") << QList<bool>{true, false} << false;
  QTest::newRow("yes twice") << QList<bool>{true, true} << true;
}

// Initialisation empties exactly the charging tables: documents, lines, households, items.
void TestWinBackup::initialisation() {
  QFETCH(QList<bool>, answers);
  QFETCH(bool, emptied);
  start();
  // Initialisation works on the shared database connection.
  platform::Connection& c = core::dbhouse->adoacccon;
  c.exec("insert into d_khmcb(xh, hh, hm) values(1, '101', '张三')");
  c.exec("insert into d_sfxmb(xmlb, xmmc, dj) values('卫生费', '卫生费', 0)");
  c.exec("insert into d_djb(djh, hh, zje) values('SD2401010010001', '101', 10)");
  c.exec("insert into d_mxb(djh, hh, je) values('SD2401010010001', '101', 10)");
  c.exec("insert into jf_ckb(ckmc) values('1号仓')");
  c.exec("insert into jf_khzlb(djh, khxm) values('K1', '李四')");
  // Counts every existing table, so any table besides the four charging tables, including the
  // warehouse and customer rows seeded above, must keep its count.
  auto counts = [&c] {
    QMap<QString, qint64> out;
    for (const QString& table : core::ExistingTables(c)) {
      platform::Dataset q(c, "count");
      q.SetSQL("select count(*) as n from " + table);
      q.Open();
      out[table] = q.FieldByName("n").AsInteger();
    }
    return out;
  };
  const QMap<QString, qint64> before = counts();
  shell_->chooseMenu("m_xtwh", "系统初始化");
  QPointer<QWidget> w = shell_->main->featureWindow("TFormxtcsh");
  QVERIFY(w);
  QCOMPARE(w->windowTitle(), QString("系统初始化"));
  // Answers must be queued before the click that asks the questions.
  for (bool a : answers) messages_->answer(a);
  gestures::click(w->findChild<QAbstractButton*>("BitBtn1"));

  QMap<QString, qint64> expected = before;
  QStringList asked = Q({"您确定要初始化吗？"});
  // The second question comes only after a first Yes.
  if (answers.size() > 1)
    asked << "初始化后，全部住户、收费项目、收费单据和收费明细将被清空，且不可恢复！您真的要初始化吗？";
  if (emptied) {
    for (const char* t : {"d_djb", "d_mxb", "d_khmcb", "d_sfxmb"}) expected[t] = 0;
    asked << "数据清除成功！";
    // On success the window closes itself. On any No it stays open.
    QTRY_VERIFY(!w);
  } else {
    QVERIFY(w);
  }
  QCOMPARE(messages_->texts(), asked);
  QCOMPARE(counts(), expected);
  // Shows the operator, rights and company tables held rows beforehand. userk has at least the
  // login operator and the one added in start(), so their unchanged counts mean something.
  QVERIFY(before.value("userk") >= 2 && before.value("yhqxb") > 0 && before.value("d_gsmcb") == 1);
}

// Should one of the deletes fail, the tables already emptied come back.
void TestWinBackup::initialisationIsAllOrNothing() {
  start();
  platform::Connection& c = core::dbhouse->adoacccon;
  c.exec("insert into d_khmcb(xh, hh, hm) values(1, '101', '张三')");
  c.exec("insert into d_djb(djh, hh, zje) values('SD2401010010001', '101', 10)");
  c.exec("insert into d_mxb(djh, hh, je) values('SD2401010010001', '101', 10)");
  // Both engines get a trigger that makes every delete from d_khmcb fail with "households locked".
  // SQLite raises it inline; PostgreSQL needs a plpgsql function.
  if (c.engine() == platform::Engine::SQLite) {
    c.exec("create trigger keep_households before delete on d_khmcb begin select raise(abort, 'households locked'); end");
  } else {
    c.exec("create function keep_households() returns trigger language plpgsql as "
           "$$ begin raise exception 'households locked'; end $$");
    c.exec("create trigger keep_households before delete on d_khmcb for each row execute function keep_households()");
  }
  // Opened directly with no answers queued. The test expects three messages, the last carrying the
  // trigger's error text.
  QWidget* w = shell_->main->OpenMdi("TFormxtcsh");
  gestures::click(w->findChild<QAbstractButton*>("BitBtn1"));
  QCOMPARE(messages_->texts().size(), 3);
  QVERIFY2(messages_->texts().last().contains("households locked"), qPrintable(messages_->last()));
  // Each of the three seeded tables must still hold its single row after the failed
  // initialisation.
  for (const char* t : {"d_djb", "d_mxb", "d_khmcb"}) {
    platform::Dataset q(c, "count");
    q.SetSQL(QString("select count(*) as n from %1").arg(t));
    q.Open();
    QCOMPARE(q.FieldByName("n").AsInteger(), qint64(1));
  }
}

// The path field takes letters and digits only; a folder name typed there instead of the path
// names a folder of the program folder.
void TestWinBackup::typedFolderNameIsInTheProgramFolder() {
  start();
  addToPrintBuffer("TYPED");
  openBackupWindow();
  tick("RadioButton2");
  // "bak2" is letters and digits only, so the field keeps it as typed.
  gestures::typeOver(child<QLineEdit>("Edit1"), "bak2");
  QCOMPARE(child<QLineEdit>("Edit1")->text(), QString("bak2"));
  press("spb1");
  QCOMPARE(messages_->texts(), Q({"数据备份完毕"}));
  QCOMPARE(rowsOf(programFolder() + "bak2/qwmdemo.db"), Q({"TYPED"}));
  // The backup must go under the program folder, not the current working directory.
  QVERIFY(!QFileInfo::exists(QDir::current().filePath("bak2")));
}

QTEST_MAIN(TestWinBackup)
#include "test_win_backup.moc"
