#include "charging/TFormdyzt.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include "core/helpers/KeyFilters.h"
#include "core/helpers/TBrDateForm.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "ui_TFormdyzt.h"

namespace charging {

TFormdyzt::TFormdyzt(QWidget* owner) : QDialog(owner), ui(new Ui::TFormdyzt) {
  ui->setupUi(this);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  // "确定" only once a state is chosen: a confirmed dialog always writes a real state.
  connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this,
          [this](int index) { ui->BitBtn1->setEnabled(index >= 0); });
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
  connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
  connect(ui->BitBtn3, &QPushButton::clicked, this, [this] { core::PickDate(this, ui->Edit1, ui->BitBtn1); });
  // From the charge date Enter moves on to "确定", as a picked date does (past the ">>>").
  core::EnterMovesTo(ui->Edit1, ui->BitBtn1);
}

TFormdyzt::~TFormdyzt() { delete ui; }

void TFormdyzt::SetState(const QString& dyf) {
  ui->ComboBox1->setCurrentIndex(ui->ComboBox1->findText(dyf));
  ui->BitBtn1->setEnabled(ui->ComboBox1->currentIndex() >= 0);
}

QString TFormdyzt::State() const { return ui->ComboBox1->currentIndex() >= 0 ? ui->ComboBox1->currentText() : QString(); }

QString TFormdyzt::ChargeDateText() const { return ui->Edit1->text(); }

void TFormdyzt::showEvent(QShowEvent* event) {
  ui->Edit1->setText(platform::DateToText(platform::Today()));
  QDialog::showEvent(event);
}

}  // namespace charging
