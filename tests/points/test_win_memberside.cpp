// The member side in the main window: hidden unless shown (--member-side), then reached from
// the menu after the login; the customer desk stays open while other windows are opened, and is
// worked through the main window.
#include <QtTest>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>

#include "MemberProgram.h"
#include "app/ShellFixture.h"
#include "platform/Grid.h"
#include "points/TFormftgl.h"
#include "support/Gestures.h"
#include "ui_TFormftgl.h"
#include "support/TestSupport.h"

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

// The cells of w's grids (the first rows) whose text is wider than their column.
QStringList clipped(QWidget* w) {
  QStringList out;
  for (auto* grid : w->findChildren<platform::Grid*>()) {
    if (!grid->isVisible() || !grid->model()) continue;
    const QFontMetrics fm(grid->font());
    for (int r = 0; r < qMin(grid->model()->rowCount(), 20); ++r)
      for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (!grid->isColumnVisible(c)) continue;
        const QString text = grid->model()->index(r, c).data().toString();
        if (fm.horizontalAdvance(text) + 6 > grid->columnWidth(c)) out << grid->columnField(c) + "=" + text;
      }
  }
  out.removeDuplicates();
  return out;
}

// A dialog that fits a 1024x768 screen (a title bar's height kept free) with every control
// inside it; otherwise what does not fit.
QString misfit(QDialog* d) {
  QCoreApplication::processEvents();
  const QSize size = d->frameGeometry().size();
  QStringList problems;
  if (size.width() > 1024 || size.height() > 768 - 30)
    problems << QString("%1x%2").arg(size.width()).arg(size.height());
  problems << testsupport::ControlsOutside(d, d) << clipped(d);
  return problems.isEmpty() ? QString() : QString("%1: %2").arg(d->metaObject()->className(), problems.join(','));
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
    gestures::chooseFromMenuBar(bar, shell.item("m_rccl"), shell.item("s_rccl"));
    auto* desk = qobject_cast<points::TFormftgl*>(shell.main->featureWindow("TFormftgl"));
    QVERIFY(desk);
    QCOMPARE(desk->windowTitle(), QString("日常管理"));
    QCOMPARE(desk->StatusCount(), QString("2"));
    // A card swiped into the desk inside the main window.
    gestures::click(desk->ui()->Edit1);
    gestures::typeKeys(desk->ui()->Edit1, "9001");
    gestures::enter(desk->ui()->Edit1);
    QCOMPARE(desk->StatusCount(), QString("1"));
    gestures::chooseFromMenuBar(bar, shell.item("m_jcsjgl"), shell.item("N5"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openTitles(shell.main), (QStringList{"日常管理", "员工信息查询"}));
    gestures::chooseFromMenuBar(bar, shell.item("m_jcsjgl"), shell.item("N6"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(openTitles(shell.main), (QStringList{"日常管理", "兑换商品信息查询"}));
    QVERIFY(messages.texts().isEmpty());
  }

  // The lists whose windows have no caption buttons show none in the menu bar while maximised
  // (no close, minimise or restore box and no window menu); the customer desk keeps its own.
  void listsWithoutCaptionButtons() {
    membertest::Program p;
    auto captionControls = [&p] {
      QWidget* corner = p.main()->menuBar()->cornerWidget(Qt::TopRightCorner);
      QStringList shown;
      if (corner && corner->isVisible() && corner->width() > 0) shown << "caption buttons";
      QWidget* left = p.main()->menuBar()->cornerWidget(Qt::TopLeftCorner);
      if (left && left->isVisible() && left->width() > 0) shown << "window menu";
      return shown;
    };
    for (const char* className : {"TFormygcx", "TFormspcx", "TFormxsckcx", "TFormkccx", "TFormckpd", "TFormckdbcx",
                                  "TFormgscx", "TFormhkcx"}) {
      p.openByHand(className);
      QVERIFY2(p.main()->featureWindow(className), className);
      QCoreApplication::processEvents();
      QVERIFY2(captionControls().isEmpty(), qPrintable(QString("%1: %2").arg(className, captionControls().join(','))));
    }
    p.openByHand("TFormftgl");
    QCoreApplication::processEvents();
    QVERIFY(!captionControls().isEmpty());
  }

  // At 1024x768 (the navigation panel shown) every window of the member side shows its
  // filters and buttons inside the main window, and every dialog fits the screen with all its
  // controls, also with the introducer's group shown.
  void everyWindowFitsA1024x768Desktop() {
    testsupport::MessageRecorder messages;
    membertest::Program p;
    // Rows with long texts: a full address, record numbers, amounts with decimals.
    p.addMember("M1", "6001000123", "欧阳小明", 12345.5, "周敏");
    p.run("update jf_khzlb set addr=:p0,khsj='13800000001',djrq=:p1,zxhje=123456.78", {QString("阳光花园12栋3单元1201"),
                                                                                        testsupport::Today()});
    p.run("insert into jf_spmcbd(spmc,pyzjh,dj,jf) values(:p0,'BWB',39.9,30)", {QString("保温杯")});
    p.run("insert into jf_xhgmb(djhr,djh,khkh,khxm,czlx,gmlx,rq,sj,xhje,cbje,ylje,jf,ygxm,czy) values"
          "('XH2412310010001','M1','6001000123',:p0,'消费金额冲正','介绍别人购买',:p1,'23:59:59',-1234.56,-1000.5,"
          "-234.06,-1235,'周敏','管理员')",
          {QString("欧阳小明"), testsupport::Today()});
    p.run("insert into jf_dhmxb(djhr,djh,khkh,khxm,czlx,rq,sj,yjfs,jfs,xjfs,spmc,dgjf,dhsl,ygxm,czy) values"
          "('DH2412310010001','M1','6001000123',:p0,'积分兑换冲正',:p1,'23:59:59',12345.5,1250.5,13596,"
          "'保温杯',1250.5,-1,'周敏','管理员')",
          {QString("欧阳小明"), testsupport::Today()});
    QWidget* viewport = p.main()->mdiArea()->viewport();
    QStringList misfits;
    // Each dialog handler records what does not fit, then closes the dialog.
    auto checked = [&misfits](const std::function<void(QDialog*)>& before = {}) {
      return [&misfits, before](QDialog* d) {
        membertest::ready(d);
        if (before) before(d);
        const QString m = misfit(d);
        if (!m.isEmpty()) misfits << m;
        return 7;
      };
    };
    const std::pair<const char*, const char*> windows[] = {
        {"TFormygcx", "spSkinButton1"},  {"TFormspcx", "spSkinButton1"}, {"TFormckpd", "BitBtn2"},
        {"TFormckdbcx", "spSkinButton1"}, {"TFormxhtj", nullptr},        {"TFormjfdhcx", nullptr},
        {"TFormygyjcx", nullptr},         {"TFormkhdhtj", nullptr},      {"TFormkhjfcx", nullptr},
        {"TFormxsckcx", nullptr},         {"TFormkccx", nullptr},        {"TFormgscx", nullptr},
        {"TFormhkcx", nullptr},           {"TFormftgl", nullptr}};
    for (const auto& [className, newButton] : windows) {
      p.openByHand(className);
      QWidget* w = p.main()->featureWindow(className);
      QVERIFY2(w, className);
      QCoreApplication::processEvents();
      const QStringList cut = testsupport::ControlsOutside(w, viewport) + clipped(w);
      if (!cut.isEmpty()) misfits << QString("%1: %2").arg(className, cut.join(','));
      if (p.main()->mdiArea()->horizontalScrollBar()->isVisible()) misfits << QString("%1: scrolls").arg(className);
      if (newButton) {
        platform::Modal::Push(checked());
        gestures::click(membertest::child<QPushButton>(w, newButton));
      }
      if (QString(className) == "TFormspcx") {
        platform::Modal::Push(checked());
        gestures::click(membertest::child<QPushButton>(w, "spSkinButton2"));
      }
    }
    // The customer desk's three dialogs, for its first member.
    auto* desk = qobject_cast<points::TFormftgl*>(p.main()->featureWindow("TFormftgl"));
    QVERIFY(desk);
    auto introduced = [](QDialog* d) { gestures::click(membertest::child<QRadioButton>(d, "rbb5")); };
    for (const char* entry : {"N1", "N2"}) {
      gestures::click(desk->ui()->spSkinButton1);
      platform::Modal::Push(checked(introduced));
      gestures::chooseMenuEntry(desk->pop1, desk->pop1->findChild<QAction*>(entry));
    }
    platform::Modal::Push(checked());
    gestures::click(desk->ui()->spSkinButton2);
    // The customer points report's preview and its designer.
    for (QPushButton* report : {desk->ui()->spSkinButton3, desk->ui()->spSkinButton5}) {
      platform::Modal::Push(checked());
      gestures::click(report);
    }
    // The member-card dialogs from the menu.
    for (const char* className : {"TFormgsgl", "TFormgsqx", "TFormhkgl"}) {
      platform::Modal::Push(checked());
      p.openByHand(className);
    }
    QCOMPARE(platform::Modal::Pending(), 0);
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join('\n')));
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
  }
};

QTEST_MAIN(MemberSideTest)
#include "test_win_memberside.moc"
