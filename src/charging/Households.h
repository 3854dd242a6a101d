#pragma once
// Saving a household from the new and the edit dialog. Each save is one transaction that
// holds the household table against other writers from its tests to its commit, so two
// workstations can never store one serial or one household number twice; the household row
// and the names in its current year's documents are written together.

#include <QString>

#include "platform/Dataset.h"

namespace charging {

// The dialogs' fields, as typed.
struct HouseholdTexts {
  QString xh;    // Edit1 "排序序号"
  QString hh;    // Edit2 "户号"
  QString hm;    // Edit3 "户名"
  QString xqmc;  // ComboBox1 "区域名称"
  QString dmc;   // ComboBox3 "楼栋名称"
  QString dymc;  // ComboBox4 "单元名称"
  QString lxdh;  // Edit4 "联系电话"
  QString mj;    // Edit5 "面积"
  QString dj;    // Edit6 "单价"
  QString sfmj;  // ComboBox2 "物业费按面积收费否"
  QString sdj;   // esdj "水费单价"
  QString ddj;   // eddj "电费单价"
};

// The first required field that is empty, as its message ("户号不能为空！"), or "".
QString MissingHouseholdField(const HouseholdTexts& t);

// Stores a new household and brings the area, building and unit names of its documents of
// the given year up to date. Returns "" when stored, else why nothing was written: a required
// field, a number that does not convert, "存在相同序号,不能保存！", "存在相同户号,不能保存！".
// A database error is thrown (platform::DbError), with nothing written.
QString InsertHousehold(platform::Dataset& qcx, platform::Dataset& qins, platform::Dataset& qup,
                        const HouseholdTexts& t, int year);

// Changes the household whose iid is given, and its documents of the given year as above.
// Refuses a household number another household has ("存在相同户号,不能保存！") and a household
// that is no longer stored. The serial is not changed.
QString UpdateHousehold(platform::Dataset& qcx, platform::Dataset& qup, qint64 iid, const HouseholdTexts& t,
                        int year);

}  // namespace charging
