#pragma once
// Charge items "收费项目设置管理": the names of the further charge items a document can carry,
// searched by name, with new (TFormxzxmmc), modify (TFormxgxmmc), delete and export.

#include "core/helpers/ListWindow.h"

namespace Ui {
class TFormsfxmgl;
}

namespace charging {

class TFormsfxmgl : public core::ListWindow {
  Q_OBJECT
 public:
  explicit TFormsfxmgl(QWidget* parent = nullptr);
  ~TFormsfxmgl() override;

  Ui::TFormsfxmgl* ui;

  void RunQuery();
  QString StatusPanelText(int panel) const;

 protected:
  // The list at once.
  void FormShow() override { RunQuery(); }

 private:
  void NewItem();
  void ModifyItem();
  void DeleteItem();
  void ExportList();
  bool ListHasRows() const;
};

inline TFormsfxmgl* Formsfxmgl = nullptr;

}  // namespace charging
