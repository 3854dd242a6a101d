#pragma once
// Edit household "修改住户": the current household of the list; its serial cannot be changed.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormxgyh;
}
namespace platform {
class UnsavedEntry;
class Dataset;
}

namespace charging {

class TFormxgyh : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxgyh(QWidget* owner = nullptr);
  ~TFormxgyh() override;
  Ui::TFormxgyh* ui() const { return ui_.get(); }

  // The fields from the list's current row; the row is the one the save changes.
  void Fill(platform::Dataset& list);

  void reject() override;

 private:
  void Save();
  std::unique_ptr<Ui::TFormxgyh> ui_;
  qint64 iid_ = 0;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace charging
