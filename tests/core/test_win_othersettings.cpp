// The other-settings window on both engines, in the real main window after a real login: each
// group saves at once to the settings file (and the titles to the database), and what was saved
// is there again after the program started anew.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>

#include "../app/ShellFixture.h"
#include "core/IniFile.h"
#include "core/TFormqtcs.h"
#include "platform/Grid.h"
#include "support/Gestures.h"

using shelltest::Shell;

// Every test builds its own Shell and logs in as admin before it opens the window, so no saved
// setting or table row carries over from one test to the next; cleanup destroys the recorder and
// then the shell after each test row.
class TestWinOtherSettings : public QObject {
  Q_OBJECT

  std::unique_ptr<Shell> shell_;
  // A QPointer turns null once the window is deleted, so a check on a closed window sees null
  // instead of a dangling pointer.
  QPointer<core::TFormqtcs> w_;
  // Created only after the login in start and memberSideShowsItsSettings, so its texts start with
  // what the window itself shows.
  std::unique_ptr<testsupport::MessageRecorder> messages_;

  void login() {
    shell_->loginAndFocus("admin", "123456");
    QVERIFY(core::LoginSucceeded);
  }
  // The menu entry is chosen by its caption under the item m_jcsjgl, and the open window is then
  // looked up by class name; qobject_cast yields null if no such window opened, and QVERIFY
  // catches that.
  void openFromMenu() {
    shell_->chooseMenu("m_jcsjgl", "其它设置");
    w_ = qobject_cast<core::TFormqtcs*>(shell_->main->featureWindow("TFormqtcs"));
    QVERIFY(w_);
  }
  // The hook runs after login but before the window opens, so settings or table rows it changes
  // are what the window reads when it fills its fields.
  void start(const std::function<void()>& beforeOpening = {}) {
    shell_ = std::make_unique<Shell>();
    login();
    messages_ = std::make_unique<testsupport::MessageRecorder>();
    if (beforeOpening) beforeOpening();
    openFromMenu();
  }

  template <typename T>
  T* child(const char* name) {
    // findChild searches the whole widget tree by object name, so controls nested in group boxes
    // are found too.
    T* c = w_->findChild<T*>(name);
    // qFatal ends the whole run at once, so a renamed control stops the test here and no null
    // pointer is used further on.
    if (!c) qFatal("no control %s", name);
    return c;
  }
  QLineEdit* field(const char* name) { return child<QLineEdit>(name); }
  void press(const char* name) { gestures::click(child<QAbstractButton>(name)); }
  // A radio button or tick box reacts to a click on its mark or its text, not beside them.
  void tick(const char* name) {
    auto* b = child<QAbstractButton>(name);
    // For a button 20 pixels high the click lands at (8, 10), on the mark at the left edge.
    gestures::click(b, QPoint(8, b->height() / 2));
  }

  QString iniValue(const QString& key) {
    // A fresh IniFile reads the file on disk on each call, so this shows what a save wrote and not
    // the values held in GlobalSettings.
    core::IniFile ini(core::GlobalSettings->IniPath);
    ini.load();
    // "<missing>" tells a key that is absent from the section "judge" apart from a key stored with
    // an empty value.
    return ini.value("judge", key, "<missing>");
  }
  QStringList titlesStored() {
    // Each row becomes "gsmc/gsmctzd", so comparing the list also checks the number of rows: a
    // second row would add a second entry.
    shell_->connectShared();
    platform::Dataset q(core::dbhouse->adoacccon, "titles");
    q.SetSQL("select gsmc, gsmctzd from d_gsmcb");
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("gsmc").AsString() + "/" + q.FieldByName("gsmctzd").AsString();
    return out;
  }

  // The groups this edition hides, shown as an edition with the member side shows them.
  void showMemberGroups() {
    // The same names memberSideShowsItsSettings expects to be visible, apart from BitBtn2.
    for (const char* name : {"GroupBox5", "GroupBox6", "GroupBox7", "GroupBox8", "GroupBox9", "BitBtn1"})
      child<QWidget>(name)->show();
    // The frame grows to fit the groups it now shows, and processEvents lets that layout finish
    // before any click is aimed at them.
    w_->parentWidget()->adjustSize();
    QCoreApplication::processEvents();
  }

 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }
  void cleanup() {
    messages_.reset();
    shell_.reset();
  }

  void settingsSurviveARestart();
  void refusedSaves_data();
  void refusedSaves();
  void layoutOtherThanThreeIsStoredAsTwoCopies();
  void titlesAreWrittenWhenTheTableHasNoRow();
  void enterOnTheFocusedSaveSaves();
  void pointRates_data();
  void pointRates();
  void warehousesAndTextMessages();
  void failedWriteIsReportedOnce();
  void memberSideShowsItsSettings();
};

void TestWinOtherSettings::settingsSurviveARestart() {
  // The first half checks the defaults and saves all three groups; the second half restarts and
  // checks that both GlobalSettings and the reopened window show the saved values.
  start();
  QCOMPARE(w_->windowTitle(), QString("其它参数"));
  // A small window at the child-window position, not maximised.
  auto* frame = qobject_cast<QMdiSubWindow*>(w_->parentWidget());
  QVERIFY(frame && !frame->isMaximized());
  QCOMPARE(frame->pos(), QPoint(core::ChildFormLeft, core::ChildFormTop));
  // GroupBox8 belongs to the member-side groups, which stay hidden unless ShowMemberSide was
  // called or showMemberGroups ran.
  QVERIFY(!child<QGroupBox>("GroupBox8")->isVisible());
  QCOMPARE(field("Edit5")->text(), QString("请填写抬头"));
  QCOMPARE(field("Edit6")->text(), QString("通知单"));
  QCOMPARE(child<QComboBox>("cbdy")->currentText(), QString("是"));
  QVERIFY(child<QRadioButton>("rb1")->isChecked());
  QCOMPARE(child<QComboBox>("ComboBox1")->currentText(), QString("2"));

  gestures::typeOver(field("Edit5"), "阳光物业服务中心");
  gestures::typeOver(field("Edit6"), "缴费通知单");
  press("BitBtn5");
  gestures::chooseItem(child<QComboBox>("cbdy"), "否");
  press("BitBtn6");
  tick("rb2");
  gestures::chooseItem(child<QComboBox>("ComboBox1"), "0");
  press("BitBtn7");
  // Three presses give three messages; ticking rb2 adds none.
  QCOMPARE(messages_->texts(), QStringList({"保存成功！", "保存成功！", "保存成功！"}));
  QCOMPARE(titlesStored(), QStringList{"阳光物业服务中心/缴费通知单"});
  QCOMPARE(core::GlobalSettings->strdybtr, QString("阳光物业服务中心"));
  // Each save wrote the file at once, before the program ends.
  QCOMPARE(iniValue("strdybtr"), QString("阳光物业服务中心"));
  QCOMPARE(iniValue("strdytzd"), QString("缴费通知单"));
  QCOMPARE(iniValue("s_dyts"), QString("否"));
  // Ticking rb2 is stored as "1", while rb1 is stored as "3".
  QCOMPARE(iniValue("s_dydx"), QString("1"));
  QCOMPARE(iniValue("s_xsd"), QString("0"));

  // After the restart, login alone loads these values from the file, before the window is opened
  // again.
  shell_->restart();
  login();
  QCOMPARE(core::GlobalSettings->strdybtr, QString("阳光物业服务中心"));
  QCOMPARE(core::GlobalSettings->strdytzd, QString("缴费通知单"));
  QCOMPARE(core::GlobalSettings->s_dyts, QString("否"));
  QCOMPARE(core::GlobalSettings->s_dydx, QString("1"));
  QCOMPARE(core::GlobalSettings->s_xsd, QString("0"));
  openFromMenu();
  QCOMPARE(field("Edit5")->text(), QString("阳光物业服务中心"));
  QCOMPARE(field("Edit6")->text(), QString("缴费通知单"));
  QCOMPARE(child<QComboBox>("cbdy")->currentText(), QString("否"));
  QVERIFY(child<QRadioButton>("rb2")->isChecked());
  QCOMPARE(child<QComboBox>("ComboBox1")->currentText(), QString("0"));

  // Back to three receipts a sheet: a click, no message.
  tick("rb1");
  QCOMPARE(iniValue("s_dydx"), QString("3"));
}

void TestWinOtherSettings::refusedSaves_data() {
  // Each row names the button to press, the one message it must give, and the settings key whose
  // value must stay as it was on disk.
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("key");
  QTest::newRow("title empty") << "BitBtn5" << "公司抬头不能为空！" << "strdybtr";
  QTest::newRow("print prompt not in the list") << "BitBtn6" << "是否打印不能为空！" << "s_dyts";
  QTest::newRow("decimals not in the list") << "BitBtn7" << "小数点位数不能为空！" << "s_xsd";
}

// Values written into the settings file by hand that the lists do not offer show no entry, and
// saving then is refused.
void TestWinOtherSettings::refusedSaves() {
  QFETCH(QString, button);
  QFETCH(QString, message);
  QFETCH(QString, key);
  // Neither "也许" nor "3" is in its list, and the hook saves them to the file before the window
  // reads them.
  start([] {
    core::GlobalSettings->s_dyts = "也许";
    core::GlobalSettings->s_xsd = "3";
    core::GlobalSettings->SaveSettings();
  });
  QCOMPARE(child<QComboBox>("cbdy")->currentIndex(), -1);
  QCOMPARE(child<QComboBox>("ComboBox1")->currentIndex(), -1);
  // With Edit5 emptied as well, all three groups hold input that cannot be saved, and each row
  // presses just one of them.
  gestures::typeOver(field("Edit5"), "");
  // Read just before the press, so the row compares against whatever the file held, not against a
  // fixed default.
  const QString before = iniValue(key);
  press(button.toLatin1().constData());
  QCOMPARE(messages_->texts(), QStringList{message});
  QCOMPARE(iniValue(key), before);
  // The refused save leaves the title table with its single default row.
  QCOMPARE(titlesStored(), QStringList{"请填写抬头/通知单"});
}

void TestWinOtherSettings::layoutOtherThanThreeIsStoredAsTwoCopies() {
  // A stored layout of "2" is neither "3" nor "1"; opening the window checks rb2 and the file
  // holds "1" afterwards, though nothing was clicked and no message was shown.
  start([] {
    core::GlobalSettings->s_dydx = "2";
    core::GlobalSettings->SaveSettings();
  });
  QVERIFY(child<QRadioButton>("rb2")->isChecked());
  QCOMPARE(iniValue("s_dydx"), QString("1"));
  QVERIFY(messages_->texts().isEmpty());
}

// Every workstation reads the titles from the database; saving them never leaves it without a row.
// From the title field, Tab, Shift+Tab and Tab twice reach "保存"; Enter there saves, as a click.
void TestWinOtherSettings::enterOnTheFocusedSaveSaves() {
  start();
  gestures::typeOver(field("Edit5"), "阳光物业");
  // Each gesture in the list is applied to the window in turn, moving the focus one step forward,
  // back, forward and forward again.
  for (auto step : {gestures::tab, gestures::backtab, gestures::tab, gestures::tab}) step(w_);
  QVERIFY(child<QAbstractButton>("BitBtn5")->hasFocus());
  gestures::enter(w_);
  QCOMPARE(messages_->texts(), QStringList({"保存成功！"}));
  QCOMPARE(titlesStored(), QStringList{"阳光物业/通知单"});
}

void TestWinOtherSettings::titlesAreWrittenWhenTheTableHasNoRow() {
  // The hook runs before the window opens, so the window finds the table empty and leaves Edit5
  // blank.
  start([this] {
    shell_->connectShared();
    core::dbhouse->adoacccon.exec("delete from d_gsmcb");
  });
  QCOMPARE(field("Edit5")->text(), QString());
  gestures::typeOver(field("Edit5"), "翠湖物业");
  press("BitBtn5");
  // Edit6 was empty, so the stored notice title is empty and the entry ends in "/".
  QCOMPARE(titlesStored(), QStringList{"翠湖物业/"});
  // A second save leaves one row, not two.
  press("BitBtn5");
  QCOMPARE(titlesStored(), QStringList{"翠湖物业/"});
}

void TestWinOtherSettings::pointRates_data() {
  // Each row types three values into the rate fields, checks what the fields show and which single
  // message the save gives, then checks the file.
  QTest::addColumn<QStringList>("typed");  // Edit1, Edit2, Edit3 as typed
  QTest::addColumn<QStringList>("shown");  // what the fields hold afterwards
  QTest::addColumn<QString>("message");
  QTest::addColumn<QStringList>("stored");  // strjfz, strjfz2, strjfz3 in the file; empty: unchanged
  // An empty list in the stored column means the save was refused and the three keys must keep
  // their earlier values.
  const QStringList defaults;
  QTest::newRow("letters are not typed")
      << QStringList{"1a0", "2-5", "0.5"} << QStringList{"10", "25", "0.5"} << "设置成功" << QStringList{"10", "25", "0.5"};
  QTest::newRow("empty") << QStringList{"10", "", "3"} << QStringList{"10", "", "3"} << "不能为空！" << defaults;
  QTest::newRow("zero") << QStringList{"10", "2", "0"} << QStringList{"10", "2", "0"} << "不能为0！" << defaults;
  QTest::newRow("zero with decimals is taken as typed")
      << QStringList{"0.0", "2", "3"} << QStringList{"0.0", "2", "3"} << "设置成功" << QStringList{"0.0", "2", "3"};
  QTest::newRow("not a number") << QStringList{"1.2.3", "2", "3"} << QStringList{"1.2.3", "2", "3"}
                                << "'1.2.3' 不是有效的数字" << defaults;
}

void TestWinOtherSettings::pointRates() {
  QFETCH(QStringList, typed);
  QFETCH(QStringList, shown);
  QFETCH(QString, message);
  QFETCH(QStringList, stored);
  start();
  // BitBtn1 and the rate fields sit in groups this edition hides, so they are shown first and can
  // be clicked.
  showMemberGroups();
  const char* fields[] = {"Edit1", "Edit2", "Edit3"};
  for (int i = 0; i < 3; ++i) gestures::typeOver(field(fields[i]), typed[i]);
  for (int i = 0; i < 3; ++i) QCOMPARE(field(fields[i])->text(), shown[i]);
  auto inFile = [this] { return QStringList{iniValue("strjfz"), iniValue("strjfz2"), iniValue("strjfz3")}; };
  const QStringList before = inFile();
  press("BitBtn1");
  QCOMPARE(messages_->texts(), QStringList{message});
  // A refused row has an empty stored list, so the file must still hold the values read before the
  // press.
  QCOMPARE(inFile(), stored.isEmpty() ? before : stored);
  // A refused save also leaves the value held in memory at "1".
  if (stored.isEmpty()) QCOMPARE(core::GlobalSettings->strjfz, QString("1"));
}

void TestWinOtherSettings::warehousesAndTextMessages() {
  start();
  showMemberGroups();
  auto* grid = child<platform::Grid>("DBGrid1");
  auto names = [grid] {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, 0).data().toString();
    return out;
  };
  press("BitBtn3");
  // Pressing with an empty name gives the message and adds no row.
  QCOMPARE(messages_->texts(), QStringList{"仓库名称不能为空！"});
  for (const QString& name : {QString("2号仓"), QString("1号仓")}) {
    gestures::typeOver(field("Edit4"), name);
    press("BitBtn3");
    QCOMPARE(field("Edit4")->text(), QString());
  }
  // The names were added as "2号仓" and then "1号仓", but the grid lists them as "1号仓", "2号仓".
  QCOMPARE(names(), QStringList({"1号仓", "2号仓"}));
  // Delete the chosen one after the question; "No" keeps it.
  gestures::clickCell(grid, 1);
  messages_->answer(false);
  press("BitBtn4");
  QCOMPARE(names().size(), 2);
  // The second press, with no answer set again, deletes the chosen row and leaves "1号仓".
  press("BitBtn4");
  QCOMPARE(messages_->last(), QString("您确定要删除选择的这条记录吗？"));
  QCOMPARE(names(), QStringList{"1号仓"});

  messages_->clear();
  gestures::typeOver(field("Edit43"), "");
  press("BitBtn41");
  gestures::typeOver(field("Edit43"), "2");
  press("BitBtn41");
  // Ticking cbb2 gives no message; what it stores reaches the file with the press of BitBtn44, as
  // strfdxr "Y".
  tick("cbb2");
  gestures::typeOver(field("Edit51"), "");
  press("BitBtn44");
  gestures::typeOver(field("Edit36"), "estate.example.org");
  press("BitBtn37");
  // One message for each of the four presses: the empty serial port is refused, and the other
  // three presses save.
  QCOMPARE(messages_->texts(), QStringList({"串口不能为空！", "设置成功！", "设置成功！", "保存成功！"}));
  QCOMPARE(iniValue("icom"), QString("2"));
  QCOMPARE(iniValue("strfdxr"), QString("Y"));
  QCOMPARE(iniValue("strdxgg"), QString());
  QCOMPARE(iniValue("strfsk"), QString("estate.example.org"));
}

// A settings file that cannot be written is reported once, and the save does not say it
// succeeded.
void TestWinOtherSettings::failedWriteIsReportedOnce() {
  start();
  const QString ini = core::GlobalSettings->IniPath;
  // No folder of that name exists, so writing the settings file to this path fails.
  core::GlobalSettings->IniPath = shell_->folder.path("no-such-folder/estatefee.ini");
  gestures::chooseItem(child<QComboBox>("cbdy"), "否");
  press("BitBtn6");
  // Taken before IniPath is restored, so only the save made under the unwritable path is counted.
  const QStringList texts = messages_->texts();
  core::GlobalSettings->IniPath = ini;  // the program's end writes the file again
  QCOMPARE(texts.size(), 1);
  // The actual text is printed when the check fails.
  QVERIFY2(texts.first().startsWith("设置文件写入失败："), qPrintable(texts.first()));
}

// A program that shows the member side offers its settings (rates, warehouses, ...) in this
// window, which still fits a 1024x768 desktop.
void TestWinOtherSettings::memberSideShowsItsSettings() {
  shell_ = std::make_unique<Shell>();
  // ShowMemberSide is called before the login and the window is opened only after it, so the
  // window opens with the member-side groups shown.
  shell_->main->ShowMemberSide();
  shell_->main->resize(1024, 768);
  login();
  messages_ = std::make_unique<testsupport::MessageRecorder>();
  openFromMenu();
  for (const char* name : {"GroupBox5", "GroupBox6", "GroupBox7", "GroupBox8", "GroupBox9", "BitBtn1", "BitBtn2"})
    QVERIFY2(child<QWidget>(name)->isVisible(), name);
  QWidget* frame = w_->parentWidget();
  const QRect area = shell_->main->mdiArea()->viewport()->rect();
  // The whole frame must lie inside the visible MDI area; if it does not, the message gives the
  // frame's size and position and the area's size.
  QVERIFY2(area.contains(frame->geometry()), qPrintable(QString("%1x%2 at %3,%4 in %5x%6")
                                                           .arg(frame->width()).arg(frame->height())
                                                           .arg(frame->x()).arg(frame->y())
                                                           .arg(area.width()).arg(area.height())));
  gestures::typeOver(field("Edit4"), "西区仓库");
  press("BitBtn3");
  auto* grid = child<platform::Grid>("DBGrid1");
  QCOMPARE(grid->model()->rowCount(), 1);
  QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("西区仓库"));
  // A successful add gives no message, and the grid, empty when the window opened, now holds that
  // one row.
  QVERIFY(messages_->texts().isEmpty());
}

QTEST_MAIN(TestWinOtherSettings)
#include "test_win_othersettings.moc"
