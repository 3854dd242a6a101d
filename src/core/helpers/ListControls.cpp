#include "core/helpers/ListControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/Lists.h"
#include "core/helpers/TBrDateForm.h"
#include "platform/Application.h"
#include "platform/Dataset.h"
#include "platform/Grid.h"
#include "platform/Text.h"

namespace core {

void SetupStatusPanels(QStatusBar* bar, const QStringList& texts) {
  for (int i = 0; i < texts.size(); ++i) {
    auto* panel = new QLabel(texts[i], bar);
    panel->setObjectName(QString("%1Panel%2").arg(bar->objectName()).arg(i));
    // Value panels keep room for a sum of several digits.
    panel->setMinimumWidth(i % 2 ? 120 : 0);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(panel);
  }
}

void SetStatusPanel(QStatusBar* bar, int panel, const QString& text) {
  if (auto* label = bar->findChild<QLabel*>(QString("%1Panel%2").arg(bar->objectName()).arg(panel)))
    label->setText(text);
}

QString StatusPanelText(const QStatusBar* bar, int panel) {
  auto* label = bar->findChild<QLabel*>(QString("%1Panel%2").arg(bar->objectName()).arg(panel));
  return label ? label->text() : QString();
}

QDate DateOfField(const QLineEdit* field) {
  QDate d;
  if (!platform::TextToDate(field->text(), &d))
    throw platform::DbError(QString("'%1' 不是有效的日期").arg(field->text()));
  return d;
}

double FloatOfText(const QString& text) {
  double v = 0;
  if (!platform::TextToFloat(text, &v)) throw platform::DbError(QString("'%1' 不是有效的数值").arg(text));
  return v;
}

double FloatOfField(const QLineEdit* field) { return FloatOfText(field->text()); }

void AttachDatePicker(QWidget* owner, QLineEdit* field, QAbstractButton* button, QWidget* nextFocus) {
  AttachDateButton(field, button);
  QObject::connect(button, &QAbstractButton::clicked, owner, [owner, field, button, nextFocus] {
    platform::Guarded([&] { PickDate(owner, field, nextFocus); });
    button->setVisible(false);
  });
}

void AttachDateRange(QWidget* owner, QLineEdit* from, QAbstractButton* fromButton, QLineEdit* to,
                     QAbstractButton* toButton) {
  AttachDatePicker(owner, from, fromButton, to);
  AttachDatePicker(owner, to, toButton, nullptr);
}

bool DataScopeAll() { return GlobalSettings && GlobalSettings->strall == "1"; }

void FillOperatorBox(QComboBox* box, const QString& firstEntry) {
  box->clear();
  if (!firstEntry.isEmpty()) box->addItem(firstEntry);
  box->addItems(QueryTexts(dbhouse->qcx, "select loginuser from userk order by loginuser "));
  box->setCurrentIndex(box->findText(CurrentOperatorName, Qt::MatchExactly));
  if (box->isEditable() && box->currentIndex() < 0) box->setEditText(QString());
  box->setEnabled(DataScopeAll());
}

void FillWarehouseBox(QComboBox* box) {
  box->clear();
  if (box->isEditable()) box->setEditText(QString());
  box->addItems(QueryTexts(dbhouse->qcx, "select ckmc from jf_ckb order by ckmc "));
  box->setCurrentIndex(box->findText(CurrentOperatorWarehouse, Qt::MatchExactly));
  if (box->isEditable() && box->currentIndex() < 0) box->setEditText(QString());
  box->setEnabled(DataScopeAll());
}

QueryBuilder::QueryBuilder(std::initializer_list<platform::Dataset*> datasets) : datasets_(datasets) {
  for (platform::Dataset* ds : datasets_) {
    ds->Close();
    ds->ClearSQL();
  }
}

void QueryBuilder::add(const QString& line) {
  for (platform::Dataset* ds : datasets_) ds->AddSQL(line);
}

void QueryBuilder::add(const QString& line, const QString& name, const QVariant& value) {
  add(line);
  bind(name, value);
}

void QueryBuilder::addDate(const QString& line, const QString& name, const QLineEdit* field) {
  if (!field->text().isEmpty()) add(line, name, DateOfField(field));
}

void QueryBuilder::addText(const QString& line, const QString& name, const QString& text) {
  if (!text.isEmpty()) add(line, name, text);
}

void QueryBuilder::bind(const QString& name, const QVariant& value) {
  for (platform::Dataset* ds : datasets_) ds->SetParam(name, value);
}

bool ListHasRows(platform::Dataset& list) { return list.Active() && !list.IsEmpty(); }

void ExportListToExcel(platform::Dataset& list, platform::Grid* grid) {
  if (!ListHasRows(list)) return;
  ExportGridToExcel(grid);
}

}  // namespace core
