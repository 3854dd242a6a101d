// The member side in the main window: hidden unless shown (--member-side), then reached from
// the menu after the login; the customer desk stays open while other windows are opened, and is
// worked through the main window.
#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/ShellFixture.h"
#include "points/TFormftgl.h"
#include "support/Gestures.h"
#include "ui_TFormftgl.h"

using shelltest::Shell;

namespace {

const char* const kMemberItems[] = {"N5",  "N6",  "s_rccl", "N17", "N21", "N24", "N25", "N26",
                                    "N27", "N29", "s_jfdhcx", "N19", "N8", "N11", "N15", "N16"};
const char* const kMemberButtons[] = {"spSkinButton5", "spSkinButton2", "spSkinButton3"};

QStringList openTitles(app::TFormmain* main) {
  QStringList out;
  for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
    if (!sub->isHidden()) out << (sub->widget() ? sub->widget()->windowTitle() : QString());
  return out;
}

}  // namespace

class MemberSideTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }

  void hiddenUnlessShown() {
    Shell shell;
    shell.show();
    for (const char* name : kMemberItems) QVERIFY2(!shell.item(name)->isVisible(), name);
    for (const char* name : kMemberButtons) QVERIFY(!shell.main->findChild<QPushButton*>(name)->isVisible());
    shell.main->ShowMemberSide();
    for (const char* name : kMemberItems) QVERIFY2(shell.item(name)->isVisible(), name);
    for (const char* name : kMemberButtons) QVERIFY(shell.main->findChild<QPushButton*>(name)->isVisible());
    // Entries of other features that this edition hides stay hidden.
    QVERIFY(!shell.item("s_sjbf")->isVisible());
    QVERIFY(!shell.main->findChild<QPushButton*>("spSkinButton4")->isVisible());
  }

  void deskFromTheMenuStaysOpen() {
    testsupport::MessageRecorder messages;
    Shell shell;
    shell.main->ShowMemberSide();
    shell.main->resize(1024, 768);
    shell.startAndLogin({{"admin", "123456"}});
    QVERIFY(core::LoginSucceeded);
    core::dbhouse->adoacccon.exec(
        "insert into jf_khzlb(djh,khkh,khxm,pyzjh) values ('K1','8001','张三','ZS'), ('K2','9001','李四','LS')");
    QMenuBar* bar = shell.main->menuBar();
    gestures::chooseMenu(bar, shell.item("m_rccl"), shell.item("s_rccl"));
    auto* desk = qobject_cast<points::TFormftgl*>(shell.main->featureWindow("TFormftgl"));
    QVERIFY(desk);
    QCOMPARE(desk->windowTitle(), QString("日常管理"));
    QCOMPARE(desk->StatusCount(), QString("2"));
    // A card swiped into the desk inside the main window.
    gestures::click(desk->ui()->Edit1);
    gestures::typeText(desk->ui()->Edit1, "9001");
    gestures::enter(desk->ui()->Edit1);
    QCOMPARE(desk->StatusCount(), QString("1"));
    gestures::chooseMenu(bar, shell.item("m_jcsjgl"), shell.item("N5"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openTitles(shell.main), (QStringList{"日常管理", "员工信息查询"}));
    gestures::chooseMenu(bar, shell.item("m_jcsjgl"), shell.item("N6"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openTitles(shell.main), (QStringList{"日常管理", "兑换商品信息查询"}));
    QVERIFY(messages.texts().isEmpty());
  }
};

QTEST_MAIN(MemberSideTest)
#include "test_win_memberside.moc"
