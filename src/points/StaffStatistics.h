#pragma once
// The two statistics per service staff member (staff performance, points redeemed) share their
// controls, named alike in both layouts: the dates Edit2 and Edit3 with their pickers BitBtn4
// and BitBtn5, the staff box ComboBox1, query, export and back BitBtn1 to BitBtn3, the grid
// DBGrid1 and the totals in sb1. The list groups by staff member and matches the staff text as
// a prefix (an empty box matches every row with a staff name); an empty date lifts its limit.

#include <QString>
#include <QStringList>

#include "points/QueryWindow.h"

class QComboBox;

namespace points {

// The service staff's names in entry order; the box starts empty.
void FillStaffBox(QComboBox* box);

class StaffStatisticsWindow : public QueryWindow {
  Q_OBJECT
 public:
  void RunQuery() override;

 protected:
  // listBase and sumBase end in "where ygxm like :ygxm "; sums is the number of totals.
  StaffStatisticsWindow(QWidget* parent, platform::Dataset& list, QString listBase, QString sumBase, int sums);
  // After the layout is set up: the grid's columns and the status bar's panels.
  void setupControls(const QList<platform::DatasetModel::Column>& columns, const QStringList& panels);
  void FormShow() override;

 private:
  QString listBase_, sumBase_;
  int sums_;
};

}  // namespace points
