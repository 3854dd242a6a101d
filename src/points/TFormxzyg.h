#pragma once
// "编辑员工": a new service staff member; saving a name that exists replaces that staff member.
// The dialog stays open for the next entry.

#include <QDialog>
#include <memory>

namespace Ui {
class TFormxzyg;
}

namespace platform {
class UnsavedEntry;
}

namespace points {

class TFormxzyg : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxzyg(QWidget* owner);
  ~TFormxzyg() override;
  Ui::TFormxzyg* ui() const { return ui_.get(); }
  void Save();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ClearFields();
  std::unique_ptr<Ui::TFormxzyg> ui_;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace points
