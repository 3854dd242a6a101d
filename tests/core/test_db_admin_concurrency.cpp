// Eight workstations at once on one shared database (both engines): grant changes of one
// operator never interleave, and no two operators end up with the same user id.

#include <QtTest>

#include <QUuid>
#include <atomic>
#include <latch>
#include <thread>

#include "core/Rights.h"
#include "core/Schema.h"
#include "platform/Dataset.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWorkstations = 8;

// Runs body once on each of kWorkstations connections of its own, all starting together.
void onEveryWorkstation(const testsupport::TempDatabase& db,
                        const std::function<void(platform::Connection&, int)>& body) {
  std::latch start(kWorkstations);
  std::vector<std::thread> threads;
  for (int i = 0; i < kWorkstations; ++i) {
    threads.emplace_back([&, i] {
      platform::Connection connection("ws-" + QUuid::createUuid().toString(QUuid::Id128));
      db.open(connection);
      start.arrive_and_wait();
      body(connection, i);
      connection.close();
    });
  }
  for (auto& t : threads) t.join();
}

}  // namespace

class TestDbAdminConcurrency : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::TempDatabase> db_;
  std::unique_ptr<platform::Connection> main_;

  qint64 count(const QString& sql) {
    platform::Dataset q(*main_, "count");
    q.SetSQL(sql);
    q.Open();
    return q.FieldAt(0).AsInteger();
  }

 private slots:
  void init() {
    ESTATE_REQUIRE_ENGINE();
    db_ = std::make_unique<testsupport::TempDatabase>();
    main_ = std::make_unique<platform::Connection>("main");
    db_->open(*main_);
    core::CreateSharedDatabase(*main_);
    main_->exec("insert into userk(dm, loginuser, pd, userid, yfjejx) values('op2', '张三', '', '002', 0)");
  }
  void cleanup() {
    main_.reset();
    db_.reset();
  }

  // Every workstation grants everything to the same operator at the same moment: afterwards each
  // function is granted exactly once.
  void grantAllAtOnceLeavesOneRowPerFunction() {
    std::atomic<int> failures{0};
    onEveryWorkstation(*db_, [&](platform::Connection& c, int) {
      platform::Dataset reader(c, "reader"), writer(c, "writer");
      try {
        core::GrantAllFunctions(reader, writer, "op2");
      } catch (const platform::DbError& e) {
        qWarning("%s", qPrintable(e.message()));
        ++failures;
      }
    });
    QCOMPARE(failures.load(), 0);
    const qint64 functions = count("select (select count(*) from fcd) + (select count(*) from scd)");
    QCOMPARE(count("select count(*) from yhqxb where loginuser='op2'"), functions);
    QCOMPARE(count("select count(distinct funcename) from yhqxb where loginuser='op2'"), functions);
  }

  // Every workstation adds an operator with the same user id after checking it is free: one of
  // them is stored, the others are refused by the database.
  void sameUserIdFromEveryWorkstation() {
    std::atomic<int> stored{0};
    onEveryWorkstation(*db_, [&](platform::Connection& c, int i) {
      platform::Dataset check(c, "check"), insert(c, "insert");
      check.SetSQL("select count(*) as expr1000 from userk where userid=:userid ");
      check.SetParam("userid", QString("007"));
      check.Open();
      if (check.FieldByName("expr1000").AsInteger() > 0) return;
      check.Close();
      insert.SetSQL("insert into userk(dm,loginuser,pd,grant1,userid,yfjejx,ckmc) "
                    "values(:dm,:loginuser,:pd,:grant1,:userid,:yfjejx,:ckmc)");
      insert.SetParam("dm", QString("w%1").arg(i));
      insert.SetParam("loginuser", QString("工作站%1").arg(i));
      insert.SetParam("pd", QString());
      insert.SetParam("grant1", QString());
      insert.SetParam("userid", QString("007"));
      insert.SetParam("yfjejx", 0.0);
      insert.SetParam("ckmc", QString());
      try {
        insert.ExecSQL();
        ++stored;
      } catch (const platform::DbError&) {
      }
    });
    QCOMPARE(stored.load(), 1);
    QCOMPARE(count("select count(*) from userk where userid='007'"), qint64(1));
  }
};

QTEST_MAIN(TestDbAdminConcurrency)
#include "test_db_admin_concurrency.moc"
