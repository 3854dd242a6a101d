// Faults an office meets, through the program's windows after a real login, on both engines:
// a household looked up in the charge editor, then another workstation writes the shared
// database; the titles of the other-settings window still save, and keep saving. A list that
// cannot be read is said and logged once for each action, and a query that fails leaves no
// total or count of the query before it beside the empty list.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "../app/ShellFixture.h"
#include "platform/Application.h"
#include "charging/TFormxzsf.h"
#include "core/TFormqtcs.h"
#include "platform/Grid.h"
#include "support/Gestures.h"
#include "support/OtherWorkstation.h"
#include "ui_TFormxzsf.h"

using shelltest::Shell;

class TestWinFailures : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    // A lock held by another workstation is waited for this long (the program waits 10 s).
    platform::SetLockWaitMilliseconds(1500);
  }

  void titlesSaveAfterALookupAndAnotherWorkstationsWrite() {
    Shell shell;
    shell.loginAndFocus("admin", "123456");
    QVERIFY(core::LoginSucceeded);
    core::dbhouse->adoacccon.exec("insert into d_khmcb (xh, hh, hm, mj) values (1, 'A101', '张三', 80)");
    testsupport::OtherWorkstation other(shell.db.params());
    QVERIFY(other.started());
    testsupport::MessageRecorder messages;

    // 收费单管理 → 新增: the household is found by its number; 返回.
    gestures::click(shell.main->findChild<QPushButton*>("spSkinButton1"));
    QWidget* list = shell.main->featureWindow("TFormdjgl");
    QVERIFY(list);
    QString found;
    testsupport::onDialog<charging::TFormxzsf>([&](charging::TFormxzsf* editor) {
      gestures::chooseItem(editor->ui()->ComboBox13, "水电费");
      gestures::typeOver(editor->ui()->Edit4, "A101");
      gestures::enter(editor->ui()->Edit4);
      found = editor->ui()->Edit6->text();
      gestures::click(editor->ui()->BitBtn6);
    });
    gestures::click(list->findChild<QPushButton*>("spSkinButton1"));
    QCOMPARE(found, QString("张三"));

    // Another workstation writes; then 其它设置 → 保存 under the titles, twice around another write.
    QCOMPARE(other.run("update d_khmcb set hm = '张三丰' where hh = 'A101'"), QString("ok"));
    shell.chooseMenu("m_jcsjgl", "其它设置");
    auto* settings = qobject_cast<core::TFormqtcs*>(shell.main->featureWindow("TFormqtcs"));
    QVERIFY(settings);
    auto* save = settings->findChild<QPushButton*>("BitBtn5");
    gestures::click(save);
    QCOMPARE(other.run("update d_khmcb set hm = '张三' where hh = 'A101'"), QString("ok"));
    gestures::click(save);
    QCOMPARE(messages.texts(), QStringList({"保存成功！", "保存成功！"}));
  }

  // Each action of the clerk that meets a failure is one message and one entry in the failure
  // log, in the clerk's language: the household list over a shared file whose pages after the
  // first ones were overwritten (SQLite), or over a table another workstation keeps locked
  // longer than a read waits (PostgreSQL). Opening the window and then 查询 each meet it once.
  void aListThatCannotBeReadIsSaidAndLoggedOncePerAction() {
    Shell shell;
    const bool sqlite = shell.db.params().engine == platform::Engine::SQLite;
    const QString file = shell.db.params().sqlitePath;
    shell.connectShared();
    platform::Connection& con = core::dbhouse->adoacccon;
    con.exec("ANALYZE");  // as the database tool leaves a database it lays out
    qint64 householdsFrom = 0;
    if (sqlite) {
      con.exec("PRAGMA wal_checkpoint(TRUNCATE)");
      householdsFrom = QFileInfo(file).size();
    }
    platform::RunTransaction(con, [&] {
      platform::Dataset q(con, "households");
      q.SetSQL("insert into d_khmcb (xh, hh, hm, mj, xqmc) values (:xh, :hh, :hm, 80, '东区')");
      for (int i = 1; i <= 3000; ++i) {
        q.SetParam("xh", i);
        q.SetParam("hh", QString("H%1").arg(i, 5, 10, QChar('0')));
        q.SetParam("hm", QString("住户%1").arg(i));
        q.QueueSQL();
      }
    });
    if (sqlite) {
      // The pages written since, the last one excepted, overwritten: the file keeps its length.
      con.close();
      const qint64 size = QFileInfo(file).size();
      QVERIFY(size > householdsFrom + 65536);
      QVERIFY(testsupport::OverwriteWithGarbage(file, householdsFrom, size - 4096));
    }
    shell.loginAndFocus("admin", "123456");
    QVERIFY(core::LoginSucceeded);
    std::unique_ptr<testsupport::OtherWorkstation> other;
    if (!sqlite) {
      other = std::make_unique<testsupport::OtherWorkstation>(shell.db.params());
      QVERIFY(other->started());
      QCOMPARE(other->run("BEGIN"), QString("ok"));
      QCOMPARE(other->run("LOCK TABLE d_khmcb IN ACCESS EXCLUSIVE MODE"), QString("ok"));
    }
    const QString said = sqlite ? QStringLiteral("数据库文件已经损坏，不能读取。请告知系统管理员。")
                                : QStringLiteral("另一工作站正在修改这条记录，请稍后再试。");
    const QString log = shell.folder.path("错误日志.txt");
    testsupport::MessageRecorder messages;

    gestures::click(shell.main->findChild<QPushButton*>("spSkinButton13"));  // 住户信息登记
    QWidget* households = shell.main->featureWindow("TFormsbyhgl");
    QVERIFY(households);
    QCOMPARE(messages.texts(), QStringList{said});
    QCOMPARE(testsupport::FailureLogEntries(log).size(), 1);
    gestures::click(households->findChild<QPushButton*>("spSkinButton4"));  // 查询
    QCOMPARE(messages.texts(), QStringList({said, said}));
    const QStringList entries = testsupport::FailureLogEntries(log);
    QCOMPARE(entries.size(), 2);
    for (const QString& entry : entries) {
      QVERIFY2(entry.contains(QStringLiteral("提示: ") + said), qPrintable(entry));
      QVERIFY2(entry.contains(sqlite ? "malformed" : "lock timeout"), qPrintable(entry));
      if (sqlite) QVERIFY2(entry.contains(file), qPrintable(entry));
    }
    if (other) QCOMPARE(other->run("ROLLBACK"), QString("ok"));
  }

  // Each list window with a total or a count beside its list, opened as a clerk opens it: its
  // query lists the office's rows; then the table the query reads cannot be read: its pages in
  // the shared file overwritten (SQLite), or held by another workstation longer than the query
  // waits (PostgreSQL). 查询 says so and shows neither the rows nor the total of the query
  // before; once the table can be read again, 查询 shows them again.
  void aFailedQueryLeavesNoTotalBesideItsList_data() {
    QTest::addColumn<QString>("opener");  // a button of the navigation panel, or "menu/entry"
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("query");   // the query button
    QTest::addColumn<QString>("table");   // the table the query reads
    QTest::addColumn<QString>("panel");   // the value panel beside the list
    QTest::addColumn<QString>("shown");   // what it shows after the query succeeded
    QTest::newRow("收费单管理, total") << "spSkinButton1" << "TFormdjgl" << "spSkinButton4" << "d_djb" << "sb1Panel1" << "30.5";
    QTest::newRow("收费明细查询, total") << "spSkinButton6" << "TFormsdcx" << "BitBtn1" << "d_mxb" << "sb1Panel1" << "19.5";
    QTest::newRow("收费汇总查询, total") << "m_sjtj/收费汇总查询" << "TFormsfhzcx" << "BitBtn1" << "d_mxb" << "sb1Panel1" << "19.5";
    QTest::newRow("已收费对帐查询, total") << "spSkinButton7" << "TFormdzcx" << "BitBtn42" << "d_mxb" << "ssbb4Panel1" << "12.5";
    QTest::newRow("住户信息登记, count") << "spSkinButton13" << "TFormsbyhgl" << "spSkinButton4" << "d_khmcb" << "sb1Panel1" << "2";
    QTest::newRow("收费项目设置, count") << "spSkinButton8" << "TFormsfxmgl" << "spSkinButton4" << "d_sfxmb" << "sb1Panel1" << "3";
  }
  void aFailedQueryLeavesNoTotalBesideItsList() {
    QFETCH(QString, opener);
    QFETCH(QString, window);
    QFETCH(QString, query);
    QFETCH(QString, table);
    QFETCH(QString, panel);
    QFETCH(QString, shown);
    Shell shell;
    const bool sqlite = shell.db.params().engine == platform::Engine::SQLite;
    shell.loginAndFocus("admin", "123456");
    QVERIFY(core::LoginSucceeded);
    platform::Connection& con = core::dbhouse->adoacccon;
    // Two households, three charge items, two documents of this month and their lines, one of
    // them charged.
    con.exec("insert into d_khmcb (xh, hh, hm, xqmc) values (1, 'A101', '张三', '东区'), (2, 'A102', '李四', '东区')");
    con.exec("insert into d_sfxmb (xmlb) values ('水费'), ('电费'), ('物业费')");
    con.exec("insert into d_djb (djh, hh, hm, xqmc, nf, yf, drq, xh, zje, dyf, shf, sfxz) values "
             "('D1', 'A101', '张三', '东区', 2026, 3, '2026-03-01', 1, 10.5, '是', '否', " +
             QString(sqlite ? "0" : "false") + "), ('D2', 'A102', '李四', '东区', 2026, 3, '2026-03-02', 2, 20, '否', '否', " +
             QString(sqlite ? "0" : "false") + ")");
    con.exec("insert into d_mxb (djh, hh, hm, xqmc, xmlb, xmmc, je, nf, yf, drq, sfrq, dyf) values "
             "('D1', 'A101', '张三', '东区', '水费', '水费', 12.5, 2026, 3, '2026-03-01', '2026-03-01', '是'), "
             "('D2', 'A102', '李四', '东区', '电费', '电费', 7, 2026, 3, '2026-03-02', null, '否')");
    testsupport::MessageRecorder messages;
    if (opener.contains('/')) shell.chooseMenu(opener.section('/', 0, 0).toLatin1().constData(), opener.section('/', 1));
    else gestures::click(shell.main->findChild<QPushButton*>(opener));
    QWidget* w = shell.main->featureWindow(window);
    QVERIFY(w);
    auto* grid = w->findChild<platform::Grid*>();
    auto* value = w->findChild<QLabel*>(panel);
    auto* button = w->findChild<QPushButton*>(query);
    QVERIFY(grid && value && button);
    gestures::click(button);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QCOMPARE(value->text(), shown);
    QVERIFY(grid->model()->rowCount() > 0);

    const QString file = shell.db.params().sqlitePath;
    QByteArray whole;  // SQLite: the file as it was before the damage
    std::unique_ptr<testsupport::OtherWorkstation> other;
    if (sqlite) {
      con.exec("PRAGMA wal_checkpoint(TRUNCATE)");  // every page in the file itself
      platform::Dataset q(con, "pages");
      q.SetSQL("select (select page_size from pragma_page_size()), rootpage from sqlite_master "
               "where tbl_name = :t and rootpage > 0");
      q.SetParam("t", table);
      QList<QPair<qint64, qint64>> pages;
      for (q.Open(); !q.Eof(); q.Next()) pages << qMakePair(q.FieldAt(0).AsInteger(), q.FieldAt(1).AsInteger());
      q.Close();
      QVERIFY(!pages.isEmpty());
      QFile f(file);
      QVERIFY(f.open(QIODevice::ReadOnly));
      whole = f.readAll();
      f.close();
      // The table's and its indexes' pages (a few rows: each of them one page).
      for (const auto& [size, page] : pages) QVERIFY(testsupport::OverwriteWithGarbage(file, (page - 1) * size, page * size));
    } else {
      other = std::make_unique<testsupport::OtherWorkstation>(shell.db.params());
      QVERIFY(other->started());
      QCOMPARE(other->run("BEGIN"), QString("ok"));
      QCOMPARE(other->run("LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE"), QString("ok"));
    }
    gestures::click(button);
    QCOMPARE(messages.texts(), QStringList{sqlite ? QStringLiteral("数据库文件已经损坏，不能读取。请告知系统管理员。")
                                                  : QStringLiteral("另一工作站正在修改这条记录，请稍后再试。")});
    QCOMPARE(value->text(), QString());
    QCOMPARE(grid->model()->rowCount(), 0);
    messages.clear();

    if (sqlite) {
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QCOMPARE(f.write(whole), whole.size());
    } else {
      other.reset();
    }
    gestures::click(button);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QCOMPARE(value->text(), shown);
    QVERIFY(grid->model()->rowCount() > 0);
  }
};

int main(int argc, char** argv) {
  int exitCode = 0;
  if (testsupport::RunAsOtherWorkstation(argc, argv, &exitCode)) return exitCode;
  platform::Application app(argc, argv);
  TestWinFailures test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_win_failures.moc"
