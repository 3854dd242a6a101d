#pragma once
// New transfer (新增调拨): source warehouse, goods looked up among the source's stock, quantity,
// destination warehouse and date; the save moves the stock and stays open for the next one.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormxzdb;
}

namespace platform {
class UnsavedEntry;
}

namespace points {

class TFormxzdb : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxzdb(QWidget* owner);
  ~TFormxzdb() override;

  Ui::TFormxzdb* ui() const { return ui_.get(); }

  // ">>>": the goods stocked in the source warehouse.
  void SearchGoods();
  void Save();

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ClearFields();

  std::unique_ptr<Ui::TFormxzdb> ui_;
  bool shownOnce_ = false;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace points
