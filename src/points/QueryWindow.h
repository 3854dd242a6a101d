#pragma once
// What the query windows of the member side share: a list dataset of the data module shown in
// the window's grid and closed with the window, presets filled when the window is first shown,
// and the query, export and back buttons.

#include <QWidget>

#include "platform/DatasetModel.h"

class QAbstractButton;
class QLineEdit;
class QStatusBar;

namespace platform {
class Dataset;
class Grid;
}  // namespace platform

namespace points {

class QueryWindow : public QWidget {
  Q_OBJECT
 public:
  // The window's query (its query button).
  virtual void RunQuery() = 0;

 protected:
  QueryWindow(QWidget* parent, platform::Dataset& list);

  // The grid shows the list in these columns, a whole row selected at a time.
  void showList(platform::Grid* grid, const QList<platform::DatasetModel::Column>& columns);
  // query runs RunQuery, exportButton exports the grid, back closes the window.
  void wireButtons(QAbstractButton* query, QAbstractButton* exportButton, QAbstractButton* back);
  // Writes each sum of the sum dataset (expr1001, expr1002, ...) into the value panels 1, 3, 5.
  static void showSums(QStatusBar* bar, platform::Dataset& sum, int count);

  // Runs once, when the window is first shown.
  virtual void FormShow() {}
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  platform::Dataset& list_;
  platform::Grid* grid_ = nullptr;

 private:
  bool shownOnce_ = false;
};

}  // namespace points
