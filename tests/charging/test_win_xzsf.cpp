// The charge document editor opened for real (offscreen): typing, the household lookup and
// picker, the arithmetic, and the save into d_djb / d_mxb on the engine under test.

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QWindow>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "charging/TFormdcyh.h"
#include "charging/TFormxzsf.h"
#include "core/DataModule.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "platform/Modal.h"
#include "platform/Text.h"
#include "core/helpers/TBrDateForm.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"
#include "ui_TBrDateForm.h"
#include "ui_TFormdcyh.h"
#include "ui_TFormxzsf.h"

using charging::TFormxzsf;

class TestWinXzsf : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  std::unique_ptr<TFormxzsf> w_;

  Ui::TFormxzsf* ui() { return w_->ui(); }

  // Runs a statement on the shared database directly (another workstation, test set-up).
  void sql(const QString& text) { core::dbhouse->adoacccon.exec(text); }
  QVariant scalar(const QString& text) {
    QSqlQuery q(core::dbhouse->adoacccon.database());
    if (!q.exec(text) || !q.next()) qFatal("%s", qPrintable(text));
    return q.value(0);
  }
  int count(const QString& where) { return scalar("select count(*) from " + where).toInt(); }

  void openNew() {
    w_ = std::make_unique<TFormxzsf>(nullptr);
    w_->PrepareNew();
    w_->show();
    QCoreApplication::processEvents();
  }
  // The operator picks a charge type (which the editor remembers in s_xzlx).
  void chooseType(const QString& type) { gestures::chooseItem(ui()->ComboBox13, type); }
  // The operator types a search text into the household field and presses Enter.
  void lookup(const QString& text) {
    gestures::typeOver(ui()->Edit4, text);
    gestures::enter(ui()->Edit4);
  }
  // The editor opened on a stored document (as the list's 修改 opens it), shown and active.
  void openModifyingExposed(platform::Dataset& row, const QString& djh) {
    row.Close();
    row.SetSQL("select * from d_djb where djh= :djh ");
    row.SetParam("djh", djh);
    row.Open();
    w_ = std::make_unique<TFormxzsf>(nullptr);
    w_->PrepareModify(row);
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
  }

  void openNewExposed() {
    openNew();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
  }

  // A picker handler: optionally searches, then takes the given row (or cancels with -1).
  static platform::Modal::Handler pick(int row, const QString& search = QString()) {
    return [row, search](QDialog* d) {
      auto* picker = qobject_cast<charging::TFormdcyh*>(d);
      if (!picker) qFatal("the household picker was expected");
      if (row < 0) {
        picker->ui()->BitBtn2->click();
        return d->result();
      }
      if (!search.isEmpty()) gestures::typeOver(picker->ui()->Edit1, search);
      QTableView* grid = picker->ui()->DBGrid1;
      grid->setCurrentIndex(grid->model()->index(row, 0));
      grid->setFocus();
      gestures::enter(grid);
      return d->result();
    };
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
    core::CurrentOperatorUserId = "001";
    core::CurrentOperatorName = "管理员";
    sql("insert into d_khmcb(xh,hh,hm,xqmc,dmc,dymc,mj,dj,sfmj,sdj,ddj,pyzjh) values"
        " (1,'A101','张三','东区','1栋','1单元',90,1.2,'否',2,0.6,'zs'),"
        " (2,'A102','张四','东区','2栋','1单元',70,1.2,'否',2.5,0.8,'zs'),"
        " (3,'B201','李五','西区','5栋','2单元',80,1.5,'是',3,0.7,'lw')");
    sql("insert into d_sfxmb(xmlb,xmmc,dj) values ('卫生费','wsf',5)");
  }

  void init() {
    core::GlobalSettings->s_dyts = "否";
    core::GlobalSettings->s_xsd = "2";
    core::GlobalSettings->s_xzlx = "";
    core::GlobalSettings->ss_bl = "否";
    core::GlobalSettings->s_next = "否";
    platform::Modal::Reset();
    sql("delete from d_mxb");
    sql("delete from d_djb");
  }
  void cleanup() {
    w_.reset();
    platform::Modal::Reset();
  }
  void cleanupTestCase() {
    w_.reset();
    env_.reset();
  }

  void newWindowStartsEmpty() {
    openNew();
    QCOMPARE(ui()->Edit5->text(), QString("1"));
    QVERIFY(ui()->Edit3->text().startsWith("SD" + testsupport::Today().toString("yyMMdd") + "001"));
    QCOMPARE(ui()->Edit3->text().size(), 15);
    QCOMPARE(ui()->Edit27->text(), QString("0"));
    QCOMPARE(ui()->Edit19->text(), QString("0"));
    QCOMPARE(ui()->cbdy->currentText(), QString("否"));
    QCOMPARE(ui()->ComboBox1->currentText(), testsupport::Today().toString("MM"));
    QVERIFY(ui()->gb1->isHidden());
  }

  // The lookup reads the households through the index of the number: on PostgreSQL the index
  // on its lower-cased text (LIKE on the case-insensitive text type has no index of its own),
  // on SQLite the one that ignores letter case.
  void householdLookupReadsTheNumberIndex() {
    const bool postgres = core::dbhouse->adoacccon.engine() == platform::Engine::PostgreSQL;
    openNew();
    chooseType("水电费");
    lookup("A101");
    QCOMPARE(ui()->Edit4->text(), QString("A101"));
    if (postgres) sql("set enable_seqscan=off");  // a few rows are read quickest whole
    platform::Dataset plan(core::dbhouse->adoacccon, "plan_check");
    plan.SetSQL((postgres ? "explain " : "explain query plan ") + core::dbhouse->qdcyh.lastStatement());
    for (const char* p : {"hh", "hm", "pyzjh"}) plan.SetParam(p, "A101%");
    plan.Open();
    QStringList lines;
    for (; !plan.Eof(); plan.Next()) lines << plan.FieldAt(postgres ? 0 : 3).AsString();
    plan.Close();
    if (postgres) sql("reset enable_seqscan");
    const QString index = postgres ? "ix_d_khmcb_hh_prefix" : "ix_d_khmcb_hh_like";
    QVERIFY2(lines.join('\n').contains(index), qPrintable(lines.join('\n')));
  }

  void lookupFindsHousehold_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("pickRow");  // -2: no picker expected
    QTest::addColumn<QString>("pickerSearch");
    QTest::addColumn<QString>("hh");
    QTest::addColumn<QString>("hm");
    QTest::newRow("by number") << "A101" << -2 << "" << "A101" << "张三";
    QTest::newRow("by name") << "李" << -2 << "" << "B201" << "李五";
    QTest::newRow("pinyin, picker row 2") << "zs" << 1 << "" << "A102" << "张四";
    QTest::newRow("empty text, picker search") << "" << 0 << "b2" << "B201" << "李五";
  }
  void lookupFindsHousehold() {
    QFETCH(QString, search);
    QFETCH(int, pickRow);
    QFETCH(QString, pickerSearch);
    QFETCH(QString, hh);
    QFETCH(QString, hm);
    testsupport::MessageRecorder messages;
    openNew();
    chooseType("水电费");
    if (pickRow > -2) platform::Modal::Push(pick(pickRow, pickerSearch));
    lookup(search);
    QCOMPARE(platform::Modal::Pending(), 0);
    QCOMPARE(ui()->Edit4->text(), hh);
    QCOMPARE(ui()->Edit6->text(), hm);
    const QString xh = scalar("select xh from d_khmcb where hh='" + hh + "'").toString();
    QCOMPARE(ui()->Edit5->text(), xh);
    QCOMPARE(ui()->Edit14->text(), platform::FloatToText(scalar("select sdj from d_khmcb where hh='" + hh + "'").toDouble()));
    QVERIFY(messages.texts().isEmpty());
  }

  void lookupWithoutChargeTypeRefuses() {
    testsupport::MessageRecorder messages;
    openNew();
    lookup("A101");
    QCOMPARE(messages.last(), QString("本次收费类型不能为空！"));
    QCOMPARE(ui()->Edit6->text(), QString());
  }

  // A picker closed without a household changes nothing in the document: cancelled, or
  // confirmed when its own search found no household.
  void cancelledPickerChangesNothing_data() {
    QTest::addColumn<bool>("confirmEmptySearch");
    QTest::newRow("取消") << false;
    QTest::newRow("确定 after a search that found nothing") << true;
  }
  void cancelledPickerChangesNothing() {
    QFETCH(bool, confirmEmptySearch);
    testsupport::MessageRecorder messages;
    openNew();
    chooseType("水电费");
    lookup("B201");  // a household charged by area: property fee 120
    QCOMPARE(ui()->Edit31->text(), QString("120"));
    const QStringList before = {ui()->Edit5->text(), ui()->Edit6->text(), ui()->Edit7->text(),
                                ui()->Edit14->text(), ui()->Edit21->text(), ui()->Edit28->text(),
                                ui()->Edit31->text(), ui()->Edit27->text(), ui()->Edit9->text()};
    if (confirmEmptySearch) {
      platform::Modal::Push([](QDialog* d) {
        auto* picker = qobject_cast<charging::TFormdcyh*>(d);
        if (!picker) qFatal("the household picker was expected");
        d->show();
        if (!gestures::activate(d)) qFatal("the picker did not become active");
        gestures::click(picker->ui()->Edit1);
        gestures::typeKeys(picker->ui()->Edit1, "zzz");
        if (picker->ui()->DBGrid1->model()->rowCount() != 0) qFatal("the search should find nobody");
        gestures::click(picker->ui()->BitBtn1);
        return d->result();
      });
    } else {
      platform::Modal::Push(pick(-1));
    }
    lookup("zs");
    QCOMPARE(platform::Modal::Pending(), 0);
    const QStringList after = {ui()->Edit5->text(), ui()->Edit6->text(), ui()->Edit7->text(),
                               ui()->Edit14->text(), ui()->Edit21->text(), ui()->Edit28->text(),
                               ui()->Edit31->text(), ui()->Edit27->text(), ui()->Edit9->text()};
    QCOMPARE(after, before);
    QCOMPARE(ui()->Edit4->text(), QString("zs"));
    QVERIFY(!ui()->gb1->isHidden());
    QVERIFY(messages.texts().isEmpty());
  }

  void meterArithmetic_data() {
    QTest::addColumn<QString>("xsd");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("loss");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("typedAmount");
    QTest::addColumn<QString>("consumption");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("total");
    QTest::newRow("100 to 120 at 2") << "2" << "100" << "120" << "" << "2" << "" << "20" << "20" << "40" << "40";
    QTest::newRow("loss 1.5") << "2" << "100" << "120" << "1.5" << "2" << "" << "20" << "21.5" << "43" << "43";
    QTest::newRow("extended precision") << "2" << "12345.6" << "12350.2" << "" << "1" << "" << "4.6" << "4.6" << "4.6" << "4.6";
    QTest::newRow("no previous reading") << "2" << "" << "35" << "" << "" << "" << "35" << "35" << "" << "0";
    QTest::newRow("0.333 d=2") << "2" << "" << "3" << "" << "0.333" << "" << "3" << "3" << "1" << "1";
    QTest::newRow("0.333 d=3") << "3" << "" << "3" << "" << "0.333" << "" << "3" << "3" << "0.999" << "0.999";
    QTest::newRow("0.333 d=5 is whole") << "5" << "" << "3" << "" << "0.333" << "" << "3" << "3" << "1" << "1";
    QTest::newRow("typed amount without price") << "2" << "100" << "120" << "" << "" << "50" << "20" << "20" << "50" << "50";
    QTest::newRow("0.0 holds a value") << "2" << "0.0" << "7" << "" << "2" << "" << "7" << "7" << "14" << "14";
    QTest::newRow("negative consumption") << "2" << "120" << "100" << "" << "2" << "" << "-20" << "-20" << "-40" << "-40";
  }
  void meterArithmetic() {
    QFETCH(QString, xsd);
    QFETCH(QString, previous);
    QFETCH(QString, current);
    QFETCH(QString, loss);
    QFETCH(QString, price);
    QFETCH(QString, typedAmount);
    core::GlobalSettings->s_xsd = xsd;
    openNew();
    gestures::typeOver(ui()->Edit9, previous);
    gestures::typeOver(ui()->Edit10, current);
    gestures::typeOver(ui()->Edit12, loss);
    gestures::typeOver(ui()->Edit14, price);
    if (!typedAmount.isEmpty()) gestures::typeOver(ui()->Edit15, typedAmount);
    QTEST(ui()->Edit11->text(), "consumption");
    QTEST(ui()->Edit13->text(), "usage");
    QTEST(ui()->Edit15->text(), "amount");
    QTEST(ui()->Edit27->text(), "total");
  }

  void badTextStopsRecalculationQuietly() {
    testsupport::MessageRecorder messages;
    openNew();
    gestures::typeOver(ui()->Edit14, "2");
    gestures::typeOver(ui()->Edit10, "10");
    QCOMPARE(ui()->Edit27->text(), QString("20"));
    gestures::typeOver(ui()->Edit10, "-");
    QCOMPARE(ui()->Edit27->text(), QString("20"));
    QVERIFY(messages.texts().isEmpty());
  }

  void propertyFeeAndHiddenBlock() {
    openNew();
    chooseType("水电费");
    lookup("B201");
    QVERIFY(!ui()->gb1->isHidden());
    QCOMPARE(ui()->Edit28->text(), QString("80"));
    QCOMPARE(ui()->Edit29->text(), QString("1.5"));
    QCOMPARE(ui()->Edit30->text(), QString("1"));
    QCOMPARE(ui()->Edit31->text(), QString("120"));
    QCOMPARE(ui()->Edit27->text(), QString("120"));
    ui()->Edit30->clear();  // clearing the months puts "1" back at once
    QCOMPARE(ui()->Edit30->text(), QString("1"));
    gestures::typeOver(ui()->combobox12, "一月");

    // The next household is not charged by area: its document carries no property fee.
    lookup("A101");
    QVERIFY(ui()->gb1->isHidden());
    QVERIFY(ui()->Edit31->text().isEmpty() || ui()->Edit31->text() == "0");
    QCOMPARE(ui()->combobox12->text(), QString());
    QCOMPARE(ui()->Edit27->text(), QString("0"));
    gestures::typeOver(ui()->Edit10, "10");  // water 0 -> 10 at 2
    ui()->BitBtn5->click();
    QCOMPARE(count("d_djb"), 1);
    QCOMPARE(scalar("select wyje from d_djb").toDouble(), 0.0);
    QCOMPARE(scalar("select zje from d_djb").toDouble(), 20.0);
    QCOMPARE(count("d_mxb where xmmc='物业费'"), 0);
  }

  void saveWritesHeaderAndLines_data() {
    QTest::addColumn<QString>("charged");
    QTest::newRow("charged") << "是";
    QTest::newRow("not charged") << "否";
  }
  void saveWritesHeaderAndLines() {
    QFETCH(QString, charged);
    testsupport::MessageRecorder messages;
    core::dbhouse->qdjcx.Close();
    core::dbhouse->qdjcx.SetSQL("select * from d_djb order by iid");
    core::dbhouse->qdjcx.Open();
    openNew();
    chooseType("水电费");
    lookup("B201");
    const QString djh = ui()->Edit3->text();
    gestures::typeOver(ui()->Edit9, "100");
    gestures::typeOver(ui()->Edit10, "120");
    gestures::typeOver(ui()->Edit12, "1.5");
    gestures::typeOver(ui()->Edit14, "2");
    gestures::typeOver(ui()->Edit16, "10");
    gestures::typeOver(ui()->Edit17, "30");  // 20 at 0.7 = 14
    ui()->ComboBox6->setEditText("卫生费");
    ui()->ComboBox2->setEditText("wsf");
    gestures::typeOver(ui()->Edit23, "5");
    ui()->ComboBox7->setEditText("");  // an amount without a name gives no line
    gestures::typeOver(ui()->Edit24, "7");
    ui()->cbdy->setEditText(charged);
    QCOMPARE(ui()->Edit27->text(), QString("189"));  // 43 + 14 + 5 + 7 + 120
    ui()->BitBtn5->click();
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));

    QCOMPARE(count("d_djb"), 1);
    QSqlQuery h(core::dbhouse->adoacccon.database());
    QVERIFY(h.exec("select djh,hh,hm,xh,nf,yf,sje,dje,zje,wyje,xmje2,shf,dyf,sfrq,drq,lxdh,bclx from d_djb"));
    QVERIFY(h.next());
    QCOMPARE(h.value("djh").toString(), djh);
    QCOMPARE(h.value("hh").toString(), QString("B201"));
    QCOMPARE(h.value("xh").toInt(), 3);
    QCOMPARE(h.value("yf").toInt(), testsupport::Today().month());
    QCOMPARE(h.value("sje").toDouble(), 43.0);
    QCOMPARE(h.value("dje").toDouble(), 14.0);
    QCOMPARE(h.value("zje").toDouble(), 189.0);
    QCOMPARE(h.value("wyje").toDouble(), 120.0);
    QCOMPARE(h.value("xmje2").toDouble(), 7.0);
    QCOMPARE(h.value("shf").toString(), QString("否"));
    QCOMPARE(h.value("dyf").toString(), charged);
    QCOMPARE(h.value("lxdh").toString(), QString());
    QCOMPARE(h.value("bclx").toString(), QString("水电费"));
    if (charged == "是")
      QCOMPARE(h.value("sfrq").toString().left(10), testsupport::Today().toString("yyyy-MM-dd"));
    else
      QVERIFY(h.value("sfrq").isNull());

    QSqlQuery l(core::dbhouse->adoacccon.database());
    QVERIFY(l.exec("select xmmc,xmlb,je,shf,sfrq,wymj,yf from d_mxb where djh='" + djh + "' order by iid"));
    QStringList lines;
    while (l.next()) {
      lines << l.value(0).toString() + "/" + l.value(1).toString() + "/" + platform::FloatToText(l.value(2).toDouble());
      QCOMPARE(l.value("shf").toString(), QString("否"));
      QCOMPARE(l.value("sfrq").isNull(), charged == "否");
      QCOMPARE(l.value("yf").toInt(), testsupport::Today().month());
    }
    QCOMPARE(lines, QStringList({"物业费/物业费/120", "水费/水费/43", "电费/电费/14", "wsf/卫生费/5"}));
    QCOMPARE(scalar("select wymj from d_mxb where xmmc='物业费'").toDouble(), 80.0);

    // The editor is ready for the next document; the management list shows the saved one.
    QVERIFY(ui()->Edit3->text() != djh);
    QCOMPARE(ui()->Edit5->text(), QString("4"));
    QCOMPARE(ui()->Edit4->text(), QString());
    QCOMPARE(core::dbhouse->qdjcx.RecordCount(), 1);
    QCOMPARE(core::GlobalSettings->strjysdj, QString("2"));
    core::dbhouse->qdjcx.Close();
  }

  void previousReadingsAndNextHousehold() {
    sql("insert into d_djb(djh,nf,yf,hh,sds2,dds2) values ('SD0000000000001'," + QString::number(testsupport::Today().year()) +
        ",1,'A101',321,654)");
    sql("insert into d_djb(djh,nf,yf,hh,sds2,dds2) values ('SD0000000000002'," + QString::number(testsupport::Today().year() + 1) +
        ",1,'A101',999,999)");
    core::GlobalSettings->s_next = "是";
    openNew();
    QVERIFY(ui()->cbnext->isChecked());
    chooseType("水费");
    lookup("A101");
    QCOMPARE(ui()->Edit9->text(), QString("321"));  // water only; a later year is never used
    QCOMPARE(ui()->Edit16->text(), QString());
    gestures::typeOver(ui()->Edit10, "330");
    ui()->BitBtn5->click();
    // Saved, then on to the household with the next serial.
    QCOMPARE(ui()->Edit5->text(), QString("2"));
    QCOMPARE(ui()->Edit4->text(), QString("A102"));
    QCOMPARE(ui()->Edit14->text(), QString("2.5"));
    QCOMPARE(ui()->ComboBox13->currentText(), QString("水费"));
    QCOMPARE(core::GlobalSettings->s_xzlx, QString("水费"));
  }

  void changeRewritesItsRows() {
    testsupport::MessageRecorder messages;
    openNew();
    chooseType("水电费");
    lookup("A101");
    const QString djh = ui()->Edit3->text();
    gestures::typeOver(ui()->Edit10, "10");
    ui()->ComboBox6->setEditText("卫生费");
    gestures::typeOver(ui()->Edit23, "5");
    ui()->BitBtn5->click();
    QCOMPARE(count("d_mxb where djh='" + djh + "'"), 2);
    const int iid = scalar("select iid from d_djb where djh='" + djh + "'").toInt();
    sql("update d_djb set shf='否', sfxz=" + QString(testsupport::engineUnderTest() == platform::Engine::SQLite ? "1" : "true"));

    platform::Dataset& row = core::dbhouse->qdjcx;
    openModifyingExposed(row, djh);
    QVERIFY(!w_->creating());
    QVERIFY(ui()->BitBtn3->isHidden());
    QCOMPARE(ui()->Edit3->text(), djh);
    QCOMPARE(ui()->Edit15->text(), QString("20"));
    QCOMPARE(ui()->Edit23->text(), QString("5"));
    gestures::typeOver(ui()->Edit23, "0");
    gestures::typeOver(ui()->Edit17, "15");  // 15 at 0.6
    ui()->BitBtn5->click();
    QCOMPARE(messages.last(), QString("修改成功！"));
    QVERIFY(!w_->isVisible());
    QCOMPARE(count("d_djb"), 1);
    QCOMPARE(scalar("select iid from d_djb").toInt(), iid);
    QCOMPARE(scalar("select zje from d_djb").toDouble(), 29.0);
    QCOMPARE(scalar("select count(*) from d_djb where sfxz=" + QString(testsupport::engineUnderTest() == platform::Engine::SQLite ? "1" : "true")).toInt(), 1);
    QSqlQuery l(core::dbhouse->adoacccon.database());
    QVERIFY(l.exec("select xmmc, je from d_mxb order by iid"));
    QStringList lines;
    while (l.next()) lines << l.value(0).toString() + "/" + platform::FloatToText(l.value(1).toDouble());
    QCOMPARE(lines, QStringList({"水费/20", "电费/9"}));
    row.Close();
  }

  // A save that fails leaves the database as it was: a refused text writes nothing, and a
  // database error part way through a change rolls back the deleted lines and the header.
  void failingSaveLeavesDatabaseUnchanged() {
    testsupport::MessageRecorder messages;
    openNew();
    chooseType("水电费");
    lookup("A101");
    gestures::typeOver(ui()->Edit23, "abc");
    ui()->ComboBox6->setEditText("卫生费");
    ui()->BitBtn5->click();
    QVERIFY2(messages.last().contains("'abc' 不是有效的数值"), qPrintable(messages.last()));
    QCOMPARE(count("d_djb"), 0);
    QCOMPARE(count("d_mxb"), 0);

    // A stored document, then a change whose line insert fails in the database.
    gestures::typeOver(ui()->Edit23, "5");
    gestures::typeOver(ui()->Edit10, "10");
    const QString djh = ui()->Edit3->text();
    ui()->BitBtn5->click();
    QCOMPARE(count("d_mxb"), 2);
    if (testsupport::engineUnderTest() == platform::Engine::SQLite) {
      sql("CREATE TRIGGER fail_999 BEFORE INSERT ON d_mxb WHEN NEW.je = 999 BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    } else {
      sql("CREATE FUNCTION fail_999() RETURNS trigger AS $$ BEGIN IF NEW.je = 999 THEN RAISE EXCEPTION 'forced failure'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
      sql("CREATE TRIGGER fail_999 BEFORE INSERT ON d_mxb FOR EACH ROW EXECUTE FUNCTION fail_999()");
    }
    auto dropTrigger = qScopeGuard([this] {
      if (testsupport::engineUnderTest() == platform::Engine::SQLite) sql("DROP TRIGGER fail_999");
      else {
        sql("DROP TRIGGER fail_999 ON d_mxb");
        sql("DROP FUNCTION fail_999()");
      }
    });
    platform::Dataset& row = core::dbhouse->qdjcx;
    openModifyingExposed(row, djh);
    row.Close();
    gestures::typeOver(ui()->Edit2, "手工9");
    gestures::typeOver(ui()->Edit23, "999");
    messages.clear();
    ui()->BitBtn5->click();
    QVERIFY(messages.last().contains("forced failure"));
    QVERIFY(w_->isVisible());
    QCOMPARE(count("d_djb"), 1);
    QCOMPARE(scalar("select coalesce(sgdh,'') from d_djb").toString(), QString());
    QCOMPARE(scalar("select zje from d_djb").toDouble(), 25.0);
    QCOMPARE(count("d_mxb where djh='" + djh + "'"), 2);
    QCOMPARE(scalar("select je from d_mxb where xmlb='卫生费'").toDouble(), 5.0);
  }

  void newNumberTakenMeanwhileKeepsBoth() {
    testsupport::MessageRecorder messages;
    openNew();
    chooseType("水电费");
    lookup("A102");
    const QString djh = ui()->Edit3->text();
    // Today's first number of operator 001, and the one after it.
    const QString today = "SD" + testsupport::Today().toString("yyMMdd") + "001";
    QCOMPARE(djh, today + "0001");
    // Another workstation under the same operator id stores the same number first.
    sql("insert into d_djb(djh,nf,yf,hh,hm,zje) values ('" + djh + "',2024,1,'X9','别人',77)");
    gestures::typeOver(ui()->Edit10, "4");
    gestures::click(ui()->BitBtn5);
    // The number was drawn by the editor, not typed: it is replaced without a word, and the
    // number field shows the one the document went under.
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(scalar("select djh from d_djb where hh='A102'").toString(), today + "0002");
    QCOMPARE(count("d_djb"), 2);
    QCOMPARE(scalar("select hm from d_djb where djh='" + djh + "'").toString(), QString("别人"));
    QCOMPARE(scalar("select zje from d_djb where djh='" + djh + "'").toDouble(), 77.0);
    QCOMPARE(scalar("select count(*) from d_djb where hh='A102' and djh<>'" + djh + "'").toInt(), 1);
    QCOMPARE(count("d_mxb where djh='" + djh + "'"), 0);
    QCOMPARE(count("d_mxb where hh='A102'"), 1);
  }

  // Tab and Shift+Tab, sent as the desktop sends them, move the focus out of every filtered
  // number field and back, and put no character into it.
  void tabMovesThroughTheNumberFields() {
    openNew();
    QVERIFY(gestures::activate(w_.get()));
    const QList<QLineEdit*> numbers = {ui()->Edit1,  ui()->Edit9,  ui()->Edit10, ui()->Edit11, ui()->Edit12,
                                       ui()->Edit13, ui()->Edit14, ui()->Edit15, ui()->Edit16, ui()->Edit17,
                                       ui()->Edit18, ui()->Edit19, ui()->Edit20, ui()->Edit21, ui()->Edit22};
    for (QLineEdit* field : numbers) {
      field->setFocus();
      QVERIFY(field->hasFocus());
      const QString before = field->text();
      gestures::tab(field);
      QVERIFY2(!field->hasFocus(), qPrintable(field->objectName()));
      QWidget* next = QApplication::focusWidget();
      gestures::backtab(next);
      QVERIFY2(field->hasFocus(), qPrintable(field->objectName()));
      QCOMPARE(field->text(), before);
    }
    // Along the rows of the readings, as they stand on the form.
    ui()->Edit9->setFocus();
    gestures::tab(ui()->Edit9);
    QVERIFY(ui()->Edit10->hasFocus());
    gestures::tab(ui()->Edit10);
    QVERIFY(ui()->Edit11->hasFocus());
    gestures::backtab(ui()->Edit11);
    gestures::backtab(ui()->Edit10);
    QVERIFY(ui()->Edit9->hasFocus());
  }

  // A document typed with Enter alone: Enter walks the chain to "保存" and saves there; Enter in a
  // remark field saves nothing.
  void enterSavesFromTheSaveButtonOnly() {
    testsupport::MessageRecorder messages;
    openNew();
    QVERIFY(gestures::activate(w_.get()));
    chooseType("水电费");
    ui()->Edit4->setFocus();
    gestures::typeKeys(ui()->Edit4, "A101");
    gestures::enter(ui()->Edit4);
    QCOMPARE(ui()->Edit6->text(), QString("张三"));
    QVERIFY(ui()->Edit6->hasFocus());
    gestures::enter(ui()->Edit6);
    gestures::enter(ui()->Edit7);
    QVERIFY(ui()->Edit9->hasFocus());
    gestures::typeKeys(ui()->Edit9, "100");
    gestures::enter(ui()->Edit9);
    gestures::typeKeys(ui()->Edit10, "120");

    // Enter in a remark field is no save.
    ui()->esbzsm->setFocus();
    gestures::typeKeys(ui()->esbzsm, "a");
    gestures::enter(ui()->esbzsm);
    QCOMPARE(count("d_djb"), 0);
    QCOMPARE(ui()->esbzsm->text(), QString("a"));

    ui()->Edit10->setFocus();
    int presses = 0;
    while (!ui()->BitBtn5->hasFocus() && presses < 40) {
      gestures::enter(ui()->Edit10);
      ++presses;
    }
    QVERIFY(ui()->BitBtn5->hasFocus());
    QCOMPARE(count("d_djb"), 0);
    gestures::enter(ui()->BitBtn5);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join('|')));
    QCOMPARE(count("d_djb"), 1);
    QCOMPARE(scalar("select sje from d_djb").toDouble(), 40.0);
    QCOMPARE(scalar("select sbzsm from d_djb").toString(), QString("a"));
    QCOMPARE(ui()->Edit4->text(), QString());  // ready for the next document
  }

  // After a new document is saved the keyboard goes on with the next household: without
  // "保存后自动找下一住户" the focus waits in the household field, with it the next household
  // is shown and the focus is on its previous water reading. What was saved is no unsaved
  // entry: Esc then closes the editor without a question.
  void keyboardGoesOnToTheNextHousehold_data() {
    QTest::addColumn<bool>("next");
    QTest::newRow("household typed next") << false;
    QTest::newRow("next household found") << true;
  }
  void keyboardGoesOnToTheNextHousehold() {
    QFETCH(bool, next);
    core::GlobalSettings->s_next = next ? "是" : "否";
    testsupport::MessageRecorder messages;
    openNewExposed();
    chooseType("水电费");
    lookup("A101");
    QVERIFY(ui()->Edit6->hasFocus());
    gestures::enter(w_.get());
    gestures::enter(w_.get());
    QVERIFY(ui()->Edit9->hasFocus());
    gestures::typeKeys(w_.get(), "100");
    gestures::enter(w_.get());
    gestures::typeKeys(w_.get(), "120");
    // Enter on along the fields to "保存", and Enter on it.
    for (int presses = 0; !ui()->BitBtn5->hasFocus() && presses < 40; ++presses) gestures::enter(w_.get());
    QVERIFY(ui()->BitBtn5->hasFocus());
    gestures::enter(w_.get());
    QCOMPARE(count("d_djb"), 1);
    if (next) {
      QCOMPARE(ui()->Edit4->text(), QString("A102"));
      QVERIFY(ui()->Edit9->hasFocus());
    } else {
      QVERIFY(ui()->Edit4->hasFocus());
      gestures::typeKeys(w_.get(), "B201");
      gestures::enter(w_.get());
      QCOMPARE(ui()->Edit6->text(), QString("李五"));
    }
    QCOMPARE(messages.texts(), QStringList{});
    if (!next) {
      // The household just looked up is typed, unsaved: Esc asks; No keeps it.
      messages.answer(false);
      gestures::escape(w_.get());
      QCOMPARE(messages.texts(), QStringList{"单据尚未保存，确定放弃吗？"});
      QVERIFY(w_->isVisible());
      QCOMPARE(ui()->Edit4->text(), QString("B201"));
      return;
    }
    gestures::escape(w_.get());
    QVERIFY(!w_->isVisible());
    QCOMPARE(messages.texts(), QStringList{});
  }

  // Enter moves on as Tab does: a field reached with Enter has what it holds selected, so what
  // the clerk types replaces it (a previous reading, an amount kept from the last document),
  // and the focus is drawn where it landed, on "保存" too.
  void enterSelectsWhatTheNextFieldHolds_data() {
    QTest::addColumn<QString>("from");   // where the clerk clicks first ("" after the lookup)
    QTest::addColumn<int>("enters");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("typed");
    QTest::newRow("previous reading after the lookup") << "" << 2 << "Edit9" << "321" << "330";
    QTest::newRow("amount kept from the last document") << "Edit22" << 2 << "Edit23" << "20" << "35";
    QTest::newRow("item name kept from the last document") << "Edit22" << 1 << "ComboBox6" << "卫生费" << "停车费";
  }
  void enterSelectsWhatTheNextFieldHolds() {
    QFETCH(QString, from);
    QFETCH(int, enters);
    QFETCH(QString, target);
    QFETCH(QString, held);
    QFETCH(QString, typed);
    sql("insert into d_djb(djh,nf,yf,hh,sds2,dds2) values ('SD0000000000001'," +
        QString::number(testsupport::Today().year()) + ",1,'A101',321,654)");
    core::GlobalSettings->ss_bl = "是";
    core::GlobalSettings->ss_kxlb1 = "卫生费";
    core::GlobalSettings->ss_je1 = "20";
    openNew();
    QVERIFY(gestures::activate(w_.get()));
    chooseType("水电费");
    ui()->Edit4->setFocus();
    gestures::typeKeys(ui()->Edit4, "A101");
    gestures::enter(ui()->Edit4);
    QVERIFY(ui()->Edit6->hasFocus());
    QWidget* start = from.isEmpty() ? ui()->Edit6 : w_->findChild<QWidget*>(from);
    if (!from.isEmpty()) gestures::click(start);
    for (int i = 0; i < enters; ++i) gestures::enter(QApplication::focusWidget());
    QWidget* field = w_->findChild<QWidget*>(target);
    QVERIFY2(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()),
             qPrintable(QApplication::focusWidget()->objectName()));
    auto text = [field] {
      if (auto* box = qobject_cast<QComboBox*>(field)) return box->currentText();
      return qobject_cast<QLineEdit*>(field)->text();
    };
    QCOMPARE(text(), held);
    gestures::typeKeys(field, typed);
    QCOMPARE(text(), typed);
  }
  void focusOnSaveIsDrawn() {
    openNew();
    QVERIFY(gestures::activate(w_.get()));
    const QImage unfocused = ui()->BitBtn5->grab().toImage();
    gestures::click(ui()->Edit27);
    gestures::enter(ui()->Edit27);
    QVERIFY(ui()->BitBtn5->hasFocus());
    QVERIFY2(ui()->BitBtn5->grab().toImage() != unfocused, "the focus on 保存 is not drawn");
  }

  // The editor's ">>>" stands beside the date whatever has the focus, and a click on it opens
  // the picker.
  void dateButtonIsAlwaysThere() {
    openNew();
    QVERIFY(gestures::activate(w_.get()));
    ui()->Edit4->setFocus();
    QVERIFY(ui()->BitBtn2->isVisible());
    int served = 0;
    platform::Modal::Push([&served](QDialog* d) {
      auto* picker = qobject_cast<core::TBrDateForm*>(d);
      if (!picker) return 7;
      ++served;
      picker->ui()->Calendar->setSelectedDate(QDate(2024, 5, 6));
      picker->ui()->OKBtn->click();
      return d->result();
    });
    gestures::click(ui()->BitBtn2);
    QCOMPARE(served, 1);
    QCOMPARE(ui()->Edit8->text(), QString("2024-05-06"));
    QVERIFY(gestures::activate(w_.get()));
    QVERIFY(ui()->Edit32->hasFocus());
    QVERIFY(ui()->BitBtn2->isVisible());
  }

  // Numbers beyond what the arithmetic holds are refused with the field's name, typed or
  // computed; nothing is stored and no clamped or infinite amount appears.
  void hugeNumbersAreRefused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::newRow("20-digit reading") << "Edit10" << "99999999999999999999" << "2"
                                      << "水费本次读数 '99999999999999999999' 超出允许的范围";
    QTest::newRow("1e400 item amount") << "Edit23" << "1e400" << "" << "项目1金额 '1e400' 超出允许的范围";
    QTest::newRow("computed amount") << "Edit10" << "100000000000000" << "20" << "水费金额 '2E15' 超出允许的范围";
    QTest::newRow("typed amount 1E15") << "Edit22" << "1000000000000000" << ""
                                       << "电费金额 '1000000000000000' 超出允许的范围";
  }
  void hugeNumbersAreRefused() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, price);
    QFETCH(QString, message);
    testsupport::MessageRecorder messages;
    openNew();
    QVERIFY(gestures::activate(w_.get()));
    chooseType("水费");
    lookup("A101");
    ui()->ComboBox6->setEditText("卫生费");
    gestures::typeOver(ui()->Edit14, price);
    auto* edit = w_->findChild<QLineEdit*>(field);
    edit->clear();
    edit->setFocus();
    gestures::typeKeys(edit, text);
    QCOMPARE(edit->text(), text);
    for (QLineEdit* amount : {ui()->Edit15, ui()->Edit27})
      QVERIFY2(!amount->text().contains("9.22337") && !amount->text().contains("INF"), qPrintable(amount->text()));
    gestures::click(ui()->BitBtn5);
    QVERIFY2(messages.last().startsWith(message), qPrintable(messages.last()));
    QCOMPARE(count("d_djb"), 0);
    QCOMPARE(count("d_mxb"), 0);
  }

  // The total reads each amount in extended precision and adds it to the double sum.
  void totalOfAmounts_data() {
    QTest::addColumn<QString>("xsd");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("total");
    QTest::newRow("378.21+520.67+697.235") << "2" << QStringList{"378.21", "520.67", "697.235"} << "1596.12";
    QTest::newRow("0.1+0.2") << "2" << QStringList{"0.1", "0.2", ""} << "0.3";
    QTest::newRow("1.005 at 2 stays below the half") << "2" << QStringList{"1.005", "", ""} << "1";
    QTest::newRow("negative item") << "1" << QStringList{"10.25", "-0.1", ""} << "10.2";
  }
  void totalOfAmounts() {
    QFETCH(QString, xsd);
    QFETCH(QStringList, amounts);
    core::GlobalSettings->s_xsd = xsd;
    openNew();
    QLineEdit* fields[] = {ui()->Edit23, ui()->Edit24, ui()->Edit25};
    for (int i = 0; i < 3; ++i) gestures::typeOver(fields[i], amounts[i]);
    QTEST(ui()->Edit27->text(), "total");
  }

  // A year that is not a whole number: the household is taken, and the operator is told that
  // the previous readings could not be sought.
  void yearNotAWholeNumberIsTold() {
    testsupport::MessageRecorder messages;
    sql("insert into d_djb(djh,nf,yf,hh,sds2,dds2) values ('SD0000000000001',2020,1,'A101',321,654)");
    openNew();
    gestures::typeOver(ui()->Edit1, "2024.5");
    chooseType("水电费");
    lookup("A101");
    QCOMPARE(ui()->Edit6->text(), QString("张三"));
    QCOMPARE(ui()->Edit9->text(), QString());
    QCOMPARE(messages.texts(), QStringList{"年份 '2024.5' 不是有效的整数，上次读数没有取出"});
    QCOMPARE(w_->focusWidget(), ui()->Edit1);
  }

  // A settings file that cannot be written is reported; the document is stored all the same and
  // the choices stay in memory for the next document.
  void failedSettingsWriteIsReported() {
    testsupport::MessageRecorder messages;
    const QString iniPath = core::GlobalSettings->IniPath;
    auto restore = qScopeGuard([iniPath] { core::GlobalSettings->IniPath = iniPath; });
    core::GlobalSettings->IniPath = env_->folder.path("missing/estatefee.ini");
    openNew();
    chooseType("水费");
    QCOMPARE(messages.texts().size(), 1);  // the charge type is remembered at once
    lookup("A101");
    gestures::typeOver(ui()->Edit10, "3");
    gestures::typeOver(ui()->Edit32, "三月");
    ui()->BitBtn5->click();
    QCOMPARE(messages.texts().size(), 2);
    for (const QString& m : messages.texts()) QVERIFY2(m.startsWith("设置文件写入失败："), qPrintable(m));
    QCOMPARE(count("d_djb"), 1);
    QCOMPARE(core::GlobalSettings->strjbz, QString("三月"));
  }

  // A new document whose number another document holds is stored under a fresh number, and
  // the operator is told which; the other document stays as it was.
  void numberOfAnotherDocumentIsNotOverwritten() {
    sql("insert into d_djb(djh,nf,yf,hh,hm,zje) values ('SD9901010010007',2024,1,'X9','别人',77)");
    sql("insert into d_mxb(djh,hh,xmmc,xmlb,je) values ('SD9901010010007','X9','水费','水费',77)");
    testsupport::MessageRecorder messages;
    openNewExposed();
    chooseType("水费");
    lookup("A101");
    const QString drawn = ui()->Edit3->text();
    gestures::typeOver(ui()->Edit3, "SD9901010010007");
    QCOMPARE(ui()->Edit3->text(), QString("SD9901010010007"));
    gestures::click(ui()->Edit10);
    gestures::typeKeys(w_.get(), "12");
    QCOMPARE(ui()->Edit15->text(), QString("24"));
    gestures::click(ui()->BitBtn5);

    QCOMPARE(messages.texts(),
             QStringList{"单据号 SD9901010010007 已经是另一张单据的号码，本单据已保存为 " + drawn + "。"});
    QCOMPARE(scalar("select hm from d_djb where djh='SD9901010010007'").toString(), QString("别人"));
    QCOMPARE(scalar("select zje from d_djb where djh='SD9901010010007'").toDouble(), 77.0);
    QCOMPARE(count("d_mxb where djh='SD9901010010007'"), 1);
    QCOMPARE(scalar("select hh from d_djb where djh='" + drawn + "'").toString(), QString("A101"));
    QCOMPARE(scalar("select je from d_mxb where djh='" + drawn + "'").toDouble(), 24.0);
    // Ready for the next document under the next number.
    QVERIFY(ui()->Edit3->text() != drawn && ui()->Edit3->text() != "SD9901010010007");
  }

  // A change is saved to the document that was opened and to no other: its number typed over
  // with another document's number (audited or not) or with an unused one is refused, and
  // nothing is written, neither over the other document nor as a second copy of this one.
  void changeStaysWithItsDocument_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("another document's number") << "SD9901010010007";
    QTest::newRow("an unused number") << "SD9901010019999";
  }
  void changeStaysWithItsDocument() {
    QFETCH(QString, typed);
    sql("insert into d_djb(djh,nf,yf,hh,hm,zje,shf) values ('SD9901010010007',2024,1,'X9','别人',77,'是')");
    sql("insert into d_mxb(djh,hh,xmmc,xmlb,je,shf) values ('SD9901010010007','X9','水费','水费',77,'是')");
    sql("insert into d_djb(djh,nf,yf,drq,xh,hh,hm,sds1,sds2,sdl,shjsl,sdj,sje,zje,dyf,bclx,shf) values "
        "('SD9901010010001',2024,1,'2024-01-05',1,'A101','张三',100,110,10,10,2,20,20,'否','水费','否')");
    sql("insert into d_mxb(djh,hh,xmmc,xmlb,je) values ('SD9901010010001','A101','水费','水费',20)");
    testsupport::MessageRecorder messages;
    platform::Dataset& row = core::dbhouse->qdjcx;
    openModifyingExposed(row, "SD9901010010001");
    gestures::typeOver(ui()->Edit10, "130");
    gestures::typeOver(ui()->Edit3, typed);
    gestures::click(ui()->BitBtn5);

    QCOMPARE(messages.texts(), QStringList{"修改单据时不能更改自动单号，本单据的自动单号是 SD9901010010001。"});
    QVERIFY(w_->isVisible());
    QCOMPARE(ui()->Edit10->text(), QString("130"));
    QCOMPARE(count("d_djb"), 2);
    QCOMPARE(scalar("select hm from d_djb where djh='SD9901010010007'").toString(), QString("别人"));
    QCOMPARE(scalar("select zje from d_djb where djh='SD9901010010007'").toDouble(), 77.0);
    QCOMPARE(count("d_mxb where djh='SD9901010010007'"), 1);
    QCOMPARE(scalar("select zje from d_djb where djh='SD9901010010001'").toDouble(), 20.0);

    // With its own number back the change is saved as usual.
    messages.clear();
    gestures::typeOver(ui()->Edit3, "SD9901010010001");
    gestures::click(ui()->BitBtn5);
    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(count("d_djb"), 2);
    QCOMPARE(scalar("select zje from d_djb where djh='SD9901010010001'").toDouble(), 60.0);
    row.Close();
  }

  // A change saved after another workstation audited the document is refused: the audited
  // document keeps what it held.
  void changeOfADocumentAuditedMeanwhileIsRefused() {
    sql("insert into d_djb(djh,nf,yf,drq,xh,hh,hm,sds1,sds2,sdl,shjsl,sdj,sje,zje,dyf,bclx,shf) values "
        "('SD9901010010001',2024,1,'2024-01-05',1,'A101','张三',100,110,10,10,2,20,20,'否','水费','否')");
    sql("insert into d_mxb(djh,hh,xmmc,xmlb,je,shf) values ('SD9901010010001','A101','水费','水费',20,'否')");
    testsupport::MessageRecorder messages;
    platform::Dataset& row = core::dbhouse->qdjcx;
    openModifyingExposed(row, "SD9901010010001");
    gestures::typeOver(ui()->Edit10, "130");
    sql("update d_djb set shf='是' where djh='SD9901010010001'");  // audited at another workstation
    gestures::click(ui()->BitBtn5);
    QCOMPARE(messages.texts(), QStringList{"此记录已经审核了，不能再修改！"});
    QVERIFY(w_->isVisible());
    QCOMPARE(scalar("select zje from d_djb where djh='SD9901010010001'").toDouble(), 20.0);
    QCOMPARE(scalar("select je from d_mxb where djh='SD9901010010001'").toDouble(), 20.0);
    row.Close();
  }

  // A text with a NUL character (pasted in) is refused naming its field, before the settings
  // or the database are written.
  void textWithNulIsRefusedBeforeAnythingIsWritten_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::newRow("remark") << "Edit32" << "备注";
    QTest::newRow("water remark") << "esbzsm" << "水费备注说明";
    QTest::newRow("manual number") << "Edit2" << "手工单号";
  }
  void textWithNulIsRefusedBeforeAnythingIsWritten() {
    QFETCH(QString, field);
    QFETCH(QString, caption);
    core::GlobalSettings->strjbz = "上次的备注";
    testsupport::MessageRecorder messages;
    openNewExposed();
    chooseType("水费");
    lookup("A101");
    gestures::click(ui()->Edit10);
    gestures::typeKeys(w_.get(), "12");
    auto* edit = w_->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    QGuiApplication::clipboard()->setText(QString("三月") + QChar(0) + "份");
    gestures::click(edit);
    gestures::key(w_.get(), Qt::Key_End);
    gestures::key(w_.get(), Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(edit->text().contains(QChar(0)), "the paste keeps the NUL character");
    gestures::click(ui()->BitBtn5);

    QCOMPARE(messages.texts(), QStringList{"“" + caption + "”中含有不能保存的字符(空字符)，请删除后再保存。"});
    QCOMPARE(count("d_djb"), 0);
    QCOMPARE(count("d_mxb"), 0);
    QCOMPARE(core::GlobalSettings->strjbz, QString("上次的备注"));
    QVERIFY(w_->isVisible());
  }

  // After the commit the document is saved: a failing refresh of the list is reported as what
  // it is, with the number, and the editor moves on to the next document (so that saving
  // again cannot store it twice).
  void failureAfterTheCommitIsNotAFailedSave() {
    platform::Dataset& list = core::dbhouse->qdjcx;
    sql("create table t_list_gone (x integer)");
    list.Close();
    list.SetSQL("select * from t_list_gone");
    list.Open();
    list.Close();
    sql("drop table t_list_gone");
    auto forget = qScopeGuard([&list] {
      list.Close();
      list.SetSQL("select * from d_djb");
      list.Open();
      list.Close();
    });
    testsupport::MessageRecorder messages;
    openNewExposed();
    chooseType("水费");
    lookup("A101");
    gestures::click(ui()->Edit10);
    gestures::typeKeys(w_.get(), "5");
    const QString drawn = ui()->Edit3->text();
    gestures::click(ui()->BitBtn5);

    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.last().startsWith("单据已经保存，单据号为 " + drawn + "。\n但保存之后的操作没有完成："),
             qPrintable(messages.last()));
    QCOMPARE(messages.messages().last().kind, platform::Message::Kind::Error);
    QCOMPARE(count("d_djb where djh='" + drawn + "'"), 1);
    QCOMPARE(count("d_mxb where djh='" + drawn + "'"), 1);
    QVERIFY(ui()->Edit3->text() != drawn);
    QCOMPARE(ui()->Edit4->text(), QString());
  }

  void printPromptCancelledPrintsNothing() {
    core::GlobalSettings->s_dyts = "是";
    core::GlobalSettings->strdywz = "3";
    int prompts = 0;
    QString title;
    platform::Modal::SetHandler([&prompts, &title](QDialog* d) {
      ++prompts;
      title = d->windowTitle();
      return 7;
    });
    openNew();
    chooseType("水费");
    lookup("A101");
    gestures::typeOver(ui()->Edit10, "3");
    ui()->BitBtn5->click();
    QCOMPARE(prompts, 1);
    QCOMPARE(title, QString("打印提示信息"));
    QCOMPARE(count("d_djb"), 1);
    QCOMPARE(core::GlobalSettings->strdywz, QString("3"));
  }
};

QTEST_MAIN(TestWinXzsf)
#include "test_win_xzsf.moc"
