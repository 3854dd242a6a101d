// Drop-down boxes whose text the program puts in (a stored record's names, a preset, an emptied
// field), on both engines, used with a clerk's keys in the windows opened from the main window:
// Tab into the box and Enter keep the text shown and move on to the next field at once (a search
// box runs its search instead); 修改住户 entered through with Enter stores the household as it
// was; the charge document editor keeps the clerk's name as its operator.
#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "points/MemberProgram.h"
#include "support/TestSupport.h"

using namespace membertest;

namespace {

// The control that has the keyboard focus, an editable box standing for its own text field.
QWidget* focused() {
  QWidget* f = QApplication::focusWidget();
  if (f && qobject_cast<QComboBox*>(f->parentWidget())) f = f->parentWidget();
  return f;
}
QString focusName() {
  QWidget* f = focused();
  return f ? f->objectName() : QStringLiteral("<none>");
}

// Where a box is: a window opened from the main menu, or a dialog opened from such a window by
// one of its buttons (with a row of its grid clicked first when row >= 0).
struct Place {
  QString window;
  QString button = QString();  // empty: the window itself
  int row = -1;
};

}  // namespace

Q_DECLARE_METATYPE(Place)

class DropDownsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<Program> p_;

  // Works body in the place's window or dialog as the clerk sees it, active on the screen. A
  // dialog is left open by body and closed after it, as its "返回" would.
  void at(const Place& place, const std::function<void(QWidget*)>& body) {
    if (place.button.isEmpty()) {
      body(p_->open<QWidget>(place.window));
      return;
    }
    bool opened = false;
    platform::Modal::Push([&](QDialog* d) {
      ready(d);
      opened = true;
      body(d);
      return d->result();
    });
    QWidget* w = p_->open<QWidget>(place.window);
    if (place.row >= 0) gestures::clickCell(w->findChild<platform::Grid*>(), place.row, 0);
    gestures::click(child<QPushButton>(w, qPrintable(place.button)));
    QVERIFY2(opened, qPrintable(place.window + " " + place.button + " opened no dialog"));
  }

  // The grid row of a window's list that shows text in field.
  int rowOf(const QString& window, const QString& field, const QString& text) {
    QWidget* w = p_->open<QWidget>(window);
    const int row = gridRowOf(w->findChild<platform::Grid*>(), field, text);
    if (row < 0) qFatal("%s lists no %s", qPrintable(window), qPrintable(text));
    p_->main()->CloseOtherForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return row;
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    p_ = std::make_unique<Program>();
    const QDate t = testsupport::Today();
    // Each list of names has another name before the one a record holds.
    p_->exec("insert into userk(dm, loginuser, userid) values('u1', '安娜', '002')");
    p_->exec("insert into d_khmcb(xh,hh,hm,xqmc,dmc,dymc,lxdh,mj,dj,sfmj,sdj,ddj,pyzjh) values"
             " (1,'101','张三','东区','1栋','1单元','13900000001',80,1.5,'是',2.5,0.6,'ZS'),"
             " (2,'305','王五','西区','2栋','3单元','13900000005',95.5,1.2,'否',3,0.7,'WW')");
    p_->exec("insert into d_sfxmb(xmmc,xmlb,dj) values ('垃圾费','垃圾费',10), ('卫生费','卫生费',5)");
    p_->run("insert into d_djb(djh,xh,hh,hm,xqmc,dmc,dymc,nf,yf,drq,bclx,xmmc1,xmlb1,xmje1,zje,sfy,czy,dyf,shf)"
            " values('D1',2,'305','王五','西区','2栋','3单元',2026,3,:p0,'水费','卫生费','卫生费',5,5,'管理员','管理员','否','否')",
            {t});
    p_->run("insert into d_mxb(djh,hh,hm,xqmc,dmc,dymc,xmlb,je,nf,yf,drq,dyf,czy)"
            " values('D1','305','王五','西区','2栋','3单元','卫生费',5,2026,3,:p0,'否','管理员')",
            {t});
    p_->addWarehouse("东仓库");
    p_->addWarehouse("总仓库");
    p_->exec("insert into jf_ygb(ygxm,pyzjh,lxdh) values ('周敏','ZM','139001'), ('钱进','QJ','139002')");
  }
  void cleanupTestCase() { p_.reset(); }
  void init() {
    core::CurrentOperatorName = "管理员";
    core::CurrentOperatorWarehouse = "总仓库";
    core::GlobalSettings->strall = "1";
    core::GlobalSettings->s_dyts = "否";
    core::GlobalSettings->str_sfyr = "管理员";
    core::GlobalSettings->str_czyr = "管理员";
  }
  void cleanup() {
    p_->main()->CloseOtherForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }

  // Every editable box the program fills, reached with Tab from the field before it (with
  // Shift+Tab from the field after the first box of a window): the box shows the program's text,
  // and Enter keeps it there and moves on to the next field (a search box: runs its search, the
  // focus staying). No message shows.
  void tabThenEnterKeepsTheText_data() {
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("from");  // "<" and a name: Shift+Tab from that field
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("next");
    const int household = rowOf("TFormsbyhgl", "hh", "305");
    const Place modifyHousehold{"TFormsbyhgl", "spSkinButton2", household};
    const Place newHousehold{"TFormsbyhgl", "spSkinButton1"};
    const Place newDocument{"TFormdjgl", "spSkinButton1"};
    const Place modifyDocument{"TFormdjgl", "spSkinButton2", 0};
    auto row = [](const char* name, const Place& place, const char* from, const char* box, const QString& text,
                  const char* next) {
      QTest::newRow(name) << place << QString(from) << QString(box) << text << QString(next);
    };
    // The household dialogs.
    row("修改住户 区域名称", modifyHousehold, "Edit3", "ComboBox1", "西区", "ComboBox3");
    row("修改住户 楼栋名称", modifyHousehold, "ComboBox1", "ComboBox3", "2栋", "ComboBox4");
    row("修改住户 单元名称", modifyHousehold, "ComboBox3", "ComboBox4", "3单元", "Edit4");
    row("新增住户 区域名称", newHousehold, "Edit3", "ComboBox1", "", "ComboBox3");
    row("新增住户 楼栋名称", newHousehold, "ComboBox1", "ComboBox3", "", "ComboBox4");
    row("新增住户 单元名称", newHousehold, "ComboBox3", "ComboBox4", "", "Edit4");
    // The charge document editor, new and modified.
    row("新增收费单 月份", newDocument, "Edit1", "ComboBox1", "03", "Edit2");
    row("新增收费单 收费项目", newDocument, "edbzsm", "ComboBox6", "", "Edit23");
    row("新增收费单 收费员", newDocument, "exmbzsm4", "ComboBox10", "管理员", "ComboBox11");
    row("新增收费单 操作员", newDocument, "ComboBox10", "ComboBox11", "管理员", "cbdy");
    row("新增收费单 是否打印", newDocument, "ComboBox11", "cbdy", "否", "Edit27");
    row("修改收费单 月份", modifyDocument, "Edit1", "ComboBox1", "3", "Edit2");
    row("修改收费单 收费项目", modifyDocument, "edbzsm", "ComboBox6", "卫生费", "Edit23");
    row("修改收费单 收费员", modifyDocument, "exmbzsm4", "ComboBox10", "管理员", "ComboBox11");
    row("修改收费单 操作员", modifyDocument, "ComboBox10", "ComboBox11", "管理员", "cbdy");
    row("修改收费单 是否打印", modifyDocument, "ComboBox11", "cbdy", "否", "Edit27");
    // The member side's entry dialogs.
    row("新增调拨 调出仓库", {"TFormckdbcx", "spSkinButton1"}, "<Edit1", "cbckmc1", "", "Edit1");
    row("新增调拨 调入仓库", {"TFormckdbcx", "spSkinButton1"}, "Edit4", "cbckmc2", "", "Edit5");
    row("新增盘点记录 仓库名称", {"TFormckpd", "BitBtn2"}, "<Edit1", "cbckmc", "总仓库", "Edit1");
    // The list windows' filter boxes, each a search box.
    row("住户信息管理 小区名称", {"TFormsbyhgl"}, "Edit1", "ComboBox1", "所有", "ComboBox1");
    row("单据管理 月份", {"TFormdjgl"}, "Edit4", "ComboBox2", "所有", "ComboBox2");
    row("单据管理 操作员", {"TFormdjgl"}, "ComboBox4", "cbczy", "所有", "cbczy");
    row("费用明细查询 区域名称", {"TFormsdcx"}, "<ComboBox4", "ComboBox1", "所有", "ComboBox1");
    row("费用汇总查询 区域名称", {"TFormsfhzcx"}, "<Edit4", "ComboBox1", "", "ComboBox1");
    row("费用汇总查询 月份", {"TFormsfhzcx"}, "Edit4", "ComboBox2", "所有", "ComboBox2");
    row("库存查询 仓库名称", {"TFormkccx"}, "Edit1", "cbckmc", "总仓库", "cbckmc");
    row("客户兑换积分统计 服务员工", {"TFormkhdhtj"}, "Edit3", "ComboBox1", "", "ComboBox1");
  }
  void tabThenEnterKeepsTheText() {
    QFETCH(Place, place);
    QFETCH(QString, from);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, next);
    testsupport::MessageRecorder messages;
    QString reached, shown, kept, after;
    at(place, [&](QWidget* w) {
      auto* field = child<QComboBox>(w, qPrintable(box));
      const bool backwards = from.startsWith('<');
      gestures::click(child<QWidget>(w, qPrintable(backwards ? from.mid(1) : from)));
      if (backwards) gestures::backtab(w);
      else gestures::tab(w);
      reached = focusName();
      shown = field->currentText();
      gestures::enter(w);
      kept = field->currentText();
      after = focusName();
    });
    QCOMPARE(reached, box);
    QCOMPARE(shown, text);
    QCOMPARE(kept, text);
    QCOMPARE(after, next);
    QCOMPARE(messages.texts(), QStringList{});
  }

  // 修改住户 of a household whose names come after others in each list: Enter through every
  // field to "保存" and Enter on it stores the household as it was, and the documents of this
  // year keep its names.
  void modifyHouseholdThroughWithEnterKeepsIt() {
    const int household = rowOf("TFormsbyhgl", "hh", "305");
    testsupport::MessageRecorder messages;
    QStringList path;
    bool closed = false;
    at({"TFormsbyhgl", "spSkinButton2", household}, [&](QWidget* d) {
      gestures::click(child<QWidget>(d, "Edit2"));
      for (int i = 0; i < 20 && focusName() != "BitBtn1"; ++i) {
        gestures::enter(d);
        path << focusName();
      }
      gestures::enter(d);
      closed = !d->isVisible();
    });
    QCOMPARE(path, (QStringList{"Edit3", "ComboBox1", "ComboBox3", "ComboBox4", "Edit4", "Edit5", "Edit6", "ComboBox2",
                                "esdj", "eddj", "BitBtn1"}));
    QVERIFY(closed);
    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(p_->rows("select xh,hh,hm,xqmc,dmc,dymc,lxdh,mj,dj,sfmj,sdj,ddj from d_khmcb order by xh"),
             (QStringList{"1|101|张三|东区|1栋|1单元|13900000001|80|1.5|是|2.5|0.6",
                          "2|305|王五|西区|2栋|3单元|13900000005|95.5|1.2|否|3|0.7"}));
    QCOMPARE(p_->rows("select xqmc,dmc,dymc from d_djb where djh='D1'"), QStringList{"西区|2栋|3单元"});
  }

  // The editor opened on a document: Tab to 操作员 and Enter, then on through the printed flag
  // to 保存 with Enter: the document is saved with the clerk's name as its operator and
  // collector, and its printed flag as it was.
  void editorKeepsTheClerksName() {
    testsupport::MessageRecorder messages;
    QStringList path;
    at({"TFormdjgl", "spSkinButton2", 0}, [&](QWidget* d) {
      gestures::click(child<QWidget>(d, "ComboBox10"));
      gestures::tab(d);
      path << focusName();
      gestures::enter(d);
      path << focusName();
      gestures::enter(d);
      path << focusName();
      gestures::click(child<QWidget>(d, "BitBtn5"));
    });
    QCOMPARE(path, (QStringList{"ComboBox11", "cbdy", "Edit27"}));
    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(p_->rows("select czy,sfy,dyf from d_djb where djh='D1'"), QStringList{"管理员|管理员|否"});
  }
};

QTEST_MAIN(DropDownsTest)
#include "test_win_dropdowns.moc"
