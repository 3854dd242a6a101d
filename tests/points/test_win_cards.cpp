// Member cards on both engines: loss, its cancellation and card replacement through the three
// dialogs opened from the main window, the lost-card and replacement lists, and the member's
// history after a replacement.
#include <QtTest>

#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "MemberProgram.h"
#include "platform/Text.h"
#include "points/MemberCardDialog.h"
#include "points/TFormdckh.h"
#include "points/TFormftgl.h"
#include "points/TFormgscx.h"
#include "points/TFormhkcx.h"
#include "points/TFormxhtj.h"
#include "ui_MemberCardDialog.h"
#include "ui_TFormdckh.h"
#include "ui_TFormftgl.h"
#include "support/TestSupport.h"

using namespace membertest;
using gestures::click;
using gestures::typeOver;

namespace {

// What the clerk does in a member-card dialog.
struct CardEntry {
  QString search;         // typed into the card field before ">>>"; null: no search
  int pickRow = -1;       // several matches: the picker's row double-clicked
  QString card, name;     // typed over the card and name fields (null: left as found)
  QString newCard;        // replacement only
};

// The dialog's fields after its search, and whether it closed itself after the action.
struct CardResult {
  QStringList fields;  // Edit6, Edit1, Edit2, edjh, Edit3
  bool closed = false;
};

}  // namespace

class MemberCardsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Program> p_;

  // Opens a member-card dialog from the main window as its menu entry does and works it.
  CardResult work(const QString& className, const CardEntry& e) {
    CardResult r;
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      auto* ui = static_cast<points::MemberCardDialog*>(d)->ui();
      if (!e.search.isNull()) {
        typeOver(ui->Edit6, e.search);
        if (e.pickRow >= 0) {
          platform::Modal::Push([&](QDialog* picker) {
            ready(picker);
            gestures::doubleClickCell(static_cast<points::TFormdckh*>(picker)->ui()->DBGrid1, e.pickRow, 0);
            return picker->result();
          });
        }
        click(ui->BitBtn1);
      }
      r.fields = QStringList{ui->Edit6->text(), ui->Edit1->text(), ui->Edit2->text(), ui->edjh->text(),
                             ui->Edit3->text()};
      if (!e.card.isNull()) typeOver(ui->Edit6, e.card);
      if (!e.name.isNull()) typeOver(ui->Edit1, e.name);
      if (!e.newCard.isNull()) typeOver(ui->Edit4, e.newCard);
      click(ui->BitBtn2);
      r.closed = !d->isVisible();
      if (d->isVisible()) click(ui->BitBtn3);
      return d->result();
    });
    p_->openByHand(className);
    return r;
  }

  QString flag(const QString& card) { return p_->value(QString("select gsbz from jf_gsb where khkh='%1'").arg(card)); }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    p_ = std::make_unique<Program>();
    p_->exec("insert into userk(dm, loginuser, userid) values('u1', '王五', '002')");
  }
  void cleanupTestCase() { p_.reset(); }
  void init() {
    for (const char* t : {"jf_khzlb", "jf_gsb", "jf_hkb", "jf_xhgmb"}) p_->exec(QString("delete from %1").arg(t));
    p_->addMember("M1", "C001", "张三", 120, "小王");
    p_->addMember("M2", "C002", "张伟", 30, "小王");
    p_->addMember("M3", "C003", "李四", 0, "小李");
    p_->run("insert into jf_xhgmb(djhr,djh,khkh,khxm,rq,xhje,cbje,ylje,czy) values('XH1','M1','C001','张三',:p0,100,60,40,'管理员')",
            {testsupport::Today()});
  }
  void cleanup() {
    platform::Modal::Reset();
    core::GlobalSettings->strall = "1";
    core::CurrentOperatorName = "管理员";
  }

  // The search fills the dialog from one match at once, from the picker's row when several
  // match, and says so when none does.
  void memberSearch_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("pickRow");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("card") << "C003" << -1 << QStringList{"C003", "李四", "139C003", "M3"} << QStringList{};
    QTest::newRow("pinyin initials") << "LS" << -1 << QStringList{"C003", "李四", "139C003", "M3"} << QStringList{};
    QTest::newRow("several names: the picker") << "张" << 1 << QStringList{"C002", "张伟", "139C002", "M2"}
                                               << QStringList{};
    QTest::newRow("nobody") << "C9" << -1 << QStringList{"C9", "", "", ""} << QStringList{"不存在此客户"};
  }
  void memberSearch() {
    QFETCH(QString, search);
    QFETCH(int, pickRow);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, messages);
    testsupport::MessageRecorder recorder;
    // Nothing to act on: the action's required-field message closes the case.
    const CardResult r = work("TFormgsgl", {search, pickRow, "", QString(), QString()});
    QCOMPARE(r.fields.mid(0, 4), fields);
    QCOMPARE(recorder.texts(), messages + QStringList{"卡号不能为空！"});
    QVERIFY(!core::dbhouse->qdckh.Active());
  }

  // Loss and cancellation set the card's flag; the lost-card list shows the flagged cards.
  void lossAndCancellation() {
    testsupport::MessageRecorder recorder;
    CardResult r = work("TFormgsgl", {"C001", -1, QString(), QString(), QString()});
    QVERIFY(r.closed);
    QCOMPARE(recorder.texts(), QStringList{"挂失成功！"});
    QCOMPARE(flag("C001"), QString("是"));
    QCOMPARE(flag("C002"), QString("否"));

    auto* list = p_->open<points::TFormgscx>("TFormgscx");
    auto* grid = child<platform::Grid>(list, "DBGrid1");
    QVERIFY(!core::dbhouse->qgscx.Active());  // opens empty
    click(child<QPushButton>(list, "BitBtn1"));
    QCOMPARE(gridRows(grid, {"khkh", "khmc", "gsbz"}), QStringList{"C001|张三|是"});
    typeOver(child<QLineEdit>(list, "Edit1"), "李");
    click(child<QPushButton>(list, "BitBtn1"));
    QCOMPARE(gridRows(grid, {"khkh"}), QStringList{});

    recorder.clear();
    r = work("TFormgsqx", {"C001", -1, QString(), QString(), QString()});
    QVERIFY(r.closed);
    QCOMPARE(recorder.texts(), QStringList{"挂失取消成功！"});
    QCOMPARE(flag("C001"), QString("否"));

    // Cancelling a card that is not lost says so, then clears the flag all the same.
    recorder.clear();
    work("TFormgsqx", {"C002", -1, QString(), QString(), QString()});
    QCOMPARE(recorder.texts(), (QStringList{"此会员卡还没有挂失，不用进行取消", "挂失取消成功！"}));
    QCOMPARE(flag("C002"), QString("否"));

    // A member's card without a flag row gets one, flagged, dated today with the operator.
    recorder.clear();
    p_->exec("delete from jf_gsb where khkh='C003'");
    r = work("TFormgsgl", {"C003", -1, QString(), QString(), QString()});
    QVERIFY(r.closed);
    QCOMPARE(recorder.texts(), QStringList{"挂失成功！"});
    QCOMPARE(p_->rows("select khkh,khmc,khdh,gsbz,drq,czy,djh from jf_gsb where khkh='C003'"),
             QStringList{"C003|李四|139C003|是|" + platform::DateToText(testsupport::Today()) + "|管理员|M3"});

    // A card no member carries records nothing and says so; the dialog stays open.
    recorder.clear();
    r = work("TFormgsgl", {QString(), -1, "C999", "某人", QString()});
    QVERIFY(!r.closed);
    QCOMPARE(recorder.texts(), QStringList{"没有会员使用卡号“C999”，没有挂失！"});
    QCOMPARE(p_->value("select count(*) from jf_gsb where khkh='C999'"), QString("0"));
  }

  // The dialogs worked with the keyboard alone, as a card reader sends the number with Enter:
  // Enter in the card field finds the member and moves on (to the new card number, or to the
  // action), Enter in the new card field moves on to the action, Enter on it acts. The focus on
  // the action is drawn, so that the clerk sees what Enter will press.
  void keyboardAlone_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("focusPath");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("flags");
    QTest::newRow("loss") << "TFormgsgl" << QStringList{"李四", "BitBtn2"} << QStringList{"挂失成功！"}
                          << QStringList{"C003|是"};
    QTest::newRow("cancellation") << "TFormgsqx" << QStringList{"李四", "BitBtn2"} << QStringList{"挂失取消成功！"}
                                  << QStringList{"C003|否"};
    QTest::newRow("replacement") << "TFormhkgl" << QStringList{"李四", "Edit4", "BitBtn2"}
                                 << QStringList{"此会员卡还没有挂失，不用进行补办", "您确定要换卡吗？", "补办成功！"}
                                 << QStringList{"C003|否", "C103|否"};
  }
  void keyboardAlone() {
    QFETCH(QString, className);
    QFETCH(QStringList, focusPath);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, flags);
    if (className == "TFormgsqx") p_->exec("update jf_gsb set gsbz='是' where khkh='C003'");
    testsupport::MessageRecorder recorder;
    QStringList path;
    bool closed = false, drawn = false;
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      auto* ui = static_cast<points::MemberCardDialog*>(d)->ui();
      const QImage plain = ui->BitBtn2->grab().toImage();
      click(ui->Edit6);
      gestures::typeKeys(d, "C003");
      gestures::enter(d);
      path << ui->Edit1->text() << d->focusWidget()->objectName();
      if (className == "TFormhkgl") {
        gestures::typeKeys(d, "C103");
        gestures::enter(d);
        path << d->focusWidget()->objectName();
      }
      drawn = ui->BitBtn2->hasFocus() && ui->BitBtn2->grab().toImage() != plain;
      gestures::enter(d);
      closed = !d->isVisible();
      if (!closed) click(ui->BitBtn3);
      return d->result();
    });
    p_->openByHand(className);
    QCOMPARE(path, focusPath);
    QVERIFY2(drawn, "the focus on the action is not drawn");
    QVERIFY(closed);
    QCOMPARE(recorder.texts(), messages);
    QCOMPARE(p_->rows("select khkh,gsbz from jf_gsb where khkh like 'C_03' order by khkh"), flags);
  }

  void requiredFields_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("newCard");
    QTest::addColumn<QString>("message");
    for (const char* cls : {"TFormgsgl", "TFormgsqx", "TFormhkgl"}) {
      QTest::addRow("%s without a card", cls) << cls << "" << "张三" << "C101" << "卡号不能为空！";
      QTest::addRow("%s without a name", cls) << cls << "C001" << "" << "C101" << "名称不能为空！";
    }
    QTest::newRow("replacement without a new card") << "TFormhkgl" << "C001" << "张三" << "" << "现卡号不能为空！";
  }
  void requiredFields() {
    QFETCH(QString, className);
    QFETCH(QString, card);
    QFETCH(QString, name);
    QFETCH(QString, newCard);
    QFETCH(QString, message);
    p_->exec("update jf_gsb set gsbz='是' where khkh='C002'");
    testsupport::MessageRecorder recorder;
    const CardResult r = work(className, {QString(), -1, card, name, className == "TFormhkgl" ? newCard : QString()});
    QVERIFY(!r.closed);
    QCOMPARE(recorder.texts(), QStringList{message});
    QCOMPARE(p_->rows("select khkh,gsbz from jf_gsb order by khkh"), (QStringList{"C001|否", "C002|是", "C003|否"}));
    QCOMPARE(p_->value("select count(*) from jf_hkb"), QString("0"));
  }

  // A replacement moves the member to the new card with a history row; the loss flag of the
  // old card stays; earlier consumption rows keep the old card and still count for the member.
  void replacementRoundTrip() {
    p_->exec("update jf_gsb set gsbz='是' where khkh='C001'");
    testsupport::MessageRecorder recorder;
    const CardResult r = work("TFormhkgl", {"C001", -1, QString(), QString(), "C101"});
    QCOMPARE(r.fields, (QStringList{"C001", "张三", "139C001", "M1", "120"}));
    QVERIFY(r.closed);
    QCOMPARE(recorder.texts(), (QStringList{"您确定要换卡吗？", "补办成功！"}));
    QCOMPARE(p_->rows("select djh,khkh,khxm,zjfs from jf_khzlb where djh='M1'"), QStringList{"M1|C101|张三|120"});
    QCOMPARE(p_->rows("select ykh,xkh,khmc,khdh,zjfs,drq,czy,djh from jf_hkb"),
             QStringList{"C001|C101|张三|139C001|120|" + platform::DateToText(testsupport::Today()) + "|管理员|M1"});
    QCOMPARE(flag("C001"), QString("是"));
    // The new card has its own flag row, not lost.
    QCOMPARE(p_->rows("select khkh,khmc,khdh,gsbz,djh from jf_gsb where khkh='C101'"),
             QStringList{"C101|张三|139C001|否|M1"});
    QCOMPARE(p_->value("select khkh from jf_xhgmb where djh='M1'"), QString("C001"));

    // The old card finds nobody; the new one finds the member with the same points.
    recorder.clear();
    CardResult again = work("TFormhkgl", {"C001", -1, QString(), QString(), "C102"});
    QCOMPARE(recorder.texts().value(0), QString("不存在此客户"));
    recorder.clear();
    again = work("TFormgsqx", {"C101", -1, QString(), QString(), QString()});
    QCOMPARE(again.fields.mid(0, 4), (QStringList{"C101", "张三", "139C001", "M1"}));
    QCOMPARE(recorder.texts(), (QStringList{"此会员卡还没有挂失，不用进行取消", "挂失取消成功！"}));
    QCOMPARE(flag("C101"), QString("否"));

    // The desk finds the member by the new card, and the exchange is allowed: the new card is not
    // reported lost, whatever the old one is.
    auto* desk = p_->open<points::TFormftgl>("TFormftgl");
    typeOver(desk->ui()->Edit1, "C101");
    gestures::enter(desk->ui()->Edit1);
    QCOMPARE(gridRows(desk->ui()->DBGrid1, {"khkh", "khxm", "zjfs"}), QStringList{"C101|张三|120"});
    gestures::clickCell(desk->ui()->DBGrid1, 0, 1);
    QString exchangeFor;
    platform::Modal::Push([&](QDialog* d) {
      exchangeFor = QString(d->metaObject()->className()) + "|" + d->findChild<QLineEdit*>("Edit4")->text();
      return 7;
    });
    recorder.clear();
    click(desk->ui()->spSkinButton2);
    QCOMPARE(recorder.texts(), QStringList{});
    QCOMPARE(exchangeFor, QString("points::TFormjfdh|C101"));
    // The old card finds nobody at the desk.
    typeOver(desk->ui()->Edit1, "C001");
    gestures::enter(desk->ui()->Edit1);
    QCOMPARE(gridRows(desk->ui()->DBGrid1, {"khkh"}), QStringList{});

    // The member's consumption before the replacement still counts in the statistics.
    auto* stats = p_->open<points::TFormxhtj>("TFormxhtj");
    typeOver(child<QLineEdit>(stats, "Edit1"), "张三");
    click(child<QPushButton>(stats, "spSkinButton4"));
    QCOMPARE(gridRows(child<platform::Grid>(stats, "DBGrid1"), {"khxm", "khkh", "expr1002"}), QStringList{"张三|C001|100"});

    // The replacement list shows both numbers and the points at the time.
    auto* list = p_->open<points::TFormhkcx>("TFormhkcx");
    QVERIFY(!core::dbhouse->qhkcx.Active());
    click(child<QPushButton>(list, "BitBtn1"));
    QCOMPARE(gridRows(child<platform::Grid>(list, "DBGrid1"), {"ykh", "xkh", "khmc", "zjfs", "czy"}),
             QStringList{"C001|C101|张三|120|管理员"});

    // The replacement card can be reported lost like any other; the desk then refuses it.
    recorder.clear();
    const CardResult lost = work("TFormgsgl", {"C101", -1, QString(), QString(), QString()});
    QVERIFY(lost.closed);
    QCOMPARE(recorder.texts(), QStringList{"挂失成功！"});
    QCOMPARE(flag("C101"), QString("是"));
    QCOMPARE(p_->value("select count(*) from jf_gsb where khkh='C101'"), QString("1"));
    desk = p_->open<points::TFormftgl>("TFormftgl");
    typeOver(desk->ui()->Edit1, "C101");
    gestures::enter(desk->ui()->Edit1);
    gestures::clickCell(desk->ui()->DBGrid1, 0, 1);
    recorder.clear();
    click(desk->ui()->spSkinButton2);
    QCOMPARE(recorder.texts(), QStringList{"此会员已挂失，不能兑换"});
  }

  void replacementIsRefused_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("newCard");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("new card of another member") << "C001" << QString() << "C002" << true
                                                << QStringList{"此卡号已被其他会员使用，不能补办！"};
    QTest::newRow("card typed, member not looked up") << QString() << "C001" << "C101" << true
                                                      << QStringList{"不存在此客户"};
    QTest::newRow("another card typed over the one found") << "C001" << "C003" << "C101" << true
                                                           << QStringList{"不存在此客户"};
    QTest::newRow("the clerk answers No") << "C001" << QString() << "C101" << false
                                          << QStringList{"此会员卡还没有挂失，不用进行补办", "您确定要换卡吗？"};
  }
  void replacementIsRefused() {
    QFETCH(QString, search);
    QFETCH(QString, card);
    QFETCH(QString, newCard);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    testsupport::MessageRecorder recorder;
    recorder.answer(answer);
    const CardResult r = work("TFormhkgl", {search, -1, card, card.isNull() ? QString() : QString("张三"), newCard});
    QVERIFY(!r.closed);
    QCOMPARE(recorder.texts(), messages);
    QCOMPARE(p_->rows("select djh,khkh from jf_khzlb order by djh"), (QStringList{"M1|C001", "M2|C002", "M3|C003"}));
    QCOMPARE(p_->value("select count(*) from jf_hkb"), QString("0"));
  }

  // A card that is not lost can be replaced after the notice; only the member found moves,
  // also when another member carries the same old card number.
  void replacementMovesOnlyThatMember() {
    p_->addMember("M4", "C005", "王二", 7);
    p_->addMember("M5", "C005", "王二", 9);
    testsupport::MessageRecorder recorder;
    const CardResult r = work("TFormhkgl", {"王二", 1, QString(), QString(), "C205"});
    QCOMPARE(r.fields.value(3), QString("M5"));
    QCOMPARE(recorder.texts(), (QStringList{"此会员卡还没有挂失，不用进行补办", "您确定要换卡吗？", "补办成功！"}));
    QCOMPARE(p_->rows("select djh,khkh from jf_khzlb where khxm='王二' order by djh"), (QStringList{"M4|C005", "M5|C205"}));
    QCOMPARE(p_->value("select ykh,xkh,zjfs,djh from jf_hkb"), QString("C005|C205|9|M5"));
  }

  // The replacement list by name, dates and operator; an operator without the scope "1" sees
  // only his own replacements.
  void replacementList() {
    const QDate today = testsupport::Today();
    p_->run("insert into jf_hkb(ykh,xkh,khmc,zjfs,drq,czy,djh) values('A1','B1','张三',1,:p0,'管理员','M1')", {today});
    p_->run("insert into jf_hkb(ykh,xkh,khmc,zjfs,drq,czy,djh) values('A2','B2','张伟',2,:p0,'王五','M2')", {today});
    p_->run("insert into jf_hkb(ykh,xkh,khmc,zjfs,drq,czy,djh) values('A3','B3','李四',3,:p0,'管理员','M3')",
            {today.addDays(-40)});
    auto* w = p_->open<points::TFormhkcx>("TFormhkcx");
    auto* grid = child<platform::Grid>(w, "DBGrid1");
    auto* box = child<QComboBox>(w, "cbczy");
    QVERIFY(box->isEnabled());
    QCOMPARE(box->currentText(), QString("管理员"));
    click(child<QPushButton>(w, "BitBtn1"));
    QCOMPARE(gridRows(grid, {"xkh"}), QStringList{"B1"});
    // Emptying the operator box and the start date lists every operator's, in entry order.
    typeOver(box->lineEdit(), "");
    typeOver(child<QLineEdit>(w, "Edit2"), "");
    click(child<QPushButton>(w, "BitBtn1"));
    QCOMPARE(gridRows(grid, {"xkh"}), (QStringList{"B1", "B2", "B3"}));
    typeOver(child<QLineEdit>(w, "Edit1"), "张");
    click(child<QPushButton>(w, "BitBtn1"));
    QCOMPARE(gridRows(grid, {"xkh"}), (QStringList{"B1", "B2"}));

    core::GlobalSettings->strall = "0";
    core::CurrentOperatorName = "王五";
    w = p_->open<points::TFormhkcx>("TFormhkcx");
    box = child<QComboBox>(w, "cbczy");
    QVERIFY(!box->isEnabled());
    QCOMPARE(box->currentText(), QString("王五"));
    click(child<QPushButton>(w, "BitBtn1"));
    QCOMPARE(gridRows(child<platform::Grid>(w, "DBGrid1"), {"xkh"}), QStringList{"B2"});
  }
};

QTEST_MAIN(MemberCardsTest)
#include "test_win_cards.moc"
