#pragma once
// New charge item "新增": stays open after each save, emptied for the next name.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormxzxmmc;
}

namespace platform {
class UnsavedEntry;
}

namespace charging {

class TFormxzxmmc : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxzxmmc(QWidget* owner = nullptr);
  ~TFormxzxmmc() override;
  Ui::TFormxzxmmc* ui() const { return ui_.get(); }
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Save();
  std::unique_ptr<Ui::TFormxzxmmc> ui_;
  bool shownOnce_ = false;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace charging
