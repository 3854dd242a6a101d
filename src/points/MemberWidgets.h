#pragma once
// Pieces of window that the member-side windows share: the member fields of a dialog, the
// history dates with their ">>>" pickers, the export of a list, the count in a status bar.

#include "points/MemberCommon.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QStatusBar;
class QWidget;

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

// The history dates: each ">>>" shows while its field has the focus and opens the date picker;
// after the from-date the focus moves to the to-date. Preset: today less 360 days, today.
void AttachHistoryDates(QWidget* owner, QLineEdit* from, QAbstractButton* fromButton, QLineEdit* to,
                        QAbstractButton* toButton);
void PresetHistoryDates(QLineEdit* from, QLineEdit* to);

// "导出Excel" of a list: the grid's columns to a workbook, only while its dataset has rows.
void ExportWhenListed(platform::Grid* grid);

// Sizes a member-side grid's columns to their titles and to the widest usual texts of the
// member tables (record numbers, card numbers, telephones, addresses, amounts, ...).
void SizeMemberColumns(platform::Grid* grid);

// "总记录数：" and the number of rows in a status bar; returns the number's label.
QLabel* AddCountPanels(QStatusBar* bar);

}  // namespace points
