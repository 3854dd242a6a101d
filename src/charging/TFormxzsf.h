#pragma once
// "收费单管理": the charge document editor. The document lives in the texts of the fields
// (Edit1..Edit34, ComboBox1..ComboBox13, ...), which the save, the print buttons and the
// management window read by their names. While the operator types, consumption, usage,
// amounts and the total are derived; the household comes from a lookup by number, name or
// pinyin initials.

#include <QDialog>
#include <QList>
#include <memory>

#include "charging/ChargeDocument.h"

class QLineEdit;

namespace Ui {
class TFormxzsf;
}

namespace platform {
class UnsavedEntry;
class Dataset;
}

namespace charging {

class TFormxzsf : public QDialog {
  Q_OBJECT
 public:
  explicit TFormxzsf(QWidget* owner);
  ~TFormxzsf() override;

  Ui::TFormxzsf* ui() const { return ui_.get(); }

  // Opening for a new document ("新增"), before the window is shown.
  void PrepareNew();
  // Opening for a change of the document in the current row of the management list.
  void PrepareModify(const platform::Dataset& row);
  // True while the shown document is a new one (after PrepareNew or a refill), false for a
  // change opened with PrepareModify.
  bool creating() const { return creating_; }

  // The buttons' actions (other code clicks the buttons; these are what the clicks run).
  void Refill();               // "重填" BitBtn3
  void Recalculate();          // "计算总金额" comje
  void RecalculateProperty();  // comje2
  // ">>>" BitBtn1: true when a household was taken with its previous readings.
  bool LookupHousehold();
  void NextHousehold();        // "下一个" BitBtn16
  void Save();                 // "保存" BitBtn5

  // The document as the save writes it: the texts of the fields.
  ChargeDocumentTexts DocumentTexts() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void wireFields();
  void fillLists();
  void takeHousehold();
  void takePricesByType();
  void takePropertyTerms();
  // False (with a message) when the year does not convert and no reading could be sought.
  bool takePreviousReadings();
  void showPropertyBlock(bool show);
  void moveFocusAfter(QWidget* field);
  void zeroFill(const QList<QLineEdit*>& fields);

  std::unique_ptr<Ui::TFormxzsf> ui_;
  bool creating_ = true;
  QString openedDjh_;  // the number of the document opened for a change
  // The number the refill drew for a new document. Another workstation of the same operator
  // may store it first; the save then takes the next free one without a word (the receipt
  // prints the stored number). Only a number the clerk typed is worth a message when taken.
  QString drawnDjh_;
  bool recalculating_ = false;
  bool propertyRecalculating_ = false;
  QList<QWidget*> enterChain_;
  // Esc asks before the typed entry is thrown away.
  platform::UnsavedEntry* unsaved_ = nullptr;
};

}  // namespace charging
