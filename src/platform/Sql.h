#pragma once
// Conditions whose best text differs between the engines, with the same result on both.

#include <QString>

#include "platform/Db.h"

namespace platform {

// "column like :param" (param holds a prefix followed by "%"), ignoring letter case as the
// schema's text columns compare. PostgreSQL's case-insensitive text type has no index support
// for LIKE; the condition is written on lower(column), which is what that LIKE compares, so
// that an index on lower(column) serves it.
QString PrefixMatch(Engine engine, const QString& column, const QString& param);

}  // namespace platform
