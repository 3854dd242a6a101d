#include "charging/TFormxzsf.h"

#include <QDate>
#include <QKeyEvent>
#include <QScopeGuard>
#include <functional>

#include "charging/ChargePrint.h"
#include "charging/TFormdcyh.h"
#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/DocNumbers.h"
#include "core/helpers/KeyFilters.h"
#include "core/helpers/Lists.h"
#include "core/helpers/Rounding.h"
#include "core/helpers/TBrDateForm.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dataset.h"
#include "platform/DropDown.h"
#include "platform/EnterKey.h"
#include "platform/Sql.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Text.h"
#include "platform/UnsavedEntry.h"
#include "ui_TFormxzsf.h"

namespace charging {

namespace {

// A number field "holds a value" when its text is neither empty nor exactly "0"
// ("0.0" holds a value of zero).
bool holdsValue(const QLineEdit* field) {
  const QString t = field->text();
  return !t.isEmpty() && t != "0";
}

// A stored number in the general format; empty when the column is NULL.
QString numberText(const platform::Field& field) {
  return field.IsNull() ? QString() : platform::FloatToText(field.AsFloat());
}

}  // namespace

TFormxzsf::TFormxzsf(QWidget* owner) : QDialog(owner), ui_(std::make_unique<Ui::TFormxzsf>()) {
  ui_->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  platform::SetBoxText(ui_->cbdy, "否");
  ui_->gb1->hide();
  // The document number is read whole: fifteen characters and the field's margins.
  ui_->Edit3->setMinimumWidth(ui_->Edit3->fontMetrics().horizontalAdvance(QStringLiteral("SD0000000000000")) + 16);
  wireFields();
  unsaved_ = new platform::UnsavedEntry(this, platform::UnsavedEntry::FieldsOf(this));
}

TFormxzsf::~TFormxzsf() = default;

// ------------------------------------------------------------------ wiring

void TFormxzsf::wireFields() {
  Ui::TFormxzsf* u = ui_.get();
  auto guarded = [](auto fn) { return [fn] { platform::Guarded(fn); }; };

  connect(u->BitBtn3, &QPushButton::clicked, this, guarded([this] { Refill(); }));
  connect(u->BitBtn5, &QPushButton::clicked, this, guarded([this] { Save(); }));
  connect(u->BitBtn6, &QPushButton::clicked, this, [this] { reject(); });
  connect(u->comje, &QPushButton::clicked, this, [this] { Recalculate(); });
  connect(u->comje2, &QPushButton::clicked, this, [this] { RecalculateProperty(); });
  connect(u->BitBtn1, &QPushButton::clicked, this, guarded([this] { LookupHousehold(); }));
  connect(u->BitBtn16, &QPushButton::clicked, this, guarded([this] { NextHousehold(); }));
  // The ">>>" beside the date is always there in this window (only the lists show theirs
  // while their date field has the focus).
  connect(u->BitBtn2, &QPushButton::clicked, this, [this] { core::PickDate(this, ui_->Edit8, ui_->Edit32); });
  u->BitBtn2->show();

  // Hidden print buttons (the save clicks them) and the visible template-design buttons.
  const struct {
    QPushButton* print;
    QPushButton* design;
    ChargeVariant variant;
  } variants[] = {{u->BitBtn4, u->BitBtn7, ChargeVariant::All},
                  {u->BitBtn9, u->BitBtn8, ChargeVariant::WaterElectricity},
                  {u->BitBtn11, u->BitBtn10, ChargeVariant::Water},
                  {u->BitBtn13, u->BitBtn12, ChargeVariant::Electricity},
                  {u->BitBtn15, u->BitBtn14, ChargeVariant::Property}};
  for (const auto& v : variants) {
    const ChargeVariant variant = v.variant;
    connect(v.print, &QPushButton::clicked, this,
            guarded([this, variant] { PrintEditorDocument(variant, this, this); }));
    connect(v.design, &QPushButton::clicked, this,
            guarded([this, variant] { DesignChargeTemplate(variant, this); }));
  }

  // Every change of a reading, price or amount recomputes the document.
  const QList<QLineEdit*> watched = {u->Edit9,  u->Edit10, u->Edit11, u->Edit12, u->Edit13, u->Edit14,
                                     u->Edit15, u->Edit16, u->Edit17, u->Edit18, u->Edit19, u->Edit20,
                                     u->Edit21, u->Edit22, u->Edit23, u->Edit24, u->Edit25, u->Edit26,
                                     u->Edit31};
  for (QLineEdit* e : watched) connect(e, &QLineEdit::textChanged, this, [this] { Recalculate(); });
  for (QLineEdit* e : {u->Edit28, u->Edit29, u->Edit30})
    connect(e, &QLineEdit::textChanged, this, [this] { RecalculateProperty(); });

  // Settings the operator's choices write at once.
  connect(u->ComboBox13, &QComboBox::activated, this, [this] {
    core::GlobalSettings->s_xzlx = ui_->ComboBox13->currentText();
    core::GlobalSettings->SaveSettings();
  });
  connect(u->cbnext, &QCheckBox::toggled, this, [](bool on) {
    core::GlobalSettings->s_next = on ? "是" : "否";
    core::GlobalSettings->SaveSettings();
  });
  connect(u->cbbc, &QCheckBox::toggled, this, [](bool on) {
    core::GlobalSettings->ss_bl = on ? "是" : "否";
    core::GlobalSettings->SaveSettings();
  });

  // Enter moves along the fields; in the filtered number fields the key is then dropped.
  enterChain_ = {u->Edit1,     u->ComboBox1, u->Edit2,  u->Edit8,  u->Edit5,  u->Edit4,  u->Edit6,
                 u->Edit7,     u->Edit9,     u->Edit10, u->Edit11, u->Edit12, u->Edit13, u->Edit14,
                 u->Edit15,    u->Edit16,    u->Edit17, u->Edit18, u->Edit19, u->Edit20, u->Edit21,
                 u->Edit22,    u->ComboBox6, u->Edit23, u->ComboBox7, u->Edit24, u->ComboBox8, u->Edit25,
                 u->ComboBox9, u->Edit26,    u->Edit27, u->BitBtn5};
  const QList<QLineEdit*> filtered = {u->Edit1,  u->Edit9,  u->Edit10, u->Edit11, u->Edit12,
                                      u->Edit13, u->Edit14, u->Edit15, u->Edit16, u->Edit17,
                                      u->Edit18, u->Edit19, u->Edit20, u->Edit21, u->Edit22};
  for (QLineEdit* e : filtered) {
    core::installKeyFilter(e, core::FilterSignedDecimalKey, [this, e](QKeyEvent* key) {
      if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
      moveFocusAfter(e);
      return true;
    });
  }
  for (QWidget* w : enterChain_) {
    if (filtered.contains(qobject_cast<QLineEdit*>(w)) || w == u->BitBtn5) continue;
    w->installEventFilter(this);
    platform::KeepOwnEnter(w);
    if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit()) box->lineEdit()->installEventFilter(this);
  }
  for (QWidget* w : {u->Edit28, u->Edit29, u->Edit30, u->Edit31}) w->installEventFilter(this);
  // Enter on "保存", the end of the chain, saves. The button is not the window's default: a
  // default button would also save on Enter in the remark fields.
  u->BitBtn5->installEventFilter(this);
}

void TFormxzsf::moveFocusAfter(QWidget* field) {
  static const int none = -1;
  int i = enterChain_.indexOf(field);
  if (i != none && i + 1 < enterChain_.size()) {
    platform::FocusAsTab(enterChain_[i + 1]);
    return;
  }
  const QList<QWidget*> property = {ui_->Edit28, ui_->Edit29, ui_->Edit30, ui_->Edit31, ui_->combobox12};
  i = property.indexOf(field);
  if (i != none && i + 1 < property.size()) platform::FocusAsTab(property[i + 1]);
}

bool TFormxzsf::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      QWidget* field = qobject_cast<QWidget*>(watched);
      if (field == ui_->BitBtn5) {
        if (!key->isAutoRepeat()) ui_->BitBtn5->click();
        return true;
      }
      // The line edit inside an editable list stands for the list.
      if (auto* box = qobject_cast<QComboBox*>(field ? field->parentWidget() : nullptr);
          box && box->lineEdit() == field)
        field = box;
      if (field == ui_->Edit4) {
        platform::Guarded([this] {
          if (ui_->ComboBox13->currentIndex() < 0) {
            platform::Messages::Show("本次收费类型不能为空！");
            return;
          }
          if (LookupHousehold()) platform::FocusAsTab(ui_->Edit6);
        });
        return true;
      }
      if (field) {
        moveFocusAfter(field);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ opening

void TFormxzsf::fillLists() {
  platform::Dataset& qcx = core::dbhouse->qcx;
  auto fill = [&qcx](const QList<QComboBox*>& boxes, const QString& sql) {
    const QStringList texts = core::QueryTexts(qcx, sql);
    for (QComboBox* b : boxes) {
      b->clear();
      b->addItems(texts);
      platform::SetBoxText(b, QString());
    }
  };
  Ui::TFormxzsf* u = ui_.get();
  fill({u->ComboBox2, u->ComboBox3, u->ComboBox4, u->ComboBox5}, "select distinct xmmc from d_sfxmb order by xmmc ");
  fill({u->ComboBox6, u->ComboBox7, u->ComboBox8, u->ComboBox9}, "select distinct xmlb from d_sfxmb order by xmlb ");
  fill({u->ComboBox10, u->ComboBox11}, "select distinct loginuser from userk order by loginuser ");
}

void TFormxzsf::Refill() {
  Ui::TFormxzsf* u = ui_.get();
  core::TGlobal& s = *core::GlobalSettings;
  creating_ = true;
  // 1. A fresh number.
  u->Edit2->clear();
  drawnDjh_ = core::NextChargeDocNo();
  u->Edit3->setText(drawnDjh_);
  // 2. The household and every reading, amount and property field.
  u->Edit4->clear();
  u->Edit7->clear();
  for (QLineEdit* e : {u->Edit9, u->Edit10, u->Edit11, u->Edit12, u->Edit13, u->Edit14, u->Edit15, u->Edit16,
                       u->Edit17, u->Edit18, u->Edit19, u->Edit20, u->Edit21, u->Edit22, u->Edit23, u->Edit24,
                       u->Edit25, u->Edit26, u->Edit28, u->Edit29, u->Edit30, u->Edit31})
    e->clear();
  u->combobox12->clear();
  u->Edit33->clear();
  u->Edit34->clear();
  // 3. The lists.
  fillLists();
  // 4. Collector and operator as last saved; no prices.
  platform::SetBoxText(u->ComboBox10, s.str_sfyr);
  platform::SetBoxText(u->ComboBox11, s.str_czyr);
  u->Edit14->clear();
  u->Edit21->clear();
  // 5. The next serial.
  int serial = 0;
  if (!platform::TextToInt(u->Edit5->text(), &serial)) serial = 0;
  u->Edit5->setText(QString::number(serial + 1));
  // 6. The last charge type.
  u->ComboBox13->setCurrentIndex(s.s_xzlx.isEmpty() ? -1 : u->ComboBox13->findText(s.s_xzlx));
  // 7. Remark; no property block.
  u->Edit32->setText(s.strjbz);
  u->gb1->hide();
  // 8. No lone zeros.
  for (QLineEdit* e : {u->Edit9,  u->Edit10, u->Edit11, u->Edit12, u->Edit13, u->Edit14, u->Edit15,
                       u->Edit16, u->Edit17, u->Edit18, u->Edit19, u->Edit20, u->Edit21, u->Edit22,
                       u->Edit23, u->Edit24, u->Edit25, u->Edit26, u->Edit27, u->Edit31})
    if (e->text() == "0") e->clear();
  // 9.
  u->cbnext->setChecked(s.s_next == "是");
  // 10. The item contents, kept or emptied.
  const bool keep = u->cbbc->isChecked();
  QComboBox* hiddenNames[] = {u->ComboBox2, u->ComboBox3, u->ComboBox4, u->ComboBox5};
  QComboBox* names[] = {u->ComboBox6, u->ComboBox7, u->ComboBox8, u->ComboBox9};
  QLineEdit* amounts[] = {u->Edit23, u->Edit24, u->Edit25, u->Edit26};
  QLineEdit* remarks[] = {u->exmbzsm1, u->exmbzsm2, u->exmbzsm3, u->exmbzsm4};
  const QString keptHidden[] = {s.ss_kxnr1, s.ss_kxnr2, s.ss_kxnr3, s.ss_kxnr4};
  const QString keptNames[] = {s.ss_kxlb1, s.ss_kxlb2, s.ss_kxlb3, s.ss_kxlb4};
  const QString keptAmounts[] = {s.ss_je1, s.ss_je2, s.ss_je3, s.ss_je4};
  const QString keptRemarks[] = {s.ss_xmbzsm1, s.ss_xmbzsm2, s.ss_xmbzsm3, s.ss_xmbzsm4};
  for (int k = 0; k < 4; ++k) {
    platform::SetBoxText(hiddenNames[k], keep ? keptHidden[k] : QString());
    platform::SetBoxText(names[k], keep ? keptNames[k] : QString());
    amounts[k]->setText(keep ? keptAmounts[k] : QString());
    remarks[k]->setText(keep ? keptRemarks[k] : QString());
  }
  u->esbzsm->setText(keep ? s.ss_sbzsm : QString());
  u->edbzsm->setText(keep ? s.ss_dbzsm : QString());
  u->combobox12->setText(keep ? s.ss_wybzsm : QString());
  // 11. No household name; the electricity loss "0" recomputes the total.
  u->Edit6->clear();
  u->Edit19->setText("0");
}

void TFormxzsf::PrepareNew() {
  Ui::TFormxzsf* u = ui_.get();
  u->cbbc->setChecked(core::GlobalSettings->ss_bl == "是");
  Refill();
  platform::SetBoxText(u->ComboBox11, core::CurrentOperatorName);
  u->ComboBox11->setEnabled(core::GlobalSettings->strall == "1");
  const QDate today = platform::Today();
  u->Edit1->setText(today.toString("yyyy"));
  platform::SetBoxText(u->ComboBox1, today.toString("MM"));
  u->Edit8->setText(platform::DateToText(today));
  creating_ = true;
}

void TFormxzsf::PrepareModify(const platform::Dataset& row) {
  Ui::TFormxzsf* u = ui_.get();
  Refill();
  u->BitBtn3->hide();
  platform::SetBoxText(u->ComboBox11, core::CurrentOperatorName);
  u->ComboBox11->setEnabled(core::GlobalSettings->strall == "1");

  auto text = [&row](const QString& f) { return row.FieldByName(f).AsString(); };
  auto number = [&row](const QString& f) { return numberText(row.FieldByName(f)); };
  u->Edit33->setText(text("dmc"));
  u->Edit34->setText(text("dymc"));
  u->Edit1->setText(text("nf"));
  platform::SetBoxText(u->ComboBox1, text("yf"));
  u->Edit2->setText(text("sgdh"));
  openedDjh_ = text("djh");
  u->Edit8->setText(platform::DateToText(row.FieldByName("drq").AsDate()));
  u->Edit3->setText(text("djh"));
  u->Edit5->setText(text("xh"));
  u->Edit4->setText(text("hh"));
  u->Edit6->setText(text("hm"));
  u->Edit7->setText(text("xqmc"));
  const struct {
    QLineEdit* field;
    const char* column;
  } numbers[] = {{u->Edit9, "sds1"},  {u->Edit10, "sds2"}, {u->Edit11, "sdl"},  {u->Edit12, "ssh"},
                 {u->Edit13, "shjsl"}, {u->Edit14, "sdj"}, {u->Edit15, "sje"},  {u->Edit16, "dds1"},
                 {u->Edit17, "dds2"}, {u->Edit18, "ddl"},  {u->Edit19, "dsh"},  {u->Edit20, "dhjsl"},
                 {u->Edit21, "ddj"},  {u->Edit22, "dje"}};
  for (const auto& n : numbers) n.field->setText(number(n.column));
  QComboBox* hiddenNames[] = {u->ComboBox2, u->ComboBox3, u->ComboBox4, u->ComboBox5};
  QComboBox* names[] = {u->ComboBox6, u->ComboBox7, u->ComboBox8, u->ComboBox9};
  QLineEdit* amounts[] = {u->Edit23, u->Edit24, u->Edit25, u->Edit26};
  for (int k = 0; k < 4; ++k) {
    const QString n = QString::number(k + 1);
    platform::SetBoxText(hiddenNames[k], text("xmmc" + n));
    platform::SetBoxText(names[k], text("xmlb" + n));
    amounts[k]->setText(number("xmje" + n));
  }
  platform::SetBoxText(u->ComboBox10, text("sfy"));
  platform::SetBoxText(u->ComboBox11, text("czy"));
  u->Edit27->setText(number("zje"));
  u->Edit32->setText(text("zbzsm"));

  if (row.FieldByName("wyje").AsFloat() != 0) {
    u->gb1->show();
    u->Edit28->setText(number("wymj"));
    u->Edit29->setText(number("wydj"));
    u->Edit30->setText(number("wysl"));
    u->Edit31->setText(number("wyje"));
    u->combobox12->setText(text("wybz"));
  } else {
    u->gb1->hide();
    for (QLineEdit* e : {u->Edit28, u->Edit29, u->Edit30, u->Edit31}) e->setText("0");
    u->combobox12->clear();
  }

  u->ComboBox13->setCurrentIndex(u->ComboBox13->findText(text("bclx")));
  platform::SetBoxText(u->cbdy, text("dyf"));
  u->esbzsm->setText(text("sbzsm"));
  u->edbzsm->setText(text("dbzsm"));
  u->exmbzsm1->setText(text("xmbzsm1"));
  u->exmbzsm2->setText(text("xmbzsm2"));
  u->exmbzsm3->setText(text("xmbzsm3"));
  u->exmbzsm4->setText(text("xmbzsm4"));
  creating_ = false;
}

// ------------------------------------------------------------------ arithmetic

void TFormxzsf::Recalculate() {
  if (recalculating_) return;  // the texts this pass writes are not recomputed again
  Ui::TFormxzsf* u = ui_.get();
  if (u->Edit5->text().isEmpty()) return;
  recalculating_ = true;
  auto done = qScopeGuard([this] { recalculating_ = false; });
  const int d = core::AmountDecimals();

  // Consumption, usage and amount of one meter; false when a text does not convert.
  // Readings and products run in extended precision, so 12350.2 - 12345.6 shows 4.6.
  auto meter = [d](QLineEdit* previous, QLineEdit* current, QLineEdit* consumption, QLineEdit* loss,
                   QLineEdit* usage, QLineEdit* price, QLineEdit* amount) {
    long double a = 0, b = 0;
    if (holdsValue(previous) && holdsValue(current)) {
      if (!platform::TextToFloat(current->text(), &b) || !platform::TextToFloat(previous->text(), &a)) return false;
      consumption->setText(platform::FloatToText(b - a));
    } else if (!holdsValue(previous)) {
      consumption->setText(current->text());
    }
    if (!consumption->text().isEmpty() && holdsValue(loss)) {
      if (!platform::TextToFloat(consumption->text(), &a) || !platform::TextToFloat(loss->text(), &b)) return false;
      usage->setText(platform::FloatToText(a + b));
    } else {
      usage->setText(consumption->text());
    }
    if (!usage->text().isEmpty() && holdsValue(price)) {
      if (!platform::TextToFloat(usage->text(), &a) || !platform::TextToFloat(price->text(), &b)) return false;
      amount->setText(platform::FloatToText(core::RoundTo(static_cast<double>(a * b), d)));
    }
    return true;
  };
  if (!meter(u->Edit9, u->Edit10, u->Edit11, u->Edit12, u->Edit13, u->Edit14, u->Edit15)) return;
  if (!meter(u->Edit16, u->Edit17, u->Edit18, u->Edit19, u->Edit20, u->Edit21, u->Edit22)) return;

  // Each amount is read in extended precision and added to the double sum, as the amounts
  // themselves are computed (378.21 + 520.67 + 697.235 at two decimals gives 1596.12).
  double sum = 0;
  for (QLineEdit* e : {u->Edit15, u->Edit22, u->Edit23, u->Edit24, u->Edit25, u->Edit26, u->Edit31}) {
    if (!holdsValue(e)) continue;
    long double v = 0;
    if (!platform::TextToFloat(e->text(), &v)) return;
    sum = static_cast<double>(sum + v);
  }
  u->Edit27->setText(platform::FloatToText(core::RoundTo(sum, d)));
}

void TFormxzsf::RecalculateProperty() {
  if (propertyRecalculating_) return;
  Ui::TFormxzsf* u = ui_.get();
  propertyRecalculating_ = true;
  auto done = qScopeGuard([this] { propertyRecalculating_ = false; });
  if (u->Edit28->text().isEmpty()) u->Edit28->setText("0");
  if (u->Edit29->text().isEmpty()) u->Edit29->setText("0");
  if (u->Edit30->text().isEmpty()) u->Edit30->setText("1");
  if (u->Edit31->text().isEmpty()) u->Edit31->setText("0");
  long double area = 0, price = 0, months = 0;
  if (!platform::TextToFloat(u->Edit28->text(), &area) || !platform::TextToFloat(u->Edit29->text(), &price) ||
      !platform::TextToFloat(u->Edit30->text(), &months))
    return;
  u->Edit31->setText(platform::FloatToText(core::RoundTo(static_cast<double>(months * (price * area)), core::AmountDecimals())));
}

// ------------------------------------------------------------------ household

void TFormxzsf::showPropertyBlock(bool show) {
  Ui::TFormxzsf* u = ui_.get();
  if (show) {
    u->gb1->show();
    return;
  }
  u->gb1->hide();
  // A household not charged by area carries no property fee: an earlier household's fee
  // must not stay in the total or on the receipt.
  for (QLineEdit* e : {u->Edit28, u->Edit29, u->Edit30}) e->clear();
  u->Edit31->clear();
  u->combobox12->clear();
}

void TFormxzsf::takeHousehold() {
  const platform::Dataset& q = core::dbhouse->qdcyh;
  Ui::TFormxzsf* u = ui_.get();
  u->Edit5->setText(q.FieldByName("xh").AsString());
  u->Edit4->setText(q.FieldByName("hh").AsString());
  u->Edit6->setText(q.FieldByName("hm").AsString());
  u->Edit7->setText(q.FieldByName("xqmc").AsString());
  u->Edit33->setText(q.FieldByName("dmc").AsString());
  u->Edit34->setText(q.FieldByName("dymc").AsString());
  platform::FocusAsTab(u->Edit9);
}

void TFormxzsf::takePropertyTerms() {
  const platform::Dataset& q = core::dbhouse->qdcyh;
  Ui::TFormxzsf* u = ui_.get();
  if (q.FieldByName("sfmj").AsString() == "是") {
    showPropertyBlock(true);
    u->Edit28->setText(numberText(q.FieldByName("mj")));
    u->Edit29->setText(numberText(q.FieldByName("dj")));
    u->Edit30->setText("1");
  } else {
    showPropertyBlock(false);
  }
}

void TFormxzsf::takePricesByType() {
  const platform::Dataset& q = core::dbhouse->qdcyh;
  Ui::TFormxzsf* u = ui_.get();
  const QString type = u->ComboBox13->currentText();
  const bool both = type == "水电费" || type == "水电物业费";
  if (both || type == "水费") u->Edit14->setText(numberText(q.FieldByName("sdj")));
  if (both || type == "电费") u->Edit21->setText(numberText(q.FieldByName("ddj")));
}

bool TFormxzsf::takePreviousReadings() {
  Ui::TFormxzsf* u = ui_.get();
  const QString type = u->ComboBox13->currentText();
  const bool both = type == "水电费" || type == "水电物业费";
  const bool water = both || type == "水费";
  const bool electricity = both || type == "电费";
  if (!water && !electricity) return true;
  int year = 0;
  if (!platform::TextToInt(u->Edit1->text(), &year)) {
    // The readings are sought by year: without one the operator must know they were not taken.
    platform::Messages::Error(IntegerTextMessage("Edit1", u->Edit1->text()) + "，上次读数没有取出");
    u->Edit1->setFocus();
    return false;
  }
  platform::Dataset& qsq = core::dbhouse->qsq;
  core::OpenWith(qsq, "select * from d_djb where  hh= :hh and nf<= :nf  order by iid ",
                 {{"hh", u->Edit4->text()}, {"nf", year}});
  // The household's latest document of the year or before, in entry order.
  bool found = false;
  QString sds2, dds2;
  while (!qsq.Eof()) {
    found = true;
    sds2 = qsq.FieldByName("sds2").AsString();
    dds2 = qsq.FieldByName("dds2").AsString();
    qsq.Next();
  }
  qsq.Close();
  if (!found) return true;
  if (water) u->Edit9->setText(sds2);
  if (electricity) u->Edit16->setText(dds2);
  return true;
}

bool TFormxzsf::LookupHousehold() {
  Ui::TFormxzsf* u = ui_.get();
  if (u->ComboBox13->currentIndex() < 0) {
    platform::Messages::Show("本次收费类型不能为空！");
    return false;
  }
  platform::Dataset& qdcyh = core::dbhouse->qdcyh;
  const QString text = u->Edit4->text() + "%";
  // The beginning of the number, the name or the initials, each read from its index.
  core::OpenListedWith(qdcyh,
                 "select * from d_khmcb where " +
                     platform::PrefixMatchAny(qdcyh.connection().engine(), "d_khmcb", "iid",
                                              {{"hh", "hh"}, {"hm", "hm"}, {"pyzjh", "pyzjh"}}) +
                     " order by xh ",
                 {{"hh", text}, {"hm", text}, {"pyzjh", text}});
  if (qdcyh.IsEmpty()) {
    u->Edit5->setFocus();
    return false;
  }
  if (qdcyh.RecordCount() == 1) {
    qdcyh.First();
  } else {
    TFormdcyh picker(this);
    // A cancelled picker takes nothing and changes nothing in the document; nor does one
    // confirmed while its own search lists no household.
    if (platform::Modal::Exec(&picker) != 6 || qdcyh.IsEmpty()) return false;
  }
  takeHousehold();
  takePropertyTerms();
  takePricesByType();
  return takePreviousReadings();
}

void TFormxzsf::NextHousehold() {
  Ui::TFormxzsf* u = ui_.get();
  if (u->Edit5->text().isEmpty()) u->Edit5->setText("0");
  int serial = 0;
  if (!platform::TextToInt(u->Edit5->text(), &serial)) {
    u->Edit5->setFocus();
    return;
  }
  platform::Dataset& qdcyh = core::dbhouse->qdcyh;
  core::OpenWith(qdcyh, "select * from d_khmcb where xh= :xh   order by xh ", {{"xh", serial}});
  if (qdcyh.IsEmpty()) {
    u->Edit5->setFocus();
    return;
  }
  qdcyh.First();
  if (qdcyh.RecordCount() == 1) takeHousehold();
  takePricesByType();
  takePropertyTerms();
  takePreviousReadings();
}

// ------------------------------------------------------------------ save

ChargeDocumentTexts TFormxzsf::DocumentTexts() const {
  const Ui::TFormxzsf* u = ui_.get();
  ChargeDocumentTexts t;
  t.djh = u->Edit3->text();
  t.nf = u->Edit1->text();
  t.yf = u->ComboBox1->currentText();
  t.sgdh = u->Edit2->text();
  t.drq = u->Edit8->text();
  t.xh = u->Edit5->text();
  t.hh = u->Edit4->text();
  t.hm = u->Edit6->text();
  t.xqmc = u->Edit7->text();
  t.dmc = u->Edit33->text();
  t.dymc = u->Edit34->text();
  t.sds1 = u->Edit9->text();
  t.sds2 = u->Edit10->text();
  t.sdl = u->Edit11->text();
  t.ssh = u->Edit12->text();
  t.shjsl = u->Edit13->text();
  t.sdj = u->Edit14->text();
  t.sje = u->Edit15->text();
  t.dds1 = u->Edit16->text();
  t.dds2 = u->Edit17->text();
  t.ddl = u->Edit18->text();
  t.dsh = u->Edit19->text();
  t.dhjsl = u->Edit20->text();
  t.ddj = u->Edit21->text();
  t.dje = u->Edit22->text();
  t.sbzsm = u->esbzsm->text();
  t.dbzsm = u->edbzsm->text();
  const QComboBox* hiddenNames[] = {u->ComboBox2, u->ComboBox3, u->ComboBox4, u->ComboBox5};
  const QComboBox* names[] = {u->ComboBox6, u->ComboBox7, u->ComboBox8, u->ComboBox9};
  const QLineEdit* amounts[] = {u->Edit23, u->Edit24, u->Edit25, u->Edit26};
  const QLineEdit* remarks[] = {u->exmbzsm1, u->exmbzsm2, u->exmbzsm3, u->exmbzsm4};
  for (int k = 0; k < 4; ++k) {
    t.xmmc[k] = hiddenNames[k]->currentText();
    t.xmlb[k] = names[k]->currentText();
    t.xmje[k] = amounts[k]->text();
    t.xmbzsm[k] = remarks[k]->text();
  }
  t.zje = u->Edit27->text();
  t.czy = u->ComboBox11->currentText();
  t.sfy = u->ComboBox10->currentText();
  t.propertyShown = !u->gb1->isHidden();
  t.wymj = u->Edit28->text();
  t.wydj = u->Edit29->text();
  t.wysl = u->Edit30->text();
  t.wyje = u->Edit31->text();
  t.wybz = u->combobox12->text();
  t.bclx = u->ComboBox13->currentText();
  t.zbzsm = u->Edit32->text();
  t.dyf = u->cbdy->currentText();
  return t;
}

void TFormxzsf::zeroFill(const QList<QLineEdit*>& fields) {
  for (QLineEdit* e : fields)
    if (e->text().isEmpty()) e->setText("0");
}

void TFormxzsf::Save() {
  Ui::TFormxzsf* u = ui_.get();
  core::TGlobal& s = *core::GlobalSettings;
  // 1. Required fields.
  const QString missing = MissingFieldMessage(DocumentTexts());
  if (!missing.isEmpty()) {
    platform::Messages::Show(missing);
    return;
  }
  // A change is saved to the document that was opened: under another document's number it
  // would overwrite that one (audited or not), under an unused number it would be stored a
  // second time beside the original.
  if (!creating_ && u->Edit3->text() != openedDjh_) {
    platform::Messages::Show(QString("修改单据时不能更改自动单号，本单据的自动单号是 %1。").arg(openedDjh_));
    return;
  }
  // A text no database can store stops the save before anything (settings included) is written.
  const QString forbidden = ForbiddenCharacterMessage(DocumentTexts());
  if (!forbidden.isEmpty()) {
    platform::Messages::Error(forbidden);
    return;
  }
  // 2. Empty numbers become "0" (the recalculations run on each of these changes).
  zeroFill({u->Edit9,  u->Edit10, u->Edit11, u->Edit12, u->Edit13, u->Edit14, u->Edit15,
            u->Edit16, u->Edit17, u->Edit18, u->Edit19, u->Edit20, u->Edit21, u->Edit22,
            u->Edit23, u->Edit24, u->Edit25, u->Edit26, u->Edit27, u->Edit31});
  // 3.
  s.str_sfyr = u->ComboBox10->currentText();
  s.str_czyr = u->ComboBox11->currentText();
  s.strjysdj = u->Edit14->text();
  s.strjyddj = u->Edit21->text();
  // 4.
  zeroFill({u->Edit28, u->Edit29, u->Edit30, u->Edit31});
  // 5. The item contents and remarks for the next document.
  s.ss_kxnr1 = u->ComboBox2->currentText();
  s.ss_kxlb1 = u->ComboBox6->currentText();
  s.ss_je1 = u->Edit23->text();
  s.ss_kxnr2 = u->ComboBox3->currentText();
  s.ss_kxlb2 = u->ComboBox7->currentText();
  s.ss_je2 = u->Edit24->text();
  s.ss_kxnr3 = u->ComboBox4->currentText();
  s.ss_kxlb3 = u->ComboBox8->currentText();
  s.ss_je3 = u->Edit25->text();
  s.ss_kxnr4 = u->ComboBox5->currentText();
  s.ss_kxlb4 = u->ComboBox9->currentText();
  s.ss_je4 = u->Edit26->text();
  s.strjbz = u->Edit32->text();
  s.ss_sbzsm = u->esbzsm->text();
  s.ss_dbzsm = u->edbzsm->text();
  s.ss_xmbzsm1 = u->exmbzsm1->text();
  s.ss_xmbzsm2 = u->exmbzsm2->text();
  s.ss_xmbzsm3 = u->exmbzsm3->text();
  s.ss_xmbzsm4 = u->exmbzsm4->text();
  s.ss_wybzsm = u->combobox12->text();
  s.SaveSettings();

  // 6.-9. Header and lines, all in one transaction; nothing is written when a text is refused.
  const SaveResult result = SaveChargeDocument(DocumentTexts(), creating_);
  if (!result.ok) {
    platform::Messages::Error(result.message);
    return;
  }
  // The document is stored. The field shows the number it was stored under (the receipt prints
  // it); the operator is told only when the number was typed by hand and found taken. A number
  // the refill drew, taken meanwhile by another workstation of the same operator, is replaced
  // without a word. Nothing that follows (printing, refreshing the list, preparing the next
  // document) is reported as a failed save, which would invite typing it again.
  const QString shown = u->Edit3->text();
  if (result.djh != shown) {
    u->Edit3->setText(result.djh);
    if (shown != drawnDjh_)
      platform::Messages::Info(
          QString("单据号 %1 已经是另一张单据的号码，本单据已保存为 %2。").arg(shown, result.djh));
  }
  // Each step on its own: one that fails does not keep the next from running.
  QString failure;
  auto step = [&failure](const std::function<void()>& fn) {
    try {
      fn();
      return true;
    } catch (const platform::DbError& e) {
      if (failure.isEmpty()) failure = e.message();
    } catch (const std::exception& e) {
      if (failure.isEmpty()) failure = QString::fromUtf8(e.what());
    }
    return false;
  };
  // 10. Print prompt.
  step([&] {
    if (s.s_dyts != "是") return;
    const int choice = AskPrintChoice(this);
    QPushButton* printButtons[] = {u->BitBtn4, u->BitBtn9, u->BitBtn11, u->BitBtn13, u->BitBtn15};
    if (choice >= 1 && choice <= 5) {
      printButtons[choice - 1]->click();
      s.strdywz = QString::number(choice);
    }
  });
  // 11. The management list shows the saved document.
  step([] { core::dbhouse->qdjcx.Reopen(); });
  // 12.
  if (!result.updated) {
    // A window still showing the stored document's number would store it a second time.
    if (!step([this] { Refill(); })) u->Edit3->clear();
    else if (u->cbnext->isChecked()) step([this] { NextHousehold(); });
    // Ready for the next household: typed at once, without the mouse (the next household
    // found puts the focus on its previous reading itself).
    else platform::FocusAsTab(u->Edit4);
    unsaved_->MarkSaved();
  }
  if (!failure.isEmpty())
    platform::Messages::Error(
        QString("单据已经保存，单据号为 %1。\n但保存之后的操作没有完成：%2").arg(result.djh, failure));
  else if (result.updated)
    platform::Messages::Show("修改成功！");
  if (result.updated) accept();
}

}  // namespace charging
