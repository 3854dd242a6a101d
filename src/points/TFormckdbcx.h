#pragma once
// Warehouse transfers (调拨管理): the transfers by goods code or name and date range in entry
// order, a new transfer through its dialog, and the deletion of a transfer, which moves the
// stock back on both sides. Lists the last 30 days when shown.

#include <QWidget>

namespace Ui {
class TFormckdbcx;
}

namespace points {

class TFormckdbcx : public QWidget {
  Q_OBJECT
 public:
  explicit TFormckdbcx(QWidget* parent = nullptr);
  ~TFormckdbcx() override;

  Ui::TFormckdbcx* ui;

  // The hidden query button ini.
  void RunQuery();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void NewTransfer();
  void DeleteTransfer();

  bool shownOnce_ = false;
};

inline TFormckdbcx* Formckdbcx = nullptr;

}  // namespace points
