// The program on a clerk's desktop: the document management window inside the main window at
// 1024x768, its date pickers opened by real clicks through the main window, the windows'
// titles, the toolkit's own texts in Chinese whatever the locale, the program's icon, and the
// folders it opens on the desktop when the desktop cannot open them.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

#include <QDialogButtonBox>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>

#include "ShellFixture.h"
#include "app/Startup.h"
#include "charging/TFormdjgl.h"
#include "charging/TFormxzsf.h"
#include "charging/TFormdyzl.h"
#include "charging/TFormdyzt.h"
#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "core/helpers/TBrDateForm.h"
#include "support/Gestures.h"
#include "ui_TBrDateForm.h"

using shelltest::Shell;

namespace {

// Logs in as admin and opens the document management window from the menu, in a main window of
// the size of a 1024x768 desktop.
charging::TFormdjgl* openManagement(Shell& shell) {
  shell.main->resize(1024, 768);
  shell.startAndLogin({{"admin", "123456"}});
  if (!core::LoginSucceeded) return nullptr;
  shell.item("N13")->trigger();
  QCoreApplication::processEvents();
  return qobject_cast<charging::TFormdjgl*>(shell.main->featureWindow("TFormdjgl"));
}

// A picker handler that chooses the date and confirms; counts the pickers it served.
platform::Modal::Handler choose(const QDate& date, int* served) {
  return [date, served](QDialog* d) {
    auto* picker = qobject_cast<core::TBrDateForm*>(d);
    if (!picker) return 7;
    ++*served;
    picker->ui()->Calendar->setSelectedDate(date);
    picker->ui()->OKBtn->click();
    return d->result();
  };
}

// True when the text holds a Chinese character.
bool chinese(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  return false;
}

}  // namespace

class TestWinDesktop : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    app::ConfigureApplication();  // as the program's start-up does
  }
  void cleanup() { platform::Modal::Reset(); }

  void datePickersOpenFromAClickInTheMdiChild();
  void windowsFitA1024x768Desktop();
  void windowsShowTheirOwnCaption();
  void toolkitTextsAreChineseWhateverTheLocale();
  void programHasItsOwnIcon();
  void aFolderTheDesktopCannotOpenIsNamed_data();
  void aFolderTheDesktopCannotOpenIsNamed();
  void theDesktopsOpenerIsHeard_data();
  void theDesktopsOpenerIsHeard();
};

// A press on ">>>" inside an MDI child must not take the focus from the date field (which would
// hide the button before the release arrives): the click opens the picker.
void TestWinDesktop::datePickersOpenFromAClickInTheMdiChild() {
  testsupport::MessageRecorder messages;
  Shell shell;
  charging::TFormdjgl* w = openManagement(shell);
  QVERIFY(w);
  QVERIFY(gestures::activate(shell.main));
  auto* from = w->findChild<QLineEdit*>("Edit2");
  auto* to = w->findChild<QLineEdit*>("Edit3");
  auto* fromButton = w->findChild<QPushButton*>("BitBtn2");
  auto* toButton = w->findChild<QPushButton*>("BitBtn3");
  auto* area = w->findChild<QComboBox*>("ComboBox1");

  // The button's room is kept while it is hidden: nothing beside the date field moves.
  auto* until = w->findChild<QLabel*>("Label3");
  QVERIFY(fromButton->isHidden());
  const QRect untilBefore = until->geometry();
  gestures::click(from);
  QVERIFY(from->hasFocus());
  QVERIFY(fromButton->isVisible());
  QCoreApplication::processEvents();
  QCOMPARE(until->geometry(), untilBefore);
  int served = 0;
  platform::Modal::Push(choose(QDate(2024, 2, 3), &served));
  gestures::click(fromButton);
  QCOMPARE(served, 1);
  QCOMPARE(from->text(), QString("2024-02-03"));
  QVERIFY(fromButton->isHidden());
  // The desktop gives the main window back its activation when the picker closes.
  QVERIFY(gestures::activate(shell.main));
  QVERIFY(to->hasFocus());  // after the first day of the range, the last

  QVERIFY(toButton->isVisible());
  platform::Modal::Push(choose(QDate(2024, 3, 31), &served));
  gestures::click(toButton);
  QCOMPARE(served, 2);
  QCOMPARE(to->text(), QString("2024-03-31"));
  QVERIFY(gestures::activate(shell.main));
  QVERIFY(area->hasFocus());
  QVERIFY(toButton->isHidden());
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
}

// At 1024x768 the management window shows every filter and button inside the main window, and
// the charge editor fits the screen with its fields wide enough for their texts.
void TestWinDesktop::windowsFitA1024x768Desktop() {
  testsupport::MessageRecorder messages;
  Shell shell;
  charging::TFormdjgl* w = openManagement(shell);
  QVERIFY(w);
  QCoreApplication::processEvents();
  QWidget* viewport = shell.main->mdiArea()->viewport();
  const QStringList cut = testsupport::ControlsOutside(w, viewport);
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join(',')));
  QVERIFY(w->findChild<QPushButton*>("spSkinButton6")->isVisible());  // 返回
  QVERIFY(!shell.main->mdiArea()->horizontalScrollBar()->isVisible());

  // The document list's columns are as wide as their titles and contents.
  // They stay so when the list is queried again (a query that lists nothing included).
  auto* grid = w->findChild<platform::Grid*>("dbgrid3");
  const QFontMetrics fm(grid->font());
  auto* household = w->findChild<QLineEdit*>("Edit1");
  for (const QString& typed : {QString(), QString("没有这个户"), QString()}) {
    gestures::typeOver(household, typed);
    gestures::click(w->findChild<QPushButton*>("BitBtn1"));
    for (const char* field : {"djh", "drq", "sfrq", "hm", "zje", "bclx"}) {
      const int c = grid->columnOfField(field);
      QVERIFY(c >= 0);
      QVERIFY2(grid->columnWidth(c) > fm.horizontalAdvance(grid->columnTitle(c)), field);
    }
    QVERIFY(grid->columnWidth(grid->columnOfField("djh")) > fm.horizontalAdvance("SD2401010010001"));
    QVERIFY(grid->columnWidth(grid->columnOfField("drq")) > fm.horizontalAdvance("2024-01-01"));
  }

  // The editor, opened by "新增", on the same desktop.
  bool checked = false;
  platform::Modal::Push([&](QDialog* d) {
    auto* editor = qobject_cast<charging::TFormxzsf*>(d);
    if (!editor) return 7;
    checked = true;
    QCoreApplication::processEvents();
    const QSize size = editor->frameGeometry().size();
    if (size.width() > 1024 || size.height() > 768 - 30) qWarning("editor %dx%d", size.width(), size.height());
    const QStringList cut = testsupport::ControlsOutside(editor, editor);
    if (!cut.isEmpty()) qWarning("cut off in the editor: %s", qPrintable(cut.join(',')));
    auto* number = editor->findChild<QLineEdit*>("Edit3");
    const bool numberShows = number->width() > number->fontMetrics().horizontalAdvance(number->text()) + 8;
    if (!numberShows) qWarning("Edit3 is %d wide for %s", number->width(), qPrintable(number->text()));
    checked = size.width() <= 1024 && size.height() <= 768 - 30 && cut.isEmpty() && numberShows;
    return 7;
  });
  gestures::click(w->findChild<QPushButton*>("spSkinButton1"));
  QVERIFY(checked);
}

// The window system shows each window's own caption: the program sets no display name that the
// toolkit would append to every title (" — name").
void TestWinDesktop::windowsShowTheirOwnCaption() {
  QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  testsupport::MessageRecorder messages;
  Shell shell;
  QCOMPARE(shell.main->windowTitle(), QString("晟禾物业费水电费收费管理系统软件网络版"));
  charging::TFormdjgl* w = openManagement(shell);
  QVERIFY(w);
  QCOMPARE(w->windowTitle(), QString("收费单据管理"));
  // A maximised child shows in the frame's title as "frame - [child]", the multiple-document
  // convention; nothing else is appended.
  QCOMPARE(shell.main->windowTitle(), QString("晟禾物业费水电费收费管理系统软件网络版 - [收费单据管理]"));
  charging::TFormxzsf editor(w);
  QCOMPARE(editor.windowTitle(), QString("收费单管理"));
  core::TBrDateForm picker(w);
  QCOMPARE(picker.windowTitle(), QString("选择日期"));
  charging::TFormdyzt state(w);
  QCOMPARE(state.windowTitle(), QString("打印状态更改"));
  QCOMPARE(platform::Application::Title(), QString("晟禾物业水电费收费管理系统软件"));
}

// The toolkit's own texts are Chinese although this test runs under the C locale.
void TestWinDesktop::toolkitTextsAreChineseWhateverTheLocale() {
  QVERIFY(!QLocale::system().name().startsWith("zh"));
  QLineEdit edit;
  std::unique_ptr<QMenu> context(edit.createStandardContextMenu());
  int texts = 0;
  for (QAction* a : context->actions()) {
    if (a->isSeparator()) continue;
    ++texts;
    QVERIFY2(chinese(a->text()), qPrintable(a->text()));
  }
  QVERIFY(texts >= 5);
  QMdiArea area;
  QMdiSubWindow* sub = area.addSubWindow(new QWidget);
  for (QAction* a : sub->systemMenu()->actions())
    if (!a->isSeparator()) QVERIFY2(chinese(a->text()), qPrintable(a->text()));
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
  for (QAbstractButton* b : buttons.buttons()) QVERIFY2(chinese(b->text()), qPrintable(b->text()));
}

void TestWinDesktop::programHasItsOwnIcon() {
  const QIcon icon = QApplication::windowIcon();
  QVERIFY(!icon.isNull());
  for (int size : {16, 32, 48, 256}) QVERIFY(icon.availableSizes().contains(QSize(size, size)));
  testsupport::MessageRecorder messages;
  Shell shell;
  charging::TFormdjgl* w = openManagement(shell);
  QVERIFY(w);
  QCOMPARE(shell.main->windowIcon().cacheKey(), icon.cacheKey());
  QCOMPARE(w->windowIcon().cacheKey(), icon.cacheKey());
  // Drawn, not blank: the tile's centre is opaque.
  const QImage image = icon.pixmap(64, 64).toImage();
  QCOMPARE(qAlpha(image.pixel(32, 32)), 255);
  QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

// The desktop cannot open a folder (no file manager): the clerk is told where it lies, to open
// it by hand. The help folder (F1, 软件操作帮助), the folder an export was written to (住户信息登记
// → 导出Excel; 收费明细查询 → 导出) and the import's sample folder (导入客户资料 → 住户信息导入格式).
void TestWinDesktop::aFolderTheDesktopCannotOpenIsNamed_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QStringList>("said");  // the messages; {folder} stands for the program folder
  const QString help = "无法自动打开文件夹，请手动打开：\n{folder}/帮助说明";
  const QString exports = "无法自动打开文件夹，请手动打开：\n{folder}/导出";
  QTest::newRow("F1") << "F1" << QStringList{help};
  QTest::newRow("软件操作帮助") << "menu" << QStringList{help};
  QTest::newRow("住户信息登记 导出Excel") << "households" << QStringList{"数据导出完毕！", exports};
  QTest::newRow("收费明细查询 导出") << "fee detail" << QStringList{"导出成功  ", exports};
  QTest::newRow("住户信息导入格式") << "samples" << QStringList{"无法自动打开文件夹，请手动打开：\n{folder}/导入模板"};
}

void TestWinDesktop::aFolderTheDesktopCannotOpenIsNamed() {
  QFETCH(QString, how);
  QFETCH(QStringList, said);
  Shell shell;
  shell.loginAndFocus("admin", "123456");
  QVERIFY(core::LoginSucceeded);
  // A household and a charge line of today, for the exports.
  platform::Dataset q(core::dbhouse->adoacccon, "desktop-fixture");
  q.SetSQL("insert into d_khmcb (xh, hh, hm, mj) values (1, 'A101', '张三', 80)");
  q.ExecSQL();
  q.SetSQL("insert into d_mxb (djh, hh, hm, xqmc, xmlb, xmmc, je, nf, yf, drq, dyf, czy, xh) "
           "values ('D1', 'A101', '张三', '东区', '水费', '水费', 30, 2026, 3, :drq, '否', :czy, 1)");
  q.SetParam("drq", testsupport::Today());
  q.SetParam("czy", core::CurrentOperatorName);
  q.ExecSQL();
  const QString folder = shell.folder.dir();
  QVERIFY(QDir().mkpath(folder + "/导出"));
  QStringList opened;
  platform::Desktop::SetOpener([&](const QString& path) {
    opened << path;
    return false;
  });
  platform::setSaveFileAnswerProvider(
      [&](const platform::SaveFileRequest&) { return platform::SaveFileAnswer{folder + "/导出/清单.xls", 0}; });
  auto reset = qScopeGuard([] {
    platform::Desktop::SetOpener({});
    platform::setSaveFileAnswerProvider({});
  });
  testsupport::MessageRecorder messages;

  if (how == "F1") {
    gestures::key(shell.main, Qt::Key_F1);
  } else if (how == "menu") {
    shell.chooseMenu("About", "软件操作帮助");
  } else if (how == "households" || how == "fee detail") {
    const bool households = how == "households";
    gestures::click(shell.main->findChild<QPushButton*>(households ? "spSkinButton13" : "spSkinButton6"));
    QWidget* w = shell.main->featureWindow(households ? "TFormsbyhgl" : "TFormsdcx");
    QVERIFY(w);
    gestures::click(w->findChild<QPushButton*>(households ? "spSkinButton7" : "BitBtn2"));
  } else {
    testsupport::onDialog<charging::TFormdyzl>([](charging::TFormdyzl* d) {
      gestures::click(d->findChild<QLabel*>("Label2"));
      d->reject();
    });
    shell.chooseMenu("m_jcsjgl", "导入客户资料");
  }
  QCOMPARE(messages.texts(), said.replaceInStrings("{folder}", folder));
  QCOMPARE(opened.size(), 1);
}

// Where the desktop's own opener runs (xdg-open, here a stand-in on the program's path), its
// answer is heard: when nothing could open the help folder (no file manager: it ends with an
// error) the clerk is told where the folder lies; when the folder opened, nothing is said.
void TestWinDesktop::theDesktopsOpenerIsHeard_data() {
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QStringList>("said");
  QTest::newRow("no file manager") << 3 << QStringList{"无法自动打开文件夹，请手动打开：\n{folder}/帮助说明"};
  QTest::newRow("the folder opens") << 0 << QStringList{};
}

void TestWinDesktop::theDesktopsOpenerIsHeard() {
  QFETCH(int, exitCode);
  QFETCH(QStringList, said);
  testsupport::TempFolder bin;
  QFile opener(bin.path("xdg-open"));
  QVERIFY(opener.open(QIODevice::WriteOnly));
  opener.write(QString("#!/bin/sh\nprintf '%s' \"$1\" > \"%1\"\nexit %2\n").arg(bin.path("asked"), QString::number(exitCode)).toUtf8());
  opener.close();
  QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin.dir()));
  auto restore = qScopeGuard([&] { qputenv("PATH", path); });
  Shell shell;
  shell.loginAndFocus("admin", "123456");
  QVERIFY(core::LoginSucceeded);
  testsupport::MessageRecorder messages;
  gestures::key(shell.main, Qt::Key_F1);
  QTRY_VERIFY(QFile::exists(bin.path("asked")));
  // Its answer has been taken once the process it ran in is gone.
  QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess*>().isEmpty());
  QCOMPARE(messages.texts(), said.replaceInStrings("{folder}", shell.folder.dir()));
  QFile asked(bin.path("asked"));
  QVERIFY(asked.open(QIODevice::ReadOnly));
  QCOMPARE(QString::fromUtf8(asked.readAll()), shell.folder.dir() + "/帮助说明");
}

QTEST_MAIN(TestWinDesktop)
#include "test_win_desktop.moc"
