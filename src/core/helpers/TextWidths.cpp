#include "core/helpers/TextWidths.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>

#include "platform/Application.h"

namespace core {

namespace {

const QHash<QString, int>& Widths() {
  static const QHash<QString, int> widths{
      // operators and the menu catalogue
      {"dm", 7}, {"loginuser", 10}, {"pd", 10}, {"grant1", 50}, {"userid", 3},
      {"ownerename", 20}, {"funcename", 50}, {"funccname", 50},
      // print titles
      {"gsmc", 100}, {"gsmctzd", 100},
      // households
      {"hh", 30}, {"hm", 50}, {"xqmc", 50}, {"dmc", 50}, {"dymc", 50}, {"lxdh", 30}, {"sfmj", 10},
      {"pyzjh", 50},
      // charge items and documents
      {"xmlb", 50}, {"xmmc", 50}, {"djh", 15}, {"djhr", 15}, {"sgdh", 20}, {"zbzsm", 252},
      {"sbzsm", 100}, {"dbzsm", 100}, {"xmbzsm1", 100}, {"xmbzsm2", 100}, {"xmbzsm3", 100},
      {"xmbzsm4", 100}, {"wybz", 100}, {"czy", 10}, {"sfy", 10},
      // the member side
      {"bzsm", 200}, {"bz", 255}, {"ckmc", 100}, {"spbh", 30}, {"spmc", 50}, {"dw", 10},
      {"khkh", 30}, {"khxm", 50}, {"khxb", 2}, {"khdh", 30}, {"khsj", 30}, {"addr", 200},
      {"ygxm", 50},
      // fields typed as numbers or dates: a serial, a float as the program writes it (at most
      // 15 significant digits, a sign and a point), a date "yyyy-MM-dd"
      {"xh", 9}, {"nf", 4}, {"mj", 17}, {"dj", 17}, {"sdj", 17}, {"ddj", 17}, {"je", 17}, {"jhdj", 17},
      {"sl", 17}, {"jf", 17}, {"pdsl", 17}, {"drq", 10},
  };
  return widths;
}

}  // namespace

int TextWidth(const QString& column) { return Widths().value(column.toLower(), platform::kTextFieldBound); }

void BoundByColumns(std::initializer_list<std::pair<QWidget*, const char*>> editors) {
  for (const auto& [editor, column] : editors) {
    QLineEdit* field = qobject_cast<QLineEdit*>(editor);
    if (auto* box = qobject_cast<QComboBox*>(editor)) field = box->lineEdit();
    if (field) field->setMaxLength(TextWidth(QString::fromLatin1(column)));
  }
}

}  // namespace core
