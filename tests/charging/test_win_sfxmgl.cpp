// Charge items on both engines: the list window and its new and modify dialogs, driven
// through their windows.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/TFormmain.h"
#include "charging/TFormsfxmgl.h"
#include "charging/TFormxgxmmc.h"
#include "charging/TFormxzxmmc.h"
#include "core/DataModule.h"
#include "core/helpers/GridExport.h"
#include "platform/Dataset.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "support/Gestures.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"

using charging::TFormsfxmgl;

class ChargeItemsWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;
  QPointer<TFormsfxmgl> w_;

  template <typename T>
  static T* child(QWidget* in, const QString& name) {
    T* c = in->findChild<T*>(name);
    if (!c) qFatal("no control %s", qPrintable(name));
    return c;
  }
  platform::Grid* grid() { return child<platform::Grid>(w_, "DBGrid1"); }
  void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }
  QStringList rows(const QString& sql) { return testsupport::TableRows(core::dbhouse->adoacccon, sql); }
  QStringList listed() {
    QAbstractItemModel* m = grid()->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
    return out;
  }
  void click(const QString& name) { gestures::click(child<QAbstractButton>(w_, name)); }
  void clickRow(const QString& item) {
    const int row = listed().indexOf(item);
    QVERIFY2(row >= 0, qPrintable(item));
    gestures::clickCell(grid(), row, 0);
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
  }
  void cleanupTestCase() { env_.reset(); }

  void init() {
    exec("delete from d_sfxmb");
    exec("delete from d_djb");
    for (const char* item : {"水费附加", "污水处理费", "电梯费"})
      exec(QString("insert into d_sfxmb(xmlb,xmmc,dj) values('%1','%1',0)").arg(QString::fromUtf8(item)));
    exec("insert into d_sfxmb(xmlb,xmmc,dj) values('垃圾清运费','ljf',10)");
    exec("insert into d_djb(djh,xmlb1,xmmc1,xmje1) values('SD1','电梯费','电梯费',25)");
    platform::Modal::Reset();
    w_ = new TFormsfxmgl;
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_));
  }
  void cleanup() {
    if (w_) w_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w_.isNull());
    QVERIFY(!core::dbhouse->qmxcx.Active());
    QCOMPARE(platform::Modal::Pending(), 0);
  }

  void listAndSearch() {
    QCOMPARE(w_->windowTitle(), QString("收费项目设置管理"));
    QCOMPARE(listed(), (QStringList{"电梯费", "垃圾清运费", "水费附加", "污水处理费"}));
    QCOMPARE(w_->StatusPanelText(1), QString("4"));
    gestures::typeOver(child<QLineEdit>(w_, "Edit1"), "水");
    click("spSkinButton4");
    QCOMPARE(listed(), (QStringList{"水费附加", "污水处理费"}));
    QCOMPARE(w_->StatusPanelText(1), QString("2"));
    app::TFormmain main;
    std::unique_ptr<QWidget> fromMenu(main.createFeatureWindow("TFormsfxmgl"));
    QVERIFY(qobject_cast<TFormsfxmgl*>(fromMenu.get()));
  }

  // An empty name and a name that exists are refused with nothing written; a new item is
  // stored under both names with the amount 0 and the dialog is ready for the next name. By
  // keyboard: Enter in the name moves on to "保存", and Enter there saves.
  void newItems() {
    testsupport::MessageRecorder messages;
    testsupport::onDialog<charging::TFormxzxmmc>([&](charging::TFormxzxmmc* d) {
      QVERIFY(!child<QLineEdit>(d, "Edit2")->isVisible());
      auto* name = child<QLineEdit>(d, "Edit1");
      auto* save = child<QPushButton>(d, "BitBtn1");
      gestures::click(save);
      gestures::typeOver(name, "电梯费");
      gestures::click(save);
      QCOMPARE(messages.texts(), (QStringList{"项目名称不能为空！", "项目名称相同，不能再保存！"}));
      gestures::typeOver(name, "停车费");
      gestures::click(save);
      QCOMPARE(name->text(), QString());
      QVERIFY(d->isVisible());
      QVERIFY(listed().contains("停车费"));
      QCOMPARE(w_->StatusPanelText(1), QString("5"));
      gestures::typeKeys(name, "有线电视");
      gestures::enter(name);  // on to "保存", not pressing it
      QVERIFY(save->hasFocus());
      gestures::enter(d);  // Enter on the focused "保存" saves
      gestures::click(child<QPushButton>(d, "BitBtn2"));
    });
    click("spSkinButton1");
    QCOMPARE(messages.texts().size(), 2);
    QCOMPARE(rows("select xmlb,xmmc,dj from d_sfxmb where xmlb in ('停车费','有线电视','电梯费') order by iid"),
             (QStringList{"电梯费|电梯费|0", "停车费|停车费|0", "有线电视|有线电视|0"}));
  }

  // Modify sets the hidden name to the shown one and says "修改成功！" also when nothing
  // changes; delete asks first, removes the item and leaves the documents that name it.
  void modifyAndDelete() {
    testsupport::MessageRecorder messages;
    clickRow("垃圾清运费");
    testsupport::onDialog<charging::TFormxgxmmc>([&](charging::TFormxgxmmc* d) {
      QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), QString("垃圾清运费"));
      QVERIFY(child<QLineEdit>(d, "Edit1")->isReadOnly());
      gestures::click(child<QPushButton>(d, "BitBtn1"));
      QVERIFY(!d->isVisible());
    });
    click("spSkinButton2");
    QCOMPARE(messages.texts(), QStringList{"修改成功！"});
    QCOMPARE(rows("select xmmc,dj from d_sfxmb where xmlb='垃圾清运费'"), QStringList{"垃圾清运费|10"});

    messages.clear();
    messages.answer(false);
    clickRow("电梯费");
    click("spSkinButton3");
    QCOMPARE(rows("select count(*) from d_sfxmb"), QStringList{"4"});
    click("spSkinButton3");
    QCOMPARE(messages.texts(), (QStringList{"您确定要删除此条记录吗？", "您确定要删除此条记录吗？"}));
    QCOMPARE(messages.messages().first().caption, QString("询问"));
    QCOMPARE(listed(), (QStringList{"垃圾清运费", "水费附加", "污水处理费"}));
    QCOMPARE(rows("select xmlb1 from d_djb"), QStringList{"电梯费"});
  }

  // On an empty list modify, delete and export do nothing and say nothing.
  void emptyList() {
    int asked = 0;
    platform::setSaveFileAnswerProvider([&](const platform::SaveFileRequest&) {
      ++asked;
      return platform::SaveFileAnswer{};
    });
    testsupport::MessageRecorder messages;
    gestures::typeOver(child<QLineEdit>(w_, "Edit1"), "无此项");
    click("spSkinButton4");
    QCOMPARE(listed(), QStringList{});
    for (const char* b : {"spSkinButton2", "spSkinButton3", "spSkinButton7"}) click(b);
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(asked, 0);
    platform::setSaveFileAnswerProvider({});
  }
};

QTEST_MAIN(ChargeItemsWindowTest)
#include "test_win_sfxmgl.moc"
