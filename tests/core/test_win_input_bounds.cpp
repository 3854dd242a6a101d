// What a clerk can put into a field, however it gets there: typed text stops at the field's
// width, a pasted text (Ctrl+V) holding characters the field's key filter drops goes in not at
// all, and a warehouse typed into a warehouse box must be one of the warehouse list. Each case
// through the real window, offscreen, with the rows checked afterwards on the engine under test.
#include <QtTest>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include "charging/TFormxzxmmc.h"
#include "charging/TFormxzyh.h"
#include "platform/Application.h"
#include "points/MemberFixture.h"
#include "points/TFormxhcpgm.h"
#include "points/TFormxzdb.h"
#include "points/TFormxzpd.h"
#include "points/TFormxzsp.h"
#include "support/Gestures.h"
#include "ui_TFormxhcpgm.h"
#include "ui_TFormxzdb.h"
#include "ui_TFormxzpd.h"
#include "ui_TFormxzsp.h"
#include "ui_TFormxzxmmc.h"
#include "ui_TFormxzyh.h"

using namespace memberfixture;

namespace {

// Ctrl+V in the field, as a clerk pastes: a click into it, Ctrl+A, Ctrl+V through its window.
void paste(QLineEdit* field, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  gestures::click(field);
  gestures::key(field, Qt::Key_A, Qt::ControlModifier);
  gestures::key(field, Qt::Key_V, Qt::ControlModifier);
}

template <typename Dialog>
std::unique_ptr<Dialog> shown() {
  auto d = std::make_unique<Dialog>(nullptr);
  d->show();
  if (!QTest::qWaitForWindowExposed(d.get())) qFatal("the dialog was not shown");
  return d;
}

// Every editable one-line field of a window, by object name, with a maximum length above the
// program's bound.
QStringList Unbounded(QWidget* window) {
  QStringList out;
  for (QLineEdit* e : window->findChildren<QLineEdit*>())
    if (!e->isReadOnly() && e->maxLength() > platform::kTextFieldBound)
      out << (e->objectName().isEmpty() ? e->parent()->objectName() : e->objectName());
  return out;
}

const QString kTenThousand = QString(10000, QChar(u'号'));

}  // namespace

class InputBoundsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(true);
  }
  void init() {
    seed();
    resetLogin();
    exec("delete from d_khmcb");
    exec("delete from d_sfxmb");
    exec("delete from jf_dbb");
    exec("delete from jf_pdb");
  }
  void cleanup() {
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }
  void cleanupTestCase() { env_.reset(); }

  // A new household: typing stops at each column's width (户号 30, 户名 50), a 10,000-character
  // paste goes in as far as the width, a serial pasted with a letter not at all; what is saved
  // is what the fields show.
  void householdFieldsStopAtTheirWidths() {
    auto d = shown<charging::TFormxzyh>();
    Ui::TFormxzyh* ui = d->ui();
    QCOMPARE(Unbounded(d.get()), QStringList{});
    gestures::typeOver(ui->Edit2, QString(40, QChar('H')));
    QCOMPARE(ui->Edit2->text(), QString(30, QChar('H')));
    paste(ui->Edit3, kTenThousand);
    QCOMPARE(ui->Edit3->text(), QString(50, QChar(u'号')));
    const QString serial = ui->Edit1->text();
    paste(ui->Edit1, "12a");
    QCOMPARE(ui->Edit1->text(), serial);
    paste(ui->Edit5, "-5");  // floor area: digits and "." only
    QCOMPARE(ui->Edit5->text(), QString());
    paste(ui->Edit5, "85.5");
    QCOMPARE(ui->Edit5->text(), QString("85.5"));
    gestures::typeOver(ui->ComboBox1->lineEdit(), QString(60, QChar(u'区')));
    gestures::chooseItem(ui->ComboBox2, "是");
    testsupport::MessageRecorder messages;
    gestures::click(ui->BitBtn1);
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(value("select hh from d_khmcb"), QString(30, QChar('H')));
    QCOMPARE(value("select hm from d_khmcb"), QString(50, QChar(u'号')));
    QCOMPARE(value("select xqmc from d_khmcb"), QString(50, QChar(u'区')));
    QCOMPARE(value("select mj from d_khmcb"), QString("85.5"));
    d->close();
  }

  // A charge item name stops at 50 characters; the exchange goods' points value takes no
  // pasted minus, and its name stops at 50.
  void itemAndExchangeGoodsFields() {
    {
      auto d = shown<charging::TFormxzxmmc>();
      QCOMPARE(Unbounded(d.get()), QStringList{});
      paste(d->ui()->Edit1, kTenThousand);
      testsupport::MessageRecorder messages;
      gestures::click(d->ui()->BitBtn1);
      QCOMPARE(messages.texts(), QStringList{});
      QCOMPARE(value("select xmlb from d_sfxmb"), QString(50, QChar(u'号')));
      d->close();
    }
    auto d = shown<points::TFormxzsp>();
    Ui::TFormxzsp* ui = d->ui();
    QCOMPARE(Unbounded(d.get()), QStringList{});
    paste(ui->Edit1, kTenThousand);
    QCOMPARE(ui->Edit1->text(), QString(50, QChar(u'号')));
    gestures::typeOver(ui->Edit1, "茶具");
    paste(ui->Edit3, "12.5");
    paste(ui->Edit4, "-5");
    QCOMPARE(ui->Edit4->text(), QString());
    paste(ui->Edit4, "5e3");
    QCOMPARE(ui->Edit4->text(), QString());
    paste(ui->Edit4, "40");
    testsupport::MessageRecorder messages;
    gestures::click(ui->spSkinButton4);
    QCOMPARE(messages.texts(), QStringList{});
    QCOMPARE(value("select jf from jf_spmcbd where spmc='茶具'"), QString("40"));
    QCOMPARE(value("select dj from jf_spmcbd where spmc='茶具'"), QString("12.5"));
    d->close();
  }

  // The transfer quantity: a pasted "-5" is refused whole, so the transfer cannot be saved as
  // one of -5; typed, the minus is dropped as before.
  void pastedTransferQuantity() {
    auto d = shown<points::TFormxzdb>();
    Ui::TFormxzdb* ui = d->ui();
    QCOMPARE(Unbounded(d.get()), QStringList{});
    gestures::typeOver(ui->cbckmc1->lineEdit(), "总仓库");
    gestures::typeOver(ui->Edit1, "A01");
    gestures::typeOver(ui->Edit2, "洗衣粉");
    gestures::typeOver(ui->cbckmc2->lineEdit(), "东仓库");
    paste(ui->Edit4, "-5");
    QCOMPARE(ui->Edit4->text(), QString());
    testsupport::MessageRecorder messages;
    gestures::click(ui->BitBtn1);
    QCOMPARE(messages.texts(), QStringList{"调拨数量不能为空！"});
    QCOMPARE(count("jf_dbb"), 0);
    gestures::typeOver(ui->Edit4, "-5");
    QCOMPARE(ui->Edit4->text(), QString("5"));
    gestures::click(ui->BitBtn1);
    QCOMPARE(messages.texts(), (QStringList{"调拨数量不能为空！", "调拨成功！"}));
    QCOMPARE(rows("select ckmc_c,ckmc_r,sl from jf_dbb"), QStringList{"总仓库|东仓库|5"});
    QCOMPARE(rows("select ckmc,kcsl,kcje from jf_kcb where spbh='A01' order by kcsl"),
             (QStringList{"东仓库|10|80", "总仓库|35|280"}));
    d->close();
  }

  // The counted quantity of a stock-taking takes no pasted minus either.
  void pastedCountedQuantity() {
    auto d = shown<points::TFormxzpd>();
    QCOMPARE(Unbounded(d.get()), QStringList{});
    paste(d->ui()->Edit6, "-5");
    QCOMPARE(d->ui()->Edit6->text(), QString());
    paste(d->ui()->Edit6, "7");
    QCOMPARE(d->ui()->Edit6->text(), QString("7"));
    d->close();
  }

  // A warehouse typed into a transfer's box that is not in the warehouse list is refused with a
  // message naming the box; nothing is stored.
  void transferBetweenUnlistedWarehouses_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("letters") << "abc" << "东仓库" << "调出仓库“abc”不在仓库列表中，请从列表中选择仓库！";
    QTest::newRow("a blank") << "总仓库" << " " << "调入仓库“ ”不在仓库列表中，请从列表中选择仓库！";
    QTest::newRow("a listed name with a blank after it") << "总仓库" << "东仓库 " << "调入仓库“东仓库 ”不在仓库列表中，请从列表中选择仓库！";
    QTest::newRow("a long text, cut at the box's width")
        << QString(300, QChar(u'库')) << "东仓库"
        << "调出仓库“" + QString(20, QChar(u'库')) + "…”不在仓库列表中，请从列表中选择仓库！";
  }
  void transferBetweenUnlistedWarehouses() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    auto d = shown<points::TFormxzdb>();
    Ui::TFormxzdb* ui = d->ui();
    gestures::typeOver(ui->cbckmc1->lineEdit(), from);
    QCOMPARE(ui->cbckmc1->currentText(), from.left(100));
    gestures::typeOver(ui->Edit1, "A01");
    gestures::typeOver(ui->Edit2, "洗衣粉");
    gestures::typeOver(ui->Edit4, "5");
    gestures::typeOver(ui->cbckmc2->lineEdit(), to);
    testsupport::MessageRecorder messages;
    gestures::click(ui->BitBtn1);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(count("jf_dbb"), 0);
    QCOMPARE(rows("select ckmc,kcsl,kcje from jf_kcb where spbh='A01' order by ckmc"),
             (QStringList{"东仓库|5|40", "总仓库|40|320"}));
    QCOMPARE(count("jf_spmcb where spbh='A01'"), 2);
    d->close();
  }

  // The goods purchase's warehouse box: a warehouse not in the list is refused, nothing stored.
  void purchaseFromAnUnlistedWarehouse() {
    auto d = openFor<points::TFormxhcpgm>("K1");
    Ui::TFormxhcpgm* ui = d->ui();
    QCOMPARE(Unbounded(d.get()), QStringList{});
    gestures::typeOver(ui->Edit1, "B02");
    gestures::click(ui->BitBtn3);
    gestures::typeOver(ui->Edit4, "2");
    gestures::click(ui->BitBtn4);
    gestures::typeOver(ui->cbckmc->lineEdit(), "abc");
    testsupport::MessageRecorder messages;
    gestures::click(ui->BitBtn7);
    QCOMPARE(messages.texts(), QStringList{"仓库“abc”不在仓库列表中，请从列表中选择仓库！"});
    QCOMPARE(count("jf_xsb"), 0);
    QCOMPARE(count("jf_xhgmb"), 0);
    QCOMPARE(count("jf_kcb where ckmc='abc'"), 0);
    QCOMPARE(value("select kcsl from jf_kcb where spbh='B02'"), QString("100"));
    QCOMPARE(balance("K1"), QString("100"));
    d->close();
  }
};

QTEST_MAIN(InputBoundsTest)
#include "test_win_input_bounds.moc"
