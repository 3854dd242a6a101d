// The operator window and its password dialogs on both engines, in the real main window after a
// real login, driven by clicks and keys sent through the top-level windows.

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>

#include "../app/ShellFixture.h"
#include "core/Passwords.h"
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
    gestures::typeInto(edit(d, "Edit1"), password);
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
    shell_->loginAndFocus(code, password);
    QVERIFY(core::LoginSucceeded);
    messages_ = std::make_unique<testsupport::MessageRecorder>();
    shell_->chooseMenu("m_czygl", "编辑操作员");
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
    gestures::typeInto(field("DBEdit1"), code);
    gestures::key(field("DBEdit1"), Qt::Key_Return);  // on to the name
    gestures::typeKeys(field("DBEdit2"), name);
    gestures::key(field("DBEdit2"), Qt::Key_Return);  // on to the user id
    gestures::typeKeys(field("DBEdit3"), userId);
    if (!scope.isEmpty()) gestures::chooseItem(w_->findChild<QComboBox*>("ComboBox1"), scope);
  }

 private slots:
  // Every case logs in, and most save or check passwords: hashes made at the lowest cost keep
  // that from taking a tenth of a second and 64 MiB each time (verifying follows the cost a
  // hash names, so the login and the password dialogs run their usual code).
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    core::NewHashCost() = {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
  }
  void cleanup() { TearDown(); }

  void addModifyAndDeleteAnOperator();
  void saveRefusals_data();
  void saveRefusals();
  void changedUserIdMustStayUnique();
  void passwordDialogCancelAbandonsTheSave();
  void passwordDialogButtonsTakeEnter();
  void deleteGuards();
  void superUserRowIsProtected();
  void passwordChange_data();
  void passwordChange();
  void escapeAfterASuccessfulChangeChangesNothing();
  void otherOperatorsSaveNoPassword();
  void dataScopeTakesEffectAtTheNextLogin();
  void scopeDialogStoresTheChoice_data();
  void scopeDialogStoresTheChoice();
  void grantsFollowTheOperatorCode();
  void scopeShownIsTheOperatorsOwn();
  void deletingANewEntryDeletesNoOperator();
  void warehouseShownIsTheOperatorsOwn_data();
  void warehouseShownIsTheOperatorsOwn();
  void pastedPasswordMustBeDigits();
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
  gestures::typeOver(field("DBEdit2"), "王五六");
  gestures::typeOver(field("DBEdit3"), "005");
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

void TestWinOperators::saveRefusals_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("userId");
  QTest::addColumn<QString>("scope");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<bool>("asksPassword");
  const QString all = "管理所有记录";
  QTest::newRow("no scope") << "op4" << "王五" << "004" << "" << "请选择好能管理的数据!" << "ComboBox1" << false;
  QTest::newRow("no code") << "" << "王五" << "004" << all << "请输入用户代号!" << "DBEdit1" << false;
  QTest::newRow("no name") << "op4" << "" << "004" << all << "请输入用户姓名!" << "DBEdit2" << false;
  QTest::newRow("no user id") << "op4" << "王五" << "" << all << "请输入用户ID号!" << "DBEdit3" << false;
  QTest::newRow("short user id") << "op4" << "王五" << "04" << all << "输入用户ID号长度应为3位!" << "DBEdit3" << false;
  QTest::newRow("user id of another operator") << "op4" << "王五" << "002" << all << "用户ID不能重复！" << "" << false;
  QTest::newRow("code taken, in other letters") << "OP2" << "王五" << "009" << all << "用户重复，请重新输入!" << ""
                                                 << true;
}

// A refused save names its reason, stores nothing, and asks for no password before the checks
// have passed.
void TestWinOperators::saveRefusals() {
  QFETCH(QString, code);
  QFETCH(QString, name);
  QFETCH(QString, userId);
  QFETCH(QString, scope);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(bool, asksPassword);
  start();
  fillNew(code, name, userId, scope);
  bool opened = false;
  platform::Modal::Push(passwordDialog("4321", true, &opened));
  press("ToolButton5");
  QCOMPARE(opened, asksPassword);
  platform::Modal::Reset();
  QCOMPARE(messages_->texts(), QStringList{message});
  if (!focus.isEmpty()) QCOMPARE(w_->focusWidget()->objectName(), focus);
  QCOMPARE(listed(), QStringList({"admin", "op2", "op3"}));
  QVERIFY(!stored("op4").exists);
  QCOMPARE(stored("op2").name, QString("张三"));
}

// Document numbers carry the user id: a modified operator may not take another's id either,
// while keeping its own id is no clash.
void TestWinOperators::changedUserIdMustStayUnique() {
  start();
  selectRow("op3");
  press("ToolButton2");
  gestures::typeOver(field("DBEdit3"), "002");
  bool opened = false;
  platform::Modal::Push(passwordDialog("1", true, &opened));
  press("ToolButton5");
  QVERIFY(!opened);
  platform::Modal::Reset();
  QCOMPARE(messages_->texts(), QStringList{"用户ID不能重复！"});
  QCOMPARE(stored("op3").userId, QString("003"));

  messages_->clear();
  press("ToolButton4");  // 取消
  selectRow("op3");
  press("ToolButton2");
  gestures::typeOver(field("DBEdit2"), "李四四");
  platform::Modal::Push(passwordDialog("1357"));
  press("ToolButton5");
  QVERIFY2(messages_->texts().isEmpty(), qPrintable(messages_->texts().join('|')));
  QCOMPARE(stored("op3").name, QString("李四四"));
  QCOMPARE(stored("op3").userId, QString("003"));
}

// The password typed, Tab to "确定" and Enter saves; on to "取消" (Tab, Shift+Tab and Tab again)
// and Enter abandons. Either way Enter closes the dialog.
void TestWinOperators::passwordDialogButtonsTakeEnter() {
  start();
  QList<bool> closed;
  auto byKeyboard = [&](const QString& password, bool toCancel) {
    return [&closed, password, toCancel](QDialog* d) {
      gestures::typeInto(edit(d, "Edit1"), password);
      gestures::tab(d);
      if (toCancel) {
        gestures::tab(d);
        gestures::backtab(d);
        gestures::tab(d);
      }
      gestures::enter(d);
      closed << !d->isVisible();
      return d->result();
    };
  };
  fillNew("op4", "王五", "004", "管理所有记录");
  platform::Modal::Push(byKeyboard("4321", true));
  press("ToolButton5");
  QVERIFY(!stored("op4").exists);

  platform::Modal::Push(byKeyboard("4321", false));
  press("ToolButton5");
  QCOMPARE(closed, QList<bool>({true, true}));
  QVERIFY2(messages_->texts().isEmpty(), qPrintable(messages_->texts().join('|')));
  QVERIFY(core::VerifyPassword("4321", stored("op4").hash));
}

void TestWinOperators::passwordDialogCancelAbandonsTheSave() {
  start();
  fillNew("op4", "王五", "004", "管理所有记录");
  // Letters are refused as they are typed, an empty password is refused, "取消" abandons.
  QStringList seen;
  platform::Modal::Push([&](QDialog* d) {
    QLineEdit* e = edit(d, "Edit1");
    seen << QString("hidden %1, at most %2").arg(e->echoMode() == QLineEdit::Password).arg(e->maxLength());
    gestures::click(e);
    gestures::typeKeys(e, "1a");
    seen << e->text();
    gestures::key(e, Qt::Key_Backspace);
    gestures::click(button(d, "OKBtn"));
    seen << (d->isVisible() ? "still open" : "closed");
    gestures::key(e, Qt::Key_Return);  // Enter in an empty field: nothing, no message
    seen << (d->isVisible() ? "still open" : "closed");
    gestures::typeKeys(e, "4321");
    gestures::click(button(d, "CancelBtn"));
    return d->result();
  });
  press("ToolButton5");
  QCOMPARE(seen, QStringList({"hidden 1, at most 7", "1", "still open", "still open"}));
  QCOMPARE(messages_->texts(), QStringList({"密码为数字且最大长度为7位", "密码不能为空！"}));
  QVERIFY(!stored("op4").exists);

  // Escape abandons as well, also when modifying: the password stays.
  messages_->clear();
  press("ToolButton4");
  selectRow("op2");
  press("ToolButton2");
  gestures::typeOver(field("DBEdit2"), "张三丰");
  platform::Modal::Push([](QDialog* d) {
    gestures::typeInto(edit(d, "Edit1"), "1");
    gestures::key(edit(d, "Edit1"), Qt::Key_Escape);
    return d->result();
  });
  press("ToolButton5");
  const Operator op2 = stored("op2");
  QCOMPARE(op2.name, QString("张三"));
  QVERIFY(core::VerifyPassword("2468", op2.hash));
  QVERIFY(messages_->texts().isEmpty());
}

void TestWinOperators::deleteGuards() {
  start();
  // "No" keeps the operator.
  selectRow("op2");
  messages_->answer(false);
  press("ToolButton3");
  QVERIFY(stored("op2").exists);
  // The super user cannot be deleted.
  selectRow("admin");
  press("ToolButton3");
  QCOMPARE(messages_->texts(), QStringList({"您确定要删除该记录吗？!", "您确定要删除该记录吗？!", "超级用户，不能删除!"}));
  QVERIFY(stored("admin").exists);
  // The last two others go; then the last operator is kept without a question.
  for (const QString& code : {QString("op2"), QString("op3")}) {
    selectRow(code);
    press("ToolButton3");
  }
  QCOMPARE(messages_->texts().mid(3), QStringList({"您确定要删除该记录吗？!", "您确定要删除该记录吗？!"}));
  QCOMPARE(listed(), QStringList{"admin"});
  messages_->clear();
  selectRow("admin");
  press("ToolButton3");
  QCOMPARE(messages_->texts(), QStringList{"系统至少要有一条用户登录记录!"});
  QVERIFY(stored("admin").exists);
}

// Nobody resets the super user's password by saving its row: it changes only with the old one.
void TestWinOperators::superUserRowIsProtected() {
  start();
  selectRow("admin");
  QVERIFY(field("DBEdit1")->isReadOnly());
  press("ToolButton2");
  QCOMPARE(messages_->texts(), QStringList{"超级用户不能修改！"});
  QCOMPARE(w_->mode(), core::Tuserfm::Mode::Browse);
  messages_->clear();
  bool opened = false;
  platform::Modal::Push(passwordDialog("1", true, &opened));
  press("ToolButton5");  // in browse mode, on admin's row
  QVERIFY(!opened);
  platform::Modal::Reset();
  QCOMPARE(messages_->texts(), QStringList{"超级用户不能修改！"});
  QVERIFY(core::VerifyPassword("123456", stored("admin").hash));

  // A code typed as the super user's makes the code field read-only while adding.
  press("ToolButton1");
  gestures::typeInto(field("DBEdit1"), "Admin");
  QVERIFY(field("DBEdit1")->isReadOnly());
}

Q_DECLARE_METATYPE(QList<QStringList>)

void TestWinOperators::passwordChange_data() {
  QTest::addColumn<QString>("login");
  QTest::addColumn<QString>("loginPassword");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QStringList>("typed");  // old, new, confirmation
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QString>("passwordAfter");
  const QString done = "密码成功更改！";
  QTest::newRow("super user, own password") << "admin" << "123456" << "admin" << QStringList{"123456", "111", "111"}
                                           << QStringList{done} << "111";
  QTest::newRow("wrong old password") << "admin" << "123456" << "admin" << QStringList{"12345", "111", "111"}
                                      << QStringList{"原密码输入不对！"} << "123456";
  QTest::newRow("super user, another operator") << "admin" << "123456" << "op2" << QStringList{"2468", "5", "5"}
                                                << QStringList{done} << "5";
  QTest::newRow("operator, own password") << "op2" << "2468" << "op2" << QStringList{"2468", "7654321", "7654321"}
                                          << QStringList{done} << "7654321";
  QTest::newRow("operator, another operator") << "op2" << "2468" << "op3" << QStringList{"1357", "5", "5"}
                                              << QStringList{"您不是admin操作员，没有此权限"} << "1357";
  QTest::newRow("confirmation differs") << "admin" << "123456" << "admin" << QStringList{"123456", "111", "112"}
                                        << QStringList{"新密码与确认密码不相符,请重输！"} << "123456";
  QTest::newRow("old password empty") << "admin" << "123456" << "admin" << QStringList{"", "111", "111"}
                                      << QStringList{"请重输新密码！"} << "123456";
  QTest::newRow("letters refused in the new password")
      << "admin" << "123456" << "admin" << QStringList{"123456", "1x1", "11"} << QStringList{"密码为数字且最大长度为7位", done}
      << "11";
}

void TestWinOperators::passwordChange() {
  QFETCH(QString, login);
  QFETCH(QString, loginPassword);
  QFETCH(QString, target);
  QFETCH(QStringList, typed);
  QFETCH(QStringList, messages);
  QFETCH(QString, passwordAfter);
  start(login, loginPassword);
  selectRow(target);
  bool opened = false;
  platform::Modal::Push([&](QDialog* d) {
    opened = true;
    // Enter moves on from each filled field; Enter in the confirmation confirms.
    gestures::typeInto(edit(d, "Edit1"), typed[0]);
    gestures::key(edit(d, "Edit1"), Qt::Key_Return);
    if (typed[0].isEmpty()) gestures::click(edit(d, "Edit2"));
    gestures::typeKeys(edit(d, "Edit2"), typed[1]);
    gestures::key(edit(d, "Edit2"), Qt::Key_Return);
    gestures::typeKeys(edit(d, "Edit3"), typed[2]);
    gestures::key(edit(d, "Edit3"), Qt::Key_Return);
    if (d->isVisible()) gestures::key(edit(d, "Edit3"), Qt::Key_Escape);  // refused: leave
    return d->result();
  });
  // The grid's popup entry "密码修改".
  const int row = rowOf(target);
  gestures::rightClick(grid()->viewport(), grid()->visualRect(grid()->model()->index(row, 0)).center());
  QMenu* popup = gestures::openPopup();
  QVERIFY(popup);
  gestures::chooseMenuEntry(popup, "密码修改");
  QCOMPARE(opened, !messages.contains("您不是admin操作员，没有此权限"));
  platform::Modal::Reset();
  QCOMPARE(messages_->texts(), messages);
  QVERIFY(core::VerifyPassword(passwordAfter, stored(target).hash));
  QVERIFY(core::OldPasswordInput.isEmpty() && core::NewPasswordInput.isEmpty());
}

void TestWinOperators::escapeAfterASuccessfulChangeChangesNothing() {
  start();
  selectRow("admin");
  platform::Modal::Push([](QDialog* d) {
    gestures::typeInto(edit(d, "Edit1"), "123456");
    gestures::key(edit(d, "Edit1"), Qt::Key_Return);
    gestures::typeKeys(edit(d, "Edit2"), "42");
    gestures::key(edit(d, "Edit2"), Qt::Key_Return);
    gestures::typeKeys(edit(d, "Edit3"), "42");
    gestures::click(button(d, "BitBtn1"));
    return d->result();
  });
  press("ToolButton6");
  platform::Modal::Push([](QDialog* d) {
    gestures::typeInto(edit(d, "Edit1"), "42");
    gestures::key(edit(d, "Edit1"), Qt::Key_Escape);
    return d->result();
  });
  press("ToolButton6");
  QCOMPARE(messages_->texts(), QStringList{"密码成功更改！"});
  QVERIFY(core::VerifyPassword("42", stored("admin").hash));
}

// An operator who is not the super user changes other operators' details, never their passwords.
void TestWinOperators::otherOperatorsSaveNoPassword() {
  start("op2", "2468");
  selectRow("op3");
  press("ToolButton2");
  gestures::typeOver(field("DBEdit2"), "李四四");
  press("ToolButton5");
  QCOMPARE(platform::Modal::Pending(), 0);
  QVERIFY2(messages_->texts().isEmpty(), qPrintable(messages_->texts().join('|')));
  const Operator op3 = stored("op3");
  QCOMPARE(op3.name, QString("李四四"));
  QVERIFY(core::VerifyPassword("1357", op3.hash));

  // A new operator still gets its first password.
  fillNew("op5", "赵六", "006", "只管理自已录入记录");
  platform::Modal::Push(passwordDialog("8"));
  press("ToolButton5");
  QVERIFY(core::VerifyPassword("8", stored("op5").hash));
  QCOMPARE(stored("op5").scope, 0.0);
}

void TestWinOperators::dataScopeTakesEffectAtTheNextLogin() {
  start();
  selectRow("op2");
  QStringList shown;
  platform::Modal::Push([&](QDialog* d) {
    shown << edit(d, "Edit1")->text() << d->findChild<QComboBox*>("ComboBox1")->currentText();
    gestures::chooseItem(d->findChild<QComboBox*>("ComboBox1"), "管理所有记录");
    gestures::click(button(d, "BitBtn1"));
    return d->result();
  });
  press("BitBtn8");
  QCOMPARE(shown, QStringList({"张三", "只管理自已录入记录"}));
  QCOMPARE(stored("op2").scope, 1.0);
  // "取消" changes nothing.
  selectRow("op3");
  platform::Modal::Push([&](QDialog* d) {
    gestures::chooseItem(d->findChild<QComboBox*>("ComboBox1"), "只管理自已录入记录");
    gestures::click(button(d, "BitBtn2"));
    return d->result();
  });
  press("BitBtn8");
  QCOMPARE(stored("op3").scope, 1.0);

  shell_->restart();
  shell_->startAndLogin({{"op2", "2468"}});
  QVERIFY(core::LoginSucceeded);
  QCOMPARE(core::GlobalSettings->strall, QString("1"));
}

// The scope dialog stores the item chosen (or kept), in both directions.
void TestWinOperators::scopeDialogStoresTheChoice_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("choice");
  QTest::addColumn<double>("stored");
  QTest::newRow("own records kept") << "op2" << "只管理自已录入记录" << "" << 0.0;
  QTest::newRow("own records to all") << "op2" << "只管理自已录入记录" << "管理所有记录" << 1.0;
  QTest::newRow("all records kept") << "op3" << "管理所有记录" << "" << 1.0;
  QTest::newRow("all records to own") << "op3" << "管理所有记录" << "只管理自已录入记录" << 0.0;
}

void TestWinOperators::scopeDialogStoresTheChoice() {
  QFETCH(QString, code);
  QFETCH(QString, shown);
  QFETCH(QString, choice);
  QFETCH(double, stored);
  start();
  selectRow(code);
  QString shownInDialog;
  platform::Modal::Push([&](QDialog* d) {
    auto* box = d->findChild<QComboBox*>("ComboBox1");
    shownInDialog = box->currentText();
    if (!choice.isEmpty()) gestures::chooseItem(box, choice);
    gestures::click(button(d, "BitBtn1"));
    return d->result();
  });
  press("BitBtn8");
  QCOMPARE(shownInDialog, shown);
  QCOMPARE(this->stored(code).scope, stored);
  // The window shows the stored scope of the operator.
  selectRow(code);
  QCOMPARE(w_->findChild<QComboBox*>("ComboBox1")->currentText(), stored != 0 ? QString("管理所有记录") : QString("只管理自已录入记录"));
}

// Renaming an operator takes its grants along; deleting it takes them away, so a later operator
// with the same code starts without rights.
void TestWinOperators::grantsFollowTheOperatorCode() {
  start();
  const QStringList grants = shell_->grantsOf("op2");
  QCOMPARE(grants.size(), 3);
  selectRow("op2");
  press("ToolButton2");
  gestures::typeOver(field("DBEdit1"), "op9");
  platform::Modal::Push(passwordDialog("2468"));
  press("ToolButton5");
  QVERIFY(stored("op9").exists);
  QVERIFY(!stored("op2").exists);
  QVERIFY(shell_->grantsOf("op2").isEmpty());
  const QStringList moved = shell_->grantsOf("op9");
  QCOMPARE(QSet<QString>(moved.begin(), moved.end()), QSet<QString>(grants.begin(), grants.end()));
  selectRow("op9");
  press("ToolButton3");
  QVERIFY(!stored("op9").exists);
  QVERIFY(shell_->grantsOf("op9").isEmpty());
  QCOMPARE(shell_->grantsOf("op3"), QStringList{"N13"});
}

// The scope box always shows the operator the fields show, so a save never writes the scope of
// an operator looked at before.
void TestWinOperators::scopeShownIsTheOperatorsOwn() {
  start();
  auto* scope = w_->findChild<QComboBox*>("ComboBox1");
  QCOMPARE(scope->currentText(), QString("管理所有记录"));  // admin, the first row
  selectRow("op2");
  QCOMPARE(scope->currentText(), QString("只管理自已录入记录"));
  gestures::key(grid(), Qt::Key_Down);  // on to op3 by the keyboard
  QCOMPARE(field("DBEdit1")->text(), QString("op3"));
  QCOMPARE(scope->currentText(), QString("管理所有记录"));
  platform::Modal::Push(passwordDialog("1357"));
  press("ToolButton5");
  QCOMPARE(stored("op3").scope, 1.0);
  QCOMPARE(stored("op2").scope, 0.0);
  // A new operator starts without a scope: it must be chosen.
  press("ToolButton1");
  QCOMPARE(scope->currentIndex(), -1);
}

// "删除" while a new operator is being entered abandons the entry: the operator shown before
// "新增" (hidden behind the empty fields) stays.
void TestWinOperators::deletingANewEntryDeletesNoOperator() {
  start();
  selectRow("op3");
  fillNew("op4", "王五", "004", "管理所有记录");
  press("ToolButton3");
  QCOMPARE(messages_->texts(), QStringList{"您确定要删除该记录吗？!"});
  QVERIFY(stored("op3").exists);
  QVERIFY(!stored("op4").exists);
  QCOMPARE(listed(), QStringList({"admin", "op2", "op3"}));
  QCOMPARE(w_->mode(), core::Tuserfm::Mode::Browse);
  QCOMPARE(field("DBEdit1")->text(), QString("op3"));

  // Nor does "当前权限及修改" change the operator hidden behind a new entry.
  fillNew("op4", "王五", "004", "");
  bool asked = false;
  platform::Modal::Push([&](QDialog* d) {
    asked = true;
    gestures::chooseItem(d->findChild<QComboBox*>("ComboBox1"), "只管理自已录入记录");
    gestures::click(button(d, "BitBtn1"));
    return d->result();
  });
  press("BitBtn8");
  QVERIFY(!asked);
  platform::Modal::Reset();
  QCOMPARE(stored("op3").scope, 1.0);
}

void TestWinOperators::warehouseShownIsTheOperatorsOwn_data() {
  QTest::addColumn<QString>("warehouse");  // op3's warehouse; op2's is "一号仓"
  QTest::newRow("none") << "";
  QTest::newRow("another of the list") << "二号仓";
  QTest::newRow("one no longer in the list") << "旧仓库";
}

// The operator's warehouse box is hidden; a save of an operator looked at after another must
// keep its own warehouse, not take the other's.
void TestWinOperators::warehouseShownIsTheOperatorsOwn() {
  QFETCH(QString, warehouse);
  start("admin", "123456", [&](Shell& s) {
    s.connectShared();
    platform::Dataset q(core::dbhouse->adoacccon, "warehouses");
    for (const char* name : {"一号仓", "二号仓"}) {
      q.SetSQL("insert into jf_ckb (ckmc) values (:ckmc)");
      q.SetParam("ckmc", QString::fromUtf8(name));
      q.ExecSQL();
    }
    for (const auto& [code, ckmc] : {std::pair{QString("op2"), QString("一号仓")}, std::pair{QString("op3"), warehouse}}) {
      q.SetSQL("update userk set ckmc= :ckmc where dm= :dm");
      q.SetParam("ckmc", ckmc);
      q.SetParam("dm", code);
      q.ExecSQL();
    }
  });
  selectRow("op2");
  selectRow("op3");
  press("ToolButton2");
  gestures::typeOver(field("DBEdit2"), "李四四");
  platform::Modal::Push(passwordDialog("1357"));
  press("ToolButton5");
  QCOMPARE(stored("op3").name, QString("李四四"));
  QCOMPARE(stored("op3").warehouse, warehouse);
  QCOMPARE(stored("op2").warehouse, QString("一号仓"));
}

// A new password pasted into the change dialog is held to digits as a typed one is: the login
// takes nothing else, so the operator would be locked out. The field's key filter refuses the
// pasted text whole, so the dialog never holds it.
void TestWinOperators::pastedPasswordMustBeDigits() {
  start();
  selectRow("op2");
  QGuiApplication::clipboard()->setText("12ab");
  QString stillOpen, pasted = "<not pasted>";
  platform::Modal::Push([&](QDialog* d) {
    gestures::typeInto(edit(d, "Edit1"), "2468");
    gestures::key(edit(d, "Edit1"), Qt::Key_Return);
    gestures::key(edit(d, "Edit2"), Qt::Key_V, Qt::ControlModifier);
    pasted = edit(d, "Edit2")->text();
    gestures::key(edit(d, "Edit2"), Qt::Key_Return);
    gestures::key(edit(d, "Edit3"), Qt::Key_V, Qt::ControlModifier);
    gestures::key(edit(d, "Edit3"), Qt::Key_Return);
    stillOpen = d->isVisible() ? d->focusWidget()->objectName() : QString();
    if (d->isVisible()) gestures::key(edit(d, "Edit3"), Qt::Key_Escape);
    return d->result();
  });
  press("ToolButton6");
  QCOMPARE(pasted, QString());
  QCOMPARE(stillOpen, QString("Edit2"));
  QCOMPARE(messages_->texts(), QStringList{});
  QVERIFY(core::VerifyPassword("2468", stored("op2").hash));
}

QTEST_MAIN(TestWinOperators)
#include "test_win_operators.moc"
