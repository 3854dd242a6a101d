/*
 * Gives the member-side pickers one way to close and choose. wirePicker stores the grid, dataset,
 * choose button and search callback, makes the grid read-only with single-row selection, and
 * connects the buttons. After that, Enter in the grid and double-clicks both go through
 * chooseFromGrid into a click on the choose button, so every path to result 6 runs the same
 * handler. showEvent checks grid_, so a picker that has not been wired can still be shown.
 */
#include "points/PickerDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>

#include "core/helpers/KeyFilters.h"
#include "platform/Application.h"
#include "platform/Dataset.h"
#include "platform/Grid.h"

namespace points {

PickerDialog::PickerDialog(QWidget* owner) : QDialog(owner) {
  // Fixed size, centred over the owner, without title-bar buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// Uses the same code 7 as the cancel button, so the caller cannot tell Escape or the close box
// apart from 取消.
void PickerDialog::reject() { done(7); }

void PickerDialog::wirePicker(platform::Grid* grid, platform::Dataset* dataset, QAbstractButton* searchButton,
                              QAbstractButton* choose, QAbstractButton* cancel, std::function<void()> search) {
  grid_ = grid;
  dataset_ = dataset;
  choose_ = choose;
  search_ = std::move(search);
  grid->setDataset(dataset);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Buttons never act on Enter by themselves: Enter means "search" in the text and "choose"
  // in the grid.
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (auto* push = qobject_cast<QPushButton*>(b)) push->setAutoDefault(false);
  // The lambda reads search_ when the button is clicked, so it runs whichever callback the latest
  // wirePicker call stored.
  connect(searchButton, &QAbstractButton::clicked, this, [this] { platform::Guarded(search_); });
  connect(choose, &QAbstractButton::clicked, this, [this] { done(6); });
  connect(cancel, &QAbstractButton::clicked, this, [this] { done(7); });
  connect(grid, &QAbstractItemView::doubleClicked, this, [this] { chooseFromGrid(); });
  grid->installEventFilter(this);
  core::EnterRunsSearch(this, searchButton);
}

void PickerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (grid_) grid_->setFocus();
}

void PickerDialog::chooseFromGrid() {
  if (!dataset_->Active() || dataset_->IsEmpty()) return;
  choose_->click();
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Only Enter aimed at the grid is taken and consumed by returning true. Other keys and other
    // watched objects go on to QDialog.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == grid_) {
      chooseFromGrid();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace points
