/*
 * Runs the print-choice dialog. Its two buttons end it with 6 or 7, and the five radio buttons
 * take the texts "1".."5" on the way in and give 1..5 on the way out.
 */
#include "charging/TFormdyts.h"

#include <QPushButton>
#include <QRadioButton>

#include "ui_TFormdyts.h"

namespace charging {

TFormdyts::TFormdyts(QWidget* owner) : QDialog(owner), ui(new Ui::TFormdyts) {
  ui->setupUi(this);
  // A dialog border with a caption but no caption buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
  connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
}

TFormdyts::~TFormdyts() { delete ui; }

void TFormdyts::SetChoice(const QString& strdywz) {
  QRadioButton* buttons[] = {ui->rb1, ui->rb2, ui->rb3, ui->rb4, ui->rb5};
  int index = 0;
  // With "4", index becomes 3 and rb4 is checked. A text that matches none keeps index 0.
  for (int i = 0; i < 5; ++i)
    if (strdywz == QString::number(i + 1)) index = i;
  buttons[index]->setChecked(true);
}

int TFormdyts::Choice() const {
  const QRadioButton* buttons[] = {ui->rb1, ui->rb2, ui->rb3, ui->rb4, ui->rb5};
  for (int i = 0; i < 5; ++i)
    if (buttons[i]->isChecked()) return i + 1;
  return 1;
}

}  // namespace charging
