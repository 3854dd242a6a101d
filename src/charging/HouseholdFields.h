#pragma once
// What the new and the edit household dialog share: their fields have the same names.

#include <QComboBox>
#include <QLineEdit>

#include "charging/Households.h"
#include "core/helpers/ListControls.h"
#include "core/helpers/TextWidths.h"

namespace charging {

template <typename Ui>
HouseholdTexts FieldTexts(const Ui& ui) {
  HouseholdTexts t;
  t.xh = ui.Edit1->text();
  t.hh = ui.Edit2->text();
  t.hm = ui.Edit3->text();
  t.xqmc = ui.ComboBox1->currentText();
  t.dmc = ui.ComboBox3->currentText();
  t.dymc = ui.ComboBox4->currentText();
  t.lxdh = ui.Edit4->text();
  t.mj = ui.Edit5->text();
  t.dj = ui.Edit6->text();
  t.sfmj = ui.ComboBox2->currentIndex() >= 0 ? ui.ComboBox2->currentText() : QString();
  t.sdj = ui.esdj->text();
  t.ddj = ui.eddj->text();
  return t;
}

// Each field takes what its column holds.
template <typename Ui>
void BoundHouseholdFields(const Ui& ui) {
  core::BoundByColumns({{ui.Edit1, "xh"}, {ui.Edit2, "hh"}, {ui.Edit3, "hm"}, {ui.ComboBox1, "xqmc"},
                        {ui.ComboBox3, "dmc"}, {ui.ComboBox4, "dymc"}, {ui.Edit4, "lxdh"}, {ui.Edit5, "mj"},
                        {ui.Edit6, "dj"}, {ui.esdj, "sdj"}, {ui.eddj, "ddj"}});
}

// The area, building and unit lists: the names stored so far.
template <typename Ui>
void FillHouseholdNameLists(const Ui& ui) {
  core::FillNameList(ui.ComboBox1, "select distinct xqmc from d_khmcb order by xqmc ");
  core::FillNameList(ui.ComboBox3, "select distinct dmc from d_khmcb order by dmc ");
  core::FillNameList(ui.ComboBox4, "select distinct dymc from d_khmcb order by dymc ");
}

}  // namespace charging
