// Households on both engines: the list window, the new and the edit dialog, driven through
// their windows as a clerk does; and eight workstations registering households at once.
#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <atomic>

#include "app/TFormmain.h"
#include "charging/Households.h"
#include "charging/TFormdcyh.h"
#include "charging/TFormsbyhgl.h"
#include "charging/TFormxgyh.h"
#include "charging/TFormxzyh.h"
#include "core/DataModule.h"
#include "core/helpers/GridExport.h"
#include "platform/Dataset.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "support/Gestures.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"

using charging::TFormsbyhgl;

namespace {

struct Household {
  int xh;
  const char *hh, *hm, *xqmc, *dmc, *dymc;
};

// Numbers and names that hold "12" in various places; a household without building and unit.
const Household kHouseholds[] = {
    {1, "101", "张三", "东区", "1栋", "1单元"}, {2, "1012", "李四", "东区", "1栋", "2单元"},
    {3, "201", "王12", "西区", "2栋", "1单元"}, {4, "301", "赵六", "西区", "", ""},
    {5, "120", "钱七", "南区", "3栋", "1单元"},
};

}  // namespace

class HouseholdsWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  QPointer<TFormsbyhgl> w_;
  int year_ = testsupport::Today().year();

  template <typename T>
  T* child(QWidget* in, const QString& name) {
    T* c = in->findChild<T*>(name);
    if (!c) qFatal("no control %s", qPrintable(name));
    return c;
  }
  template <typename T>
  T* child(const QString& name) { return child<T>(w_, name); }
  platform::Grid* grid() { return child<platform::Grid>("DBGrid1"); }
  void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }
  QStringList rows(const QString& sql) { return testsupport::TableRows(core::dbhouse->adoacccon, sql); }

  // A column of the listed rows, in list order.
  QStringList listed(const QString& field = "hh") {
    QAbstractItemModel* m = grid()->model();
    while (m->canFetchMore({})) m->fetchMore({});
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, grid()->columnOfField(field)).data().toString();
    return out;
  }
  void clickRow(const QString& hh) {
    const int row = listed().indexOf(hh);
    QVERIFY2(row >= 0, qPrintable(hh));
    gestures::clickCell(grid(), row, grid()->columnOfField("hm"));
  }
  void click(const QString& name) { gestures::click(child<QAbstractButton>(name)); }

  // Types the fields of a household dialog: object name -> text ("ComboBox2" chosen).
  static void type(QDialog* d, const QList<QPair<QString, QString>>& fields) {
    for (const auto& [name, text] : fields) {
      if (auto* e = d->findChild<QLineEdit*>(name)) gestures::typeOver(e, text);
      else if (auto* box = d->findChild<QComboBox*>(name)) gestures::typeOrChoose(box, text);
      else qFatal("no field %s", qPrintable(name));
    }
  }

  void addDocument(const QString& djh, const QString& hh, int nf) {
    exec(QString("insert into d_djb(djh,hh,nf,yf,xqmc,dmc,dymc) values('%1','%2',%3,1,'旧区','旧栋','旧单元')").arg(djh, hh).arg(nf));
    exec(QString("insert into d_mxb(djh,hh,nf,yf,xqmc,dmc,dymc,je) values('%1','%2',%3,1,'旧区','旧栋','旧单元',5)").arg(djh, hh).arg(nf));
  }

  void reopenWindow() {
    if (w_) w_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w_ = new TFormsbyhgl;
    w_->resize(1000, 650);
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_));
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
  }
  void cleanupTestCase() { env_.reset(); }

  void init() {
    exec("delete from d_khmcb");
    exec("delete from d_djb");
    exec("delete from d_mxb");
    for (const Household& h : kHouseholds)
      exec(QString("insert into d_khmcb(xh,hh,hm,xqmc,dmc,dymc,mj,dj,sfmj,sdj,ddj,pyzjh) "
                   "values(%1,'%2','%3','%4','%5','%6',80,1.5,'是',2.5,0.6,'')")
               .arg(h.xh)
               .arg(QString::fromUtf8(h.hh), QString::fromUtf8(h.hm), QString::fromUtf8(h.xqmc),
                    QString::fromUtf8(h.dmc), QString::fromUtf8(h.dymc)));
    core::SelectedRowKey.clear();
    platform::Modal::Reset();
    reopenWindow();
  }

  void cleanup() {
    if (w_) w_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w_.isNull());
    QVERIFY(!core::dbhouse->qyhcx.Active());
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }

  void showsEveryHouseholdBySerial() {
    QCOMPARE(w_->windowTitle(), QString("住户信息管理"));
    QCOMPARE(listed(), (QStringList{"101", "1012", "201", "301", "120"}));
    QCOMPARE(w_->StatusPanelText(0), QString("总记录数："));
    QCOMPARE(w_->StatusPanelText(1), QString("5"));
    QVERIFY(child<QRadioButton>("rb1")->isChecked());
    QVERIFY(!child<QPushButton>("BitBtn1")->isVisible());
    auto* area = child<QComboBox>("ComboBox1");
    QCOMPARE(area->currentText(), QString("所有"));
    QStringList items;
    for (int i = 0; i < area->count(); ++i) items << area->itemText(i);
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[0], QString("所有"));
    // A stored empty building name is offered as an empty item.
    QVERIFY(child<QComboBox>("ComboBox2")->findText("") > 0);
    // The menu's opener makes this window.
    app::TFormmain main;
    std::unique_ptr<QWidget> fromMenu(main.createFeatureWindow("TFormsbyhgl"));
    QVERIFY(qobject_cast<TFormsbyhgl*>(fromMenu.get()));
  }

  void searchFiltersAndOrders_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("boxes");  // ComboBox1..3 texts, "" for a box cleared by hand
    QTest::addColumn<bool>("byArea");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"所有", "所有", "所有"};
    QTest::newRow("12 anywhere in number or name") << "12" << all << false << QStringList{"1012", "201", "120"};
    QTest::newRow("area") << "" << QStringList{"西区", "所有", "所有"} << false << QStringList{"201", "301"};
    QTest::newRow("building cleared by hand") << "" << QStringList{"所有", "", "所有"} << false << QStringList{"301"};
    QTest::newRow("unit") << "" << QStringList{"所有", "所有", "1单元"} << false << QStringList{"101", "201", "120"};
    QTest::newRow("area and building") << "" << QStringList{"东区", "1栋", "所有"} << false << QStringList{"101", "1012"};
    QTest::newRow("by area, building, unit") << "" << all << true << QStringList{"101", "1012", "120", "301", "201"};
    QTest::newRow("no match") << "zz" << all << false << QStringList{};
  }
  void searchFiltersAndOrders() {
    QFETCH(QString, search);
    QFETCH(QStringList, boxes);
    QFETCH(bool, byArea);
    QFETCH(QStringList, expected);
    testsupport::MessageRecorder messages;
    gestures::typeOver(child<QLineEdit>("Edit1"), search);
    for (int i = 0; i < 3; ++i) gestures::typeOrChoose(child<QComboBox>(QString("ComboBox%1").arg(i + 1)), boxes[i]);
    if (byArea) click("rb2");
    click("spSkinButton4");
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QCOMPARE(listed(), expected);
    QCOMPARE(w_->StatusPanelText(1), QString::number(expected.size()));
  }

  // The new dialog: required fields in order, serial tested before number, nothing written on
  // a refusal; a saved household gets its initials and zeros for empty numbers, brings this
  // year's documents of its number up to date (not last year's), and the dialog stays open for
  // the next one with the next serial.
  void newHousehold() {
    addDocument("D-NOW", "501", year_);
    addDocument("D-OLD", "501", year_ - 1);
    testsupport::MessageRecorder messages;
    testsupport::onDialog<charging::TFormxzyh>([&](charging::TFormxzyh* d) {
      auto* edit1 = child<QLineEdit>(d, "Edit1");
      QCOMPARE(edit1->text(), QString("6"));
      QCOMPARE(child<QLineEdit>(d, "esdj")->text(), QString("0"));
      QCOMPARE(child<QComboBox>(d, "ComboBox2")->currentIndex(), -1);
      QCOMPARE(child<QComboBox>(d, "ComboBox1")->currentText(), QString());
      // Letters typed into the serial and the area are dropped.
      gestures::typeOver(edit1, "7a");
      QCOMPARE(edit1->text(), QString("7"));
      gestures::typeOver(child<QLineEdit>(d, "Edit5"), "8x5.5");
      QCOMPARE(child<QLineEdit>(d, "Edit5")->text(), QString("85.5"));
      auto save = [&] { gestures::click(child<QPushButton>(d, "BitBtn1")); };
      // Required fields, each message in turn.
      gestures::typeOver(edit1, "");
      save();
      gestures::typeOver(edit1, "1");
      save();
      type(d, {{"Edit2", "101"}});
      save();
      type(d, {{"ComboBox1", "北区"}});
      save();
      QCOMPARE(messages.texts(), (QStringList{"序号不能为空！", "户号不能为空！", "区域名称不能为空！",
                                              "物业费是否按面积收费不能为空！"}));
      messages.clear();
      // Serial and number both taken: the serial is named; then the number.
      type(d, {{"ComboBox2", "是"}});
      save();
      gestures::typeOver(edit1, "7");
      save();
      QCOMPARE(messages.texts(), (QStringList{"存在相同序号,不能保存！", "存在相同户号,不能保存！"}));
      QCOMPARE(rows("select count(*) from d_khmcb"), QStringList{"5"});
      messages.clear();
      type(d, {{"Edit2", "501"}, {"Edit3", "周八"}, {"ComboBox3", "5栋"}, {"ComboBox4", "2单元"}, {"Edit4", "139"},
               {"Edit6", ""}, {"esdj", "3"}, {"eddj", ""}});
      save();
      QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
      QVERIFY(d->isVisible());
      // Ready for the next one.
      QCOMPARE(edit1->text(), QString("8"));
      for (const char* e : {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6"}) QCOMPARE(child<QLineEdit>(d, e)->text(), QString());
      QCOMPARE(child<QLineEdit>(d, "esdj")->text(), QString("0"));
      QCOMPARE(child<QLineEdit>(d, "eddj")->text(), QString("0"));
      QCOMPARE(child<QComboBox>(d, "ComboBox1")->currentText(), QString());
      QVERIFY(child<QComboBox>(d, "ComboBox1")->findText("北区") >= 0);
      QCOMPARE(child<QComboBox>(d, "ComboBox3")->currentText(), QString("5栋"));
      QCOMPARE(child<QComboBox>(d, "ComboBox4")->currentText(), QString("2单元"));
      QCOMPARE(child<QComboBox>(d, "ComboBox2")->currentText(), QString("是"));
      gestures::click(child<QPushButton>(d, "BitBtn2"));
    });
    click("spSkinButton1");
    QCOMPARE(rows("select xh,hh,hm,xqmc,dmc,dymc,lxdh,mj,dj,sfmj,pyzjh,sdj,ddj from d_khmcb where hh='501'"),
             QStringList{"7|501|周八|北区|5栋|2单元|139|85.5|0|是|ZB|3|0"});
    QCOMPARE(rows("select djh,xqmc,dmc,dymc from d_djb order by djh"),
             (QStringList{"D-NOW|北区|5栋|2单元", "D-OLD|旧区|旧栋|旧单元"}));
    QCOMPARE(rows("select djh,xqmc,dmc,dymc from d_mxb order by djh"),
             (QStringList{"D-NOW|北区|5栋|2单元", "D-OLD|旧区|旧栋|旧单元"}));
    // The list behind was refreshed, its count too.
    QVERIFY(listed().contains("501"));
    QCOMPARE(w_->StatusPanelText(1), QString("6"));
  }

  // A household name typed in the new dialog is stored with the initials of a person's name (曾
  // and 单 as surnames) and of the words in it (重庆, 银行); the household picker then finds it
  // by those initials and not by the misread ones.
  void typedNamesGetTheirInitialsAndAreFound() {
    testsupport::MessageRecorder messages;
    testsupport::onDialog<charging::TFormxzyh>([&](charging::TFormxzyh* d) {
      const QList<QPair<QString, QString>> households = {
          {"601", "曾静"}, {"602", "单田芳"}, {"603", "重庆银行宿舍"}, {"604", "乐嘉"}};
      int serial = 6;
      for (const auto& [hh, hm] : households) {
        gestures::typeOver(child<QLineEdit>(d, "Edit1"), QString::number(serial++));
        type(d, {{"Edit2", hh}, {"Edit3", hm}, {"ComboBox1", "长安小区"}, {"ComboBox2", "否"}});
        gestures::click(child<QPushButton>(d, "BitBtn1"));
      }
      gestures::click(child<QPushButton>(d, "BitBtn2"));
    });
    click("spSkinButton1");
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(rows("select hh,hm,pyzjh from d_khmcb where hh like '60%' order by hh"),
             (QStringList{"601|曾静|ZJ", "602|单田芳|STF", "603|重庆银行宿舍|CQYHSS", "604|乐嘉|YJ"}));
    // The household picker of the charge editor finds a household by the start of its number,
    // name or initials.
    core::dbhouse->qdcyh.Close();
    charging::TFormdcyh picker(w_);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    const QList<QPair<QString, QStringList>> searches = {
        {"CQYH", {"重庆银行宿舍"}}, {"ZJ", {"曾静"}}, {"STF", {"单田芳"}}, {"yj", {"乐嘉"}}, {"CQYX", {}}, {"CJ", {}}};
    for (const auto& [typed, found] : searches) {
      gestures::typeOver(child<QLineEdit>(&picker, "Edit1"), typed);
      QStringList names;  // the rows the picker lists
      platform::Dataset& list = core::dbhouse->qdcyh;
      for (list.First(); list.Active() && !list.Eof(); list.Next()) names << list.FieldByName("hm").AsString();
      QVERIFY2(names == found, qPrintable(typed + ": " + names.join(',')));
    }
    picker.close();
    core::dbhouse->qdcyh.Close();
  }

  // The edit dialog changes only the household it was opened on, also where another has the
  // same serial; a number another household has is refused with nothing written; this year's
  // documents under the number now in the dialog take the new names; the list returns to the
  // row clicked.
  void editHousehold() {
    exec("insert into d_khmcb(xh,hh,hm,xqmc,dmc,dymc,mj,dj,sfmj,sdj,ddj) values(3,'202','同序号','西区','2栋','1单元',60,1,'否',2,0.5)");
    addDocument("D-NOW", "202", year_);
    addDocument("D-OLD", "202", year_ - 1);
    reopenWindow();
    clickRow("202");
    QCOMPARE(core::SelectedRowKey, QString("202"));
    testsupport::MessageRecorder messages;
    testsupport::onDialog<charging::TFormxgyh>([&](charging::TFormxgyh* d) {
      QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QString("3"));
      QVERIFY(child<QLineEdit>(d, "Edit1")->isReadOnly());
      QCOMPARE(child<QLineEdit>(d, "Edit3")->text(), QString("同序号"));
      QCOMPARE(child<QLineEdit>(d, "Edit5")->text(), QString("60"));
      QCOMPARE(child<QLineEdit>(d, "eddj")->text(), QString("0.5"));
      QCOMPARE(child<QComboBox>(d, "ComboBox2")->currentText(), QString("否"));
      QCOMPARE(child<QComboBox>(d, "ComboBox3")->currentText(), QString("2栋"));
      auto save = [&] { gestures::click(child<QPushButton>(d, "BitBtn1")); };
      type(d, {{"Edit2", "101"}});
      save();
      type(d, {{"Edit5", ""}});
      save();
      QCOMPARE(messages.texts(), (QStringList{"存在相同户号,不能保存！", "面积 '' 不是有效的数值"}));
      QCOMPARE(rows("select hh,hm from d_khmcb where xh=3 order by hh"), (QStringList{"201|王12", "202|同序号"}));
      messages.clear();
      type(d, {{"Edit2", "202A"}, {"Edit3", "吴九"}, {"ComboBox1", "南区"}, {"Edit5", "66.6"}, {"ComboBox2", "是"}});
      save();
      QCOMPARE(messages.texts(), QStringList{"修改成功！"});
      QVERIFY(!d->isVisible());
    });
    click("spSkinButton2");
    messages.clear();
    QCOMPARE(rows("select hh,hm,xqmc,mj,sfmj,pyzjh from d_khmcb where xh=3 order by hh"),
             (QStringList{"201|王12|西区|80|是|", "202A|吴九|南区|66.6|是|WJ"}));
    // Documents under the former number keep their names.
    QCOMPARE(rows("select xqmc from d_djb where djh='D-NOW'"), QStringList{"旧区"});
    // The cursor went back to the first row whose number begins with the key clicked.
    QCOMPARE(core::dbhouse->qyhcx.FieldByName("hh").AsString(), QString("202A"));

    // Under its new number, this year's documents follow the next save.
    exec(QString("update d_djb set hh='202A'"));
    exec(QString("update d_mxb set hh='202A'"));
    clickRow("202A");
    testsupport::onDialog<charging::TFormxgyh>([&](charging::TFormxgyh* d) {
      type(d, {{"ComboBox3", "9栋"}});
      gestures::click(child<QPushButton>(d, "BitBtn1"));
    });
    click("spSkinButton2");
    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(rows("select djh,xqmc,dmc from d_djb order by djh"), (QStringList{"D-NOW|南区|9栋", "D-OLD|旧区|旧栋"}));
    QCOMPARE(rows("select djh,dmc from d_mxb order by djh"), (QStringList{"D-NOW|9栋", "D-OLD|旧栋"}));
  }

  // Edit and export do nothing on an empty list; the export writes the listed households.
  void exportAndEmptyList() {
    const QString file = env_->folder.path("households.xls");
    QStringList asked;
    platform::setSaveFileAnswerProvider([&](const platform::SaveFileRequest& r) {
      asked << r.filters.join(";;");
      return platform::SaveFileAnswer{file, 0};
    });
    platform::Desktop::SetOpener([](const QString&) { return true; });
    testsupport::MessageRecorder messages;
    click("spSkinButton7");
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    QVERIFY(QFileInfo(file).size() > 100);
    gestures::typeOver(child<QLineEdit>("Edit1"), "nobody");
    click("spSkinButton4");
    QCOMPARE(listed(), QStringList{});
    click("spSkinButton7");
    click("spSkinButton2");
    QCOMPARE(asked.size(), 1);
    QCOMPARE(messages.texts().size(), 1);
    platform::setSaveFileAnswerProvider({});
    platform::Desktop::SetOpener({});
  }

  // One wheel notch over the focused grid moves the current row by one.
  void wheelMovesOneRow() {
    clickRow("1012");
    gestures::turnWheel(grid()->viewport(), -120);
    QCOMPARE(core::dbhouse->qyhcx.FieldByName("hh").AsString(), QString("201"));
    gestures::turnWheel(grid()->viewport(), 120);
    gestures::turnWheel(grid()->viewport(), 120);
    QCOMPARE(core::dbhouse->qyhcx.FieldByName("hh").AsString(), QString("101"));
  }

  // Eight workstations register the same twenty households at the same moment: each serial
  // and each number is stored once, every other save is refused with its message.
  void eightWorkstationsAtOnce() {
    exec("delete from d_khmcb");
    constexpr int kStations = 8, kHouses = 20;
    std::atomic<int> ready{0};
    QStringList results[kStations];
    QString errors[kStations];
    QList<QThread*> threads;
    for (int s = 0; s < kStations; ++s) {
      threads << QThread::create([&, s] {
        platform::Connection connection(QString("station-%1").arg(s));
        try {
          env_->db.open(connection);
          platform::Dataset qcx(connection, "qcx"), qins(connection, "qins"), qup(connection, "qup");
          ++ready;
          while (ready < kStations) QThread::yieldCurrentThread();
          for (int i = 1; i <= kHouses; ++i) {
            charging::HouseholdTexts t;
            // Half the stations draw the serial before the number, so both tests are raced.
            t.xh = QString::number(s % 2 ? i : kHouses + 1 - i);
            t.hh = QString("C%1").arg(t.xh);
            t.hm = QString("站%1").arg(s);
            t.xqmc = "并发区";
            t.sfmj = "否";
            t.mj = t.dj = t.sdj = t.ddj = "0";
            results[s] << charging::InsertHousehold(qcx, qins, qup, t, 2024);
          }
        } catch (const platform::DbError& e) {
          errors[s] = e.message();
        }
        connection.close();
      });
      threads.last()->start();
    }
    for (QThread* t : threads) {
      QVERIFY(t->wait(120000));
      delete t;
    }
    int stored = 0;
    for (int s = 0; s < kStations; ++s) {
      QVERIFY2(errors[s].isEmpty(), qPrintable(errors[s]));
      QCOMPARE(results[s].size(), kHouses);
      for (const QString& r : results[s]) {
        QVERIFY2(r.isEmpty() || r == "存在相同序号,不能保存！" || r == "存在相同户号,不能保存！", qPrintable(r));
        if (r.isEmpty()) ++stored;
      }
    }
    QCOMPARE(stored, kHouses);
    QCOMPARE(rows("select count(distinct xh), count(distinct hh), count(*) from d_khmcb"),
             QStringList{QString("%1|%1|%1").arg(kHouses)});
  }
};

QTEST_MAIN(HouseholdsWindowTest)
#include "test_win_households.moc"
