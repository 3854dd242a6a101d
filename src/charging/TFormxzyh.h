#pragma once
// New household "新增住户": stays open after each save, cleared for the next household with
// the next serial.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormxzyh;
}

namespace platform {
class UnsavedEntry;
}

namespace charging {

class TFormxzyh : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxzyh(QWidget* owner = nullptr);
  ~TFormxzyh() override;
  Ui::TFormxzyh* ui() const { return ui_.get(); }

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Prepare();
  void Save();
  std::unique_ptr<Ui::TFormxzyh> ui_;
  bool prepared_ = false;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace charging
