// A month in an estate office, on both engines, through the windows a clerk uses: the
// households come in from a workbook written by an office suite, charge documents are entered
// for some of them in the editor, some are marked paid in document management, and the fee
// queries then give back exactly the amounts entered.
#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "app/TFormmain.h"
#include "platform/Application.h"
#include "charging/TFormdjgl.h"
#include "charging/TFormdyzl.h"
#include "charging/TFormdyzt.h"
#include "charging/TFormdzcx.h"
#include "charging/TFormsdcx.h"
#include "charging/TFormsfhzcx.h"
#include "charging/TFormxzsf.h"
#include "core/DataModule.h"
#include "core/Settings.h"
#include "platform/Dataset.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/GridFooter.h"
#include "platform/Modal.h"
#include "platform/Text.h"
#include "support/Gestures.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "ui_TFormxzsf.h"

namespace {

// Households of the workbook tests/data/office-month.xlsx (office-month.csv saved by LibreOffice):
// number, name, area, floor area, price per m², by area:
//   1,A-101,甲一,东苑,1栋,1单元,,80,1.5,是      2,A-102,甲二,东苑,1栋,1单元,,100,1.5,是
//   3,B-201,乙一,西苑,2栋,1单元,,90,2,否        4,B-202,乙二,西苑,2栋,1单元,,60,2,是
//   5,C-301,丙一,南苑,3栋,1单元,,70,1,是

// The documents entered: how the household is looked up, water and electricity readings; water
// costs 2 and electricity 0.5 a unit. Property fees follow from the workbook: 120, 150, none,
// 120.
struct Entry {
  const char* lookup;
  const char* hh;
  int water, electricity;
  double total;
  bool paid;
};
const Entry kEntries[] = {
    {"JY", "A-101", 10, 40, 160, true},   // found by the pinyin initials of 甲一
    {"A-102", "A-102", 5, 60, 190, false},
    {"B-201", "B-201", 8, 20, 26, true},
    {"B-202", "B-202", 12, 30, 159, false},
};

}  // namespace

class OfficeMonthTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;

  template <typename T>
  static T* child(QWidget* in, const QString& name) {
    T* c = in->findChild<T*>(name);
    if (!c) qFatal("no control %s", qPrintable(name));
    return c;
  }
  QStringList rows(const QString& sql) { return testsupport::TableRows(core::dbhouse->adoacccon, sql); }
  static QStringList gridRows(platform::Grid* grid, const QStringList& fields) {
    QAbstractItemModel* m = grid->model();
    while (m->canFetchMore({})) m->fetchMore({});
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList cells;
      for (const QString& f : fields) cells << m->index(r, grid->columnOfField(f)).data().toString();
      out << cells.join('|');
    }
    return out;
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>();
    platform::SetProgramFolder(env_->folder.dir());
    core::CurrentOperatorName = "管理员";
    core::IsSuperUser = true;
    core::GlobalSettings->strall = "1";
    core::GlobalSettings->s_dyts = "否";
    core::GlobalSettings->s_xsd = "2";
  }
  void cleanupTestCase() {
    platform::SetProgramFolder(QString());
    env_.reset();
  }

  void aMonthInTheOffice() {
    const QDate today = testsupport::Today();
    const QString todayText = platform::DateToText(today);

    // 1. The households from an .xlsx workbook, through the import dialog.
    const QString workbook = env_->folder.path("住户.xlsx");
    QVERIFY(QFile::copy(testsupport::Fixture("office-month.xlsx"), workbook));
    platform::setOpenFileNameProvider([&](const platform::OpenFileRequest&) { return workbook; });
    testsupport::MessageRecorder messages;
    {
      charging::TFormdyzl dialog;
      platform::Modal::Push([](QDialog* d) {
        gestures::click(child<QPushButton>(d, "spSkinButton6"));
        gestures::click(child<QPushButton>(d, "spSkinButton5"));
        return d->result();
      });
      platform::Modal::Exec(&dialog);
    }
    platform::setOpenFileNameProvider({});
    QCOMPARE(messages.last(), QString("导入成功！"));
    QCOMPARE(rows("select hh,pyzjh from d_khmcb order by xh"),
             (QStringList{"A-101|JY", "A-102|JE", "B-201|YY", "B-202|YE", "C-301|BY"}));

    // 2. A document for four of them in the charge document editor.
    {
      charging::TFormxzsf editor(nullptr);
      editor.PrepareNew();
      editor.show();
      QVERIFY(QTest::qWaitForWindowExposed(&editor));
      Ui::TFormxzsf* u = editor.ui();
      gestures::typeOrChoose(u->ComboBox13, "水电物业费");
      for (const Entry& e : kEntries) {
        gestures::typeOver(u->Edit4, e.lookup);
        gestures::enter(u->Edit4);
        QCOMPARE(u->Edit4->text(), QString(e.hh));
        gestures::typeOver(u->Edit9, "0");
        gestures::typeOver(u->Edit10, QString::number(e.water));
        gestures::typeOver(u->Edit14, "2");
        gestures::typeOver(u->Edit16, "0");
        gestures::typeOver(u->Edit17, QString::number(e.electricity));
        gestures::typeOver(u->Edit21, "0.5");
        QCOMPARE(u->Edit27->text(), platform::FloatToText(e.total));
        gestures::click(u->BitBtn5);
        QVERIFY2(messages.last() == "导入成功！", qPrintable(messages.last()));
      }
    }
    QCOMPARE(rows("select hh,zje,dyf from d_djb order by hh"),
             (QStringList{"A-101|160|否", "A-102|190|否", "B-201|26|否", "B-202|159|否"}));

    // 3. Two of them paid today, marked one by one in document management.
    {
      charging::TFormdjgl management;
      management.resize(1000, 650);
      management.show();
      QVERIFY(QTest::qWaitForWindowExposed(&management));
      auto* grid = child<platform::Grid>(&management, "dbgrid3");
      for (const Entry& e : kEntries) {
        if (!e.paid) continue;
        const int row = gridRows(grid, {"hh"}).indexOf(e.hh);
        QVERIFY(row >= 0);
        gestures::clickCell(grid, row, grid->columnOfField("hm"));
        platform::Modal::Push([&](QDialog* d) {
          gestures::typeOrChoose(child<QComboBox>(d, "ComboBox1"), "是");
          gestures::typeOver(child<QLineEdit>(d, "Edit1"), todayText);
          gestures::click(child<QPushButton>(d, "BitBtn1"));
          return d->result();
        });
        gestures::click(child<QPushButton>(&management, "spSkinButton8"));
        gestures::chooseMenuEntry(management.popzt, "单个更改状态");
        QCOMPARE(platform::Modal::Pending(), 0);
      }
      management.close();
    }
    QCOMPARE(rows("select hh,dyf,sfrq from d_djb order by hh"),
             (QStringList{"A-101|是|" + todayText, "A-102|否|", "B-201|是|" + todayText, "B-202|否|"}));

    // 4. The fee queries give back the amounts entered.
    {
      charging::TFormsdcx detail;
      detail.resize(1000, 650);
      detail.show();
      QVERIFY(QTest::qWaitForWindowExposed(&detail));
      auto* grid = child<platform::Grid>(&detail, "dbgrid3");
      QCOMPARE(gridRows(grid, {"hh"}).size(), 11);  // three lines each, B-201 without property fee
      QCOMPARE(detail.footer->text("je"), QString("535"));
      gestures::click(child<QRadioButton>(&detail, "rb2"));
      gestures::click(child<QPushButton>(&detail, "BitBtn1"));
      QCOMPARE(detail.footer->text("je"), QString("186"));
      gestures::typeOrChoose(child<QComboBox>(&detail, "ComboBox1"), "西苑");
      gestures::click(child<QPushButton>(&detail, "BitBtn1"));
      QCOMPARE(gridRows(grid, {"hh", "xmlb", "je"}), (QStringList{"B-201|水费|16", "B-201|电费|10"}));
      QCOMPARE(detail.footer->text("je"), QString("26"));
      detail.close();
    }
    {
      charging::TFormsfhzcx summary;
      summary.show();
      QVERIFY(QTest::qWaitForWindowExposed(&summary));
      auto* grid = child<platform::Grid>(&summary, "DBGrid1");
      QCOMPARE(gridRows(grid, {"xmlb", "expr1001"}), (QStringList{"电费|75", "水费|70", "物业费|390"}));
      QCOMPARE(summary.StatusPanelText(1), QString("535"));
      gestures::click(child<QRadioButton>(&summary, "rb2"));
      gestures::click(child<QPushButton>(&summary, "BitBtn1"));
      QCOMPARE(gridRows(grid, {"xmlb", "expr1001"}), (QStringList{"电费|30", "水费|36", "物业费|120"}));
      QCOMPARE(summary.StatusPanelText(1), QString("186"));
      summary.close();
    }
    {
      charging::TFormdzcx reconciliation;
      reconciliation.show();
      QVERIFY(QTest::qWaitForWindowExposed(&reconciliation));
      gestures::click(child<QPushButton>(&reconciliation, "BitBtn42"));
      QCOMPARE(gridRows(child<platform::Grid>(&reconciliation, "DBGrid8"), {"sfrq", "xmlb", "expr1001"}),
               (QStringList{todayText + "|电费|30", todayText + "|水费|36", todayText + "|物业费|120"}));
      QCOMPARE(reconciliation.StatusPanelText(1), QString("186"));
      reconciliation.close();
    }
    QCOMPARE(messages.texts(), (QStringList{"您确定要重新导入住户信息吗，如果是，则原有的客户信息数据会被更新", "导入成功！"}));
  }
};

QTEST_MAIN(OfficeMonthTest)
#include "test_win_office_month.moc"
