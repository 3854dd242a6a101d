#pragma once
// "兑换商品信息查询": the exchange goods a member can take for points, found by a prefix of the
// name or its pinyin initials; new and modify through their dialogs, delete, export. Price and
// points of a row can also be typed over in the list itself; the change is stored when the row
// is left.

#include <QWidget>
#include <memory>

namespace Ui {
class TFormspcx;
}

namespace points {

class TFormspcx : public QWidget {
  Q_OBJECT
 public:
  explicit TFormspcx(QWidget* parent = nullptr);
  ~TFormspcx() override;
  Ui::TFormspcx* ui() const { return ui_.get(); }

  void RunQuery();  // hidden BitBtn1
  void Modify();    // "修改"
  QString StatusCount() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::unique_ptr<Ui::TFormspcx> ui_;
  bool shown_ = false;
};

}  // namespace points
