#pragma once
// "新增兑换商品": a new exchange goods; saving a name that exists replaces those goods. The
// dialog stays open, cleared, for the next entry.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormxzsp;
}

namespace platform {
class UnsavedEntry;
}

namespace points {

class TFormxzsp : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxzsp(QWidget* owner);
  ~TFormxzsp() override;
  Ui::TFormxzsp* ui() const { return ui_.get(); }
  void Save();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui::TFormxzsp> ui_;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace points
