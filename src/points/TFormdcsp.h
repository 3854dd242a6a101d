#pragma once
// Exchange-goods picker "兑换商品信息查询" over the data module's qdcsp, and the lookup of the
// points exchange that runs before it: no match shows "没有查询到您需要的数据！", one match is
// taken at once, several open the picker ("选择" takes its current row, "取消" nothing).

#include <memory>

#include "points/PickerDialog.h"

namespace Ui {
class TFormdcsp;
}

namespace points {

class TFormdcsp : public PickerDialog {
  Q_OBJECT
 public:
  explicit TFormdcsp(QWidget* owner);
  ~TFormdcsp() override;
  Ui::TFormdcsp* ui() const { return ui_.get(); }

 private:
  std::unique_ptr<Ui::TFormdcsp> ui_;
};

// Exchange goods whose name or pinyin initials begin with text, into qdcsp.
void SearchExchangeGoods(const QString& text);
// True when an exchange goods was taken; qdcsp then stands on it.
bool FindExchangeGoods(QWidget* owner, const QString& text);

}  // namespace points
