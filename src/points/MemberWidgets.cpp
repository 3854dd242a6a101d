/*
 * Copies a Member to and from a dialog's line edits, and gives grids a sample text per known
 * column name for sizing. Fill and Read touch the same fields in the same order. zjfs is optional:
 * when that edit is absent, Fill skips it and Read leaves the member's zjfs unset.
 */
#include "points/MemberWidgets.h"

#include <QHash>
#include <QLineEdit>

#include "platform/Grid.h"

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

void SizeMemberColumns(platform::Grid* grid) {
  // Built once, on the first call, and shared by every grid afterwards.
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
    // Each group lists names separated by single spaces, and each name maps to the group's sample,
    // e.g. rq, drq, djrq and xhrq share one. The names are ASCII, read as Latin-1, while the
    // samples hold Chinese text, read as UTF-8. QHash::insert replaces, so a name listed twice
    // keeps the later sample.
    for (const auto& [fields, sample] : groups)
      for (const QString& f : QString::fromLatin1(fields).split(' ')) out.insert(f, QString::fromUtf8(sample));
    return out;
  }();
  grid->setColumnSamples(samples);
}

}  // namespace points
