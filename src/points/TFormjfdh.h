#pragma once
// "积分兑换": the points movements of one member: an exchange of points for exchange goods, a
// gift of points and the reversal of a wrongly entered exchange; the exchange and gift receipts
// (previewed from the entry before saving, or reprinted from a history row by a double-click);
// and the member's points history. Opened by the customer desk for its current member.

#include <QDialog>
#include <memory>

#include "points/MemberCommon.h"
#include "points/MemberSaves.h"

namespace Ui {
class TFormjfdh;
}

namespace platform {
class UnsavedEntry;
}

namespace points {

struct MemberFields;

class TFormjfdh : public QDialog {
  Q_OBJECT
 public:
  explicit TFormjfdh(QWidget* owner);
  ~TFormjfdh() override;
  Ui::TFormjfdh* ui() const { return ui_.get(); }

  // The member fields (and the listed balance), filled by the opener before showing.
  void SetMember(const Member& member);

  void Save();              // "保存"
  void LookUpGoods();       // "选择"
  void PreviewEntry();      // "打印预览" (hidden prvr)
  void ReprintRow();        // a double-click on the history
  void RunHistory();        // hidden "ini"

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  MemberFields Fields() const;
  MovementKind Kind() const;
  void SelectKind(MovementKind kind);
  void TypeChosen();
  void ComputePoints();
  // Empty per-unit, quantity and balance fields read as 0; the points already entered stay.
  void ZeroFillEmptyFields();
  void ClearEntry();

  std::unique_ptr<Ui::TFormjfdh> ui_;
  bool shown_ = false;
  bool zeroFilling_ = false;
  bool goodsLookedUp_ = false;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace points
