#include "points/MemberWidgets.h"

#include <QAbstractButton>
#include <QHash>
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

void SizeMemberColumns(platform::Grid* grid) {
  static const QHash<QString, QString> samples = [] {
    QHash<QString, QString> out;
    const std::pair<const char*, const char*> groups[] = {
        {"djhr djh", "XH2401010010001"},
        {"rq drq djrq xhrq", "2024-01-01"},
        {"sj", "23:59:59"},
        {"khkh ykh xkh", "60010001234"},
        {"khxm khmc ygxm czy", "欧阳小明明"},
        {"khxb gsbz", "男"},
        {"khdh khsj lxdh", "0571-88000000"},
        {"addr", "阳光花园12栋3单元1201室"},
        {"bz bzsm", "备注说明备注说明备注"},
        {"czlx gmlx", "介绍别人购买"},
        {"spbh", "SP00000001"},
        {"spmc", "商品名称商品名称"},
        {"dw", "单位"},
        {"pyzjh", "ABCDEFGH"},
        {"ckmc ckmc_c ckmc_r", "东区仓库仓库"},
        {"zjfs zxhje zcbje zylje xhje cbje ylje jf yjfs jfs xjfs dgjf dhsl sl dj je jhdj kcsl kcje pdsl yksl "
         "expr1001 expr1002 expr1003",
         "-1234567.89"},
    };
    for (const auto& [fields, sample] : groups)
      for (const QString& f : QString::fromLatin1(fields).split(' ')) out.insert(f, QString::fromUtf8(sample));
    return out;
  }();
  grid->setColumnSamples(samples);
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
