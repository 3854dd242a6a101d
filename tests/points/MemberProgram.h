#pragma once
// The program as a clerk of the member side meets it (windows opened from the main window): the main window at 1024x768 on a fresh
// database of the engine under test, logged in as admin, with helpers to put rows in place,
// read rows back and reach the windows opened from the main window.

#include <QAbstractItemModel>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <memory>

#include "../app/ShellFixture.h"
#include "support/Gestures.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/ListControls.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Pinyin.h"
#include "support/TestSupport.h"

namespace membertest {

class Program {
 public:
  Program() {
    shell = std::make_unique<shelltest::Shell>();
    shell->main->resize(1024, 768);
    shell->startAndLogin({{"admin", "123456"}});
    if (!core::LoginSucceeded) qFatal("login failed");
    shell->main->ShowMemberSide();
    gestures::activate(shell->main);
    platform::Desktop::SetOpener([this](const QString& path) {
      opened << path;
      return true;
    });
  }
  ~Program() {
    platform::Desktop::SetOpener(nullptr);
    platform::setSaveFileAnswerProvider(nullptr);
  }

  app::TFormmain* main() const { return shell->main; }

  // Opens a feature window as the clerk does: its entry in the main menu (the member side
  // shown; the charge side's lists and the operators too) or, for the consumption statistics, its navigation button. A modal window runs in
  // the click: its handler must be queued first.
  void openByHand(const QString& className) {
    static const QHash<QString, const char*> items = {
        {"TFormjfdhcx", "s_jfdhcx"}, {"TFormkhjfcx", "N19"}, {"TFormygyjcx", "N8"}, {"TFormkhdhtj", "N11"},
        {"TFormxsckcx", "N15"},      {"TFormkccx", "N16"},   {"TFormckpd", "N17"},  {"TFormckdbcx", "N21"},
        {"TFormgsgl", "N24"},        {"TFormgsqx", "N25"},   {"TFormhkgl", "N26"},  {"TFormgscx", "N27"},
        {"TFormhkcx", "N29"},        {"TFormftgl", "s_rccl"}, {"TFormygcx", "N5"},  {"TFormspcx", "N6"},
        {"TFormsbyhgl", "s_khzlgl"}, {"TFormsfxmgl", "N18"},  {"TFormdjgl", "N13"}, {"TFormsdcx", "s_sjtj"},
        {"TFormsfhzcx", "s_xhmxcx"}, {"TFormdzcx", "N31"},    {"Tuserfm", "s_xzczy"}};
    if (className == "TFormxhtj") {
      // The navigation panel's own button: windows inside the main window have buttons of
      // that name too.
      gestures::click(shell->main->findChild<QWidget*>("ExPanel1Body")->findChild<QPushButton*>("spSkinButton5"));
    } else {
      if (!items.contains(className)) qFatal("no menu entry opens %s", qPrintable(className));
      QAction* item = shell->main->findChild<QAction*>(items.value(className));
      if (!item) qFatal("no menu entry opens %s", qPrintable(className));
      QMenu* menu = nullptr;
      for (QObject* o : item->associatedObjects())
        if (!menu) menu = qobject_cast<QMenu*>(o);
      if (!menu) qFatal("%s is in no menu", items.value(className));
      gestures::chooseFromMenuBar(shell->main->menuBar(), menu->menuAction(), item);
    }
    QApplication::processEvents();
  }
  template <typename T>
  T* open(const QString& className) {
    openByHand(className);
    T* t = qobject_cast<T*>(shell->main->featureWindow(className));
    if (!t) qFatal("%s did not open", qPrintable(className));
    return t;
  }

  void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }
  // Runs one statement with parameters (texts, numbers, dates) on the shared database.
  void run(const QString& sql, const QVariantList& values) {
    platform::Dataset q(core::dbhouse->adoacccon, "fixture");
    q.SetSQL(sql);
    for (int i = 0; i < values.size(); ++i) q.SetParam(QString("p%1").arg(i), values[i]);
    q.ExecSQL();
  }
  // The rows of a select, each as its columns' texts joined by "|".
  QStringList rows(const QString& sql) {
    platform::Dataset q(core::dbhouse->adoacccon, "fixture");
    q.SetSQL(sql);
    q.Open();
    QStringList out;
    for (; !q.Eof(); q.Next()) {
      QStringList cols;
      for (int c = 0; c < q.FieldNames().size(); ++c) cols << q.FieldAt(c).AsString();
      out << cols.join('|');
    }
    return out;
  }
  QString value(const QString& sql) {
    const QStringList r = rows(sql);
    return r.isEmpty() ? QString("<none>") : r.first();
  }

  // Members and their cards, staff, warehouses, goods and stock.
  void addMember(const QString& djh, const QString& card, const QString& name, double points,
                 const QString& staff = QString()) {
    run("insert into jf_khzlb(djh,khkh,khxm,pyzjh,khdh,zjfs,ygxm) values(:p0,:p1,:p2,:p3,:p4,:p5,:p6)",
        {djh, card, name, platform::PinyinInitials(name, platform::PinyinText::PersonName), "139" + card, points, staff});
    run("insert into jf_gsb(khkh,khmc,khdh,gsbz,djh) values(:p0,:p1,:p2,'否',:p3)", {card, name, "139" + card, djh});
  }
  void addWarehouse(const QString& name) { run("insert into jf_ckb(ckmc) values(:p0)", {name}); }
  void addGoods(const QString& warehouse, const QString& code, const QString& name, double purchasePrice,
                double salePrice, const QString& unit = "个") {
    run("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc) values(:p0,:p1,:p2,:p3,:p4,:p5,0,:p6)",
        {code, name, platform::PinyinInitials(name, platform::PinyinText::Words), unit, purchasePrice, salePrice, warehouse});
  }
  void addStock(const QString& warehouse, const QString& code, const QString& name, double quantity, double value,
                const QString& unit = "个") {
    run("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values(:p0,:p1,:p2,:p3,:p4,:p5)",
        {code, name, unit, quantity, value, warehouse});
  }
  // "quantity|value" of a stock row, "<none>" without one.
  QString stock(const QString& warehouse, const QString& code, const QString& name) {
    platform::Dataset q(core::dbhouse->adoacccon, "fixture");
    q.SetSQL("select kcsl,kcje from jf_kcb where ckmc= :c and spbh= :b and spmc= :m");
    q.SetParam("c", warehouse);
    q.SetParam("b", code);
    q.SetParam("m", name);
    q.Open();
    if (q.Eof()) return "<none>";
    QString out = q.FieldByName("kcsl").AsString() + "|" + q.FieldByName("kcje").AsString();
    q.Next();
    if (!q.Eof()) out += " (duplicate rows)";
    return out;
  }

  std::unique_ptr<shelltest::Shell> shell;
  QStringList opened;  // files and folders handed to the desktop
};

// A control of a window by its component name.
template <typename T>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  if (!c) qFatal("no control %s", name);
  return c;
}

// The rows a grid shows, each as the texts of the given fields joined by "|" (every row is
// read, page after page).
inline QStringList gridRows(platform::Grid* grid, const QStringList& fields) {
  QAbstractItemModel* m = grid->model();
  while (m->canFetchMore({})) m->fetchMore({});
  QStringList out;
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList cols;
    for (const QString& f : fields) {
      const int c = grid->columnOfField(f);
      if (c < 0) qFatal("grid shows no field %s", qPrintable(f));
      cols << m->index(r, c).data().toString();
    }
    out << cols.join('|');
  }
  return out;
}

inline int gridRowOf(platform::Grid* grid, const QString& field, const QString& text) {
  QAbstractItemModel* m = grid->model();
  while (m->canFetchMore({})) m->fetchMore({});
  const int c = grid->columnOfField(field);
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, c).data().toString() == text) return r;
  return -1;
}

// A modal dialog as a test handler receives it: shown, exposed and the active window.
inline void ready(QDialog* d) {
  if (!QTest::qWaitForWindowExposed(d)) qFatal("dialog not exposed");
  gestures::activate(d);
}

// The status bar's panels as "label value label value ...".
inline QString panels(QStatusBar* bar, int count) {
  QStringList out;
  for (int i = 0; i < count; ++i) out << core::StatusPanelText(bar, i);
  return out.join(' ');
}

}  // namespace membertest
