#include "points/MemberWidgets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include "core/helpers/GridExport.h"
#include "core/helpers/TBrDateForm.h"
#include "platform/Application.h"
#include "platform/Grid.h"
#include "platform/Text.h"

namespace points {

void MemberFields::Fill(const Member& m) const {
  khxm->setText(m.khxm);
  khxb->setText(m.khxb);
  khdh->setText(m.khdh);
  khsj->setText(m.khsj);
  addr->setText(m.addr);
  bz->setText(m.bz);
  khkh->setText(m.khkh);
  djh->setText(m.djh);
  ygxm->setText(m.ygxm);
  if (zjfs) zjfs->setText(m.zjfs);
}

Member MemberFields::Read() const {
  Member m;
  m.khxm = khxm->text();
  m.khxb = khxb->text();
  m.khdh = khdh->text();
  m.khsj = khsj->text();
  m.addr = addr->text();
  m.bz = bz->text();
  m.khkh = khkh->text();
  m.djh = djh->text();
  m.ygxm = ygxm->text();
  if (zjfs) m.zjfs = zjfs->text();
  return m;
}

void AttachHistoryDates(QWidget* owner, QLineEdit* from, QAbstractButton* fromButton, QLineEdit* to,
                        QAbstractButton* toButton) {
  const std::pair<QLineEdit*, QAbstractButton*> dates[] = {{from, fromButton}, {to, toButton}};
  for (const auto& [field, button] : dates) {
    core::AttachDateButton(field, button);
    QWidget* next = field == from ? to : nullptr;
    QObject::connect(button, &QAbstractButton::clicked, owner, [owner, field, button, next] {
      platform::Guarded([&] { core::PickDate(owner, field, next); });
      button->setVisible(false);
    });
    button->setVisible(false);
  }
}

void PresetHistoryDates(QLineEdit* from, QLineEdit* to) {
  const QDate today = QDate::currentDate();
  from->setText(platform::DateToText(today.addDays(-360)));
  to->setText(platform::DateToText(today));
}

void ExportWhenListed(platform::Grid* grid) {
  platform::Dataset* ds = grid->dataset();
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  platform::Guarded([grid] { core::ExportGridToExcel(grid); });
}

QLabel* AddCountPanels(QStatusBar* bar) {
  auto* title = new QLabel("总记录数：", bar);
  title->setObjectName("sb1Panel0");
  auto* number = new QLabel("0", bar);
  number->setObjectName("sb1Panel1");
  number->setMinimumWidth(100);
  bar->addWidget(title);
  bar->addWidget(number);
  return number;
}

}  // namespace points
