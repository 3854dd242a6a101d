#pragma once
// Stands in for a feature window that is not built yet, so every menu entry and navigation
// button opens something: a window titled with the entry's caption saying so.

#include <QWidget>

namespace app {

class PlaceholderForm : public QWidget {
  Q_OBJECT
 public:
  PlaceholderForm(const QString& className, const QString& caption, QWidget* parent = nullptr);
  const QString& featureClass() const { return className_; }

 private:
  QString className_;
};

}  // namespace app
