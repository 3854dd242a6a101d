#pragma once
// What every list window shares: a list dataset of the data module shown in the window, the
// presets filled and the first query run when the window is first shown, and the list closed
// when the window closes (the window frees itself then).

#include <QWidget>

namespace platform {
class Dataset;
}

namespace core {

class ListWindow : public QWidget {
  Q_OBJECT
 protected:
  ListWindow(QWidget* parent, platform::Dataset& list);

  // Runs once, when the window is first shown; an error shows its message.
  virtual void FormShow() {}
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  platform::Dataset& list_;

 private:
  bool shownOnce_ = false;
};

}  // namespace core
