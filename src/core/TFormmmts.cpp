/*
 * Password prompt for the super user: the field shows asterisks (character 42), and the buttons
 * and Escape close the dialog with the codes 6 and 7 that the caller compares.
 */
#include "core/TFormmmts.h"

#include <QPushButton>

#include "ui_TFormmmts.h"

namespace core {

TFormmmts::TFormmmts(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TFormmmts>()) {
  ui->setupUi(this);
  ui->Edit1->setStyleSheet("QLineEdit { lineedit-password-character: 42; }");
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
  connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
}

TFormmmts::~TFormmmts() = default;

QString TFormmmts::Password() const { return ui->Edit1->text(); }

void TFormmmts::reject() { done(7); }

}  // namespace core
