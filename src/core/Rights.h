#pragma once
// Writing an operator's menu grants (table yhqxb): one row per operator and menu function, named
// by the operator's code and the menu item's component name. Used by the rights editor; the
// statements run on the datasets the caller passes (the data module's scratch datasets).

#include <QString>

#include "platform/Dataset.h"

namespace core {

// Inside a transaction: waits until no other workstation is changing this operator's grants and
// keeps them waiting until the transaction ends, so two grant changes of one operator never
// interleave (a grant-all running twice at once would otherwise leave every function twice).
void LockOperatorGrants(platform::Dataset& writer, const QString& code);

// Replaces the operator's grant row of one function: any row of that function goes, one new row
// is written. Call inside a transaction.
void ReplaceGrant(platform::Dataset& writer, const QString& code, const QString& function, const QString& caption);

// Grants every function of the menu catalogue (the main functions of fcd and the sub functions
// of scd) to the operator, in place of the grants it had, in one transaction. Returns the number
// of grant rows written. Throws platform::DbError; nothing is changed then.
int GrantAllFunctions(platform::Dataset& reader, platform::Dataset& writer, const QString& code);

}  // namespace core
