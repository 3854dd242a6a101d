/*
 * Wraps a two-button dialog that closes with fixed codes: 6 from BitBtn1, and 7 from BitBtn2 or
 * Escape, so the caller reads result().
 */
#include "core/TFormxgqx.h"

#include <QPushButton>

#include "ui_TFormxgqx.h"

namespace core {

TFormxgqx::TFormxgqx(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TFormxgqx>()) {
  ui->setupUi(this);
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { done(6); });
  connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { done(7); });
}

TFormxgqx::~TFormxgqx() = default;

void TFormxgqx::reject() { done(7); }

}  // namespace core
