#pragma once
// Filling pick lists from the database.

#include <QStringList>

#include "platform/Dataset.h"

namespace core {

// The texts of the first column of every row the statement returns, read through a scratch
// dataset that is closed again afterwards ("select distinct xqmc from d_khmcb order by xqmc ").
QStringList QueryTexts(platform::Dataset& ds, const QString& sql);

}  // namespace core
