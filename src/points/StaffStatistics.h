#pragma once
// What the two per-staff statistics windows share: the staff box and the query that groups by
// service staff member with its totals.

#include <QString>

class QComboBox;
class QLineEdit;

namespace platform {
class Dataset;
}

namespace points {

// The service staff's names in entry order; the box starts empty.
void FillStaffBox(QComboBox* box);

// The list grouped by staff member and the totals of the same rows: listBase and sumBase end
// in "where ygxm like :ygxm ", bound to the staff text as a prefix (an empty box matches every
// row with a staff name); each date field that is not empty limits rq.
void RunStaffStatistics(platform::Dataset& list, platform::Dataset& sum, const QString& listBase,
                        const QString& sumBase, const QString& staff, const QLineEdit* from, const QLineEdit* to);

}  // namespace points
