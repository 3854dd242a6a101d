#pragma once
// Charge items "收费项目设置管理": the names of the further charge items a document can carry,
// searched by name, with new (TFormxzxmmc), modify (TFormxgxmmc), delete and export.

#include <QWidget>

namespace Ui {
class TFormsfxmgl;
}

namespace charging {

class TFormsfxmgl : public QWidget {
  Q_OBJECT
 public:
  explicit TFormsfxmgl(QWidget* parent = nullptr);
  ~TFormsfxmgl() override;

  Ui::TFormsfxmgl* ui;

  void RunQuery();
  QString StatusPanelText(int panel) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void NewItem();
  void ModifyItem();
  void DeleteItem();
  void ExportList();
  bool ListHasRows() const;
  bool shownOnce_ = false;
};

inline TFormsfxmgl* Formsfxmgl = nullptr;

}  // namespace charging
