#pragma once
// A footer row under a Grid: one cell per column, kept under its column as columns are
// resized, moved, hidden or scrolled. The texts are the window's (a sum from a statement run
// by the database, a "合计：" caption); the footer adds nothing up itself.

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace platform {

class Grid;

class GridFooter : public QWidget {
  Q_OBJECT
 public:
  explicit GridFooter(Grid* grid, QWidget* parent = nullptr);

  // The text under the column that shows field ("" clears it).
  void setText(const QString& field, const QString& text);
  QString text(const QString& field) const { return texts_.value(field.toLower()); }
  // Switched off, the footer shows no texts (while its list is being read again).
  void setSumsShown(bool shown);
  bool sumsShown() const { return shown_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPointer<Grid> grid_;
  QHash<QString, QString> texts_;  // lower-cased field -> text
  bool shown_ = true;
};

}  // namespace platform
