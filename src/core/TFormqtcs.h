#pragma once
// "其它参数": the workstation settings no other window edits. Print titles (also kept in the
// database for every workstation), whether saving a charge document asks to print, the paper
// layout of receipts and the decimals of money amounts; and, in groups this edition hides, the
// points rates, text-message settings, the warehouse list and a domain name. Each group saves by
// itself, at once, to the settings file.

#include "core/helpers/ListWindow.h"
#include <memory>

namespace Ui {
class TFormqtcs;
}

namespace core {

class TFormqtcs : public ListWindow {
  Q_OBJECT
 public:
  explicit TFormqtcs(QWidget* parent = nullptr);
  ~TFormqtcs() override;

  std::unique_ptr<Ui::TFormqtcs> ui;

  // The member side's groups (points rates, text messages, warehouses, domain name) are hidden
  // in this edition; a program that shows the member side offers them, as its windows need them.
  static inline bool MemberSideGroupsShown = false;

 private:
  void FormShow() override;
  void OpenWarehouses();
  // Writes the settings file; says so and returns false when it cannot be written.
  bool Save();

  void TitlesClick();        // BitBtn5
  void PrintPromptClick();   // BitBtn6
  void LayoutClicked();      // rb1, rb2
  void DecimalsClick();      // BitBtn7
  void RatesClick();         // BitBtn1
  void PortClick();          // BitBtn41
  void MessagesSwitched();   // cbb2
  void AdvertClick();        // BitBtn44
  void AddWarehouse();       // BitBtn3
  void DeleteWarehouse();    // BitBtn4
  void DomainClick();        // BitBtn37

};

// The window's instance variable: set while the window exists.
inline TFormqtcs* Formqtcs = nullptr;

}  // namespace core
