// PostgreSQL as a server the program does not control: its configuration changes under an open
// connection, and it is stopped and started again while a window is open. The test runs its own
// throwaway server (it stops and starts it), so nothing else is disturbed.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QtTest>

#include "charging/TFormdjgl.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Application.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Db.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"

using platform::Dataset;
using platform::DbError;

namespace {

// The server of this test program, from scripts/pg-cluster.
class PrivateServer {
 public:
  bool start() {
    const QString out = run({"start"});
    const QRegularExpression port("ESTATE_TEST_PG_PORT=(\\d+)"), dir("PG_CLUSTER_DIR=(\\S+)");
    port_ = port.match(out).captured(1);
    dir_ = dir.match(out).captured(1);
    if (port_.isEmpty() || dir_.isEmpty()) return false;
    // Every database of this program lives on it.
    qputenv("ESTATE_TEST_ENGINE", "postgresql");
    qputenv("ESTATE_TEST_PG_HOST", "127.0.0.1");
    qputenv("ESTATE_TEST_PG_PORT", port_.toLatin1());
    qputenv("ESTATE_TEST_PG_USER", "postgres");
    return true;
  }
  void halt() { run({"halt", dir_}); }
  void resume() { run({"resume", dir_}); }
  ~PrivateServer() {
    if (!dir_.isEmpty()) run({"stop", dir_});
  }

 private:
  QString run(const QStringList& args) {
    QProcess p;
    p.start("bash", QStringList{ESTATE_SOURCE_DIR "/scripts/pg-cluster"} + args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  QString port_, dir_;
};

QString Scalar(platform::Connection& c, const QString& sql, const QVariantMap& params = {}) {
  Dataset q(c, "scalar");
  q.SetSQL(sql);
  for (auto it = params.begin(); it != params.end(); ++it) q.SetParam(it.key(), it.value());
  q.Open();
  return q.Eof() ? QString("<none>") : q.FieldAt(0).AsString();
}

// Texts that would end the quoted literal early if a backslash were taken as an escape.
const QStringList kHostileTexts = {
    "O'Brien",
    "a\\'b",
    "\\",
    "E'\\x41'",
    "\\'; update d_khmcb set hm = 'x', mj = 0; --",
    "x\\'); delete from d_khmcb; --",
};

}  // namespace

class TestPgServer : public QObject {
  Q_OBJECT
  PrivateServer server_;

  // Stores each hostile text as a household number and finds it back by it.
  void storeAndFindBack(platform::Connection& c, const QString& round) {
    for (int i = 0; i < kHostileTexts.size(); ++i) {
      const QString text = kHostileTexts[i] + round;
      Dataset q(c, "qins");
      q.SetSQL("insert into d_khmcb (xh, hh, hm, mj) values (:xh, :hh, :hm, 1)");
      q.SetParam("xh", 100 + i);
      q.SetParam("hh", text);
      q.SetParam("hm", text);
      q.ExecSQL();
      QCOMPARE(Scalar(c, "select hm from d_khmcb where hh= :hh", {{"hh", text}}), text);
    }
  }

 private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable("bash").isEmpty() || !QFile::exists("/usr/lib/postgresql/15/bin/initdb"))
      QSKIP("PostgreSQL 15 is not installed");
    QVERIFY(server_.start());
  }

  // The server's default turned off after the program connected: the connection keeps its own
  // setting, and values never depended on it anyway since they travel apart from the text.
  void standardConformingStringsTurnedOffOnTheServer() {
    testsupport::TempDatabase db;
    platform::Connection c("scs"), admin("scs-admin");
    db.open(c);
    core::CreateSharedDatabase(c);
    c.exec("insert into d_khmcb (xh, hh, hm, mj) values (1, 'K1', '不变', 90)");
    platform::ConnectionParams adminParams = db.params();
    adminParams.database = "postgres";
    admin.open(adminParams);
    admin.exec("ALTER SYSTEM SET standard_conforming_strings = off");
    admin.exec("SELECT pg_reload_conf()");
    auto restore = qScopeGuard([&] {
      admin.exec("ALTER SYSTEM RESET standard_conforming_strings");
      admin.exec("SELECT pg_reload_conf()");
    });
    // The reload has reached new sessions (a fresh one without our setting shows it off).
    QTRY_COMPARE_WITH_TIMEOUT(Scalar(admin, "select setting from pg_file_settings"
                                            " where name = 'standard_conforming_strings' and applied"),
                              QString("off"), 5000);

    QCOMPARE(Scalar(c, "show standard_conforming_strings"), QString("on"));
    storeAndFindBack(c, " 1");
    platform::Connection later("scs-later");
    db.open(later);
    QCOMPARE(Scalar(later, "show standard_conforming_strings"), QString("on"));

    // Even a session set to the old rule by hand takes every value as it is.
    c.exec("SET standard_conforming_strings = off");
    storeAndFindBack(c, " 2");

    QCOMPARE(Scalar(c, "select count(*) from d_khmcb"), QString::number(1 + 2 * kHostileTexts.size()));
    QCOMPARE(Scalar(c, "select hm from d_khmcb where hh = 'K1'"), QString("不变"));
    QCOMPARE(Scalar(c, "select count(*) from d_khmcb where mj = 0 or hm = 'x'"), QString("0"));
  }

  // A list read on while the server restarts, its next page perhaps on its way at that moment:
  // reading on goes on over the new connection with the next row, every row once and in order;
  // a row that could not be read is said once, in Chinese, and reading it again works.
  void listReadOnAcrossARestart() {
    testsupport::TempDatabase db;
    platform::Connection c("readon");
    db.open(c);
    c.setReconnectAfterLoss(true);
    c.exec("create table t_on (iid integer primary key, name text)");
    c.exec("insert into t_on select x, 'n' || x from generate_series(1, 9000) x");
    Dataset list(c, "qon");
    platform::DatasetModel* model = list.model();
    list.SetSQL("select * from t_on order by iid");
    list.Open();
    QList<qint64> seen;
    for (list.First(); list.RecNo() < 1999; list.Next()) seen << list.FieldByName("iid").AsInteger();
    // Pages of 200, 200, 400, 600 and 800 rows read; the next one is on its way.
    QCOMPARE(model->residentFirst() + model->residentRows(), 2200);
    const int generation = c.generation();
    server_.halt();
    server_.resume();

    QStringList messages;
    while (!list.Eof()) {
      seen << list.FieldByName("iid").AsInteger();
      for (int attempt = 0;; ++attempt) {
        try {
          list.Next();
          break;
        } catch (const DbError& e) {
          messages << e.message();
          if (attempt == 2) QFAIL(qPrintable(messages.join('\n')));
        }
      }
    }
    QList<qint64> expected;
    for (int i = 1; i <= 9000; ++i) expected << i;
    QCOMPARE(seen, expected);
    QVERIFY(c.generation() > generation);  // the cut connection was noticed and opened again
    QVERIFY2(messages.size() <= 1, qPrintable(messages.join('\n')));
    for (const QString& m : messages)
      QCOMPARE(m, QStringLiteral("与数据库服务器的连接断开了，现已重新连接。\n刚才的操作没有完成，请再做一次。"));
  }

  // The server stopped and started again under an open window: the next action gets one
  // message that it must be done again, the one after works; with the server still down each
  // action is said and logged once, and the first action once it is back works.
  void serverRestartedUnderAnOpenWindow() {
    testsupport::ProgramEnvironment env;
    core::dbhouse->adoacccon.exec(
        "insert into d_djb (djh, hh, hm, xqmc, nf, yf, drq, czy, bclx, dyf, shf, zje, xh) values"
        " ('D01', '101', '张三', '东区', 2024, 1, '2024-01-05', '王五', '水费', '否', '否', 10, 1),"
        " ('D02', '102', '李四', '东区', 2024, 1, '2024-01-06', '王五', '水费', '否', '否', 20, 2)");
    core::GlobalSettings->strall = "1";
    core::CurrentOperatorName = "王五";
    auto* w = new charging::TFormdjgl;
    auto closeWindow = qScopeGuard([w] { delete w; });
    w->resize(1000, 700);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto* from = w->findChild<QLineEdit*>("Edit2");
    auto* to = w->findChild<QLineEdit*>("Edit3");
    from->setText("2024-01-01");
    to->setText("2024-12-31");
    auto* queryButton = w->findChild<QAbstractButton*>("spSkinButton4");
    auto* grid = w->findChild<platform::Grid*>("dbgrid3");
    auto clickQuery = [&] { gestures::click(queryButton); };

    testsupport::MessageRecorder messages;
    auto logEntries = [] { return testsupport::FailureLogEntries(platform::FailureLogPath()); };
    clickQuery();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(logEntries().size(), 0);

    server_.halt();
    server_.resume();
    clickQuery();
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.last().contains("现已重新连接") && messages.last().contains("请再做一次"),
             qPrintable(messages.last()));
    QCOMPARE(logEntries().size(), 1);
    clickQuery();
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(grid->model()->rowCount(), 2);
    // The window's reader of the listed keys found its own connection broken by the restart and
    // began again on a new one: the clerk heard nothing, and nothing went to the failure log.
    w->ListedKeyCount();
    QCOMPARE(logEntries().size(), 1);

    // Each click while the server stays away (the one that finds the connection broken, the one
    // after it) is one message and one entry in the failure log.
    server_.halt();
    const QString gone = QStringLiteral("与数据库服务器的连接中断，请检查网络或服务器后重试。");
    const int loggedBefore = logEntries().size();
    for (int click = 1; click <= 2; ++click) {
      clickQuery();
      // Said as the clerk can act on it; the driver's text went to the log.
      QCOMPARE(messages.texts().size(), 1 + click);
      QCOMPARE(messages.last(), gone);
      const QStringList entries = logEntries();
      QCOMPARE(entries.size(), loggedBefore + click);
      const QString& entry = entries.last();
      QVERIFY2(entry.contains(QStringLiteral("提示: ") + gone), qPrintable(entry));
      QVERIFY2(entry.contains("Connection refused") || entry.contains("could not connect"), qPrintable(entry));
      QVERIFY2(entry.contains(QStringLiteral("工作站: ") + QSysInfo::machineHostName()), qPrintable(entry));
    }
    server_.resume();
    clickQuery();
    QCOMPARE(messages.texts().size(), 3);
    QCOMPARE(grid->model()->rowCount(), 2);

    // A write the lost connection stopped is not sent again behind the operator's back.
    server_.halt();
    server_.resume();
    Dataset& qup = core::dbhouse->qup;
    qup.SetSQL("update d_djb set zje = zje + 1 where djh = :djh");
    qup.SetParam("djh", QString("D01"));
    try {
      qup.ExecSQL();
      QFAIL("the broken connection went unnoticed");
    } catch (const DbError& e) {
      QCOMPARE(e.kind(), DbError::Kind::ConnectionLost);
    }
    QCOMPARE(Scalar(core::dbhouse->adoacccon, "select zje from d_djb where djh = 'D01'"), QString("10"));

    // The window reads the listed documents' keys on a server connection of its own, which the
    // restart broke as well: the next query opens it again without a word, and the audit of all
    // listed documents works.
    core::IsSuperUser = true;
    messages.clear();
    clickQuery();
    QVERIFY(gestures::chooseFromButtonMenu(w->findChild<QPushButton*>("spSkinButton9"), w->pop1,
                                           w->pop1->findChild<QAction*>("N3")));
    QCOMPARE(messages.texts(), (QStringList{"您确定要审核查询出来的全部记录吗？", "审核成功！共 2 张单据。"}));
    QCOMPARE(Scalar(core::dbhouse->adoacccon, "select count(*) from d_djb where shf = '是'"), QString("2"));
  }
};

int main(int argc, char** argv) {
  platform::Application app(argc, argv);
  TestPgServer test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_pg_server.moc"
