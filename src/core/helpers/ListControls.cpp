/*
 * Helpers shared by list windows. They cover status-bar panels found by a name built from the bar
 * and an index, parsers that throw DbError on text that is not a date or number, date pickers, and
 * combo boxes filled from queries. Conditions gathers " and " lines with their bound values and
 * then applies them to one dataset. QueryBuilder closes and clears its datasets when built, then
 * adds every line and parameter to each of them. QueryShown closes the list and blanks value
 * panels when its scope is left by an exception.
 */
#include "core/helpers/ListControls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <algorithm>
#include <exception>

#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/Lists.h"
#include "core/helpers/TBrDateForm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dataset.h"
#include "platform/DropDown.h"
#include "platform/Grid.h"
#include "platform/Sql.h"
#include "platform/Text.h"

namespace core {

namespace {
// The property that marks a status-bar panel holding a value (a total, a count).
const char* const kValuePanel = "statusValue";
}  // namespace

// Panels are named "<bar objectName>Panel<i>". Odd indexes are value panels that follow their
// labels. For {"总记录数：", "0"}, panel 0 is the label and panel 1 is the value, given valueWidth and
// the marking property.
void SetupStatusPanels(QStatusBar* bar, const QStringList& texts, int valueWidth) {
  for (int i = 0; i < texts.size(); ++i) {
    auto* panel = new QLabel(texts[i], bar);
    panel->setObjectName(QString("%1Panel%2").arg(bar->objectName()).arg(i));
    if (i % 2) {
      panel->setMinimumWidth(valueWidth);
      panel->setProperty(kValuePanel, true);
    }
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(panel);
  }
}

// Returns null when no panel has that index, so SetStatusPanel then does nothing and
// StatusPanelText returns an empty string.
QLabel* StatusPanel(const QStatusBar* bar, int panel) {
  return bar->findChild<QLabel*>(QString("%1Panel%2").arg(bar->objectName()).arg(panel));
}

void SetStatusPanel(QStatusBar* bar, int panel, const QString& text) {
  if (QLabel* label = StatusPanel(bar, panel)) label->setText(text);
}

QString StatusPanelText(const QStatusBar* bar, int panel) {
  QLabel* label = StatusPanel(bar, panel);
  return label ? label->text() : QString();
}

QLabel* AddCountPanels(QStatusBar* bar, int valueWidth) {
  SetupStatusPanels(bar, {"总记录数：", "0"}, valueWidth);
  return StatusPanel(bar, 1);
}

// Records how many exceptions were already in flight, so the destructor can tell whether an
// exception thrown during its lifetime is unwinding it.
QueryShown::QueryShown(platform::Dataset& list, QWidget* window)
    : list_(list), window_(window), unwinding_(std::uncaught_exceptions()) {}

QueryShown::~QueryShown() {
  // On a normal exit the list stays open and the panels keep their values.
  if (std::uncaught_exceptions() <= unwinding_) return;
  // Close may throw, and a throw escaping a destructor during unwinding would end the program
  // through std::terminate.
  try {
    list_.Close();
  } catch (...) {
    // The error on its way is the one the clerk is told.
  }
  // Every value panel in the window is cleared, in any of its status bars, found by the property
  // SetupStatusPanels set. This way no total from the failed query stays shown.
  for (QLabel* panel : window_->findChildren<QLabel*>())
    if (panel->property(kValuePanel).toBool()) panel->clear();
}

QDate DateOfText(const QString& text) {
  QDate d;
  // Bad text throws instead of returning an invalid date, so a query being built stops at the
  // first bad field and the message quotes the text.
  if (!platform::TextToDate(text, &d)) throw platform::DbError(QString("'%1' 不是有效的日期").arg(text));
  return d;
}

QDate DateOfField(const QLineEdit* field) { return DateOfText(field->text()); }

double FloatOfText(const QString& text) {
  double v = 0;
  if (!platform::TextToFloat(text, &v)) throw platform::DbError(QString("'%1' 不是有效的数值").arg(text));
  return v;
}

double FloatOfField(const QLineEdit* field) { return FloatOfText(field->text()); }

int WholeNumberOf(const QString& text) {
  int v = 0;
  if (!platform::TextToInt(text, &v)) throw platform::DbError(QString("'%1' 不是有效的整数").arg(text));
  return v;
}

void AttachDatePicker(QWidget* owner, QLineEdit* field, QAbstractButton* button, QWidget* nextFocus) {
  AttachDateButton(field, button);
  // The button is hidden once the guarded pick has returned.
  QObject::connect(button, &QAbstractButton::clicked, owner, [owner, field, button, nextFocus] {
    platform::Guarded([&] { PickDate(owner, field, nextFocus); });
    button->setVisible(false);
  });
}

void AttachDateRange(QWidget* owner, QLineEdit* from, QAbstractButton* fromButton, QLineEdit* to,
                     QAbstractButton* toButton, QWidget* afterRange) {
  // The pickers chain the focus: a pick in from moves on to the to field, and a pick in to moves
  // on to afterRange.
  AttachDatePicker(owner, from, fromButton, to);
  AttachDatePicker(owner, to, toButton, afterRange);
}

void PresetDateRange(QLineEdit* from, QLineEdit* to, int daysBack, int daysAhead) {
  // For example, with daysBack 30 and daysAhead 0, the range runs from 30 days before today up to
  // today.
  const QDate today = platform::Today();
  from->setText(platform::DateToText(today.addDays(-daysBack)));
  to->setText(platform::DateToText(today.addDays(daysAhead)));
}

// A null GlobalSettings counts as limited scope.
bool DataScopeAll() { return GlobalSettings && GlobalSettings->strall == "1"; }

void FillNameList(QComboBox* box, const QString& sql, const QString& firstEntry) {
  box->clear();
  if (!firstEntry.isEmpty()) box->addItem(firstEntry);
  const QStringList names = QueryTexts(dbhouse->qcx, sql);
  box->addItems(names);
  // Stores how many names the query returned, without firstEntry, so NameCondition's share does
  // not count "所有" as a name.
  box->setProperty("names", int(names.size()));
}

QString NameCondition(platform::Engine engine, const QString& column, const QComboBox* box) {
  const QVariant names = box->property("names");
  // The share is 1 divided by the number of names, with a floor of 1 to avoid dividing by zero.
  // Four names give 0.25. A box filled without FillNameList falls back to its item count.
  const double share = 1.0 / std::max(names.isValid() ? names.toInt() : box->count(), 1);
  return platform::EqualTo(engine, column, column, share);
}

namespace {
// Chooses the entry of a text; an editable box shows typed (or nothing) when it has none.
void ChooseText(QComboBox* box, const QString& text, const QString& typedWhenMissing) {
  platform::SetBoxText(box, box->findText(text) >= 0 ? text : typedWhenMissing);
}
}  // namespace

void FillOperatorBox(QComboBox* box, const QString& firstEntry) {
  FillNameList(box, "select loginuser from userk order by loginuser ", firstEntry);
  // The current operator is preselected. The box is enabled only for the all-data scope, so a
  // limited clerk cannot change it.
  ChooseText(box, CurrentOperatorName, QString());
  box->setEnabled(DataScopeAll());
}

void FillOperatorFilter(QComboBox* box) {
  FillNameList(box, "select loginuser from userk order by loginuser ", "所有");
  const bool all = DataScopeAll();
  box->setEnabled(all);
  // With the all-data scope, the "所有" entry at index 0 is chosen. Otherwise the current operator
  // is shown, even when the list lacks that name.
  if (all) box->setCurrentIndex(0);
  else ChooseText(box, CurrentOperatorName, CurrentOperatorName);
}

void FillWarehouseBox(QComboBox* box) {
  FillNameList(box, "select ckmc from jf_ckb order by ckmc ");
  ChooseText(box, CurrentOperatorWarehouse, QString());
  box->setEnabled(DataScopeAll());
}

void Conditions::add(const QString& condition, const QString& name, const QVariant& value) {
  add(condition);
  bind(name, value);
}

// Each line starts with " and " and ends with a space, so appended lines never run together.
void Conditions::add(const QString& condition) { lines_ << " and " + condition + " "; }

void Conditions::bind(const QString& name, const QVariant& value) { values_.insert(name, value); }

void Conditions::addDateRange(platform::Connection& connection, const QString& table, const QString& column,
                              const QDate& from, const QDate& to) {
  // With both ends given, one DateRange line is added, using the share the column's date span
  // gives. With one end, a plain comparison is added. With neither, nothing is added. rq0 and rq1
  // are bound only for the ends given.
  if (from.isValid() && to.isValid()) {
    const double share = platform::DateSpanOf(connection, table, column).share(from, to);
    add(platform::DateRange(connection.engine(), column, "rq0", "rq1", share));
  } else if (from.isValid()) {
    add(column + ">= :rq0");
  } else if (to.isValid()) {
    add(column + "<= :rq1");
  }
  if (from.isValid()) bind("rq0", from);
  if (to.isValid()) bind("rq1", to);
}

// Lines are added in the order they were given, and then all the values are set at once.
void Conditions::applyTo(platform::Dataset& ds) const {
  for (const QString& line : lines_) ds.AddSQL(line);
  ds.SetParams(values_);
}

// Every dataset is closed and its SQL cleared, so the lines added afterwards build each query from
// empty. Any null dataset in the list would be dereferenced here.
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

// An empty field adds nothing, while a non-empty field that is not a date throws.
void QueryBuilder::addDate(const QString& line, const QString& name, const QLineEdit* field) {
  if (!field->text().isEmpty()) add(line, name, DateOfField(field));
}

void QueryBuilder::addText(const QString& line, const QString& name, const QString& text) {
  if (!text.isEmpty()) add(line, name, text);
}

void QueryBuilder::addDateRange(const QString& table, const QString& column, const QLineEdit* from,
                                const QLineEdit* to) {
  // An empty field becomes an invalid QDate, which leaves that end of the range open.
  const QDate first = from->text().isEmpty() ? QDate() : DateOfField(from);
  const QDate last = to->text().isEmpty() ? QDate() : DateOfField(to);
  Conditions range;
  // The date span is measured once on the first dataset's connection, and the same lines and
  // values then go to every dataset. At least one dataset is needed.
  range.addDateRange(datasets_.front()->connection(), table, column, first, last);
  for (platform::Dataset* ds : datasets_) range.applyTo(*ds);
}

void QueryBuilder::addName(const QString& column, const QComboBox* box) {
  const QString name = box->currentText();
  if (name.isEmpty()) return;
  // The parameter is named after the column and bound to the chosen text. An empty choice adds no
  // condition at all.
  add(" and " + NameCondition(datasets_.front()->connection().engine(), column, box) + " ", column, name);
}

void QueryBuilder::bind(const QString& name, const QVariant& value) {
  for (platform::Dataset* ds : datasets_) ds->SetParam(name, value);
}

bool ListHasRows(platform::Dataset& list) { return list.Active() && !list.IsEmpty(); }

void ExportListToExcel(platform::Grid* grid) {
  platform::Dataset* list = grid->dataset();
  // A null dataset or a closed or empty list exports nothing.
  if (!list || !ListHasRows(*list)) return;
  ExportGridToExcel(grid);
}

}  // namespace core
