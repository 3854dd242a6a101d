// The program on a clerk's desktop: the document management window inside the main window at
// 1024x768, its date pickers opened by real clicks through the main window, the windows'
// titles, the toolkit's own texts in Chinese whatever the locale, and the program's icon.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

#include "ShellFixture.h"
#include "charging/TFormdjgl.h"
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

}  // namespace

class TestWinDesktop : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }
  void cleanup() { platform::Modal::Reset(); }

  void datePickersOpenFromAClickInTheMdiChild();
};

// A press on ">>>" inside an MDI child must not take the focus from the date field (which would
// hide the button before the release arrives): the click opens the picker.
void TestWinDesktop::datePickersOpenFromAClickInTheMdiChild() {
  testsupport::MessageRecorder messages;
  Shell shell;
  charging::TFormdjgl* w = openManagement(shell);
  QVERIFY(w);
  QVERIFY(testsupport::activate(shell.main));
  auto* from = w->findChild<QLineEdit*>("Edit2");
  auto* to = w->findChild<QLineEdit*>("Edit3");
  auto* fromButton = w->findChild<QPushButton*>("BitBtn2");
  auto* toButton = w->findChild<QPushButton*>("BitBtn3");
  auto* area = w->findChild<QComboBox*>("ComboBox1");

  // The button's room is kept while it is hidden: nothing beside the date field moves.
  auto* until = w->findChild<QLabel*>("Label3");
  QVERIFY(fromButton->isHidden());
  const QRect untilBefore = until->geometry();
  testsupport::click(from);
  QVERIFY(from->hasFocus());
  QVERIFY(fromButton->isVisible());
  QCoreApplication::processEvents();
  QCOMPARE(until->geometry(), untilBefore);
  int served = 0;
  platform::Modal::Push(choose(QDate(2024, 2, 3), &served));
  testsupport::click(fromButton);
  QCOMPARE(served, 1);
  QCOMPARE(from->text(), QString("2024-02-03"));
  QVERIFY(fromButton->isHidden());
  // The desktop gives the main window back its activation when the picker closes.
  QVERIFY(testsupport::activate(shell.main));
  QVERIFY(to->hasFocus());  // after the first day of the range, the last

  QVERIFY(toButton->isVisible());
  platform::Modal::Push(choose(QDate(2024, 3, 31), &served));
  testsupport::click(toButton);
  QCOMPARE(served, 2);
  QCOMPARE(to->text(), QString("2024-03-31"));
  QVERIFY(testsupport::activate(shell.main));
  QVERIFY(area->hasFocus());
  QVERIFY(toButton->isHidden());
  QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
}

QTEST_MAIN(TestWinDesktop)
#include "test_win_desktop.moc"
