#pragma once
// "修改兑换商品信息": the price and points of one exchange goods; name and pinyin are shown
// read-only. Closes after "修改成功！".

#include <QDialog>
#include <memory>

namespace Ui {
class TFormxgsp;
}

namespace platform {
class UnsavedEntry;
}

namespace points {

class TFormxgsp : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxgsp(QWidget* owner);
  ~TFormxgsp() override;
  Ui::TFormxgsp* ui() const { return ui_.get(); }
  void Fill(const QString& spmc, const QString& pyzjh, const QString& dj, const QString& jf);
  void Save();

 private:
  std::unique_ptr<Ui::TFormxgsp> ui_;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace points
