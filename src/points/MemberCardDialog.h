#pragma once
// What the three member-card dialogs share (card loss, its cancellation, card replacement): one
// layout, the member search behind ">>>" and the required card number and name. The loss and
// cancellation dialogs hide the replacement's points and new-card fields.

#include <QDialog>
#include <memory>

namespace Ui {
class MemberCardDialog;
}

namespace points {

class MemberCardDialog : public QDialog {
  Q_OBJECT
 public:
  ~MemberCardDialog() override;

  Ui::MemberCardDialog* ui() const { return ui_.get(); }

  // ">>>": members whose name, card number or pinyin initials begin with the card field's text;
  // one is taken at once, several are offered in the customer picker.
  void SearchMember();

  void reject() override;

 protected:
  MemberCardDialog(QWidget* owner, const QString& caption, const QString& action, bool replacement);

  // The dialog's action ("确定挂失", "挂失取消", "补办").
  virtual void Act() = 0;
  // "卡号不能为空！" and "名称不能为空！": false (after the message) when either is missing.
  bool CardAndNameGiven();
  // The number of loss flags "是" of the card in the card field.
  qint64 LossFlags();
  // Sets the loss flag of the card in the card field; the number of flag rows changed.
  int SetLossFlag(const QString& flag);
  // Gives the card a flag row for each member that carries it, dated today with the operator
  // when lostToday (else without a date, as the rows of cards in use are); the number of rows
  // written (0: no member carries the card).
  static int AddLossFlagRows(const QString& card, const QString& flag, bool lostToday);

  std::unique_ptr<Ui::MemberCardDialog> ui_;
  bool replacement_ = false;
};

}  // namespace points
