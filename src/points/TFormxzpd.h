#pragma once
// New stock count (新增盘点记录): the goods are looked up among the stock of the chosen
// warehouse, the counted quantity typed, and the save writes the count and sets the stock to
// it. The dialog stays open for the next count.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormxzpd;
}

namespace platform {
class UnsavedEntry;
}

namespace points {

class TFormxzpd : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxzpd(QWidget* owner);
  ~TFormxzpd() override;

  Ui::TFormxzpd* ui() const { return ui_.get(); }

  // ">>>": the goods search among the stock of the warehouse in the box.
  void SearchGoods();
  void Save();

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ClearFields();
  void TakeStockRow();

  std::unique_ptr<Ui::TFormxzpd> ui_;
  bool shownOnce_ = false;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace points
