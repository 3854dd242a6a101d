// Faults an office meets, on both engines, as it meets them: another workstation writing while
// a lookup stays open, a lock held longer than a save waits, a full disk, a read-only database,
// a text with a NUL character or too long for its index. Each time the clerk reads one Chinese
// sentence (no statement, no column), the administrator's log holds the engine's text with
// the time, the operator and the workstation, and the program goes on working once the cause
// is gone, with nothing half written.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>
#include <QtTest>
#include <clocale>
#include <sys/mount.h>

#include "charging/WorkbookImport.h"
#include "core/helpers/GridExport.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "platform/Application.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "platform/DbFailure.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "support/HandWorkbook.h"
#include "support/OtherWorkstation.h"
#include "support/TestSupport.h"

using platform::Dataset;
using platform::DbError;

namespace {

const QString kBusy = QStringLiteral("另一工作站正在修改这条记录，请稍后再试。");
const QString kDiskFull = QStringLiteral("磁盘空间不足，数据没有保存。请清理磁盘后再试。");
const QString kReadOnly = QStringLiteral("数据库文件是只读的，不能保存。请管理员开放写入权限后再试。");
const QString kServerReadOnly = QStringLiteral("数据库服务器现在只允许查询，不能保存。请管理员解除只读状态后再试。");

QString Scalar(platform::Connection& c, const QString& sql) {
  Dataset q(c, "scalar");
  q.SetSQL(sql);
  q.Open();
  return q.Eof() ? QString("<none>") : q.FieldAt(0).AsString();
}

// Households H0001... with names 户1...
void AddHouseholds(platform::Connection& c, int from, int count) {
  platform::RunTransaction(c, [&] {
    Dataset q(c, "add");
    q.SetSQL("insert into d_khmcb (xh, hh, hm, mj) values (:xh, :hh, :hm, 1)");
    for (int i = from; i < from + count; ++i) {
      q.SetParam("xh", i);
      q.SetParam("hh", QString("H%1").arg(i, 4, 10, QChar('0')));
      q.SetParam("hm", QString("户%1").arg(i));
      q.QueueSQL();
    }
  });
}

// A save as the windows make it: statements in one transaction, an error shown as a message.
bool Save(platform::Connection& c, const QList<QPair<QString, QVariantMap>>& statements) {
  return platform::Guarded([&] {
    platform::RunTransaction(c, [&] {
      Dataset q(c, "qup");
      for (const auto& [sql, params] : statements) {
        q.SetSQL(sql);
        for (auto it = params.begin(); it != params.end(); ++it) q.SetParam(it.key(), it.value());
        q.ExecSQL();
      }
    });
  });
}

// The clerk's sentence: exactly the expected Chinese text, nothing of a statement or column.
void CheckClerkText(const QString& shown, const QString& expected) {
  QCOMPARE(shown, expected);
  static const QRegularExpression latin("[A-Za-z]");
  QVERIFY2(!shown.contains(latin), qPrintable(shown));
}

// The operator logged in at this workstation, as a login leaves it.
void LogIn(const QString& operatorCode) {
  core::CurrentOperatorCode = operatorCode;
  core::LoginSucceeded = true;
}

// The last entry of the failure log: its time, the operator and this workstation, and the
// engine's own text.
void CheckLastLogEntry(const QString& logPath, const QString& technical, const QString& operatorCode) {
  QFile file(logPath);
  QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(logPath));
  const QString log = QString::fromUtf8(file.readAll());
  const qsizetype at = log.lastIndexOf(QRegularExpression(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] )"));
  QVERIFY2(at >= 0, qPrintable(log));
  const QString entry = log.mid(at);
  QVERIFY2(entry.contains(QStringLiteral("操作员: ") + operatorCode), qPrintable(entry));
  QVERIFY2(entry.contains(QStringLiteral("工作站: ") + QSysInfo::machineHostName()), qPrintable(entry));
  QVERIFY2(entry.contains(technical, Qt::CaseInsensitive), qPrintable(entry));
}

// A file system of its own in a temporary folder: a small tmpfs (a full disk on demand), which
// can be turned read-only. Mounting needs the administrator's rights.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const QString& size) {
    dir_ = QDir::temp().filePath(QString("estate-fs-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count_));
    QDir().mkpath(dir_);
    mounted_ = mount("tmpfs", QFile::encodeName(dir_).constData(), "tmpfs", 0,
                     QByteArray("size=" + size.toLatin1() + ",mode=0777").constData()) == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(QFile::encodeName(dir_).constData(), MNT_DETACH);
    QDir(dir_).removeRecursively();
  }
  bool mounted() const { return mounted_; }
  QString path(const QString& name) const { return QDir(dir_).filePath(name); }
  const QString& dir() const { return dir_; }
  bool setReadOnly(bool readOnly) {
    return mount("tmpfs", QFile::encodeName(dir_).constData(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0),
                 nullptr) == 0;
  }
  // Fills the file system up to `leave` bytes.
  void fill(qint64 leave) {
    QFile filler(path("filler"));
    filler.open(QIODevice::WriteOnly);
    const QByteArray block(4096, 'x');
    while (QStorageInfo(dir_).bytesAvailable() > leave && filler.write(block) == block.size()) filler.flush();
  }
  void unfill() { QFile::remove(path("filler")); }

 private:
  static inline int count_ = 0;
  QString dir_;
  bool mounted_ = false;
};

// An SQLite shared database with households H0001..H0003 on a small file system, its failures
// logged to a file of the test's own (gone with the object).
class SqliteDatabaseOn {
 public:
  SqliteDatabaseOn(const SmallFileSystem& fs, const QString& logName) : log_(QDir::temp().filePath(logName)) {
    platform::SetFailureLog([path = log_] { return path; }, [] { return QString("czy04"); });
    params.engine = platform::Engine::SQLite;
    params.sqlitePath = fs.path("khjfdb.db");
    params.createIfMissing = true;
    {
      platform::Connection setup("setup");
      setup.open(params);
      core::CreateSharedDatabase(setup);
      AddHouseholds(setup, 1, 3);
    }
    params.createIfMissing = false;
  }
  ~SqliteDatabaseOn() {
    platform::SetFailureLog({}, {});
    QFile::remove(log_);
  }
  platform::ConnectionParams params;

 private:
  QString log_;
};

// A workbook of households H0001... in the import's ten columns.
QString HouseholdWorkbook(const QString& folder, int rows) {
  QList<QStringList> sheet{{"排序序号", "户号", "户名", "区域名称", "楼栋名称", "单元名称", "联系电话", "面积", "单价",
                            "物业费按面积收费否"}};
  for (int i = 1; i <= rows; ++i)
    sheet << QStringList{QString::number(i), QString("H%1").arg(i, 5, 10, QChar('0')), QString("住户%1").arg(i),
                         "东区", "1栋", "1单元", "13800000000", "88.5", "1.2", "是"};
  const QString path = QDir(folder).filePath("households.xlsx");
  return testsupport::WriteXlsxRows(path, sheet) ? path : QString();
}

}  // namespace

class TestDbFailures : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    // A lock held by another workstation is waited for this long (the program waits 10 s).
    platform::SetLockWaitMilliseconds(1500);
  }

  // A server that does not answer is said to be out of reach whatever language the desktop
  // gives libpq's own texts; a server that answers and refuses the database is not.
  void aServerOutOfReachIsSaidInAnyDesktopLanguage_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("said");
    const QString outOfReach = QStringLiteral("与数据库服务器的连接中断，请检查网络或服务器后重试。");
    const QString other = QStringLiteral("数据库没有完成这次操作。详细情况已记入错误日志，请告知管理员。");
    QTest::newRow("nobody listens, English texts") << QByteArray("en") << false << outOfReach;
    QTest::newRow("nobody listens, Chinese texts") << QByteArray("zh_CN") << false << outOfReach;
    QTest::newRow("no such database, Chinese texts") << QByteArray("zh_CN") << true << other;
  }
  void aServerOutOfReachIsSaidInAnyDesktopLanguage() {
    ESTATE_POSTGRESQL_ONLY("libpq's texts and the server's answer belong to PostgreSQL");
    QFETCH(QByteArray, language);
    QFETCH(bool, listening);
    QFETCH(QString, said);
    testsupport::ProgramEnvironment env;
    platform::ConnectionParams params = env.db.params();
    if (listening) {
      params.database = "khjfdb_that_is_not_there";
    } else {
      params.host = "127.0.0.1";
      params.port = 1;  // a privileged port no server of this machine listens on
    }
    const QByteArray languageBefore = qgetenv("LANGUAGE");
    const QByteArray messagesBefore = setlocale(LC_MESSAGES, nullptr);
    qputenv("LANGUAGE", language);
    setlocale(LC_MESSAGES, "C.UTF-8");
    QString message, technical;
    try {
      platform::Connection probe("unreachable probe");
      probe.open(params);
    } catch (const platform::DbError& e) {
      message = e.message();
      technical = e.technical();
    }
    setlocale(LC_MESSAGES, messagesBefore.constData());
    if (languageBefore.isNull()) qunsetenv("LANGUAGE");
    else qputenv("LANGUAGE", languageBefore);
    QCOMPARE(message, said);
    // The engine's own text really was in the language asked for.
    static const QRegularExpression han("[\\x{4e00}-\\x{9fff}]");
    QCOMPARE(technical.contains(han), language == "zh_CN");
  }

  // The charge editor found a household (its lookup stays open with the window), a list was
  // read part way; another workstation then writes. The next save here works and sees that
  // write, and so does the one after the next write from there.
  void anOpenLookupDoesNotLockOutLaterSaves() {
    testsupport::ProgramEnvironment env;
    LogIn("czy01");
    platform::Connection& con = core::dbhouse->adoacccon;
    AddHouseholds(con, 1, 600);
    testsupport::OtherWorkstation other(env.db.params());
    QVERIFY(other.started());

    Dataset& qdcyh = core::dbhouse->qdcyh;
    qdcyh.Close();
    qdcyh.SetSQL("select hh, hm from d_khmcb where hh= :hh");
    qdcyh.SetParam("hh", QString("H0001"));
    qdcyh.Open();
    QCOMPARE(qdcyh.FieldByName("hm").AsString(), QString("户1"));
    Dataset& qcx = core::dbhouse->qcx;
    qcx.Close();
    qcx.SetSQL("select hh from d_khmcb order by xh");
    qcx.Open();
    for (int i = 0; i < 10; ++i) qcx.Next();
    QCOMPARE(qcx.FieldByName("hh").AsString(), QString("H0011"));

    QCOMPARE(other.run("update d_khmcb set hm = '别处改过' where hh = 'H0002'"), QString("ok"));
    testsupport::MessageRecorder messages;
    QVERIFY(Save(con, {{"update d_khmcb set lxdh= :t where hh= :hh", {{"t", "1"}, {"hh", "H0003"}}}}));
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(Scalar(con, "select hm from d_khmcb where hh = 'H0002'"), QString("别处改过"));
    QCOMPARE(Scalar(con, "select lxdh from d_khmcb where hh = 'H0003'"), QString("1"));

    // The list read on has every row it had.
    int rows = 11;
    for (qcx.Next(); !qcx.Eof(); qcx.Next()) ++rows;
    QCOMPARE(rows, 600);

    qdcyh.SetSQL("select hh, hm from d_khmcb where hh= :hh");
    qdcyh.SetParam("hh", QString("H0004"));
    qdcyh.Open();
    QCOMPARE(other.run("update d_khmcb set hm = '又改了' where hh = 'H0005'"), QString("ok"));
    QVERIFY(Save(con, {{"update d_khmcb set lxdh= :t where hh= :hh", {{"t", "2"}, {"hh", "H0004"}}}}));
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(Scalar(con, "select hm from d_khmcb where hh = 'H0005'"), QString("又改了"));
  }

  // Another workstation holds the write lock (SQLite) or the row (PostgreSQL) longer than a
  // save waits: the clerk is told that another workstation is changing the record, nothing of
  // the save is kept, and the same save works once the other one is done.
  void aLockHeldLongerThanTheWaitIsSaidAndPassesLater() {
    testsupport::ProgramEnvironment env;
    LogIn("czy02");
    platform::Connection& con = core::dbhouse->adoacccon;
    AddHouseholds(con, 1, 3);
    testsupport::OtherWorkstation other(env.db.params());
    QVERIFY(other.started());
    if (env.sqlite()) {
      QCOMPARE(other.run("BEGIN IMMEDIATE"), QString("ok"));
    } else {
      QCOMPARE(other.run("BEGIN"), QString("ok"));
    }
    QCOMPARE(other.run("update d_khmcb set hm = '别处' where hh = 'H0001'"), QString("ok"));

    const QList<QPair<QString, QVariantMap>> save{
        {"insert into d_khmcb (xh, hh, hm, mj) values (9, 'N1', '新户', 1)", {}},
        {"update d_khmcb set hm= :hm where hh= :hh", {{"hm", "这里改的"}, {"hh", "H0001"}}},
    };
    testsupport::MessageRecorder messages;
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!Save(con, save));
    QVERIFY2(waited.elapsed() >= 1400, qPrintable(QString::number(waited.elapsed())));  // it did wait
    QCOMPARE(messages.texts().size(), 1);
    CheckClerkText(messages.last(), kBusy);
    CheckLastLogEntry(platform::FailureLogPath(), env.sqlite() ? "database is locked" : "lock timeout", "czy02");
    QCOMPARE(Scalar(con, "select count(*) from d_khmcb where hh = 'N1'"), QString("0"));

    QCOMPARE(other.run("ROLLBACK"), QString("ok"));
    QVERIFY(Save(con, save));
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(Scalar(con, "select hm from d_khmcb where hh = 'H0001'"), QString("这里改的"));
    QCOMPARE(Scalar(con, "select count(*) from d_khmcb where hh = 'N1'"), QString("1"));
  }

  // The household import onto a disk that fills up: it stops at the first batch that does not
  // fit, keeps the batches committed before, and says once how many rows were stored. With
  // room again, the same workbook imports whole.
  void anImportOntoAFullDiskStopsOnceAndKeepsItsBatches() {
    SmallFileSystem fs("32m");
    if (!fs.mounted()) QSKIP("mounting a small file system needs the administrator's rights");
    testsupport::TempFolder work;
    const QString workbook = HouseholdWorkbook(work.dir(), 40000);
    QVERIFY(!workbook.isEmpty());
    platform::SetFailureLog([&] { return work.path("错误日志.txt"); }, [] { return QString("czy03"); });
    auto resetLog = qScopeGuard([] { platform::SetFailureLog({}, {}); });

    testsupport::TempDatabase db;
    platform::Connection con("import");
    platform::Connection admin("import-admin");
    if (testsupport::engineUnderTest() == platform::Engine::SQLite) {
      platform::ConnectionParams p = db.params();
      p.sqlitePath = fs.path("khjfdb.db");
      p.createIfMissing = true;
      con.open(p);
      core::CreateSharedDatabase(con);
    } else {
      // The household table and its indexes in a table space on the small file system, which
      // the server's own account writes.
      QVERIFY(QProcess::execute("chown", {"postgres", fs.dir()}) == 0);
      db.open(con);
      core::CreateSharedDatabase(con);
      platform::ConnectionParams p = db.params();
      p.database = "postgres";
      admin.open(p);
      const QString space = QString("small_%1").arg(QCoreApplication::applicationPid());
      admin.exec(QString("CREATE TABLESPACE %1 LOCATION '%2'").arg(space, fs.dir()));
      con.exec("ALTER TABLE d_khmcb SET TABLESPACE " + space);
      Dataset idx(con, "idx");
      idx.SetSQL("select indexname from pg_indexes where tablename = 'd_khmcb'");
      idx.Open();
      QStringList indexes;
      for (; !idx.Eof(); idx.Next()) indexes << idx.FieldAt(0).AsString();
      idx.Close();
      for (const QString& i : indexes) con.exec("ALTER INDEX " + i + " SET TABLESPACE " + space);
    }
    fs.fill(8 * 1024 * 1024);

    charging::ImportOutcome outcome = charging::ImportHouseholds(con, workbook);
    QVERIFY2(!outcome.stopped.isEmpty(), qPrintable(outcome.report()));
    QCOMPARE(outcome.refused.size(), 0);
    QVERIFY2(outcome.stored > 0 && outcome.stored < 40000 && outcome.stored % 10000 == 0,
             qPrintable(QString::number(outcome.stored)));
    const QString stored = Scalar(con, "select count(*) from d_khmcb");
    QCOMPARE(stored, QString::number(outcome.stored));
    QCOMPARE(outcome.report(),
             QStringLiteral("已导入%1户，跳过0行（没有户号）。\n从第%2行起没有导入：").arg(stored).arg(outcome.stored + 2) +
                 kDiskFull);
    CheckLastLogEntry(work.path("错误日志.txt"), env_sqlite() ? "full" : "No space left on device", "czy03");

    fs.unfill();
    outcome = charging::ImportHouseholds(con, workbook);
    QVERIFY2(outcome.complete(), qPrintable(outcome.report()));
    QCOMPARE(Scalar(con, "select count(*) from d_khmcb"), QString("40000"));
    if (testsupport::engineUnderTest() == platform::Engine::PostgreSQL) {
      con.exec("DROP TABLE d_khmcb");
      con.close();
      admin.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db.params().database));
      admin.exec(QString("DROP TABLESPACE small_%1").arg(QCoreApplication::applicationPid()));
    }
  }

  // SQLite: the program was started while its data folder could not be written. Once the
  // administrator gives write access back, the next save of the same running program works.
  void writeAccessGivenBackIsUsedWithoutARestart() {
    ESTATE_SQLITE_ONLY("a file the engine opened read-only");
    SmallFileSystem fs("8m");
    if (!fs.mounted()) QSKIP("mounting a small file system needs the administrator's rights");
    testsupport::MessageRecorder messages;
    SqliteDatabaseOn db(fs, "estate-ro2-log.txt");
    const platform::ConnectionParams& p = db.params;
    const QList<QPair<QString, QVariantMap>> save{
        {"update d_khmcb set hm= :hm where hh= :hh", {{"hm", "改"}, {"hh", "H0001"}}}};

    const QByteArray file = QFile::encodeName(p.sqlitePath);
    QVERIFY(mount(file.constData(), file.constData(), nullptr, MS_BIND, nullptr) == 0);
    QVERIFY(mount(nullptr, file.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0);
    platform::Connection con("running");
    con.open(p);
    QVERIFY(!Save(con, save));
    QCOMPARE(messages.texts(), QStringList{kReadOnly});
    // Write access back (the read-only view taken away under the open file).
    QVERIFY(umount2(file.constData(), MNT_DETACH) == 0);
    QVERIFY(Save(con, save));
    QCOMPARE(Scalar(con, "select hm from d_khmcb where hh = 'H0001'"), QString("改"));
    QCOMPARE(messages.texts(), QStringList{kReadOnly});
  }

  // SQLite: a database file that cannot be written opens and lists, and a save says so; on a
  // read-only file system the program says so when it opens it. PostgreSQL: a database the
  // administrator set read-only. Either way the save works again once writing is allowed.
  void aReadOnlyDatabaseIsSaidAndSavesLaterWork() {
    const QList<QPair<QString, QVariantMap>> save{
        {"update d_khmcb set hm= :hm where hh= :hh", {{"hm", "改"}, {"hh", "H0001"}}}};
    testsupport::MessageRecorder messages;
    if (testsupport::engineUnderTest() == platform::Engine::SQLite) {
      SmallFileSystem fs("8m");
      if (!fs.mounted()) QSKIP("mounting a small file system needs the administrator's rights");
      SqliteDatabaseOn db(fs, "estate-ro-log.txt");
      const platform::ConnectionParams& p = db.params;

      // The file read-only (a read-only view of it mounted over it).
      const QByteArray file = QFile::encodeName(p.sqlitePath);
      QVERIFY(mount(file.constData(), file.constData(), nullptr, MS_BIND, nullptr) == 0);
      QVERIFY(mount(nullptr, file.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0);
      {
        platform::Connection con("ro-file");
        con.open(p);
        QCOMPARE(Scalar(con, "select hm from d_khmcb where hh = 'H0001'"), QString("户1"));
        QVERIFY(!Save(con, save));
        QCOMPARE(messages.texts().size(), 1);
        CheckClerkText(messages.last(), kReadOnly);
        CheckLastLogEntry(platform::FailureLogPath(), "readonly database", "czy04");
      }
      QVERIFY(umount2(file.constData(), 0) == 0);
      {
        platform::Connection con("rw-file");
        con.open(p);
        QVERIFY(Save(con, save));
        QCOMPARE(Scalar(con, "select hm from d_khmcb where hh = 'H0001'"), QString("改"));
      }

      // The whole file system read-only.
      QVERIFY(fs.setReadOnly(true));
      {
        platform::Connection con("ro-fs");
        try {
          con.open(p);
          QFAIL("a database on a read-only file system opened as if it could be written");
        } catch (const DbError& e) {
          CheckClerkText(e.message(), kReadOnly);
        }
      }
      QVERIFY(fs.setReadOnly(false));
      platform::Connection con("rw-fs");
      con.open(p);
      QVERIFY(Save(con, {{"update d_khmcb set hm= :hm where hh= :hh", {{"hm", "再改"}, {"hh", "H0001"}}}}));
      QCOMPARE(Scalar(con, "select hm from d_khmcb where hh = 'H0001'"), QString("再改"));
      QCOMPARE(messages.texts().size(), 1);
      return;
    }

    testsupport::ProgramEnvironment env;
    LogIn("czy04");
    platform::Connection& con = core::dbhouse->adoacccon;
    AddHouseholds(con, 1, 3);
    const QString name = env.db.params().database;
    con.exec("ALTER DATABASE " + name + " SET default_transaction_read_only = on");
    con.open(env.db.params());
    QVERIFY(!Save(con, save));
    QCOMPARE(messages.texts().size(), 1);
    CheckClerkText(messages.last(), kServerReadOnly);
    CheckLastLogEntry(platform::FailureLogPath(), "read-only transaction", "czy04");
    QCOMPARE(Scalar(con, "select hm from d_khmcb where hh = 'H0001'"), QString("户1"));
    con.exec("SET default_transaction_read_only = off");
    con.exec("ALTER DATABASE " + name + " RESET default_transaction_read_only");
    con.open(env.db.params());
    QVERIFY(Save(con, save));
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(Scalar(con, "select hm from d_khmcb where hh = 'H0001'"), QString("改"));
  }

  // A text the database cannot take is named by the caption the window shows beside it, never
  // by its column, parameter or dataset: a NUL character (both engines), and a text too long
  // for the index over its column (PostgreSQL; SQLite stores it).
  void aTextTheDatabaseRefusesIsNamedByItsCaption() {
    testsupport::ProgramEnvironment env;
    LogIn("czy05");
    platform::Connection& con = core::dbhouse->adoacccon;
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* numberLabel = new QLabel("户号：");
    auto* number = new QLineEdit;
    auto* noteLabel = new QLabel("备注说明：");
    auto* note = new QLineEdit;
    row->addWidget(numberLabel);
    row->addWidget(number);
    row->addWidget(noteLabel);
    row->addWidget(note);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    testsupport::MessageRecorder messages;
    auto save = [&] {
      return Save(con, {{"insert into d_khmcb (xh, hh, hm, lxdh, mj) values (1, :hh, '户', :lxdh, 1)",
                         {{"hh", number->text()}, {"lxdh", note->text()}}}});
    };
    number->setText("K1");
    note->setText(QString("前") + QChar(0) + "后");
    QVERIFY(!save());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("“备注说明”含有不能保存的空字符，请删除后再试。")});
    CheckLastLogEntry(platform::FailureLogPath(), "NUL", "czy05");

    // Characters that do not compress, as a pasted document's would not.
    QString long_;
    for (int i = 0; i < 10000; ++i) long_ += QChar(0x4E00 + (i * 7919) % 20000);
    // Every field is bounded as it is typed; this one is let through whole, so that what the
    // database itself refuses is what is said.
    number->setMaxLength(long_.size());
    number->setText(long_);
    note->setText("正常");
    if (env.sqlite()) {
      QVERIFY(save());
      QCOMPARE(messages.texts().size(), 1);
    } else {
      QVERIFY(!save());
      QCOMPARE(messages.texts().size(), 2);
      CheckClerkText(messages.last(), QStringLiteral("“户号”太长，数据没有保存。请缩短后再试。"));
      CheckLastLogEntry(platform::FailureLogPath(), "index row", "czy05");
      QCOMPARE(Scalar(con, "select count(*) from d_khmcb"), QString("0"));
    }
    number->setText("K2");
    QVERIFY(save());
    QCOMPARE(Scalar(con, "select lxdh from d_khmcb where hh = 'K2'"), QString("正常"));
  }

  // The log is for the administrator, and still no place for a password: neither a statement
  // that sets one nor a connection text that carries one leaves it there.
  void theLogKeepsNoPassword() {
    testsupport::ProgramEnvironment env;
    LogIn("czy06");
    platform::Connection& con = core::dbhouse->adoacccon;
    testsupport::MessageRecorder messages;
    const QString statement = env.sqlite() ? "update no_such_table set pd = 'password=Geheim1'"
                                           : "ALTER ROLE no_such_role PASSWORD 'Geheim1'";
    QVERIFY(!platform::Guarded([&] { con.exec(statement); }));
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("数据库没有完成这次操作。详细情况已记入错误日志，请告知管理员。")});
    CheckLastLogEntry(platform::FailureLogPath(), env.sqlite() ? "no_such_table" : "no_such_role", "czy06");
    platform::LogDbFailure("连接失败", "host=db1 user=sa password=Geheim2 dbname=khjfdb");
    QFile log(platform::FailureLogPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(!text.contains("Geheim"), qPrintable(text));
    QVERIFY2(text.contains("user=sa password=***"), qPrintable(text));
  }

  // Exports onto a full disk, into a folder that is gone and onto a read-only file system say
  // why in Chinese and leave no file behind; with room again the same export is written.
  void exportsThatCannotBeWrittenSayWhyAndLeaveNoFile() {
    SmallFileSystem fs("1m");
    if (!fs.mounted()) QSKIP("mounting a small file system needs the administrator's rights");
    testsupport::TempDatabase db;
    platform::Connection con("export");
    db.open(con);
    con.exec("create table t_exp (iid integer primary key, name varchar(200))");
    platform::RunTransaction(con, [&] {
      Dataset q(con, "fill");
      q.SetSQL("insert into t_exp (iid, name) values (:iid, :name)");
      for (int i = 1; i <= 3000; ++i) {
        q.SetParam("iid", i);
        q.SetParam("name", QString("第%1行").arg(i) + QString(60, QChar(0x5B57 + i % 50)));
        q.QueueSQL();
      }
    });
    Dataset list(con, "qexp");
    platform::Grid grid;
    grid.setDataset(&list);
    grid.setColumns({{"iid", "序号"}, {"name", "名称"}});
    list.SetSQL("select * from t_exp order by iid");
    list.Open();
    QString chosen;
    platform::setSaveFileAnswerProvider([&](const platform::SaveFileRequest&) { return platform::SaveFileAnswer{chosen, 0}; });
    platform::Desktop::SetOpener([](const QString&) { return true; });
    auto reset = qScopeGuard([] {
      platform::setSaveFileAnswerProvider({});
      platform::Desktop::SetOpener({});
    });
    testsupport::MessageRecorder messages;
    auto exportBoth = [&] {
      chosen = fs.path("list.xlsx");
      const bool xlsx = core::ExportGridToExcel(&grid);
      chosen = fs.path("list.xls");
      const bool xls = core::ExportGridToXlsFile(&list, &grid);
      return xlsx && xls;
    };
    auto filesLeft = [&] {
      return QDir(fs.dir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).filter("list");
    };

    fs.fill(16 * 1024);
    QVERIFY(!exportBoth());
    const QString full = QStringLiteral("数据导出失败：磁盘空间不足。请清理磁盘或换一个位置后再试。");
    QCOMPARE(messages.texts(), QStringList({full, full}));
    QCOMPARE(filesLeft(), QStringList());
    fs.unfill();

    messages.clear();
    QVERIFY(fs.setReadOnly(true));
    QVERIFY(!exportBoth());
    const QString readOnly =
        QStringLiteral("数据导出失败：没有在“%1”中写文件的权限（或者那里是只读的）。请换一个文件夹后再试。").arg(fs.dir());
    QCOMPARE(messages.texts(), QStringList({readOnly, readOnly}));
    QVERIFY(fs.setReadOnly(false));

    messages.clear();
    chosen = fs.path("gone/list.xlsx");
    QVERIFY(!core::ExportGridToExcel(&grid));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据导出失败：文件夹“%1”不存在。请选择已有的文件夹后再试。")
                                               .arg(fs.path("gone"))});

    messages.clear();
    QVERIFY(exportBoth());
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据导出完毕！")});
    QCOMPARE(filesLeft(), QStringList({"list.xls", "list.xlsx"}));
  }

 private:
  static bool env_sqlite() { return testsupport::engineUnderTest() == platform::Engine::SQLite; }
};

int main(int argc, char** argv) {
  int exitCode = 0;
  if (testsupport::RunAsOtherWorkstation(argc, argv, &exitCode)) return exitCode;
  platform::Application app(argc, argv);
  TestDbFailures test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_db_failures.moc"
