#include "points/StaffStatistics.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/DataModule.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/Lists.h"
#include "platform/Dataset.h"

namespace points {

void FillStaffBox(QComboBox* box) {
  box->clear();
  box->addItems(core::QueryTexts(core::dbhouse->qcx, "select ygxm from jf_ygb order by iid "));
  box->setCurrentIndex(-1);
  box->setEditText(QString());
}

void RunStaffStatistics(platform::Dataset& list, platform::Dataset& sum, const QString& listBase,
                        const QString& sumBase, const QString& staff, const QLineEdit* from, const QLineEdit* to) {
  list.Close();
  sum.Close();
  list.ClearSQL();
  sum.ClearSQL();
  list.AddSQL(listBase);
  sum.AddSQL(sumBase);
  QList<std::pair<QString, QVariant>> params{{"ygxm", staff + "%"}};
  if (!from->text().isEmpty()) {
    list.AddSQL(" and rq>= :rq0 ");
    sum.AddSQL(" and rq>= :rq0 ");
    params.append({"rq0", core::DateOfField(from)});
  }
  if (!to->text().isEmpty()) {
    list.AddSQL(" and rq<= :rq1 ");
    sum.AddSQL(" and rq<= :rq1 ");
    params.append({"rq1", core::DateOfField(to)});
  }
  list.AddSQL("  group by ygxm order by ygxm ");
  for (const auto& [name, value] : params) {
    list.SetParam(name, value);
    sum.SetParam(name, value);
  }
  list.Open();
  sum.Open();
}

}  // namespace points
