#pragma once
// Pieces of window that the member-side windows share: the member fields of a dialog and the
// column widths of their grids.

#include "points/MemberCommon.h"

class QLineEdit;

namespace platform {
class Grid;
}

namespace points {

// The fields of a dialog that show the member it works on, by the column each one shows
// (balance: the listed points, where the dialog shows them).
struct MemberFields {
  QLineEdit *khxm, *khxb, *khdh, *khsj, *addr, *bz, *khkh, *djh, *ygxm;
  QLineEdit* zjfs = nullptr;
  void Fill(const Member& member) const;
  Member Read() const;
};

// Sizes a member-side grid's columns to their titles and to the widest usual texts of the
// member tables (record numbers, card numbers, telephones, addresses, amounts, ...).
void SizeMemberColumns(platform::Grid* grid);

}  // namespace points
