// The main window: the menu against the rights catalogue, the start-up with and without the
// local file, the window openers and the panel guards, help and exit.

#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>

#include "ShellFixture.h"
#include "platform/Desktop.h"

using shelltest::Shell;

namespace {
// Feature windows still open (closed ones may wait for their deletion).
QStringList openTitles(app::TFormmain* main) {
  QStringList out;
  for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
    if (!sub->isHidden()) out << (sub->widget() ? sub->widget()->windowTitle() : QString("(empty frame)"));
  return out;
}
void flushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}
}  // namespace

class TestWinMainwindow : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }

  void menuMatchesTheRightsCatalogue();
  void localFileThatCannotBeOpenedEndsWithoutLogin_data();
  void localFileThatCannotBeOpenedEndsWithoutLogin();
  void sameFeatureTwiceGivesOneFreshWindow();
  void anotherFeatureClosesTheFirst();
  void customerDeskStaysExceptForOnlineHelp();
  void modalImportClosesChildrenOnlyFromTheMenu();
  void documentManagementOpensFromTheMenu();
  void panelGuards_data();
  void panelGuards();
  void helpAndExit();
  void everyEntryOpensItsWindow_data();
  void everyEntryOpensItsWindow();
  void operatorGetsExactlyTheGrantedButtons();
};

// Grants name menu items by component name: every catalogue row must name an item of the menu
// with the same caption, and the design state is every feature item disabled.
void TestWinMainwindow::menuMatchesTheRightsCatalogue() {
  Shell shell;
  QCOMPARE(shell.main->windowTitle(), QString("晟禾物业费水电费收费管理系统软件网络版"));
  shell.connectShared();
  platform::Dataset q(core::dbhouse->adoacccon, "catalogue");
  q.SetSQL("select ownerename, ownercname from fcd");
  q.Open();
  int tops = 0;
  for (q.First(); !q.Eof(); q.Next(), ++tops) {
    QMenu* menu = shell.main->findChild<QMenu*>(q.FieldByName("ownerename").AsString());
    QVERIFY2(menu, qPrintable(q.FieldByName("ownerename").AsString()));
    QCOMPARE(menu->title(), q.FieldByName("ownercname").AsString());
    QCOMPARE(core::MenuItemName(menu->menuAction()), menu->objectName());
  }
  QCOMPARE(tops, 5);
  q.SetSQL("select ownerename, funcename, funccname from scd");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    QAction* a = shell.item(q.FieldByName("funcename").AsString().toLatin1().constData());
    QVERIFY2(a, qPrintable(q.FieldByName("funcename").AsString()));
    QCOMPARE(a->text(), q.FieldByName("funccname").AsString());
    QCOMPARE(qobject_cast<QMenu*>(a->parent()) ? a->associatedObjects().contains(
                 shell.main->findChild<QMenu*>(q.FieldByName("ownerename").AsString()))
                                                : true,
             true);
  }
  QVERIFY(shell.allTopLevelEnabled());
  QCOMPARE(shell.enabledSubItems(), shell.designEnabledSubItems());
  QVERIFY(shell.item("N12")->isSeparator() && !shell.item("N12")->isVisible());
  QVERIFY(shell.item("N30")->isSeparator() && shell.item("N30")->isVisible());
  QCOMPARE(shell.item("N9")->shortcut(), QKeySequence(Qt::Key_F1));
  auto* panel = shell.main->findChild<QDockWidget*>("ExPanel1");
  QCOMPARE(panel->windowTitle(), QString("导航向导"));
}

// The workstation's own file missing or damaged: "bddata error", and the program ends without
// a login. What was wrong (the file's path, the engine's own text) is in the failure log, once.
void TestWinMainwindow::localFileThatCannotBeOpenedEndsWithoutLogin_data() {
  testsupport::AddFileDamageRows();
  QTest::newRow("missing") << "missing" << "不存在";
}

void TestWinMainwindow::localFileThatCannotBeOpenedEndsWithoutLogin() {
  QFETCH(QString, damage);
  QFETCH(QString, logged);
  Shell shell(/*withLocalFile=*/damage != "missing");
  if (damage != "missing") QVERIFY(testsupport::DamageFile(shell.localFile(), damage));
  testsupport::MessageRecorder recorder;
  shell.main->show();
  QCOMPARE(recorder.texts(), QStringList{"bddata error"});
  QVERIFY(!shell.timer()->isActive());
  QTRY_VERIFY(!shell.main->isVisible());
  QCOMPARE(QFile::exists(shell.localFile()), damage != "missing");
  const QStringList entries = testsupport::FailureLogEntries(shell.folder.path("错误日志.txt"));
  QCOMPARE(entries.size(), 1);
  QVERIFY2(entries[0].contains(shell.localFile()), qPrintable(entries[0]));
  QVERIFY2(entries[0].contains(QRegularExpression(logged)), qPrintable(entries[0]));
}

void TestWinMainwindow::sameFeatureTwiceGivesOneFreshWindow() {
  Shell shell;
  shell.show();
  shell.connectShared();  // as after a login: the window reads the database when shown
  shell.item("s_sjtj")->setEnabled(true);
  shell.item("s_sjtj")->trigger();
  QPointer<QWidget> first = shell.main->featureWindow("TFormsdcx");
  QVERIFY(first);
  QCOMPARE(first->windowTitle(), QString("费用明细查询"));
  shell.item("s_sjtj")->trigger();
  flushDeletes();
  QCOMPARE(openTitles(shell.main), QStringList{"费用明细查询"});
  QVERIFY(!first);  // the first one closed, a fresh one stands in its place
  QVERIFY(shell.main->featureWindow("TFormsdcx"));
}

void TestWinMainwindow::anotherFeatureClosesTheFirst() {
  Shell shell;
  shell.show();
  shell.connectShared();
  for (const char* name : {"s_sjtj", "s_xhmxcx"}) shell.item(name)->setEnabled(true);
  shell.item("s_sjtj")->trigger();
  shell.item("s_xhmxcx")->trigger();
  flushDeletes();
  QCOMPARE(openTitles(shell.main), QStringList{"费用汇总查询"});
  QVERIFY(!shell.main->featureWindow("TFormsdcx"));
  // A window that closes itself (its own exit button) takes its frame along and can be
  // opened again.
  shell.main->featureWindow("TFormsfhzcx")->close();
  flushDeletes();
  QVERIFY(!shell.main->featureWindow("TFormsfhzcx"));
  QVERIFY(shell.main->mdiArea()->subWindowList().isEmpty());
  shell.item("s_xhmxcx")->trigger();
  QVERIFY(shell.main->featureWindow("TFormsfhzcx"));
}

void TestWinMainwindow::customerDeskStaysExceptForOnlineHelp() {
  Shell shell;
  shell.show();
  shell.connectShared();  // the desk lists the members at once
  for (const char* name : {"s_rccl", "N18"}) shell.item(name)->setEnabled(true);
  shell.item("s_rccl")->trigger();
  QPointer<QWidget> desk = shell.main->featureWindow("TFormftgl");
  shell.item("N18")->trigger();
  flushDeletes();
  QCOMPARE(openTitles(shell.main), (QStringList{"日常管理", "收费项目设置管理"}));
  shell.item("s_rccl")->trigger();  // already open: unchanged, the other feature closes
  flushDeletes();
  QVERIFY(desk);
  QCOMPARE(shell.main->featureWindow("TFormftgl"), desk.data());
  QCOMPARE(openTitles(shell.main), QStringList{"日常管理"});
  shell.item("N4")->trigger();
  flushDeletes();
  QVERIFY(!desk);
  QCOMPARE(openTitles(shell.main), QStringList{"在线技术支持"});
}

void TestWinMainwindow::modalImportClosesChildrenOnlyFromTheMenu() {
  Shell shell;
  shell.show();
  shell.connectShared();
  for (const char* name : {"N2", "N18"}) shell.item(name)->setEnabled(true);
  QStringList seen;
  auto record = [&](QDialog* d) {
    seen << QString("%1|%2").arg(d->windowTitle()).arg(openTitles(shell.main).join(","));
    return 7;
  };
  shell.item("N18")->trigger();
  platform::Modal::Push(record);
  // The panel's button (the open feature window has a button of the same name).
  shell.main->findChild<QWidget*>("ExPanel1Body")->findChild<QPushButton*>("spSkinButton4")->click();
  platform::Modal::Push(record);
  shell.item("N2")->trigger();
  QCOMPARE(seen, (QStringList{"导入资料信息|收费项目设置管理", "导入资料信息|"}));
}

void TestWinMainwindow::documentManagementOpensFromTheMenu() {
  testsupport::MessageRecorder messages;
  Shell shell;
  shell.startAndLogin({{"admin", "123456"}});
  QVERIFY(core::LoginSucceeded);
  QVERIFY(shell.item("N13")->isEnabled());
  shell.item("N13")->trigger();
  flushDeletes();
  QWidget* w = shell.main->featureWindow("TFormdjgl");
  QVERIFY(w);
  QCOMPARE(w->windowTitle(), QString("收费单据管理"));
  QCOMPARE(openTitles(shell.main), QStringList{"收费单据管理"});
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
}

void TestWinMainwindow::panelGuards_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("guard");
  QTest::addColumn<QString>("opens");
  QTest::newRow("收费项目设置") << "spSkinButton8" << "N18" << "TFormsfxmgl";
  QTest::newRow("住户信息登记") << "spSkinButton13" << "s_khzlgl" << "TFormsbyhgl";
  QTest::newRow("收费单管理") << "spSkinButton1" << "N13" << "TFormdjgl";
  QTest::newRow("收费明细查询") << "spSkinButton6" << "s_sjtj" << "TFormsdcx";
  QTest::newRow("已收费对帐查询") << "spSkinButton7" << "N31" << "TFormdzcx";
  QTest::newRow("数据统计 (hidden)") << "spSkinButton5" << "s_sjtj" << "TFormxhtj";
  QTest::newRow("客户生日查询 (hidden)") << "spSkinButton3" << "N31" << "TFormdzcx";
}

void TestWinMainwindow::panelGuards() {
  QFETCH(QString, button);
  QFETCH(QString, guard);
  QFETCH(QString, opens);
  Shell shell;
  shell.show();
  shell.connectShared();  // as after a login: the windows behind the buttons read the database
  testsupport::MessageRecorder recorder;
  auto* b = shell.main->findChild<QPushButton*>(button);
  b->click();
  QCOMPARE(recorder.texts(), QStringList{"您没有此操作权限"});
  QVERIFY(openTitles(shell.main).isEmpty());
  shell.item(guard.toLatin1().constData())->setEnabled(true);
  b->click();
  QCOMPARE(recorder.texts().size(), 1);
  QVERIFY(shell.main->featureWindow(opens));
}

void TestWinMainwindow::helpAndExit() {
  Shell shell;
  QStringList opened;
  platform::Desktop::SetOpener([&](const QString& path) {
    opened << path;
    return true;
  });
  shell.show();
  gestures::key(shell.main, Qt::Key_F1);
  shell.item("N9")->trigger();
  platform::Desktop::SetOpener(nullptr);
  const QString help = shell.folder.dir() + "/帮助说明";
  QCOMPARE(opened, (QStringList{help, help}));
  shell.item("n22")->trigger();
  QVERIFY(!shell.main->isVisible());
}

void TestWinMainwindow::everyEntryOpensItsWindow_data() {
  QTest::addColumn<QString>("top");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("opens");    // the feature class
  QTest::addColumn<QString>("how");      // "maximised", "normal" (a child window) or "modal"
  QTest::addColumn<QString>("caption");  // the window's title
  QTest::addColumn<bool>("noCaptionButtons");  // the window has none, not even in the menu bar
  QTest::newRow("住户信息登记") << "m_jcsjgl" << "住户信息登记" << "TFormsbyhgl" << "maximised" << "住户信息管理" << false;
  QTest::newRow("收费项目设置") << "m_jcsjgl" << "收费项目设置" << "TFormsfxmgl" << "maximised" << "收费项目设置管理" << false;
  QTest::newRow("其它设置") << "m_jcsjgl" << "其它设置" << "TFormqtcs" << "normal" << "其它参数" << false;
  QTest::newRow("导入客户资料") << "m_jcsjgl" << "导入客户资料" << "TFormdyzl" << "modal" << "导入资料信息" << false;
  QTest::newRow("单据管理") << "m_rccl" << "单据管理" << "TFormdjgl" << "maximised" << "收费单据管理" << false;
  QTest::newRow("收费明细查询") << "m_sjtj" << "收费明细查询" << "TFormsdcx" << "maximised" << "费用明细查询" << true;
  QTest::newRow("收费汇总查询") << "m_sjtj" << "收费汇总查询" << "TFormsfhzcx" << "maximised" << "费用汇总查询" << true;
  QTest::newRow("财务已收费对帐查询") << "m_sjtj" << "财务已收费对帐查询" << "TFormdzcx" << "maximised"
                                     << "已上费对帐查询" << true;
  QTest::newRow("编辑操作员") << "m_czygl" << "编辑操作员" << "Tuserfm" << "maximised" << "用户管理" << false;
  QTest::newRow("操作员授权管理") << "m_czygl" << "操作员授权管理" << "Tyhsqglfm" << "maximised" << "用户授权管理" << false;
  QTest::newRow("数据备份和恢复 (hidden)") << "m_xtwh" << "数据备份和恢复" << "TFormxtbf" << "maximised"
                                           << "数据备份与恢复" << false;
  QTest::newRow("系统初始化") << "m_xtwh" << "系统初始化" << "TFormxtcsh" << "maximised" << "系统初始化" << false;
  QTest::newRow("在线帮助") << "About" << "在线帮助" << "TFormzxbz" << "normal" << "在线技术支持" << false;
}

// Each entry of the menu, chosen with the mouse after the super user's login, opens its window in
// the way its feature asks: a maximised child, a small child window, or a modal dialog.
void TestWinMainwindow::everyEntryOpensItsWindow() {
  QFETCH(QString, top);
  QFETCH(QString, entry);
  QFETCH(QString, opens);
  QFETCH(QString, how);
  QFETCH(QString, caption);
  QFETCH(bool, noCaptionButtons);
  testsupport::MessageRecorder messages;
  Shell shell;
  shell.main->resize(1024, 768);
  shell.item("s_sjbf")->setVisible(true);  // hidden in this edition; it still opens its window
  shell.loginAndFocus("admin", "123456");
  QVERIFY(core::LoginSucceeded);
  QString modalTitle;
  if (how == "modal") {
    platform::Modal::Push([&](QDialog* d) {
      modalTitle = d->windowTitle();
      return 7;
    });
  }
  shell.chooseMenu(top.toLatin1().constData(), entry);
  flushDeletes();
  if (how == "modal") {
    QCOMPARE(platform::Modal::Pending(), 0);
    QCOMPARE(modalTitle, caption);
    QVERIFY(shell.main->mdiArea()->subWindowList().isEmpty());
  } else {
    QWidget* w = shell.main->featureWindow(opens);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(openTitles(shell.main), QStringList{caption});
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->isMaximized(), how == "maximised");
    if (noCaptionButtons) {
      QCoreApplication::processEvents();
      for (Qt::Corner corner : {Qt::TopRightCorner, Qt::TopLeftCorner}) {
        QWidget* buttons = shell.main->menuBar()->cornerWidget(corner);
        QVERIFY2(!buttons || !buttons->isVisible() || buttons->width() == 0, "caption buttons in the menu bar");
      }
      QVERIFY(!(frame->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    }
  }
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
}

// An operator with some grants: the navigation buttons, clicked with the mouse, open exactly the
// features whose guard entries were granted and refuse the others.
void TestWinMainwindow::operatorGetsExactlyTheGrantedButtons() {
  testsupport::MessageRecorder messages;
  Shell shell;
  shell.addOperator("op2", "张三", "2468", "002", 0, {"m_rccl", "N13", "m_sjtj", "N31"});
  shell.loginAndFocus("op2", "2468");
  QVERIFY(core::LoginSucceeded);
  const struct {
    const char* button;
    const char* opens;  // nullptr: refused
  } cases[] = {{"spSkinButton8", nullptr},
               {"spSkinButton13", nullptr},
               {"spSkinButton1", "TFormdjgl"},
               {"spSkinButton6", nullptr},
               {"spSkinButton7", "TFormdzcx"}};
  auto* panel = shell.main->findChild<QWidget*>("ExPanel1Body");
  for (const auto& c : cases) {
    messages.clear();
    auto* b = panel->findChild<QPushButton*>(c.button);
    QVERIFY2(b && b->isVisible(), c.button);
    gestures::click(b);
    flushDeletes();
    if (c.opens) {
      QVERIFY2(messages.texts().isEmpty(), c.button);
      QVERIFY2(shell.main->featureWindow(c.opens), c.button);
    } else {
      QCOMPARE(messages.texts(), QStringList{"您没有此操作权限"});
    }
  }
  QCOMPARE(openTitles(shell.main), QStringList{"已上费对帐查询"});
}

QTEST_MAIN(TestWinMainwindow)
#include "test_win_mainwindow.moc"
