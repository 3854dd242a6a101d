#pragma once
// "消费购买": a member's consumption recorded as an amount with its cost, a cash refund
// ("返还现金") or the correction of a wrong entry ("消费金额冲正"); bought by the member
// himself ("自来购买") or introduced by another member ("别人介绍"), who then earns points too.
// Below the entry, the member's consumption history. Opened by the customer desk for its
// current member; the save writes through SavePurchase.

#include <QDialog>
#include <memory>

#include "points/MemberCommon.h"

namespace Ui {
class TFormxhgm;
}

namespace platform {
class UnsavedEntry;
}

namespace points {

struct MemberFields;

class TFormxhgm : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxhgm(QWidget* owner);
  ~TFormxhgm() override;
  Ui::TFormxhgm* ui() const { return ui_.get(); }

  // The member fields, filled by the opener before the dialog is shown.
  void SetMember(const Member& member);

  void Save();           // "保存" (hidden BitBtn3)
  void RunHistory();     // hidden "ini": the member's history by date range and operator
  void LookUpIntroducer();  // "选择" of the introducer

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void TypeChosen();
  MemberFields Fields() const;

  std::unique_ptr<Ui::TFormxhgm> ui_;
  bool shown_ = false;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace points
