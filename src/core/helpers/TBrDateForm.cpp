#include "core/helpers/TBrDateForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "platform/Clock.h"
#include "platform/Modal.h"
#include "platform/Text.h"
#include "ui_TBrDateForm.h"

namespace core {

TBrDateForm::TBrDateForm(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TBrDateForm>()) {
  ui_->setupUi(this);
  // A fixed-size dialog with a title and no caption buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ui_->Calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
  ui_->Calendar->setFirstDayOfWeek(Qt::Sunday);
  ui_->Calendar->setSelectedDate(platform::Today());

  connect(ui_->prioryear, &QPushButton::clicked, this, [this] { setDate(SelectedDate().addYears(-1)); });
  connect(ui_->nextyear, &QPushButton::clicked, this, [this] { setDate(SelectedDate().addYears(1)); });
  connect(ui_->PrevMonthBtn, &QPushButton::clicked, this, [this] { setDate(SelectedDate().addMonths(-1)); });
  connect(ui_->NextMonthBtn, &QPushButton::clicked, this, [this] { setDate(SelectedDate().addMonths(1)); });
  connect(ui_->OKBtn, &QPushButton::clicked, this, [this] { done(ResultOK); });
  connect(ui_->cancelBtn, &QPushButton::clicked, this, [this] { done(ResultCancel); });
  // Enter or a double-click in the grid is the same as OK.
  connect(ui_->Calendar, &QCalendarWidget::activated, this, [this] { done(ResultOK); });
  connect(ui_->Calendar, &QCalendarWidget::selectionChanged, this, [this] { updateLabels(); });

  updateLabels();
  adjustSize();
  setFixedSize(sizeHint());
}

TBrDateForm::~TBrDateForm() = default;

QDate TBrDateForm::SelectedDate() const { return ui_->Calendar->selectedDate(); }

void TBrDateForm::reject() { done(ResultCancel); }

void TBrDateForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  updateLabels();
  ui_->Calendar->setFocus();
}

// Year and month steps keep the day where the target month has it; otherwise they take the
// month's last day (29 February into a year without it gives 28 February).
void TBrDateForm::setDate(const QDate& date) {
  if (!date.isValid()) return;
  ui_->Calendar->setSelectedDate(date);
  ui_->Calendar->setCurrentPage(date.year(), date.month());
  updateLabels();
}

void TBrDateForm::updateLabels() {
  const QDate d = SelectedDate();
  ui_->nf->setText(QString::number(d.year()));
  ui_->yf->setText(QString::number(d.month()));
  ui_->rq->setText(QString::number(d.day()));
}

bool PickDate(QWidget* owner, QLineEdit* field, QWidget* nextFocus) {
  TBrDateForm picker(owner);
  if (platform::Modal::Exec(&picker) != TBrDateForm::ResultOK) return false;
  field->setText(platform::DateToText(picker.SelectedDate()));
  if (nextFocus) nextFocus->setFocus();
  return true;
}

namespace {
class DateButtonFilter : public QObject {
 public:
  DateButtonFilter(QLineEdit* field, QAbstractButton* button) : QObject(field), field_(field), button_(button) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == field_ && button_) {
      if (event->type() == QEvent::FocusIn) {
        button_->show();
      } else if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The window losing activation (a modal picker opening) is not leaving the field; nor
        // is a press on the button itself: inside an MDI child the press hands the focus to the
        // child's frame before the button sees it, and a button hidden then never gets its
        // click.
        const bool pressOnButton = reason == Qt::MouseFocusReason && button_->underMouse() &&
                                   QGuiApplication::mouseButtons() != Qt::NoButton;
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !pressOnButton &&
            QApplication::focusWidget() != button_)
          button_->hide();
      }
    }
    return QObject::eventFilter(watched, event);
  }

  // The window's focus child, not hasFocus(): right after the modal picker the window may not
  // be active again yet.
  void hideUnlessFieldFocused() {
    if (button_ && field_ && field_->window()->focusWidget() != field_) button_->hide();
  }

 private:
  QPointer<QLineEdit> field_;
  QPointer<QAbstractButton> button_;
};
}  // namespace

void AttachDateButton(QLineEdit* field, QAbstractButton* button) {
  auto* filter = new DateButtonFilter(field, button);
  field->installEventFilter(filter);
  button->setFocusPolicy(Qt::NoFocus);
  // The row keeps the button's room while it is hidden, so nothing beside it moves.
  QSizePolicy policy = button->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  button->setSizePolicy(policy);
  button->setVisible(field->hasFocus());
  QObject::connect(button, &QAbstractButton::clicked, filter, [filter] { filter->hideUnlessFieldFocused(); });
  // A press that ends away from the button (no click) leaves it only while the field still has
  // the focus; decided once the release has been handled.
  QObject::connect(button, &QAbstractButton::released, filter, [filter] {
    QTimer::singleShot(0, filter, [filter] { filter->hideUnlessFieldFocused(); });
  });
}

}  // namespace core
