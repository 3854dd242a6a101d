// The customer desk (offscreen): the list at opening, the twenty presets and the typed searches,
// the lost-card check, the dialogs launched for the current member and the return to the member
// last clicked, the customer points report rendered to PDF.
#include <QtTest>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>

#include "platform/Grid.h"
#include "platform/ReportDesigner.h"
#include "platform/ReportPreview.h"
#include "points/TFormftgl.h"
#include "points/TFormjfdh.h"
#include "points/TFormxhcpgm.h"
#include "points/TFormxhgm.h"
#include "support/Gestures.h"
#include "points/MemberFixture.h"
#include "ui_TFormftgl.h"
#include "ui_TFormxhgm.h"

using namespace memberfixture;
using points::TFormftgl;

// Drives the customer desk window only through clicks and keystrokes. Before each test, init seeds
// the four members K1 to K4 and opens a new window, and cleanup checks that the window is gone,
// that its list dataset is closed and that no queued dialog handler was left unused.
class FtglWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  // A QPointer becomes null once the window is destroyed, which lets cleanup check that closing
  // the window really deleted it.
  QPointer<TFormftgl> w_;
  // Holds the PDF written from the report preview, so each run writes into a folder of its own.
  testsupport::TempFolder pdfs_;
  Ui::TFormftgl* ui() { return w_->ui(); }

  // The customer keys of the listed rows, in list order.
  QStringList listed() {
    // Reads the keys through the shared dataset rather than the grid's cells, by moving its cursor
    // to each grid row, so grid row r is taken to be record r of qftkh.
    QAbstractItemModel* m = ui()->DBGrid1->model();
    while (m->canFetchMore({})) m->fetchMore({});
    QStringList out;
    platform::Dataset& q = core::dbhouse->qftkh;
    // The cursor is saved and restored so that tests checking the current member after a dialog
    // see the member they clicked, not the last row read here.
    const int at = q.RecNo();
    for (int r = 0; r < m->rowCount(); ++r) {
      q.MoveTo(r);
      out << q.FieldByName("djh").AsString();
    }
    // A negative RecNo means there was no current record, so the cursor is left on the last row
    // read.
    if (at >= 0) q.MoveTo(at);
    return out;
  }
  // Returns -1 for a key that is not listed, which clickMember reports with the key in the failure
  // message.
  int rowOf(const QString& djh) { return listed().indexOf(djh); }
  void clickMember(const QString& djh) {
    const int row = rowOf(djh);
    QVERIFY2(row >= 0, qPrintable(djh));
    // Clicks column 1 of the member's row, which makes that member the current one for the
    // buttons.
    gestures::clickCell(ui()->DBGrid1, row, 1);
  }
  // "消费购买" and one of its menu entries, as the clerk clicks them.
  void purchaseMenu(const char* entry) {
    // Opens the pop1 menu under "消费购买". The entry is looked up by its object name, so "N1" opens
    // TFormxhgm and "N2" opens TFormxhcpgm, as lostCardRefusesTheExchangeOnly records.
    gestures::click(ui()->spSkinButton1);
    gestures::chooseMenuEntry(w_->pop1, w_->pop1->findChild<QAction*>(entry));
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(true);
  }
  void init() {
    // Reseeding before every window keeps the tests independent, because purchases and reports
    // change the database.
    seed();
    resetLogin();
    w_ = new TFormftgl;
    w_->resize(1000, 600);
    w_->show();
    // Gestures need a window that is mapped on screen; otherwise clicks and keys could reach
    // nothing.
    QVERIFY(QTest::qWaitForWindowExposed(w_));
  }
  void cleanup() {
    if (w_) w_->close();
    // Closing only schedules the deletion. Flushing the deferred deletes destroys the window now,
    // so the null check on the next line can prove it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w_.isNull());
    QVERIFY(!core::dbhouse->qftkh.Active());
    // Every handler queued with Push must have been used by a dialog. A leftover one means a
    // dialog the test expected never opened.
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }
  void cleanupTestCase() { env_.reset(); }

  void opensListingEveryMember() {
    QCOMPARE(w_->windowTitle(), QString("日常管理"));
    QCOMPARE(listed(), (QStringList{"K1", "K2", "K3", "K4"}));
    QCOMPARE(ui()->ComboBox1->currentText(), QString("客户卡号"));
    // The box offers 22 presets and is not editable, so a preset can only be chosen, never typed.
    QCOMPARE(ui()->ComboBox1->count(), 22);
    QVERIFY(!ui()->ComboBox1->isEditable());
    QCOMPARE(ui()->Label4->text(), QString("    特定内容"));
    QVERIFY(ui()->Edit1->isVisible() && ui()->Edit1->text().isEmpty());
    QCOMPARE(w_->StatusCount(), QString("4"));
    QVERIFY(!ui()->BitBtn1->isVisible());
    QCOMPARE(ui()->DBGrid1->columnTitle(0), QString("客户卡号"));
    QCOMPARE(ui()->DBGrid1->columnTitle(6), QString("余积分数"));
  }

  // Each preset lists on choosing; dates that are empty come last on both engines.
  void presets_data() {
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QStringList>("expected");
    // An empty label means the preset searches nothing typed and hides the field, as presets
    // checks at the end.
    QTest::addColumn<QString>("label");  // empty: the label and the field are hidden
    QTest::newRow("card: every card, by registration") << "客户卡号" << QStringList{"K1", "K2", "K3", "K4"} << "    请刷卡";
    // The recent presets order by last consumption, so K3 comes first. The preset comment above
    // says empty dates come last.
    QTest::newRow("recent: last consumption first") << "最近的10个客户" << QStringList{"K3", "K1", "K4", "K2"} << "";
    QTest::newRow("top consumption") << "总消费前20名的客户" << QStringList{"K3", "K1", "K2", "K4"} << "";
    QTest::newRow("top profit") << "总盈利前100名的客户" << QStringList{"K3", "K1", "K2", "K4"} << "";
    QTest::newRow("name: empty name matches none") << "特定名字的客户" << QStringList{} << "    特定内容";
    QTest::newRow("phone: empty matches none") << "特定电话或手机的客户" << QStringList{} << "    特定内容";
    QTest::newRow("points at least 0") << "大于特定积分数的客户" << QStringList{"K1", "K2", "K3", "K4"} << "    特定内容";
    QTest::newRow("points below 500000") << "小于特定积分数的客户" << QStringList{"K1", "K2", "K3", "K4"} << "    特定内容";
    QTest::newRow("all customers, by registration") << "所有客户" << QStringList{"K1", "K2", "K3", "K4"} << "";
  }
  // Choosing a preset lists at once, with no "查询" click. The status count must equal the number of
  // rows listed.
  void presets() {
    QFETCH(QString, preset);
    QFETCH(QStringList, expected);
    QFETCH(QString, label);
    gestures::chooseItem(ui()->ComboBox1, preset);
    QCOMPARE(listed(), expected);
    QCOMPARE(w_->StatusCount(), QString::number(expected.size()));
    QCOMPARE(ui()->Edit1->isVisible(), !label.isEmpty());
    if (!label.isEmpty()) QCOMPARE(ui()->Label4->text(), label);
  }

  // "查询" (or Enter after a swiped card) runs the chosen preset's search.
  void typedSearches_data() {
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("message");
    QTest::newRow("card prefix by Enter") << "客户卡号" << "80" << true << QStringList{"K1", "K2", "K4"} << "";
    QTest::newRow("whole card by Enter") << "客户卡号" << "9001" << true << QStringList{"K3"} << "";
    QTest::newRow("name or pinyin prefix") << "特定名字的客户" << "z" << true << QStringList{"K1", "K4"} << "";
    QTest::newRow("name prefix") << "特定名字的客户" << "张" << false << QStringList{"K1"} << "";
    QTest::newRow("telephone prefix") << "特定电话或手机的客户" << "0571-2" << false << QStringList{"K2"} << "";
    QTest::newRow("mobile prefix") << "特定电话或手机的客户" << "139003" << false << QStringList{"K3"} << "";
    QTest::newRow("points at least") << "大于特定积分数的客户" << "100" << false << QStringList{"K1", "K3"} << "";
    QTest::newRow("consumption below") << "小于特定总消费金额的客户" << "600" << false << QStringList{"K2", "K4"} << "";
    // A refused search leaves the list that was shown when the preset was chosen, so all four
    // members remain and one message is recorded.
    QTest::newRow("threshold empty") << "大于特定积分数的客户" << "" << false << QStringList{"K1", "K2", "K3", "K4"}
                                     << "大于特定积分数不能为空！";
    QTest::newRow("threshold not a number") << "小于特定积分数的客户" << "12a" << false
                                            << QStringList{"K1", "K2", "K3", "K4"} << "数据格式不对！";
    // This preset hides the field, so no text is typed. Clicking "查询" still keeps the order the
    // preset produced.
    QTest::newRow("recent: search changes nothing") << "最近的20个客户" << "" << false << QStringList{"K3", "K1", "K4", "K2"} << "";
  }
  void typedSearches() {
    QFETCH(QString, preset);
    QFETCH(QString, text);
    QFETCH(bool, byEnter);
    QFETCH(QStringList, expected);
    QFETCH(QString, message);
    gestures::chooseItem(ui()->ComboBox1, preset);
    testsupport::MessageRecorder messages;
    // Typing is skipped when the field is hidden, since gestures on a hidden widget would go
    // nowhere.
    if (ui()->Edit1->isVisible()) gestures::typeOver(ui()->Edit1, text);
    if (byEnter) gestures::enter(ui()->Edit1);
    else gestures::click(ui()->spSkinButton4);
    // Each row expects either no message or exactly this one; a second message would fail the
    // comparison.
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(listed(), expected);
  }

  // Card after card swiped into the field (a reader types the number and Enter): each swipe
  // replaces the last number, also after "查询" was clicked, which leaves the focus in the field.
  void swipesReplaceTheLastCard_data() {
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("Enter") << true;
    QTest::newRow("查询") << false;
  }
  void swipesReplaceTheLastCard() {
    QFETCH(bool, byEnter);
    gestures::chooseItem(ui()->ComboBox1, "客户卡号");
    // Focus is put in the field once. After that the keys go to the window, as they would from a
    // card reader, and rely on the field keeping focus.
    gestures::click(ui()->Edit1);
    for (const auto& [card, member] : {std::pair{"8002", "K2"}, std::pair{"9001", "K3"}, std::pair{"8001", "K1"}}) {
      gestures::typeKeys(w_, card);
      if (byEnter) gestures::enter(w_);
      else gestures::click(ui()->spSkinButton4);
      QCOMPARE(ui()->Edit1->text(), QString(card));
      QCOMPARE(listed(), QStringList{member});
      QVERIFY(ui()->Edit1->hasFocus());
      // The whole number must stay selected after each search so that the next swipe types over it
      // instead of adding to it.
      QCOMPARE(ui()->Edit1->selectedText(), QString(card));
    }
  }

  // The member's current card decides: a card lost and since replaced does not block.
  void lostCardRefusesTheExchangeOnly() {
    testsupport::MessageRecorder messages;
    QStringList opened;
    // This handler answers every dialog, unlike Push, which is used up by one dialog. It records
    // each dialog's class and returns 7.
    platform::Modal::SetHandler([&](QDialog* d) {
      opened << d->metaObject()->className();
      return 7;
    });
    clickMember("K3");
    gestures::click(ui()->spSkinButton2);
    // K3's card is lost, so the exchange is refused with a message, while both purchase entries
    // still open their dialogs.
    QCOMPARE(messages.texts(), QStringList{"此会员已挂失，不能兑换"});
    purchaseMenu("N1");
    purchaseMenu("N2");
    clickMember("K4");
    gestures::click(ui()->spSkinButton2);
    // Only three dialogs open: the two purchases for K3 and the exchange for K4, whose current
    // card is not the lost one. The single message shows that K4 was not refused.
    QCOMPARE(opened, (QStringList{"points::TFormxhgm", "points::TFormxhcpgm", "points::TFormjfdh"}));
    QCOMPARE(messages.texts().size(), 1);
  }

  // A purchase for the member clicked; afterwards the list shows the new totals and the
  // cursor is back on that member.
  void purchaseReturnsToTheMember() {
    gestures::chooseItem(ui()->ComboBox1, "总消费前10名的客户");
    clickMember("K2");
    // Clicking a row also sets the selected member's iid, which the purchase dialog reads.
    QCOMPARE(core::SelectedRowIid, int(value("select iid from jf_khzlb where djh='K2'").toInt()));
    QString shownName;
    platform::Modal::Push([&](QDialog* d) {
      auto* dialog = qobject_cast<points::TFormxhgm*>(d);
      shownName = dialog->ui()->Edit6->text();
      gestures::typeOver(dialog->ui()->Edit3, "600");
      gestures::typeOver(dialog->ui()->Edit4, "100");
      // Clicks spSkinButton5 and then spSkinButton6 in the dialog, whose result is then returned
      // to the desk.
      gestures::click(dialog->ui()->spSkinButton5);
      gestures::click(dialog->ui()->spSkinButton6);
      return d->result();
    });
    purchaseMenu("N1");
    QCOMPARE(shownName, QString("李四"));
    QCOMPARE(listed(), (QStringList{"K3", "K2", "K1", "K4"}));  // 李四 now ranks second
    QCOMPARE(core::dbhouse->qftkh.FieldByName("djh").AsString(), QString("K2"));
    // After the purchase the list is read again, and the cursor returns to K2 at its new rank, row
    // 1.
    QCOMPARE(ui()->DBGrid1->currentIndex().row(), 1);
    const int col = ui()->DBGrid1->columnOfField("zxhje");
    QCOMPARE(ui()->DBGrid1->model()->index(1, col).data().toString(), QString("1100"));
  }

  // The points report lists the customers of the list; an empty list prints nothing.
  void customerPointsReport() {
    QString text;
    platform::Modal::Push([&](QDialog* d) {
      auto* preview = qobject_cast<platform::ReportPreview*>(d);
      if (!preview) qFatal("the report preview was expected");
      const QString pdf = pdfs_.path("sdg.pdf");
      preview->savePdf(pdf);
      text = pdfText(pdf);
      return 7;
    });
    gestures::click(ui()->spSkinButton3);
    // Printing fills tb_mxb with one row per listed member, marked 888 and by operator wkj, and
    // fills tb_khb with one header row.
    QCOMPARE(rows("select dybz,khkh,khxm,khxb,zjfs,czy from tb_mxb order by khkh"),
             (QStringList{"888|8001|张三|男|100|wkj", "888|8002|李四|女|50|wkj", "888|8003|赵六|女|20|wkj",
                          "888|9001|王五|男|300|wkj"}));
    QCOMPARE(rows("select dybz,czy from tb_khb"), QStringList{"888|wkj"});
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(value("select dysj from tb_khb")).hasMatch());
    for (const char* s : {"客户积分表", "张三", "8001", "100", "王五", "9001", "300", "wkj"})
      QVERIFY2(text.contains(QString::fromUtf8(s)), qPrintable(QString("%1 missing in:\n%2").arg(s, text)));
    // By card number on paper.
    QVERIFY(text.indexOf("8003") < text.indexOf("9001"));

    gestures::chooseItem(ui()->ComboBox1, "特定名字的客户");
    gestures::click(ui()->spSkinButton3);  // nothing listed: no preview, buffers untouched
    // With nothing listed, the second click queues no preview, so cleanup's Pending check would
    // catch an unexpected one. The four rows from the first print remain.
    QCOMPARE(count("tb_mxb"), 4);
  }

  void designerOnTheReportTemplate() {
    QString templateText;
    platform::Modal::Push([&](QDialog* d) {
      templateText = qobject_cast<platform::ReportDesigner*>(d)->editor()->toPlainText();
      return 7;
    });
    gestures::click(ui()->spSkinButton5);
    // The designer opens on the desk's report template, which names the qdddb_s data and the
    // report title.
    QVERIFY(templateText.contains("qdddb_s") && templateText.contains("客户积分表"));
  }

  // Actions on an empty list do nothing and say nothing.
  void emptyListActionsDoNothing() {
    gestures::chooseItem(ui()->ComboBox1, "特定名字的客户");
    testsupport::MessageRecorder messages;
    // Any dialog at all aborts the run, which proves that none of the three actions opened one.
    platform::Modal::SetHandler([](QDialog* d) -> int { qFatal("no dialog was expected: %s", d->metaObject()->className()); });
    gestures::click(ui()->spSkinButton2);
    // spSkinButton7 is included to show that it also stays silent on an empty list.
    gestures::click(ui()->spSkinButton7);
    purchaseMenu("N1");
    QVERIFY(messages.texts().isEmpty());
  }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(FtglWindowTest)
#include "test_win_ftgl.moc"
