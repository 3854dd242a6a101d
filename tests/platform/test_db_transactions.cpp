// Writes that belong together, on both engines, with two workstations (connections on threads
// of their own) meeting head-on: a transaction the server broke off as a deadlock runs again,
// a lock on a key makes the second transaction wait for the first, other errors are not
// retried; values travel apart from the statement and come back as they went in.
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/Dataset.h"
#include "platform/Db.h"
#include "support/TestSupport.h"

using platform::Dataset;
using platform::DbError;

namespace {

// Waits until flag is set, at most timeoutMs; true when it was set.
bool WaitFor(const std::atomic<bool>& flag, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!flag.load()) {
    if (t.elapsed() > timeoutMs) return false;
    QThread::msleep(2);
  }
  return true;
}

void Exec(platform::Connection& c, const QString& sql, const QVariantMap& params = {}) {
  Dataset q(c, "exec");
  q.SetSQL(sql);
  for (auto it = params.begin(); it != params.end(); ++it) q.SetParam(it.key(), it.value());
  q.ExecSQL();
}

qint64 Scalar(platform::Connection& c, const QString& sql) {
  Dataset q(c, "scalar");
  q.SetSQL(sql);
  q.Open();
  return q.FieldAt(0).AsInteger();
}

}  // namespace

class TestDbTransactions : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::TempDatabase> db_;
  std::unique_ptr<platform::Connection> conn_;
  bool pg() const { return conn_->engine() == platform::Engine::PostgreSQL; }

  // A workstation: its own connection on a thread of its own, running fn.
  std::thread Workstation(const QString& name, std::function<void(platform::Connection&)> fn, QString* error) {
    const platform::ConnectionParams params = db_->params();
    return std::thread([params, name, fn, error] {
      platform::Connection c(name);
      try {
        c.open(params);
        fn(c);
      } catch (const DbError& e) {
        *error = e.message();
      }
    });
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    db_ = std::make_unique<testsupport::TempDatabase>();
    conn_ = std::make_unique<platform::Connection>("main");
    db_->open(*conn_);
    conn_->exec("create table acct (id integer primary key, v integer, t text)");
  }
  void init() {
    conn_->exec("delete from acct");
    conn_->exec("insert into acct (id, v) values (1, 0), (2, 0)");
  }
  void cleanupTestCase() {
    conn_.reset();
    db_.reset();
  }

  // Two transactions that lock the same two rows in opposite order: on PostgreSQL the server
  // breaks one off as a deadlock and it runs again; on SQLite the second waits at its start.
  // Both end committed, and nobody sees an error.
  void deadlockedTransactionRunsAgain() {
    std::atomic<bool> aHolds{false}, bHolds{false};
    std::atomic<int> runs{0};
    QString errorA, errorB;
    auto body = [&runs](platform::Connection& c, int first, int second, std::atomic<bool>& mine,
                        std::atomic<bool>& theirs) {
      platform::RunTransaction(c, [&] {
        ++runs;
        Exec(c, "update acct set v = v + 1 where id = :id", {{"id", first}});
        mine = true;
        WaitFor(theirs, 3000);
        Exec(c, "update acct set v = v + 1 where id = :id", {{"id", second}});
      });
    };
    std::thread a = Workstation("ws-a", [&](platform::Connection& c) { body(c, 1, 2, aHolds, bHolds); }, &errorA);
    std::thread b = Workstation("ws-b", [&](platform::Connection& c) { body(c, 2, 1, bHolds, aHolds); }, &errorB);
    a.join();
    b.join();
    QCOMPARE(errorA, QString());
    QCOMPARE(errorB, QString());
    QCOMPARE(Scalar(*conn_, "select v from acct where id = 1"), 2);
    QCOMPARE(Scalar(*conn_, "select v from acct where id = 2"), 2);
    QCOMPARE(runs.load(), pg() ? 3 : 2);
  }

  // Anything else is the operator's to hear about, at once and with nothing kept.
  void otherErrorsAreNotRetried() {
    int runs = 0;
    try {
      platform::RunTransaction(*conn_, [&] {
        ++runs;
        Exec(*conn_, "update acct set v = 5 where id = 1");
        Exec(*conn_, "insert into acct (id, v) values (2, 9)");  // the key is taken
      });
      QFAIL("the duplicate key was not reported");
    } catch (const DbError& e) {
      QVERIFY(!e.transactionMayBeRetried());
    }
    QCOMPARE(runs, 1);
    QCOMPARE(Scalar(*conn_, "select v from acct where id = 1"), 0);
  }

  // A transaction inside another joins it: a failure anywhere undoes all of it.
  void innerTransactionJoinsTheOuterOne() {
    QVERIFY_THROWS_EXCEPTION(DbError, platform::RunTransaction(*conn_, [&] {
      Exec(*conn_, "update acct set v = 7 where id = 1");
      platform::RunTransaction(*conn_, [&] { Exec(*conn_, "update acct set v = 7 where id = 2"); });
      Exec(*conn_, "insert into acct (id, v) values (1, 1)");
    }));
    QCOMPARE(Scalar(*conn_, "select sum(v) from acct"), 0);
  }

  // What a transaction reads after locking a key, it reads once the transaction holding the key
  // has ended, and it sees what that one committed; another key does not wait (PostgreSQL;
  // SQLite has one writer at a time anyway).
  void lockWaitsForTheTransactionHoldingIt() {
    std::atomic<bool> locked{false}, sameKeyAsking{false}, otherKeyAsking{false};
    std::atomic<qint64> firstEnded{0}, sameKeyAsked{0}, sameKeyGot{0}, otherKeyGot{0};
    QString sameKeySaw, otherKeySaw;
    QString errorA, errorB, errorC;
    std::thread a = Workstation(
        "lock-a",
        [&](platform::Connection& c) {
          platform::Transaction t(c);
          platform::LockUntilTransactionEnds(c, "docno:SD240305001");
          Exec(c, "update acct set v = 1 where id = 1");
          locked = true;
          // Held until both others are asking for their keys, and a while longer: the one
          // asking for the same key is then waiting.
          WaitFor(sameKeyAsking, 10000);
          WaitFor(otherKeyAsking, 10000);
          QThread::msleep(400);
          firstEnded = QDateTime::currentMSecsSinceEpoch();
          t.commit();
        },
        &errorA);
    QVERIFY(WaitFor(locked, 10000));
    std::thread b = Workstation(
        "lock-b",
        [&](platform::Connection& c) {
          sameKeyAsked = QDateTime::currentMSecsSinceEpoch();
          sameKeyAsking = true;
          platform::RunTransaction(c, [&] {
            platform::LockUntilTransactionEnds(c, "docno:SD240305001");
            sameKeySaw = platform::ReadValues(c, {{"select v from acct where id = :id", {{"id", 1}}}})[0].toString();
            sameKeyGot = QDateTime::currentMSecsSinceEpoch();
          });
        },
        &errorB);
    std::thread other = Workstation(
        "lock-c",
        [&](platform::Connection& c) {
          otherKeyAsking = true;
          platform::RunTransaction(c, [&] {
            platform::LockUntilTransactionEnds(c, "docno:SD240305002");
            otherKeySaw = platform::ReadValues(c, {{"select v from acct where id = :id", {{"id", 1}}}})[0].toString();
            otherKeyGot = QDateTime::currentMSecsSinceEpoch();
          });
        },
        &errorC);
    a.join();
    b.join();
    other.join();
    QCOMPARE(errorA + errorB + errorC, QString());
    // The wait happened: the second asked well before the first ended and got the key after.
    const QString times = QString("asked %1, first ended %2, got %3").arg(sameKeyAsked.load()).arg(firstEnded.load()).arg(sameKeyGot.load());
    QVERIFY2(sameKeyAsked.load() <= firstEnded.load() - 300, qPrintable(times));
    QVERIFY2(sameKeyGot.load() >= firstEnded.load(), qPrintable(times));
    QCOMPARE(sameKeySaw, QString("1"));
    if (pg()) {
      QVERIFY(otherKeyGot.load() < firstEnded.load());
      QCOMPARE(otherKeySaw, QString("0"));
    }
    QVERIFY_THROWS_EXCEPTION(DbError, platform::LockUntilTransactionEnds(*conn_, "outside"));
  }

  // Values go beside the statement and come back exactly, whatever they hold.
  void valuesComeBackAsTheyWentIn_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("column");
    QTest::newRow("quote and backslash") << QVariant(QString("O'Brien \\' \\\\ ;--")) << "t";
    QTest::newRow("escape string look-alike") << QVariant(QString("E'\\x41' and \\x41")) << "t";
    QTest::newRow("chinese") << QVariant(QString("张三 收费")) << "t";
    QTest::newRow("empty text") << QVariant(QString("")) << "t";
    QTest::newRow("placeholder look-alikes") << QVariant(QString("$1 ? :v")) << "t";
    QTest::newRow("large integer") << QVariant(qint64(9007199254740993LL)) << "n";
    QTest::newRow("negative integer") << QVariant(-42) << "n";
    QTest::newRow("float of 17 digits") << QVariant(0.1 + 0.2) << "f";
    QTest::newRow("tiny float") << QVariant(1e-300) << "f";
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << "d";
    QTest::newRow("true") << QVariant(true) << "b";
    QTest::newRow("null") << QVariant() << "t";
  }
  void valuesComeBackAsTheyWentIn() {
    QFETCH(QVariant, value);
    QFETCH(QString, column);
    if (pg()) conn_->exec("create temporary table vals (t text, n bigint, f double precision, d date, b boolean)");
    else conn_->exec("create temp table vals (t text, n integer, f real, d date, b boolean)");
    auto drop = qScopeGuard([this] { conn_->exec("drop table vals"); });
    Exec(*conn_, QString("insert into vals (%1) values (:v)").arg(column), {{"v", value}});
    Dataset q(*conn_, "read");
    q.SetSQL(QString("select %1 as v from vals where %1 = :v or (%1 is null and :isnull = 1)").arg(column));
    q.SetParam("v", value);
    q.SetParam("isnull", value.isNull() ? 1 : 0);
    q.Open();
    QVERIFY2(!q.Eof(), "found by the same value");
    const platform::Field f = q.FieldByName("v");
    if (value.isNull()) QVERIFY(f.IsNull());
    else if (column == "t") QCOMPARE(f.AsString(), value.toString());
    else if (column == "n") QCOMPARE(f.AsInteger(), value.toLongLong());
    else if (column == "f") QCOMPARE(f.AsFloat(), value.toDouble());
    else if (column == "d") QCOMPARE(f.AsDate(), value.toDate());
    else QCOMPARE(f.AsBoolean(), value.toBool());
    q.Close();
    QCOMPARE(Scalar(*conn_, "select count(*) from acct"), 2);  // nothing else changed
  }

  // A NUL character would cut the text short on its way: refused before anything is sent. The
  // clerk's text names no parameter (no window shows one here); the log's text does.
  void nulCharacterIsRefused() {
    const QString cut = QString("前半") + QChar(0) + "后半";
    Dataset q(*conn_, "qins");
    q.SetSQL("update acct set t= :remark where id = 1");
    q.SetParam("remark", cut);
    try {
      q.ExecSQL();
      QFAIL("the text was sent");
    } catch (const DbError& e) {
      QCOMPARE(e.message(), QStringLiteral("输入的内容含有不能保存的空字符，请删除后再试。"));
      QVERIFY2(e.technical().contains("remark") && e.technical().contains("NUL"), qPrintable(e.technical()));
    }
    q.SetSQL("select * from acct where t= :t");
    q.SetParam("t", cut);
    QVERIFY_THROWS_EXCEPTION(DbError, q.Open());
    QCOMPARE(Scalar(*conn_, "select count(*) from acct where t is not null"), 0);
  }
};

QTEST_GUILESS_MAIN(TestDbTransactions)
#include "test_db_transactions.moc"
