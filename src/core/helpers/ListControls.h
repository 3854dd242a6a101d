#pragma once
// The controls the list windows share: status-bar panels of labels and values, date fields with
// their ">>>" pickers, pick lists, the operator and warehouse boxes with the data scope rule,
// typed numbers and dates as the statements bind them, and the export of a list.

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QWidget;

namespace platform {
class Connection;
class Dataset;
class Grid;
enum class Engine;
}  // namespace platform

namespace core {

// Status-bar panels, one label each, named "<bar>Panel<i>": labels and values in turn; a value
// panel keeps room for a number of valueWidth pixels.
void SetupStatusPanels(QStatusBar* bar, const QStringList& texts, int valueWidth = 120);
QLabel* StatusPanel(const QStatusBar* bar, int panel);
void SetStatusPanel(QStatusBar* bar, int panel, const QString& text);
QString StatusPanelText(const QStatusBar* bar, int panel);
// "总记录数：" and the number of rows; returns the number's panel.
QLabel* AddCountPanels(QStatusBar* bar, int valueWidth = 100);

// A list window's query, from its first step until its list and the totals or counts beside it
// are shown: declared first thing in the query. A query that fails (an error leaves the scope: a
// statement the database refused, a typed value that is none) shows nothing of itself nor of
// the query before it: the list is closed and every value panel of the window's status bars
// (SetupStatusPanels) is emptied, so no total is left beside an empty list. The error goes on
// to be shown.
class QueryShown {
 public:
  QueryShown(platform::Dataset& list, QWidget* window);
  ~QueryShown();
  QueryShown(const QueryShown&) = delete;
  QueryShown& operator=(const QueryShown&) = delete;

 private:
  platform::Dataset& list_;
  QWidget* window_;
  int unwinding_;  // errors already on their way when the query began
};

// A typed date or number as a statement binds it. A text that is not one stops the action
// with the conversion error before anything is written.
QDate DateOfField(const QLineEdit* field);
QDate DateOfText(const QString& text);
double FloatOfField(const QLineEdit* field);
double FloatOfText(const QString& text);
int WholeNumberOf(const QString& text);

// A start and an end date, each with its ">>>" picker: the button shows while its field has the
// focus; after a start date the focus moves to the end date (then to afterRange, when given);
// the button hides again.
void AttachDateRange(QWidget* owner, QLineEdit* from, QAbstractButton* fromButton, QLineEdit* to,
                     QAbstractButton* toButton, QWidget* afterRange = nullptr);
// One date field with its picker; nextFocus (may be null) takes the focus after a pick.
void AttachDatePicker(QWidget* owner, QLineEdit* field, QAbstractButton* button, QWidget* nextFocus);
// A date range preset to today less daysBack and today plus daysAhead.
void PresetDateRange(QLineEdit* from, QLineEdit* to, int daysBack, int daysAhead = 0);

// True when the operator may choose any operator or warehouse (setting strall "1").
bool DataScopeAll();
// A pick list: an optional first entry ("所有"), then the texts of the statement's first column.
void FillNameList(QComboBox* box, const QString& sql, const QString& firstEntry = QString());
// Operators' names (userk.loginuser in name order) after an optional first entry; the
// operator's own name selected (no entry when it is missing); enabled only for scope "1".
void FillOperatorBox(QComboBox* box, const QString& firstEntry = QString());
// The operator filter of the fee lists: "所有" and every operator's name. With the data scope
// "1" the box is enabled and starts on "所有"; otherwise it is disabled and holds the
// operator's own name (typed in when the list lacks it), so the list shows only the own lines.
void FillOperatorFilter(QComboBox* box);
// Warehouses of jf_ckb in name order, no "所有" entry; the operator's warehouse selected (the
// text stays empty when it is missing); enabled only for scope "1".
void FillWarehouseBox(QComboBox* box);
// "column= :column" for the name chosen in a pick list FillNameList filled (an operator, a
// warehouse). On SQLite it tells the planner the part of the rows one of the list's names holds,
// an even share among them (platform::EqualTo): its sampled statistics would take the clerk's
// own name, preset, for a thousand rows of millions.
QString NameCondition(platform::Engine engine, const QString& column, const QComboBox* box);

// The conditions of a query gathered, their typed values converted, before any statement is
// touched: a text that is no date or number (an exception) leaves the datasets as they were.
class Conditions {
 public:
  // " and condition " with its parameter's value (the name as the condition writes it).
  void add(const QString& condition, const QString& name, const QVariant& value);
  void add(const QString& condition);
  void bind(const QString& name, const QVariant& value);
  // "column>= :rq0 and column<= :rq1" for table's rows between two dates, a bound left out where
  // its date is not valid (nothing without either). With both, the range tells SQLite how much
  // of the rows it covers, from the column's first and last dates (platform::DateRange).
  void addDateRange(platform::Connection& connection, const QString& table, const QString& column,
                    const QDate& from, const QDate& to);
  // The conditions added to the dataset's statement, in order, and every value bound.
  void applyTo(platform::Dataset& ds) const;

 private:
  QStringList lines_;
  QHash<QString, QVariant> values_;
};

// The statements of a list and of its sums, built side by side: each line and each parameter
// goes to every dataset given (closed and cleared first).
class QueryBuilder {
 public:
  QueryBuilder(std::initializer_list<platform::Dataset*> datasets);
  void add(const QString& line);
  void add(const QString& line, const QString& name, const QVariant& value);
  // The line with the field's date, when the field is not empty; a text that is no date stops
  // the query with the conversion error.
  void addDate(const QString& line, const QString& name, const QLineEdit* field);
  // The line with the text, when the text is not empty.
  void addText(const QString& line, const QString& name, const QString& text);
  // The range between the fields' dates (Conditions::addDateRange), each bound left out while
  // its field is empty.
  void addDateRange(const QString& table, const QString& column, const QLineEdit* from, const QLineEdit* to);
  // " and " NameCondition with the box's text, when it is not empty.
  void addName(const QString& column, const QComboBox* box);
  void bind(const QString& name, const QVariant& value);

 private:
  std::vector<platform::Dataset*> datasets_;
};

// Export of a list window's grid to a workbook: nothing while its list is closed or empty.
void ExportListToExcel(platform::Grid* grid);
// A list that is open and has rows: the actions on a list do nothing otherwise.
bool ListHasRows(platform::Dataset& list);

}  // namespace core
