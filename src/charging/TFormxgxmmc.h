#pragma once
// Modify charge item "修改": the item's shown name is read-only; saving sets its second name to
// the shown one.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormxgxmmc;
}
namespace platform {
class Dataset;
}

namespace charging {

class TFormxgxmmc : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxgxmmc(QWidget* owner = nullptr);
  ~TFormxgxmmc() override;
  Ui::TFormxgxmmc* ui() const { return ui_.get(); }
  // The fields from the list's current row, the item the save changes.
  void Fill(platform::Dataset& list);
  void reject() override;

 private:
  void Save();
  std::unique_ptr<Ui::TFormxgxmmc> ui_;
  qint64 iid_ = 0;
};

}  // namespace charging
