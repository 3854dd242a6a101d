#pragma once
// The member's consumption history (qgmcx) shown by both purchase dialogs, and its points
// history (qjfcx) shown by the points exchange.

#include <QColor>
#include <QList>
#include <QString>

#include "platform/DatasetModel.h"

namespace platform {
class Dataset;
}

namespace points {

// The history's columns; the goods sale shows the record number first.
QList<platform::DatasetModel::Column> PurchaseHistoryColumns(bool numberFirst);
// Red for a row whose amount xhje is below 0, black otherwise.
QColor NegativeAmountInRed(const platform::Dataset& row, int);

// The rows of jf_xhgmb of member djh from `from` to `to` (either may be empty: no limit),
// entered by the operator named (every operator for "管理所有记录"), in date and time order;
// the cursor stands on the last row. A date that is no date stops it with an error.
void RunPurchaseHistory(const QString& djh, const QString& from, const QString& to, const QString& operatorName);

// The same for the points movements of jf_dhmxb, in entry order.
void RunPointsHistory(const QString& djh, const QString& from, const QString& to, const QString& operatorName);

}  // namespace points
