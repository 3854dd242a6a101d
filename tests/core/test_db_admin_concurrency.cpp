// Eight workstations at once on one shared database (both engines), each a process of its own:
// grant changes of one operator never interleave, and operators added in the operator window
// at the same moment never end up with the same user id.

#include <QElapsedTimer>
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/DataModule.h"
#include "core/Rights.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/Tuserfm.h"
#include "platform/Dataset.h"
#include "platform/Modal.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "support/Workstations.h"

namespace {

constexpr int kWorkstations = 8;

// A workstation grants every function to operator op2 again and again for a second and a half
// (a clerk clicking "grant all" again), at least ten times: long enough for the eight to meet
// even when one of them is let run late by a busy machine.
int GrantAll(testsupport::Workstation& ws) {
  platform::Connection c("grant");
  ws.connect(c);
  platform::Dataset reader(c, "reader"), writer(c, "writer");
  ws.ready();
  QElapsedTimer granting;
  granting.start();
  for (int i = 0; i < 10 || granting.elapsed() < 1500; ++i) {
    try {
      core::GrantAllFunctions(reader, writer, "op2");
    } catch (const platform::DbError& e) {
      ws.report("error " + e.message());
      return 0;
    }
  }
  ws.report("granted");
  return 0;
}

// A workstation where the super user adds operator w<n> with user id 007 in the operator
// window: everything typed, then (released with the others) "保存" clicked and the new
// password given. Reports "saved" or each message the clerk saw, with its kind.
int AddOperatorWithUserId007(testsupport::Workstation& ws) {
  testsupport::TempFolder folder;
  core::GlobalSettings = new core::TGlobal(folder.path("estatefee.ini"));
  core::dbhouse = new core::Tdbhouse;
  ws.connect(core::dbhouse->adoacccon);
  core::CurrentOperatorCode = "admin";
  core::IsSuperUser = true;
  core::LoginSucceeded = true;

  auto* w = new core::Tuserfm;
  w->resize(800, 600);
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) return 3;
  gestures::click(w->findChild<QPushButton*>("ToolButton1"));  // 新增
  gestures::typeInto(w->findChild<QLineEdit*>("DBEdit1"), QString("w%1").arg(ws.index));
  gestures::typeInto(w->findChild<QLineEdit*>("DBEdit2"), QString("工作站%1").arg(ws.index));
  gestures::typeInto(w->findChild<QLineEdit*>("DBEdit3"), "007");
  gestures::chooseItem(w->findChild<QComboBox*>("ComboBox1"), "管理所有记录");
  bool passwordAsked = false;
  platform::Modal::Push([&](QDialog* d) {
    passwordAsked = d->objectName() == "TDialogfm";
    if (!passwordAsked) return 7;
    gestures::typeInto(d->findChild<QLineEdit*>("Edit1"), "1234");
    gestures::click(d->findChild<QAbstractButton*>("OKBtn"));
    return d->result();
  });
  QStringList said;
  platform::Messages::SetResponder([&](const platform::Message& m) {
    said << QString("%1 %2").arg(m.kind == platform::Message::Kind::Plain ? "shown" : "info", m.text);
    return int(platform::ResultOk);
  });

  ws.ready();
  gestures::click(w->findChild<QPushButton*>("ToolButton5"));  // 保存

  platform::Messages::SetResponder(nullptr);
  if (said.isEmpty()) ws.report(passwordAsked ? "saved" : "saved without a password");
  for (const QString& s : said) ws.report(s);
  delete w;
  delete core::dbhouse;
  core::dbhouse = nullptr;
  delete core::GlobalSettings;
  core::GlobalSettings = nullptr;
  return 0;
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
    const testsupport::WorkstationsRun run = testsupport::RunWorkstations("grant-all", db_->params(), kWorkstations);
    QVERIFY2(run.ran, qPrintable(run.failure));
    QVERIFY2(run.overlapped, "the workstations granted one after the other");
    QCOMPARE(run.allReports(), QStringList(kWorkstations, "granted"));
    const qint64 functions = count("select (select count(*) from fcd) + (select count(*) from scd)");
    QVERIFY(functions > 0);
    QCOMPARE(count("select count(*) from yhqxb where loginuser='op2'"), functions);
    QCOMPARE(count("select count(distinct funcename) from yhqxb where loginuser='op2'"), functions);
  }

  // Every workstation adds an operator with user id 007 in the operator window and saves at the
  // same moment: one is stored, every other clerk is told "用户ID不能重复！" and nothing else is
  // stored. The saves met: at least one of the refused ones had found the user id free and was
  // refused by the database (told after the insert, as a "提示" box, not by the check before it).
  void sameUserIdFromEveryWorkstation() {
    const testsupport::WorkstationsRun run =
        testsupport::RunWorkstations("add-operator-007", db_->params(), kWorkstations);
    QVERIFY2(run.ran, qPrintable(run.failure));
    QVERIFY2(run.overlapped, "the workstations saved one after the other");
    QStringList saved, refusedByCheck, refusedByDatabase, other;
    for (int i = 0; i < kWorkstations; ++i) {
      const QStringList& r = run.reports[i];
      if (r == QStringList{"saved"}) saved << QString("w%1").arg(i);
      else if (r == QStringList{"shown 用户ID不能重复！"}) refusedByCheck << QString("w%1").arg(i);
      else if (r == QStringList{"info 用户ID不能重复！"}) refusedByDatabase << QString("w%1").arg(i);
      else other << QString("w%1: %2").arg(i).arg(r.join(" | "));
    }
    QCOMPARE(other, QStringList{});
    QCOMPARE(saved.size(), 1);
    QCOMPARE(refusedByCheck.size() + refusedByDatabase.size(), kWorkstations - 1);
    QVERIFY2(!refusedByDatabase.isEmpty(), "every refusal came from the check before saving: the saves did not meet");
    QCOMPARE(count("select count(*) from userk where userid='007'"), qint64(1));
    platform::Dataset q(*main_, "stored");
    q.SetSQL("select dm from userk where userid='007'");
    q.Open();
    QCOMPARE(q.FieldByName("dm").AsString(), saved.value(0));
  }
};

int main(int argc, char** argv) {
  int exitCode = 0;
  if (testsupport::RunAsWorkstation(argc, argv,
                                    {{"grant-all", {GrantAll, false}},
                                     {"add-operator-007", {AddOperatorWithUserId007, true}}},
                                    &exitCode))
    return exitCode;
  QApplication app(argc, argv);
  TestDbAdminConcurrency test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_db_admin_concurrency.moc"
