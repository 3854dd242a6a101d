#pragma once
// "员工信息查询": the service staff, found by a prefix of the name or its pinyin initials and an
// exact contact; new staff through the staff dialog, delete, export.

#include <QWidget>
#include <memory>

namespace Ui {
class TFormygcx;
}

namespace points {

class TFormygcx : public QWidget {
  Q_OBJECT
 public:
  explicit TFormygcx(QWidget* parent = nullptr);
  ~TFormygcx() override;
  Ui::TFormygcx* ui() const { return ui_.get(); }

  void RunQuery();  // hidden BitBtn1
  QString StatusCount() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TFormygcx> ui_;
  bool shown_ = false;
};

}  // namespace points
