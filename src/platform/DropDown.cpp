#include "platform/DropDown.h"

#include <QComboBox>
#include <QString>

namespace platform {

void SetBoxText(QComboBox* box, const QString& text) {
  const int entry = box->findText(text);
  box->setCurrentIndex(entry);
  // No entry chosen empties the field; what the record holds is shown all the same.
  if (entry < 0 && box->isEditable()) box->setEditText(text);
}

}  // namespace platform
