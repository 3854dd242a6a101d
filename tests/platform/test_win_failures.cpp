// Faults an office meets, through the program's windows after a real login, on both engines:
// a household looked up in the charge editor, then another workstation writes the shared
// database; the titles of the other-settings window still save, and keep saving.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "../app/ShellFixture.h"
#include "platform/Application.h"
#include "charging/TFormxzsf.h"
#include "core/TFormqtcs.h"
#include "support/Gestures.h"
#include "support/OtherWorkstation.h"
#include "ui_TFormxzsf.h"

using shelltest::Shell;

class TestWinFailures : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ESTATE_REQUIRE_ENGINE(); }

  void titlesSaveAfterALookupAndAnotherWorkstationsWrite() {
    Shell shell;
    shell.loginAndFocus("admin", "123456");
    QVERIFY(core::LoginSucceeded);
    core::dbhouse->adoacccon.exec("insert into d_khmcb (xh, hh, hm, mj) values (1, 'A101', '张三', 80)");
    testsupport::OtherWorkstation other(shell.db.params());
    QVERIFY(other.started());
    testsupport::MessageRecorder messages;

    // 收费单管理 → 新增: the household is found by its number; 返回.
    gestures::click(shell.main->findChild<QPushButton*>("spSkinButton1"));
    QWidget* list = shell.main->featureWindow("TFormdjgl");
    QVERIFY(list);
    QString found;
    testsupport::onDialog<charging::TFormxzsf>([&](charging::TFormxzsf* editor) {
      gestures::chooseItem(editor->ui()->ComboBox13, "水电费");
      gestures::typeOver(editor->ui()->Edit4, "A101");
      gestures::enter(editor->ui()->Edit4);
      found = editor->ui()->Edit6->text();
      gestures::click(editor->ui()->BitBtn6);
    });
    gestures::click(list->findChild<QPushButton*>("spSkinButton1"));
    QCOMPARE(found, QString("张三"));

    // Another workstation writes; then 其它设置 → 保存 under the titles, twice around another write.
    QCOMPARE(other.run("update d_khmcb set hm = '张三丰' where hh = 'A101'"), QString("ok"));
    shell.chooseMenu("m_jcsjgl", "其它设置");
    auto* settings = qobject_cast<core::TFormqtcs*>(shell.main->featureWindow("TFormqtcs"));
    QVERIFY(settings);
    auto* save = settings->findChild<QPushButton*>("BitBtn5");
    gestures::click(save);
    QCOMPARE(other.run("update d_khmcb set hm = '张三' where hh = 'A101'"), QString("ok"));
    gestures::click(save);
    QCOMPARE(messages.texts(), QStringList({"保存成功！", "保存成功！"}));
  }
};

int main(int argc, char** argv) {
  int exitCode = 0;
  if (testsupport::RunAsOtherWorkstation(argc, argv, &exitCode)) return exitCode;
  platform::Application app(argc, argv);
  TestWinFailures test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_win_failures.moc"
