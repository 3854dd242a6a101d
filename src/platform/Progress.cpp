/*
 * Wraps a window-modal QProgressDialog whose appearance delay is a shared setting; step() updates
 * it at most every 80 ms and reports a cancel, which then stays in cancelled_.
 */
#include "platform/Progress.h"

#include <QApplication>
#include <QProgressDialog>

namespace platform {

namespace {
int& delay() {
  static int ms = 600;
  return ms;
}
// The dialog is brought up to date this often; reading and writing rows go on in between.
constexpr int kUpdateMs = 80;
}  // namespace

void Progress::SetDelay(int milliseconds) { delay() = milliseconds; }
int Progress::Delay() { return delay(); }

Progress::Progress(QWidget* owner, const QString& title, const QString& label, int maximum) {
  // qMax keeps a valid range even for empty work: a maximum of 0 gives 0..1.
  dialog_ = new QProgressDialog(label, QStringLiteral("取消"), 0, qMax(1, maximum), owner);
  dialog_->setObjectName(QStringLiteral("ProgressDialog"));
  dialog_->setWindowTitle(title);
  dialog_->setWindowModality(Qt::WindowModal);
  // Without these, reaching the maximum would hide or reset the dialog before close().
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(delay());
  dialog_->setValue(0);
  sinceUpdate_.start();
}

Progress::~Progress() { close(); }

bool Progress::step(int value) {
  if (cancelled_) return false;
  if (sinceUpdate_.elapsed() < kUpdateMs) return true;
  sinceUpdate_.restart();
  if (dialog_) {
    dialog_->setValue(qMin(value, dialog_->maximum()));
    QApplication::processEvents();
    // The QPointer is null if event processing destroyed the dialog, and that counts as a cancel.
    if (!dialog_ || dialog_->wasCanceled()) cancelled_ = true;
  }
  return !cancelled_;
}

bool Progress::cancelled() const { return cancelled_ || (dialog_ && dialog_->wasCanceled()); }

void Progress::setLabel(const QString& label) {
  if (dialog_) dialog_->setLabelText(label);
}

void Progress::setMaximum(int maximum) {
  if (dialog_) dialog_->setMaximum(qMax(1, maximum));
}

void Progress::close() {
  if (!dialog_) return;
  dialog_->close();
  // Deleting nulls the QPointer, so the destructor's close() returns early.
  delete dialog_;
}

}  // namespace platform
