// The date picker: year and month steps, 29 February, OK and close through the caller's
// pattern, and the ">>>" button that shows only while its date field has the focus.
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "core/helpers/TBrDateForm.h"
#include "platform/Modal.h"
#include "support/Gestures.h"
#include "ui_TBrDateForm.h"
#include "support/TestSupport.h"

using namespace core;

namespace {
// Turns the dialog handed to a queued Modal handler back into the date form; qobject_cast gives
// null for any other dialog, so each handler below assumes the picker is the dialog being shown.
TBrDateForm* picker(QDialog* d) { return qobject_cast<TBrDateForm*>(d); }

// Joins the year, month and day labels with hyphens, unpadded: for 5 March 2024 the tests expect
// "2024-3-5", not "2024-03-05".
QString labels(TBrDateForm* f) {
  return f->ui()->nf->text() + "-" + f->ui()->yf->text() + "-" + f->ui()->rq->text();
}

// A caller window: a date field, its ">>>" button and the next field.
struct Caller {
  QWidget window;
  QLineEdit* from = new QLineEdit(&window);
  QPushButton* button = new QPushButton(">>>", &window);
  QLineEdit* to = new QLineEdit(&window);
  // The field starts at "2020-01-15" so that cancel tests can see it left unchanged; the window
  // must be active before the focus checks, because focusWidget and hasFocus follow the active
  // window.
  Caller() {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(from);
    layout->addWidget(button);
    layout->addWidget(to);
    from->setText("2020-01-15");
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
  }
};
}  // namespace

class TestDatePicker : public QObject {
  Q_OBJECT
 private slots:
  // Runs after every test function, so that a Modal handler one test queued but did not use cannot
  // answer a later test's dialog.
  void cleanup() { platform::Modal::Reset(); }
  void opensOnTodayWithSundayFirst();
  void yearAndMonthSteps_data();
  void yearAndMonthSteps();
  void okWritesDateAndMovesFocus();
  void cancelLeavesFieldUnchanged();
  void enterAndDoubleClickAccept();
  void dateButtonShowsWhileFieldHasFocus();
  void dateButtonInAChildWindowTakesARealClick();
};

// A fresh form selects today, starts weeks on Sunday and marks OK as the default button, so Enter
// in the form accepts; the captions carry "&" mnemonics, one ending in a space.
void TestDatePicker::opensOnTodayWithSundayFirst() {
  TBrDateForm f;
  QCOMPARE(f.windowTitle(), QString("选择日期"));
  QCOMPARE(f.SelectedDate(), testsupport::Today());
  QCOMPARE(f.ui()->Calendar->firstDayOfWeek(), Qt::Sunday);
  const QDate t = testsupport::Today();
  QCOMPARE(labels(&f), QString("%1-%2-%3").arg(t.year()).arg(t.month()).arg(t.day()));
  QCOMPARE(f.ui()->OKBtn->text(), QString("确定&Y"));
  QCOMPARE(f.ui()->cancelBtn->text(), QString("关闭&C "));
  QCOMPARE(f.ui()->prioryear->text(), QString("上年&P"));
  QCOMPARE(f.ui()->nextyear->text(), QString("下年&N"));
  QCOMPARE(f.ui()->PrevMonthBtn->text(), QString("上月&S"));
  QCOMPARE(f.ui()->NextMonthBtn->text(), QString("下月&X"));
  QVERIFY(f.ui()->OKBtn->isDefault());
}

// Buttons are named by object name and found with findChild; the rows cover crossing a year end
// and clamping to the month's last day: 31 March 2024 back a month is 29 February because 2024 is
// a leap year, while 31 January 2023 forward is 28 February.
void TestDatePicker::yearAndMonthSteps_data() {
  QTest::addColumn<QDate>("start");
  QTest::addColumn<QString>("button");
  QTest::addColumn<QDate>("expected");
  QTest::newRow("next year") << QDate(2024, 5, 17) << "nextyear" << QDate(2025, 5, 17);
  QTest::newRow("prior year") << QDate(2024, 5, 17) << "prioryear" << QDate(2023, 5, 17);
  QTest::newRow("next month over the year end") << QDate(2024, 12, 3) << "NextMonthBtn" << QDate(2025, 1, 3);
  QTest::newRow("prev month over the year start") << QDate(2024, 1, 3) << "PrevMonthBtn" << QDate(2023, 12, 3);
  QTest::newRow("29 Feb next year is 28 Feb") << QDate(2024, 2, 29) << "nextyear" << QDate(2025, 2, 28);
  QTest::newRow("29 Feb prior year is 28 Feb") << QDate(2024, 2, 29) << "prioryear" << QDate(2023, 2, 28);
  QTest::newRow("31 Mar prev month is 29 Feb") << QDate(2024, 3, 31) << "PrevMonthBtn" << QDate(2024, 2, 29);
  QTest::newRow("31 Jan next month is 28 Feb") << QDate(2023, 1, 31) << "NextMonthBtn" << QDate(2023, 2, 28);
}

// Besides the selected date and the labels, the calendar page itself must turn, so the shown month
// and year are checked as well.
void TestDatePicker::yearAndMonthSteps() {
  QFETCH(QDate, start);
  QFETCH(QString, button);
  QFETCH(QDate, expected);
  TBrDateForm f;
  f.ui()->Calendar->setSelectedDate(start);
  f.findChild<QPushButton*>(button)->click();
  QCOMPARE(f.SelectedDate(), expected);
  QCOMPARE(labels(&f), QString("%1-%2-%3").arg(expected.year()).arg(expected.month()).arg(expected.day()));
  QCOMPARE(f.ui()->Calendar->monthShown(), expected.month());
  QCOMPARE(f.ui()->Calendar->yearShown(), expected.year());
}

// The queued handler plays the user once PickDate opens its dialog: 5 March 2024 stepped a year
// forward becomes "2025-03-05" in the field, focus moves to the next field, and no handler is left
// over.
void TestDatePicker::okWritesDateAndMovesFocus() {
  Caller c;
  c.from->setFocus();
  QDate shownOnOpen;
  platform::Modal::Push([&](QDialog* d) {
    auto* f = picker(d);
    shownOnOpen = f->SelectedDate();
    f->ui()->Calendar->setSelectedDate(QDate(2024, 3, 5));
    f->ui()->nextyear->click();
    f->ui()->OKBtn->click();
    // The click has already closed the dialog, so its result is what PickDate receives as the
    // answer.
    return d->result();
  });
  QVERIFY(PickDate(&c.window, c.from, c.to));
  QCOMPARE(shownOnOpen, testsupport::Today());  // never preset from the field
  QCOMPARE(c.from->text(), QString("2025-03-05"));
  QCOMPARE(c.window.focusWidget(), c.to);
  QCOMPARE(platform::Modal::Pending(), 0);
}

// Two handlers are used in queue order: the close button on the first pass (after a year step that
// must not reach the field), Escape on the second; both leave the text and the focus where they
// were.
void TestDatePicker::cancelLeavesFieldUnchanged() {
  Caller c;
  platform::Modal::Push([](QDialog* d) {
    picker(d)->ui()->nextyear->click();
    picker(d)->ui()->cancelBtn->click();
    return d->result();
  });
  platform::Modal::Push([](QDialog* d) {
    gestures::escape(d);
    return d->result();
  });
  for (int i = 0; i < 2; ++i) {
    c.from->setFocus();
    QVERIFY(!PickDate(&c.window, c.from, c.to));
    QCOMPARE(c.from->text(), QString("2020-01-15"));
    QCOMPARE(c.window.focusWidget(), c.from);
  }
}

// Enter on the calendar's grid and a double click on a day both accept; the double click aims at
// the current index's cell, which setSelectedDate has moved to the chosen day.
void TestDatePicker::enterAndDoubleClickAccept() {
  Caller c;
  platform::Modal::Push([](QDialog* d) {
    auto* f = picker(d);
    f->ui()->Calendar->setSelectedDate(QDate(2023, 7, 9));
    auto* view = f->ui()->Calendar->findChild<QTableView*>();
    view->setFocus();
    gestures::enter(view);
    return d->result();
  });
  QVERIFY(PickDate(&c.window, c.from, c.to));
  QCOMPARE(c.from->text(), QString("2023-07-09"));

  platform::Modal::Push([](QDialog* d) {
    auto* f = picker(d);
    f->ui()->Calendar->setSelectedDate(QDate(2022, 11, 30));
    auto* view = f->ui()->Calendar->findChild<QTableView*>();
    gestures::doubleClick(view->viewport(), view->visualRect(view->currentIndex()).center());
    return d->result();
  });
  QVERIFY(PickDate(&c.window, c.from, c.to));
  QCOMPARE(c.from->text(), QString("2022-11-30"));
}

// AttachDateButton ties the button's visibility to the field's focus; the clicked slot opens the
// picker, as a caller window would.
void TestDatePicker::dateButtonShowsWhileFieldHasFocus() {
  Caller c;
  QObject::connect(c.button, &QPushButton::clicked, &c.window, [&] { PickDate(&c.window, c.from, c.to); });
  AttachDateButton(c.from, c.button);
  c.to->setFocus();
  QVERIFY(c.button->isHidden());
  c.from->setFocus();
  QVERIFY(c.button->isVisible());
  c.to->setFocus();
  QVERIFY(c.button->isHidden());

  // Cancelled picker: the field keeps the focus and its button.
  c.from->setFocus();
  // The comma operator clicks the close button, then returns the dialog's result.
  platform::Modal::Push([](QDialog* d) { return picker(d)->ui()->cancelBtn->click(), d->result(); });
  gestures::click(c.button);
  QCOMPARE(c.from->text(), QString("2020-01-15"));
  QCOMPARE(c.window.focusWidget(), c.from);
  QVERIFY(c.button->isVisible());

  // A chosen date moves the focus on and the button hides again.
  platform::Modal::Push([](QDialog* d) {
    picker(d)->ui()->Calendar->setSelectedDate(QDate(2024, 2, 29));
    picker(d)->ui()->OKBtn->click();
    return d->result();
  });
  gestures::click(c.button);
  QCOMPARE(c.from->text(), QString("2024-02-29"));
  QCOMPARE(c.window.focusWidget(), c.to);
  QVERIFY(c.button->isHidden());
  // Back in the active window the button stays hidden while the next field has the focus.
  c.window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&c.window));
  QVERIFY(c.to->hasFocus());
  QVERIFY(c.button->isHidden());
}

// In a child window of the main window a click passes the focus through the child's frame and
// back to the field; the button must stay under the mouse for the click to arrive.
void TestDatePicker::dateButtonInAChildWindowTakesARealClick() {
  // The form sits maximised in an MDI sub-window, so clicks pass through the sub-window's frame
  // before the field gets the focus.
  QMainWindow main;
  auto* area = new QMdiArea;
  main.setCentralWidget(area);
  auto* form = new QWidget;
  auto* row = new QHBoxLayout(form);
  auto* field = new QLineEdit;
  auto* other = new QLineEdit;
  auto* button = new QPushButton(">>>");
  row->addWidget(field);
  row->addWidget(button);
  row->addWidget(other);
  AttachDateButton(field, button);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  area->addSubWindow(form)->showMaximized();
  main.resize(600, 300);
  main.show();
  main.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&main));
  gestures::click(field);
  QVERIFY(button->isVisible());
  // Exactly one click must arrive, which only happens if the button stays visible under the mouse
  // while the focus moves from the field during the press.
  gestures::click(button);
  QCOMPARE(clicks, 1);
  gestures::click(other);
  QVERIFY(button->isHidden());
}

// QTEST_MAIN builds the application object these widget tests need and runs every private slot in
// order.
QTEST_MAIN(TestDatePicker)
#include "test_datepicker.moc"
