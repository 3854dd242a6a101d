/*
 * Fills the staff box and runs the staff-statistics query shared by both windows. The constructor
 * stores the list and sum statements. setupControls wires the controls by object name. FormShow
 * presets a 30-day range and reloads the staff names. RunQuery builds both statements with the
 * same staff and date conditions, opens them, and writes the sums into sb1.
 */
#include "points/StaffStatistics.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Lists.h"
#include "platform/Dataset.h"
#include "platform/DropDown.h"
#include "platform/Grid.h"

namespace points {

void FillStaffBox(QComboBox* box) {
  // Clearing first keeps a repeated FormShow from listing each name twice.
  box->clear();
  box->addItems(core::QueryTexts(core::dbhouse->qcx, "select ygxm from jf_ygb order by iid "));
  platform::SetBoxText(box, QString());
}

StaffStatisticsWindow::StaffStatisticsWindow(QWidget* parent, platform::Dataset& list, QString listBase,
                                             QString sumBase, int sums)
    : QueryWindow(parent, list), listBase_(std::move(listBase)), sumBase_(std::move(sumBase)), sums_(sums) {}

void StaffStatisticsWindow::setupControls(const QList<platform::DatasetModel::Column>& columns,
                                          const QStringList& panels) {
  core::SetupStatusPanels(findChild<QStatusBar*>("sb1"), panels);
  showList(findChild<platform::Grid*>("DBGrid1"), columns);
  core::AttachDateRange(this, findChild<QLineEdit*>("Edit2"), findChild<QPushButton*>("BitBtn4"),
                        findChild<QLineEdit*>("Edit3"), findChild<QPushButton*>("BitBtn5"));
  wireButtons(findChild<QPushButton*>("BitBtn1"), findChild<QPushButton*>("BitBtn2"), findChild<QPushButton*>("BitBtn3"));
}

void StaffStatisticsWindow::FormShow() {
  core::PresetDateRange(findChild<QLineEdit*>("Edit2"), findChild<QLineEdit*>("Edit3"), 30);
  FillStaffBox(findChild<QComboBox*>("ComboBox1"));
}

void StaffStatisticsWindow::RunQuery() {
  const core::QueryShown shown(list_, this);
  platform::Dataset& sum = core::dbhouse->qsum;
  // Each condition and binding made through both goes into the list and the sum statement at once,
  // so both cover the same staff and dates. The group by and order by clauses come after the date
  // conditions and go into the list only.
  core::QueryBuilder list{&list_}, sums{&sum}, both{&list_, &sum};
  list.add(listBase_);
  sums.add(sumBase_);
  both.bind("ygxm", findChild<QComboBox*>("ComboBox1")->currentText() + "%");
  both.addDate(" and rq>= :rq0 ", "rq0", findChild<QLineEdit*>("Edit2"));
  both.addDate(" and rq<= :rq1 ", "rq1", findChild<QLineEdit*>("Edit3"));
  list.add("  group by ygxm order by ygxm ");
  list_.Open();
  sum.Open();
  showSums(findChild<QStatusBar*>("sb1"), sum, sums_);
}

}  // namespace points
