/*
 * Builds the window shown for a feature without its own window: titled with the caption, a centred
 * label enlarged by six points saying the feature is unfinished, 480 by 300 pixels.
 */
#include "app/PlaceholderForm.h"

#include <QLabel>
#include <QVBoxLayout>

namespace app {

PlaceholderForm::PlaceholderForm(const QString& className, const QString& caption, QWidget* parent)
    : QWidget(parent), className_(className) {
  setObjectName("PlaceholderForm");
  setWindowTitle(caption);
  // The class name is kept both as a member and as a dynamic property on the widget.
  setProperty("featureClass", className);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("此功能尚未完成"), this);
  label->setObjectName("Label1");
  label->setAlignment(Qt::AlignCenter);
  QFont f = label->font();
  f.setPointSize(f.pointSize() + 6);
  label->setFont(f);
  layout->addWidget(label);
  resize(480, 300);
}

}  // namespace app
