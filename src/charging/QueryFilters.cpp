/*
 * Helpers for the charging list windows: an operator filter filled from userk, status-bar panels
 * that are found again by object name, and conversions of typed text that throw platform::DbError
 * so the caller's error handling shows the bad text.
 */
#include "charging/QueryFilters.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/Lists.h"
#include "platform/Text.h"

namespace charging {

void FillOperatorFilter(QComboBox* box) {
  box->clear();
  box->addItem("所有");
  box->addItems(core::QueryTexts(core::dbhouse->qcx, "select loginuser from userk order by loginuser "));
  box->setCurrentText(core::CurrentOperatorName);
  // With no GlobalSettings loaded, the box stays restricted.
  const bool allOperators = core::GlobalSettings && core::GlobalSettings->strall == "1";
  box->setEnabled(allOperators);
  if (allOperators) box->setCurrentText("所有");
}

void AddStatusPanels(QStatusBar* bar, const QStringList& texts) {
  for (int i = 0; i < texts.size(); ++i) {
    auto* label = new QLabel(texts[i], bar);
    // Example: texts {"总金额：","0"} on a bar named sb give labels sbPanel0 and sbPanel1; only the
    // odd, value panels get the 140 minimum width.
    label->setObjectName(QString("%1Panel%2").arg(bar->objectName()).arg(i));
    if (i % 2 == 1) label->setMinimumWidth(140);
    bar->addWidget(label);
  }
}

QLabel* StatusPanel(QStatusBar* bar, int panel) {
  // Null when no panel with that index was added.
  return bar->findChild<QLabel*>(QString("%1Panel%2").arg(bar->objectName()).arg(panel));
}

int WholeNumberOf(const QString& text) {
  int v = 0;
  if (!platform::TextToInt(text, &v)) throw platform::DbError(QString("'%1' 不是有效的整数").arg(text));
  return v;
}

QDate DateOfField(const QLineEdit* field) {
  QDate d;
  if (!platform::TextToDate(field->text(), &d))
    throw platform::DbError(QString("'%1' 不是有效的日期").arg(field->text()));
  return d;
}

}  // namespace charging
