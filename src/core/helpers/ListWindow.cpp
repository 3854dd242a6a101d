/*
 * Base list window: it frees itself on close, runs FormShow under platform::Guarded on the first
 * show only, and closes its list dataset when closed.
 */
#include "core/helpers/ListWindow.h"

#include <QCloseEvent>

#include "platform/Application.h"
#include "platform/Dataset.h"

namespace core {

ListWindow::ListWindow(QWidget* parent, platform::Dataset& list) : QWidget(parent), list_(list) {
  setAttribute(Qt::WA_DeleteOnClose);
}

void ListWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Later show events return here, so the presets and first query are not repeated.
  if (shownOnce_) return;
  shownOnce_ = true;
  platform::Guarded([this] { FormShow(); });
}

void ListWindow::closeEvent(QCloseEvent* event) {
  list_.Close();
  QWidget::closeEvent(event);
}

}  // namespace core
