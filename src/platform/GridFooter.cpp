/*
 * Draws window-supplied texts under a Grid's columns, each right-aligned to its column's right
 * edge. The constructor repaints on any column resize, move, header geometry change or horizontal
 * scroll, so paintEvent recomputes every position from the header each time; setText and
 * setSumsShown only store state and repaint.
 */
#include "platform/GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include "platform/Grid.h"

namespace platform {

GridFooter::GridFooter(Grid* grid, QWidget* parent) : QWidget(parent), grid_(grid) {
  setObjectName(grid->objectName() + "Footer");
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  auto repaint = [this] { update(); };
  QHeaderView* header = grid->horizontalHeader();
  connect(header, &QHeaderView::sectionResized, this, repaint);
  connect(header, &QHeaderView::sectionMoved, this, repaint);
  connect(header, &QHeaderView::geometriesChanged, this, repaint);
  connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void GridFooter::setText(const QString& field, const QString& text) {
  // Keys are lower-cased so that text() and paintEvent find a field whatever its case.
  if (text.isEmpty()) texts_.remove(field.toLower());
  else texts_.insert(field.toLower(), text);
  update();
}

void GridFooter::setSumsShown(bool shown) {
  shown_ = shown;
  update();
}

QSize GridFooter::sizeHint() const { return QSize(100, fontMetrics().height() + 8); }

void GridFooter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(0, 0, width(), 0);
  // The top separator line is drawn even when the texts are hidden.
  if (!grid_ || !shown_) return;
  QHeaderView* header = grid_->horizontalHeader();
  // The grid's cells start after its frame and its record-number column.
  const int left = grid_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(palette().color(QPalette::ButtonText));
  // Texts are clipped to the viewport, so a column scrolled out of view leaves nothing over the
  // record-number area.
  p.setClipRect(QRect(left, 0, grid_->viewport()->width(), height()));
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column)) continue;
    const QString text = texts_.value(grid_->columnField(column).toLower());
    if (text.isEmpty()) continue;
    // Right-aligned under the column; a text wider than its column runs on to the left.
    const int right = left + header->sectionViewportPosition(column) + header->sectionSize(column) - 3;
    p.drawText(QRect(left, 0, right - left, height()), Qt::AlignVCenter | Qt::AlignRight, text);
  }
}

}  // namespace platform
