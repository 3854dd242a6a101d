#pragma once
// Household import "导入资料信息": households from the first worksheet of a workbook, the
// removal of every household, the folder of sample workbooks, and the goods import of the
// member side (its button hidden in this edition).

#include <QDialog>
#include <memory>

namespace Ui {
class TFormdyzl;
}

namespace charging {

struct ImportOutcome;

class TFormdyzl : public QDialog {
  Q_OBJECT
 public:
  explicit TFormdyzl(QWidget* owner = nullptr);
  ~TFormdyzl() override;

  Ui::TFormdyzl* ui() const { return ui_.get(); }
  // The folder of the sample workbooks beside the program.
  static QString SampleFolder();

  // While an import runs the window cannot be closed.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Kind { Households, Goods };
  void ImportClicked(Kind kind);
  void DeleteAllClicked();
  void ShowProgress(int row, int lastRow);
  void SetBusy(bool busy);

  std::unique_ptr<Ui::TFormdyzl> ui_;
  bool busy_ = false;
};

}  // namespace charging
