#pragma once
// Warehouse transfers (调拨管理): the transfers by goods code or name and date range in entry
// order, a new transfer through its dialog, and the deletion of a transfer, which moves the
// stock back on both sides. Lists the last 30 days when shown.

#include "points/QueryWindow.h"

namespace Ui {
class TFormckdbcx;
}

namespace points {

class TFormckdbcx : public QueryWindow {
  Q_OBJECT
 public:
  explicit TFormckdbcx(QWidget* parent = nullptr);
  ~TFormckdbcx() override;

  Ui::TFormckdbcx* ui;

  void RunQuery() override;

 protected:
  void FormShow() override;

 private:
  void NewTransfer();
  void DeleteTransfer();
};

}  // namespace points
