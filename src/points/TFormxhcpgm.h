#pragma once
// "购买时要输入商品记录的": one purchase of a member entered as goods lines (kept in the
// workstation's local table jf_xslsb until the document is saved), with running totals; the
// save writes the sales lines, lowers the stock of the chosen warehouse and records the
// consumption and points like a purchase by amount. A correction enters negative quantities
// and returns stock. Opened by the customer desk for its current member.

#include <QDialog>
#include <memory>

#include "points/MemberCommon.h"

class QLabel;

namespace platform {
class UnsavedEntry;
class Dataset;
}

namespace Ui {
class TFormxhcpgm;
}

namespace points {

struct MemberFields;

class TFormxhcpgm : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxhcpgm(QWidget* owner);
  ~TFormxhcpgm() override;
  Ui::TFormxhcpgm* ui() const { return ui_.get(); }

  void SetMember(const Member& member);

  void RunHistory();        // "查询"
  void LookUpGoods();       // ">>>" beside the goods code
  void LookUpIntroducer();  // "选择" of the introducer
  void ComputeAmount();     // "comje"
  void ReloadLines();       // "inicp"
  void AddLine();           // "输入完一行确定"
  void LoadLine();          // a double-click on the lines
  void StoreLine();         // "修改一行保存"
  void DeleteLine();        // "删除一行"
  void DeleteAllLines();    // "删除整张单据"
  void SaveDocument();      // "保存整张单据"

  // The text of a status-bar panel: 0 "总记数量：", 1 the quantity, 2 "总销售金额：", 3 the
  // sales total, 4 "总成本金额：", 5 the cost total (4 and 5 are not shown).
  QString StatusPanelText(int panel) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The values of the line in the entry fields, checked and converted; false after a message.
  struct EnteredValues {
    long double sl = 0, dj = 0, je = 0, jhdj = 0;
  };
  bool EnteredLine(const QString& positiveInCorrection, EnteredValues* line);
  void BindLine(platform::Dataset& q, const EnteredValues& line) const;
  bool HasLines() const;
  MemberFields Fields() const;
  void OpenLines();

  std::unique_ptr<Ui::TFormxhcpgm> ui_;
  QLabel* panels_[6] = {};
  bool shown_ = false;
  bool computing_ = false;
  // The purchase price field belongs to the goods in the code and name fields: they were taken
  // from the goods search or from a stored line, not typed over since.
  bool priceOfTheseGoods_ = false;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace points
