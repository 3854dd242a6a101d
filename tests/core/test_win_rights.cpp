// The rights editor on both engines, in the real main window after a real login: grants and
// revokes through clicks and double-clicks, and the menu an operator then gets at the next login.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "../app/ShellFixture.h"
#include "core/Tyhsqglfm.h"
#include "platform/Grid.h"
#include "support/Gestures.h"

using shelltest::Shell;

class TestWinRights : public QObject {
  Q_OBJECT

  std::unique_ptr<Shell> shell_;
  QPointer<core::Tyhsqglfm> w_;
  std::unique_ptr<testsupport::MessageRecorder> messages_;

  void start(const std::function<void(Shell&)>& prepare = {}) {
    shell_ = std::make_unique<Shell>();
    shell_->addOperator("op2", "张三", "2468", "002", 0, {});
    if (prepare) prepare(*shell_);
    shell_->loginAndFocus("admin", "123456");
    QVERIFY(core::LoginSucceeded);
    messages_ = std::make_unique<testsupport::MessageRecorder>();
    shell_->chooseMenu("m_czygl", "操作员授权管理");
    w_ = qobject_cast<core::Tyhsqglfm*>(shell_->main->featureWindow("Tyhsqglfm"));
    QVERIFY(w_);
  }

  platform::Grid* list(const char* name) { return w_->findChild<platform::Grid*>(name); }
  QAbstractButton* button(const char* name) { return w_->findChild<QAbstractButton*>(name); }
  void press(const char* name) { gestures::click(button(name)); }

  QStringList captions(const char* name) {
    QStringList out;
    QAbstractItemModel* m = list(name)->model();
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
    return out;
  }
  int rowOf(const char* name, const QString& caption) {
    const int row = captions(name).indexOf(caption);
    if (row < 0) qFatal("%s not in %s", qPrintable(caption), name);
    return row;
  }
  void clickEntry(const char* name, const QString& caption) { gestures::clickCell(list(name), rowOf(name, caption)); }
  void doubleClickEntry(const char* name, const QString& caption) {
    gestures::doubleClickCell(list(name), rowOf(name, caption));
  }
  void chooseOperator(const QString& code) {
    gestures::chooseItem(w_->findChild<QComboBox*>("ComboBox1"), code);
  }

  // Grant rows of an operator: function name -> how many rows name it.
  QMap<QString, int> grantRows(const QString& code) {
    QMap<QString, int> out;
    for (const QString& f : shell_->grantsOf(code)) out[f] += 1;
    return out;
  }
  QStringList catalogue() {
    shell_->connectShared();
    platform::Dataset q(core::dbhouse->adoacccon, "catalogue");
    QStringList out;
    for (const char* sql : {"select ownerename as f from fcd", "select funcename as f from scd"}) {
      q.SetSQL(sql);
      q.Open();
      for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("f").AsString();
    }
    out.sort();
    return out;
  }

  // The program starts again and the operator logs in: the sub-items of the menu it may use.
  QSet<QString> menuAtNextLogin(const QString& code, const QString& password) {
    shell_->restart();
    shell_->startAndLogin({{code, password}});
    if (!core::LoginSucceeded) qFatal("login of %s failed", qPrintable(code));
    return shell_->enabledSubItems();
  }
  // The entries of the menu that this edition shows (the member side's entries are hidden, and a
  // hidden entry cannot be chosen whatever its grant).
  QSet<QString> shown(const QSet<QString>& items) {
    QSet<QString> out;
    for (const QString& name : items)
      if (QAction* a = shell_->item(name.toLatin1().constData()); a && a->isVisible()) out.insert(name);
    return out;
  }

 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }
  void cleanup() {
    messages_.reset();
    shell_.reset();
  }

  void grantAndRevokeSingleFunctions();
  void grantAllAndRevokeAll();
  void guards();
  void oneRowPerFunctionWhateverTheOrder();
  void operatorIsFoundByItsWholeCode();
};

void TestWinRights::grantAndRevokeSingleFunctions() {
  start();
  QCOMPARE(w_->windowTitle(), QString("用户授权管理"));
  for (const char* b : {"SB1", "SB3", "SB4", "sb2"}) QVERIFY2(!button(b)->isEnabled(), b);
  chooseOperator("op2");
  QCOMPARE(w_->findChild<QLineEdit*>("Edit1")->text(), QString("张三"));
  QVERIFY(captions("Look2").isEmpty());

  // A main function with all its sub functions, through "授权" while the main list has the focus.
  clickEntry("Look1", "收费管理");
  QCOMPARE(w_->focusedList(), core::Tyhsqglfm::Focus::Main);
  QCOMPARE(w_->findChild<QLabel*>("Label1")->styleSheet(), QString("color: red;"));
  QVERIFY(button("SB1")->isEnabled() && !button("SB3")->isEnabled());
  QCOMPARE(captions("look3").size(), 9);
  press("SB1");
  QCOMPARE(grantRows("op2").size(), 10);
  QCOMPARE(captions("Look2").size(), 10);

  // A sub function by a double-click brings its main function along.
  clickEntry("Look1", "费用查询管理");
  doubleClickEntry("look3", "收费明细查询");
  QMap<QString, int> rows = grantRows("op2");
  QCOMPARE(rows.value("m_sjtj"), 1);
  QCOMPARE(rows.value("s_sjtj"), 1);
  QCOMPARE(rows.size(), 12);

  // Revoke one: "撤消" while the grant list has the focus, and a double-click there.
  clickEntry("Look2", "会员挂失管理");
  QCOMPARE(w_->focusedList(), core::Tyhsqglfm::Focus::Grants);
  QVERIFY(!button("SB1")->isEnabled() && button("SB3")->isEnabled());
  press("SB3");
  doubleClickEntry("Look2", "会员挂失取消");
  rows = grantRows("op2");
  QVERIFY(!rows.contains("N24") && !rows.contains("N25"));
  QCOMPARE(rows.size(), 10);
  QVERIFY(messages_->texts().isEmpty());

  // At the next login op2 sees exactly what was granted, plus help and exit.
  const QSet<QString> expected =
      shown({"N13", "s_rccl", "N17", "N21", "N26", "N27", "N29", "s_sjtj", "N9", "N4", "n22"});
  QCOMPARE(expected, (QSet<QString>{"N13", "s_sjtj", "N9", "N4", "n22"}));
  QCOMPARE(menuAtNextLogin("op2", "2468"), expected);
}

void TestWinRights::grantAllAndRevokeAll() {
  start([](Shell& s) {
    // An operator whose code is a single letter keeps exactly its own grants.
    s.addOperator("K", "甲", "1", "009", 0, {"N13"});
  });
  chooseOperator("op2");
  clickEntry("Look1", "收费管理");
  press("sb2");
  press("sb2");  // twice: still one row per function
  QStringList granted = shell_->grantsOf("op2");
  granted.sort();
  QCOMPARE(granted, catalogue());
  QCOMPARE(shell_->grantsOf("K"), QStringList{"N13"});
  QCOMPARE(captions("Look2").size(), catalogue().size());

  // Revoke all reports how many grants went, or that there were none.
  clickEntry("Look2", "单据管理");
  press("SB4");
  QCOMPARE(messages_->last(), QString("用户权限删除成功！共撤消%1项权限。").arg(catalogue().size()));
  QVERIFY(shell_->grantsOf("op2").isEmpty());
  QVERIFY(captions("Look2").isEmpty());
  press("SB4");
  QCOMPARE(messages_->last(), QString("该用户没有任何权限，无需撤消。"));
  QCOMPARE(shell_->grantsOf("K"), QStringList{"N13"});

  // Granted everything again: every catalogue entry of the menu is enabled at the next login.
  QVERIFY(!button("sb2")->isEnabled());  // not while the grant list has the focus
  clickEntry("Look1", "基础数据管理");
  press("sb2");
  QSet<QString> expected{"N9", "N4", "n22"};
  for (const QString& f : catalogue())
    if (!f.startsWith("m_")) expected.insert(f);
  expected = shown(expected);
  QVERIFY(expected.contains("s_csh") && expected.contains("s_xzczy") && !expected.contains("N24"));
  QCOMPARE(menuAtNextLogin("op2", "2468"), expected);
}

void TestWinRights::guards() {
  start();
  // Nothing chosen: a double-click asks for the code first.
  doubleClickEntry("Look1", "收费管理");
  QCOMPARE(messages_->texts(), QStringList{"代号不能为空！"});
  QVERIFY(!button("SB1")->isEnabled());
  QVERIFY(shell_->grantsOf("").isEmpty());

  // The super user's grants are not revoked, one or all; granting all is allowed.
  messages_->clear();
  const int adminGrants = shell_->grantsOf("admin").size();
  chooseOperator("admin");
  clickEntry("Look2", "单据管理");
  press("SB3");
  press("SB4");
  doubleClickEntry("Look2", "单据管理");
  QCOMPARE(messages_->texts(), QStringList({"超级用户不能修改!", "超级用户不能修改!", "超级用户不能修改!"}));
  QCOMPARE(shell_->grantsOf("admin").size(), adminGrants);
  clickEntry("Look1", "系统维护");
  press("sb2");
  QCOMPARE(shell_->grantsOf("admin").size(), catalogue().size());
}

void TestWinRights::oneRowPerFunctionWhateverTheOrder() {
  start();
  chooseOperator("op2");
  clickEntry("Look1", "操作员管理");
  doubleClickEntry("look3", "编辑操作员");
  doubleClickEntry("look3", "编辑操作员");
  doubleClickEntry("Look1", "操作员管理");
  const QMap<QString, int> rows = grantRows("op2");
  QCOMPARE(rows, (QMap<QString, int>{{"m_czygl", 1}, {"s_xzczy", 1}, {"s_czysqgl", 1}}));
}

// Choosing "op" shows op's own name even when "op2" was entered before it.
void TestWinRights::operatorIsFoundByItsWholeCode() {
  start([](Shell& s) { s.addOperator("op", "王五", "1", "005", 0, {}); });
  chooseOperator("op");
  QCOMPARE(w_->findChild<QLineEdit*>("Edit1")->text(), QString("王五"));
  clickEntry("Look1", "系统维护");
  press("SB1");
  QCOMPARE(shell_->grantsOf("op").size(), 3);
  QVERIFY(shell_->grantsOf("op2").isEmpty());
}

QTEST_MAIN(TestWinRights)
#include "test_win_rights.moc"
