// The points exchange opened for a member (offscreen): the exchange-goods lookup and the points
// it computes, exchanges, gifts and reversals with the balance before and after, the refusals,
// the stored balance deciding (not the one shown), the receipts rendered to PDF.
#include <QtTest>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Grid.h"
#include "platform/ReportDesigner.h"
#include "platform/ReportPreview.h"
#include "platform/Text.h"
#include "points/MemberCommon.h"
#include "points/TFormjfdh.h"
#include "support/Gestures.h"
#include "points/MemberFixture.h"
#include "ui_TFormjfdh.h"

using namespace memberfixture;
using points::TFormjfdh;

class JfdhWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  std::unique_ptr<TFormjfdh> w_;
  testsupport::TempFolder pdfs_;
  Ui::TFormjfdh* ui() { return w_->ui(); }

  void open(const QString& djh = "K1") { w_ = openFor<TFormjfdh>(djh); }
  // The exchange goods looked up by a search text (one match), then the quantity typed.
  void lookUp(const QString& search, const QString& quantity = QString()) {
    gestures::typeOver(ui()->Edit14, search);
    gestures::click(ui()->BitBtn3);
    if (!quantity.isNull()) gestures::typeOver(ui()->Edit16, quantity);
  }
  void save() { gestures::click(ui()->spSkinButton1); }
  QString movements() {
    return rows("select czlx,yjfs,jfs,xjfs,spmc,dgjf,dhsl from jf_dhmxb order by iid").join(';');
  }
  // The next preview is saved as a PDF and its text returned through *text.
  void expectPreview(QString* text, QString* title = nullptr) {
    platform::Modal::Push([this, text, title](QDialog* d) {
      auto* preview = qobject_cast<platform::ReportPreview*>(d);
      if (!preview) qFatal("a report preview was expected");
      const QString pdf = pdfs_.path("receipt.pdf");
      QFile::remove(pdf);
      preview->savePdf(pdf);
      *text = pdfText(pdf);
      if (title) *title = d->windowTitle();
      return 7;
    });
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
  }
  void init() {
    seed();
    resetLogin();
  }
  void cleanup() {
    if (w_) w_->close();
    w_.reset();
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }
  void cleanupTestCase() { env_.reset(); }

  void opensWithMemberAndDefaults() {
    open();
    QCOMPARE(w_->windowTitle(), QString("积分兑换"));
    QCOMPARE(ui()->Edit6->text(), QString("张三"));
    QCOMPARE(ui()->Edit4->text(), QString("8001"));
    QCOMPARE(ui()->Edit3->text(), QString("100"));
    QVERIFY(!ui()->Edit3->isReadOnly());
    QCOMPARE(ui()->Edit1->text(), QString("-"));
    QVERIFY(ui()->rbb1->isChecked());
    QVERIFY(ui()->sp2->isVisible() && ui()->Edit14->isVisible());
    QCOMPARE(ui()->Edit2->maxLength(), 200);
    QVERIFY(!ui()->cb1->isVisible());
  }

  // Choosing a type resets the entry; the goods fields keep their contents.
  void typeChoices() {
    open();
    lookUp("bwb", "2");
    gestures::typeOver(ui()->Edit2, "备注");
    gestures::click(ui()->rbb2);
    QVERIFY(!ui()->Edit14->isVisible() && !ui()->BitBtn3->isVisible() && !ui()->Edit16->isVisible());
    QVERIFY(ui()->sp2->isVisible());
    QCOMPARE(ui()->Edit1->text(), QString());
    QCOMPARE(ui()->Edit2->text(), QString());
    QVERIFY(ui()->Edit1->hasFocus());
    gestures::click(ui()->rbb3);
    QVERIFY(ui()->Edit14->isVisible() && !ui()->sp2->isVisible());
    QCOMPARE(ui()->Edit14->text(), QString("保温杯"));
    gestures::typeOver(ui()->Edit16, "3");
    QCOMPARE(ui()->Edit1->text(), QString("90"));  // a reversal gives the points back
    gestures::click(ui()->rbb1);
    QCOMPARE(ui()->Edit1->text(), QString("-"));
    gestures::typeOver(ui()->Edit16, "2");
    QCOMPARE(ui()->Edit1->text(), QString("-60"));
  }

  // Balance 100, goods of 30 points, quantity 3: the balance before and after in the row.
  void exchangeSavesMovementAndBalance() {
    open();
    lookUp("bwb");
    QCOMPARE(ui()->Edit14->text(), QString("保温杯"));
    QCOMPARE(ui()->Edit15->text(), QString("30"));
    QCOMPARE(ui()->Edit16->text(), QString("1"));
    QCOMPARE(ui()->Edit1->text(), QString("-30"));
    gestures::typeOver(ui()->Edit16, "3");
    QCOMPARE(ui()->Edit1->text(), QString("-90"));
    gestures::typeOver(ui()->Edit2, "换杯子");
    testsupport::MessageRecorder messages;
    save();
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(';')));
    QCOMPARE(movements(), QString("积分兑换|100|-90|10|保温杯|30|3"));
    QCOMPARE(rows("select djhr,djh,khkh,khxm,pyzjh,bzsm,ygxm,czy from jf_dhmxb"),
             QStringList{docNumber("DH", 1) + "|K1|8001|张三|ZS|换杯子|周敏|王会计"});
    QCOMPARE(balance("K1"), QString("10"));
    QCOMPARE(ui()->Edit3->text(), QString("10"));
    QCOMPARE(ui()->Edit1->text(), QString("-"));
    for (QLineEdit* f : {ui()->Edit14, ui()->Edit15, ui()->Edit16, ui()->Edit2}) QCOMPARE(f->text(), QString());
    QCOMPARE(core::dbhouse->qjfcx.RecordCount(), 1);
  }

  // The stored balance decides: raising the balance shown does not let an exchange overdraw.
  void exchangeBeyondStoredBalanceIsRefused() {
    open();
    lookUp("bwb", "4");
    QCOMPARE(ui()->Edit1->text(), QString("-120"));
    gestures::typeOver(ui()->Edit3, "1000");
    testsupport::MessageRecorder messages;
    save();
    QCOMPARE(messages.texts(), QStringList{"此用户积分不足，不能兑换！"});
    QCOMPARE(count("jf_dhmxb"), 0);
    QCOMPARE(balance("K1"), QString("100"));
    // Another workstation's exchange lowered the balance meanwhile: the stored value counts.
    exec("update jf_khzlb set zjfs=50 where djh='K1'");
    gestures::typeOver(ui()->Edit3, "100");
    gestures::typeOver(ui()->Edit16, "2");
    save();
    QCOMPARE(messages.texts().last(), QString("此用户积分不足，不能兑换！"));
    gestures::typeOver(ui()->Edit16, "1");
    save();
    QCOMPARE(movements(), QString("积分兑换|50|-30|20|保温杯|30|1"));
    QCOMPARE(balance("K1"), QString("20"));
  }

  void refusalsWriteNothing_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("goods");    // "lookup:<text>" or typed goods name
    QTest::addColumn<QString>("quantity"); // null: left alone
    QTest::addColumn<QString>("points");   // null: left as computed
    QTest::addColumn<QString>("message");
    QTest::newRow("points minus") << "rbb1" << "" << QString() << "-" << "请输入积分数";
    QTest::newRow("points empty") << "rbb1" << "lookup:bwb" << QString() << "" << "积分数不能空！";
    QTest::newRow("no goods") << "rbb1" << "" << "1" << "-30" << "商品不能空！";
    QTest::newRow("quantity 0") << "rbb1" << "lookup:bwb" << "0" << "-30" << "兑换数量不能为0！";
    QTest::newRow("positive points") << "rbb1" << "lookup:bwb" << QString() << "20" << "积分数不能大于0！";
    QTest::newRow("goods typed, not looked up")
        << "rbb1" << "保温杯" << "2" << "-60" << "兑换商品“保温杯”还没有从兑换商品资料中选定，请点“选择”查找商品后再保存！";
    QTest::newRow("goods typed over after lookup")
        << "rbb1" << "lookup:bwb;雨伞" << "1" << QString() << "兑换商品“雨伞”还没有从兑换商品资料中选定，请点“选择”查找商品后再保存！";
    QTest::newRow("gift negative") << "rbb2" << "" << QString() << "-5" << "积分数不能小于0！";
    QTest::newRow("gift empty") << "rbb2" << "" << QString() << "" << "积分数不能空！";
    QTest::newRow("reversal negative") << "rbb3" << "lookup:bwb" << QString() << "-30" << "积分数不能小于0！";
    QTest::newRow("points not a number") << "rbb2" << "" << QString() << "1.2.3" << "积分数“1.2.3”不是有效的数值！";
  }
  void refusalsWriteNothing() {
    QFETCH(QString, type);
    QFETCH(QString, goods);
    QFETCH(QString, quantity);
    QFETCH(QString, points);
    QFETCH(QString, message);
    open();
    testsupport::MessageRecorder messages;
    gestures::click(w_->findChild<QRadioButton*>(type));
    for (const QString& step : goods.split(';', Qt::SkipEmptyParts)) {
      if (step.startsWith("lookup:")) lookUp(step.mid(7));
      else gestures::typeOver(ui()->Edit14, step);
    }
    if (!quantity.isNull()) gestures::typeOver(ui()->Edit16, quantity);
    if (!points.isNull()) gestures::typeOver(ui()->Edit1, points);
    save();
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(count("jf_dhmxb"), 0);
    QCOMPARE(balance("K1"), QString("100"));
  }

  // A gift needs no goods; a reversal gives the goods' points back with a negative quantity.
  void giftAndReversal() {
    open();
    gestures::click(ui()->rbb2);
    gestures::typeOver(ui()->Edit1, "50");
    save();
    gestures::click(ui()->rbb3);
    lookUp("bwb", "3");
    QCOMPARE(ui()->Edit1->text(), QString("90"));
    save();
    QCOMPARE(movements(), QString("赠送积分|100|50|150||0|0;积分兑换冲正|150|90|240|保温杯|30|-3"));
    QCOMPARE(balance("K1"), QString("240"));
    QCOMPARE(ui()->Edit3->text(), QString("240"));
  }

  // Empty fields read as 0 at the save without recomputing the points the clerk typed.
  void typedPointsSurviveTheZeroFill() {
    open();
    gestures::click(ui()->rbb3);
    lookUp("bwb");
    gestures::typeOver(ui()->Edit16, "");
    gestures::typeOver(ui()->Edit1, "45");
    save();
    QCOMPARE(movements(), QString("积分兑换冲正|100|45|145|保温杯|30|0"));
  }

  // A double-click on a history row reprints its receipt; a reversal has none.
  void receiptsOfHistoryRows() {
    open();
    lookUp("bwb", "3");
    save();
    gestures::click(ui()->rbb2);
    gestures::typeOver(ui()->Edit1, "50");
    save();
    gestures::click(ui()->rbb3);
    lookUp("ys", "1");
    save();
    platform::Grid* grid = ui()->DBGrid1;
    QCOMPARE(grid->model()->rowCount(), 3);

    QString text;
    expectPreview(&text);
    gestures::click(ui()->rbb2);
    gestures::doubleClickCell(grid, 0);
    QVERIFY(ui()->rbb1->isChecked());  // the row's type is chosen
    QCOMPARE(rows("select khkh,khxm,dhjf,yjf,xjf,spmc,sl,czy,dgjf from jf_dhdyb"),
             QStringList{"8001|张三|90|100|10|保温杯|3|wkj|30"});
    for (const char* s : {"积分兑换单", "8001", "张三", "保温杯", "90", "100", "10", "wkj"})
      QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(QString("%1 missing in:\n%2").arg(s, text)));
    QCOMPARE(ui()->Edit1->text(), QString("-"));

    expectPreview(&text);
    gestures::doubleClickCell(grid, 1);
    QVERIFY(ui()->rbb2->isChecked());
    QVERIFY2(text.contains("赠送积分单") && text.contains("50") && text.contains("60"), qPrintable(text));
    QVERIFY(!text.contains("积分兑换单"));

    gestures::doubleClickCell(grid, 2);  // no preview is expected (none queued)
    QVERIFY(ui()->rbb3->isChecked());
    QCOMPARE(rows("select dhjf,spmc from jf_dhdyb"), QStringList{"-25|雨伞"});
  }

  // The entry's receipt before it is saved; the entry stays for the save.
  void previewOfTheEntry() {
    open();
    lookUp("bwb", "3");
    QString text;
    expectPreview(&text);
    gestures::click(ui()->sp2);
    QVERIFY2(text.contains("积分兑换单") && text.contains("90") && text.contains("10"), qPrintable(text));
    QCOMPARE(rows("select dhjf,yjf,xjf,sl,dgjf from jf_dhdyb"), QStringList{"90|100|10|3|30"});
    QCOMPARE(count("jf_dhmxb"), 0);
    QCOMPARE(ui()->Edit1->text(), QString("-90"));
    save();
    QCOMPARE(movements(), QString("积分兑换|100|-90|10|保温杯|30|3"));
    testsupport::MessageRecorder messages;
    gestures::click(ui()->sp2);  // the points field reads "-" again
    QCOMPARE(messages.texts(), QStringList{"请输入积分数"});
  }

  // "报表设计" opens the designer on the chosen type's template; a reversal has none.
  void designerOnTheTypesTemplate() {
    open();
    QString templateText;
    platform::Modal::Push([&](QDialog* d) {
      auto* designer = qobject_cast<platform::ReportDesigner*>(d);
      if (!designer) qFatal("the designer was expected");
      templateText = designer->editor()->toPlainText();
      return 7;
    });
    gestures::click(ui()->spSkinButton3);
    QVERIFY(templateText.contains("积分兑换单"));
    gestures::click(ui()->rbb2);
    platform::Modal::Push([&](QDialog* d) {
      templateText = qobject_cast<platform::ReportDesigner*>(d)->editor()->toPlainText();
      return 7;
    });
    gestures::click(ui()->spSkinButton3);
    QVERIFY(templateText.contains("赠送积分单"));
    gestures::click(ui()->rbb3);
    gestures::click(ui()->spSkinButton3);  // nothing opens
  }

  // The hidden "print on save" box mirrors its setting and saves every change.
  void printOnSaveSetting() {
    core::GlobalSettings->strqy_dy = "Y";
    open();
    QVERIFY(ui()->cb1->isChecked());
    ui()->cb1->setChecked(false);
    QCOMPARE(core::GlobalSettings->strqy_dy, QString("N"));
    core::GlobalSettings->LoadSettings();
    QCOMPARE(core::GlobalSettings->strqy_dy, QString("N"));
  }
};

QTEST_MAIN(JfdhWindowTest)
#include "test_win_jfdh.moc"
