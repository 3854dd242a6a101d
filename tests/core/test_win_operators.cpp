// The operator window and its password dialogs on both engines, in the real main window after a
// real login, driven by clicks and keys sent through the top-level windows.

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>

#include "../app/ShellFixture.h"
#include "core/Tuserfm.h"
#include "platform/Grid.h"
#include "support/Gestures.h"

using shelltest::Shell;

namespace {

struct Operator {
  QString code, name, userId, hash, warehouse;
  double scope = -1;
  bool exists = false;
};

// What a dialog handler does: type into fields and click a button, all through the dialog's
// own window.
using DialogStep = std::function<void(QDialog*)>;

QLineEdit* edit(QWidget* w, const char* name) {
  auto* e = w->findChild<QLineEdit*>(name);
  if (!e) qFatal("no field %s", name);
  return e;
}
QAbstractButton* button(QWidget* w, const char* name) {
  auto* b = w->findChild<QAbstractButton*>(name);
  if (!b) qFatal("no button %s", name);
  return b;
}

// The password dialog of a save: types the password and clicks "确定" or "取消".
platform::Modal::Handler passwordDialog(const QString& password, bool ok = true, bool* opened = nullptr) {
  return [=](QDialog* d) {
    if (opened) *opened = true;
    if (d->objectName() != "TDialogfm") qFatal("expected the password dialog, got %s", qPrintable(d->objectName()));
    gestures::click(edit(d, "Edit1"));
    gestures::type(edit(d, "Edit1"), password);
    gestures::click(button(d, ok ? "OKBtn" : "CancelBtn"));
    return d->result();
  };
}

}  // namespace

class TestWinOperators : public QObject {
  Q_OBJECT

  std::unique_ptr<Shell> shell_;
  QPointer<core::Tuserfm> w_;
  std::unique_ptr<testsupport::MessageRecorder> messages_;

  // Logs in (admin unless said otherwise) and opens the operator window from the menu.
  void start(const QString& code = "admin", const QString& password = "123456",
             const std::function<void(Shell&)>& prepare = {}) {
    shell_ = std::make_unique<Shell>();
    shell_->addOperator("op2", "张三", "2468", "002", 0, {"m_czygl", "s_xzczy", "s_czysqgl"});
    shell_->addOperator("op3", "李四", "1357", "003", 1, {"N13"});
    if (prepare) prepare(*shell_);
    shell_->startAndLogin({{code, password}});
    QVERIFY(core::LoginSucceeded);
    messages_ = std::make_unique<testsupport::MessageRecorder>();
    // The menu: "操作员管理", then "编辑操作员".
    QMenuBar* bar = shell_->main->menuBar();
    QAction* top = shell_->item("m_czygl");
    gestures::click(bar, bar->actionGeometry(top).center());
    QMenu* menu = gestures::openPopup();
    QVERIFY(menu);
    gestures::chooseMenuEntry(menu, "编辑操作员");
    w_ = qobject_cast<core::Tuserfm*>(shell_->main->featureWindow("Tuserfm"));
    QVERIFY(w_);
    QVERIFY(w_->isVisible());
  }

  void TearDown() {
    messages_.reset();
    shell_.reset();
  }

  platform::Grid* grid() { return w_->findChild<platform::Grid*>("DBGrid1"); }
  QLineEdit* field(const char* name) { return edit(w_, name); }
  void press(const char* name) { gestures::click(button(w_, name)); }

  int rowOf(const QString& code) {
    QAbstractItemModel* m = grid()->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, grid()->columnOfField("dm")).data().toString() == code) return r;
    return -1;
  }
  void selectRow(const QString& code) {
    const int row = rowOf(code);
    QVERIFY2(row >= 0, qPrintable(code));
    gestures::clickCell(grid(), row, 0);
  }
  QStringList listed() {
    QStringList out;
    QAbstractItemModel* m = grid()->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
    return out;
  }

  Operator stored(const QString& code) {
    shell_->connectShared();
    platform::Dataset q(core::dbhouse->adoacccon, "check");
    q.SetSQL("select * from userk where dm= :dm");
    q.SetParam("dm", code);
    q.Open();
    Operator o;
    if (q.IsEmpty()) return o;
    o.exists = true;
    o.code = q.FieldByName("dm").AsString();
    o.name = q.FieldByName("loginuser").AsString();
    o.userId = q.FieldByName("userid").AsString();
    o.hash = q.FieldByName("pd").AsString();
    o.scope = q.FieldByName("yfjejx").AsFloat();
    o.warehouse = q.FieldByName("ckmc").AsString();
    return o;
  }

  // "新增", the three fields and the scope, as a clerk fills them.
  void fillNew(const QString& code, const QString& name, const QString& userId, const QString& scope) {
    press("ToolButton1");
    gestures::click(field("DBEdit1"));
    gestures::type(field("DBEdit1"), code);
    gestures::key(field("DBEdit1"), Qt::Key_Return);  // on to the name
    gestures::type(field("DBEdit2"), name);
    gestures::key(field("DBEdit2"), Qt::Key_Return);  // on to the user id
    gestures::type(field("DBEdit3"), userId);
    if (!scope.isEmpty()) gestures::chooseComboItem(w_->findChild<QComboBox*>("ComboBox1"), scope);
  }

 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }
  void cleanup() { TearDown(); }

  void addModifyAndDeleteAnOperator();
};

void TestWinOperators::addModifyAndDeleteAnOperator() {
  start();
  QCOMPARE(w_->windowTitle(), QString("用户管理"));
  QCOMPARE(listed(), QStringList({"admin", "op2", "op3"}));
  QCOMPARE(w_->mode(), core::Tuserfm::Mode::Browse);
  QVERIFY(field("DBEdit1")->isReadOnly());

  // Add: the password dialog opens on "保存" and the row is stored with the hash of the password.
  fillNew("op4", "王五", "004", "管理所有记录");
  platform::Modal::Push(passwordDialog("4321"));
  press("ToolButton5");
  QCOMPARE(platform::Modal::Pending(), 0);
  QVERIFY2(messages_->texts().isEmpty(), qPrintable(messages_->texts().join('|')));
  Operator op4 = stored("op4");
  QVERIFY(op4.exists);
  QCOMPARE(op4.name, QString("王五"));
  QCOMPARE(op4.userId, QString("004"));
  QCOMPARE(op4.scope, 1.0);
  QVERIFY(core::VerifyPassword("4321", op4.hash));
  QVERIFY(!op4.hash.contains("4321"));
  QCOMPARE(listed(), QStringList({"admin", "op2", "op3", "op4"}));
  QCOMPARE(w_->mode(), core::Tuserfm::Mode::Browse);

  // Modify: a new name and user id; the super user sets the password anew.
  selectRow("op4");
  QCOMPARE(field("DBEdit2")->text(), QString("王五"));
  press("ToolButton2");
  QCOMPARE(w_->mode(), core::Tuserfm::Mode::Editing);
  gestures::retype(field("DBEdit2"), "王五六");
  gestures::retype(field("DBEdit3"), "005");
  platform::Modal::Push(passwordDialog("999"));
  gestures::key(field("DBEdit3"), Qt::Key_Return);  // Enter in the user id field saves
  QCOMPARE(platform::Modal::Pending(), 0);
  op4 = stored("op4");
  QCOMPARE(op4.name, QString("王五六"));
  QCOMPARE(op4.userId, QString("005"));
  QVERIFY(core::VerifyPassword("999", op4.hash));

  // Delete, after the question.
  selectRow("op4");
  press("ToolButton3");
  QCOMPARE(messages_->last(), QString("您确定要删除该记录吗？!"));
  QVERIFY(!stored("op4").exists);
  QCOMPARE(listed(), QStringList({"admin", "op2", "op3"}));
}

QTEST_MAIN(TestWinOperators)
#include "test_win_operators.moc"
