#pragma once
// The date picker behind every ">>>" button beside a date field: a month grid that opens on
// today's date, year and month buttons, and OK (result 1) / close (result 2).

#include <QDate>
#include <QDialog>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace Ui {
class TBrDateForm;
}

namespace core {

class TBrDateForm : public QDialog {
  Q_OBJECT
 public:
  // Results of the dialog.
  static constexpr int ResultOK = 1;
  static constexpr int ResultCancel = 2;

  explicit TBrDateForm(QWidget* owner = nullptr);
  ~TBrDateForm() override;

  // The grid's date.
  QDate SelectedDate() const;

  Ui::TBrDateForm* ui() const { return ui_.get(); }

  // Escape and the window's close box close with ResultCancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void setDate(const QDate& date);
  void updateLabels();

  std::unique_ptr<Ui::TBrDateForm> ui_;
};

// The call-site pattern of a ">>>" button: opens the picker modally with owner as its parent;
// on OK writes the date as "yyyy-MM-dd" into field and moves the focus to nextFocus (when
// given). Returns true when a date was taken; a cancelled picker leaves the field unchanged.
bool PickDate(QWidget* owner, QLineEdit* field, QWidget* nextFocus);

// The ">>>" convention: button shows while field has the focus and hides when the focus
// leaves for anything but the button (the button takes no focus itself, and a press on it
// never counts as leaving, also where the press hands the focus to an MDI child's frame);
// after the button's click (the picker) it hides again once the field has lost the focus. The
// button's room stays reserved while it is hidden.
void AttachDateButton(QLineEdit* field, QAbstractButton* button);

}  // namespace core
