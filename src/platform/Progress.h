#pragma once
// Progress of long work (exports, batch prints) with a cancel button. The work calls step()
// for every row; a few times a second the dialog shows how far it is and the program handles
// its events, so it stays responsive. The dialog appears only when the work lasts.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <memory>

#include <QProgressDialog>
class QWidget;

namespace platform {

class Progress {
 public:
  Progress(QWidget* owner, const QString& title, const QString& label, int maximum);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Reports value (0 .. maximum); false once the user cancelled.
  bool step(int value);
  bool cancelled() const;
  void setLabel(const QString& label);
  void setMaximum(int maximum);
  void close();
  QProgressDialog* dialog() const { return dialog_; }

  // How long work runs before its dialog appears (tests show it at once).
  static void SetDelay(int milliseconds);
  static int Delay();

 private:
  QPointer<QProgressDialog> dialog_;
  QElapsedTimer sinceUpdate_;
  bool cancelled_ = false;
};

}  // namespace platform
