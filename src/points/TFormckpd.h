#pragma once
// Stock counts (仓库盘点记录): the counts by goods name or code, count date and warehouse; a new
// count through its dialog; the deletion of a count, which moves the stock back by its
// difference. Lists today's counts when shown.

#include "points/QueryWindow.h"

namespace Ui {
class TFormckpd;
}

namespace points {

class TFormckpd : public QueryWindow {
  Q_OBJECT
 public:
  explicit TFormckpd(QWidget* parent = nullptr);
  ~TFormckpd() override;

  Ui::TFormckpd* ui;

  void RunQuery() override;

 protected:
  void FormShow() override;

 private:
  void NewCount();
  void DeleteCount();
};

}  // namespace points
