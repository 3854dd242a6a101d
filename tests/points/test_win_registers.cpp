// The staff and exchange-goods registers (offscreen): lists and their filters, the new and
// modify dialogs, replacing by name, deleting, and prices typed over in the goods list itself.
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "platform/Grid.h"
#include "points/TFormspcx.h"
#include "points/TFormxgsp.h"
#include "points/TFormxzsp.h"
#include "points/TFormxzyg.h"
#include "points/TFormygcx.h"
#include "support/Gestures.h"
#include "points/MemberFixture.h"
#include "ui_TFormspcx.h"
#include "ui_TFormxgsp.h"
#include "ui_TFormxzsp.h"
#include "ui_TFormxzyg.h"
#include "ui_TFormygcx.h"

using namespace memberfixture;

namespace {

// Drives the staff and exchange-goods register windows offscreen and checks both the database rows
// and what the grids list. Each test opens a window with ShowWindow and acts through gestures.
// When a click will open a dialog, the test first queues a script with Modal::Push; the script
// receives the dialog and returns its result. cleanup fails the test if a pushed script is still
// pending. listedColumn reads one field's column from a grid model, row by row from the top, for
// comparison with expected name lists.
QStringList listedColumn(platform::Grid* grid, const QString& field) {
  QStringList out;
  // The column is looked up by field name, so the helper does not depend on the grid's column
  // order.
  const int col = grid->columnOfField(field);
  for (int r = 0; r < grid->model()->rowCount(); ++r) out << grid->model()->index(r, col).data().toString();
  return out;
}

}  // namespace

class RegistersTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    // The environment lives for the whole test case and is released in cleanupTestCase.
    env_ = std::make_unique<testsupport::ProgramEnvironment>(false);
  }
  void init() {
    // Every test starts from the same data: seed and resetLogin first, then three staff rows in
    // this entry order. Two of them share the contact 1390001, which the contact filter checks
    // rely on.
    seed();
    resetLogin();
    exec("insert into jf_ygb(ygxm,pyzjh,lxdh,bzsm) values ('周敏','ZM','1390001','前台'), ('钱进','QJ','1390002',''),"
         " ('张力','ZL','1390001','')");
  }
  void cleanup() {
    // A script queued with Modal::Push that no dialog has taken fails the test here, and Reset
    // empties the queue for the next test.
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }
  void cleanupTestCase() { env_.reset(); }

  void staffListFilters() {
    auto w = testsupport::ShowWindow<points::TFormygcx>(900, 500);
    QCOMPARE(w->windowTitle(), QString("员工信息查询"));
    QCOMPARE(listedColumn(w->ui()->DBGrid1, "ygxm"), (QStringList{"周敏", "钱进", "张力"}));
    QCOMPARE(w->StatusCount(), QString("3"));
    gestures::typeOver(w->ui()->Edit1, "z");  // pinyin initials, either letter case
    // The filters take effect only when spSkinButton4 is clicked.
    gestures::click(w->ui()->spSkinButton4);
    // Lowercase z matches the initials ZM and ZL but not QJ.
    QCOMPARE(listedColumn(w->ui()->DBGrid1, "ygxm"), (QStringList{"周敏", "张力"}));
    // Edit1 still holds z, so the contact filter works together with it. Both remaining rows carry
    // 1390001, so both stay listed.
    gestures::typeOver(w->ui()->Edit2, "1390001");
    gestures::click(w->ui()->spSkinButton4);
    QCOMPARE(listedColumn(w->ui()->DBGrid1, "ygxm"), (QStringList{"周敏", "张力"}));
    gestures::typeOver(w->ui()->Edit2, "139000");  // the contact matches as a whole only
    gestures::click(w->ui()->spSkinButton4);
    // 139000 begins every contact, yet nothing is listed, and the status count follows the empty
    // list.
    QCOMPARE(listedColumn(w->ui()->DBGrid1, "ygxm"), QStringList{});
    QCOMPARE(w->StatusCount(), QString("0"));
  }

  // New staff; a name that exists is replaced and moves to the end of the entry order.
  void newStaffAndReplaceByName() {
    auto w = testsupport::ShowWindow<points::TFormygcx>(900, 500);
    testsupport::MessageRecorder messages;
    QString pinyinShown, pinyinCleared;
    // The script runs once spSkinButton1 has opened the new-staff dialog. It records what the
    // initials field shows along the way.
    platform::Modal::Push([&](QDialog* d) {
      auto* dialog = qobject_cast<points::TFormxzyg*>(d);
      auto* ui = dialog->ui();
      gestures::click(ui->spSkinButton4);  // no name
      gestures::typeOver(ui->Edit1, "孙悦");
      // Typing the name fills Edit2 with its initials, here SY.
      pinyinShown = ui->Edit2->text();
      gestures::typeOver(ui->Edit1, "");
      // Emptying the name empties the initials as well.
      pinyinCleared = ui->Edit2->text();
      gestures::typeOver(ui->Edit1, "孙悦");
      gestures::typeOver(ui->Edit3, "1390009");
      gestures::click(ui->spSkinButton4);
      // After a successful save the dialog stays open with an empty name field, ready for the next
      // entry.
      if (!ui->Edit1->text().isEmpty()) qFatal("the dialog was not cleared");
      // 周敏 already exists, so this save replaces that row instead of adding a second one.
      gestures::typeOver(ui->Edit1, "周敏");
      gestures::typeOver(ui->Edit3, "1390000");
      gestures::typeOver(ui->Edit4, "调岗");
      gestures::click(ui->spSkinButton4);
      // spSkinButton1 closes the dialog, and the script hands back its result as the modal's
      // outcome.
      gestures::click(ui->spSkinButton1);
      return d->result();
    });
    gestures::click(w->ui()->spSkinButton1);
    QCOMPARE(pinyinShown, QString("SY"));
    QCOMPARE(pinyinCleared, QString());
    QCOMPARE(messages.texts(), (QStringList{"员工姓名不能为空！", "保存成功！", "保存成功！"}));
    // The old 周敏 row is removed and a new one is inserted with a higher iid. The order therefore
    // becomes 钱进, 张力, 孙悦, 周敏, and the row keeps the new contact and note.
    QCOMPARE(rows("select ygxm,pyzjh,lxdh,bzsm from jf_ygb order by iid"),
             (QStringList{"钱进|QJ|1390002|", "张力|ZL|1390001|", "孙悦|SY|1390009|", "周敏|ZM|1390000|调岗"}));
    QCOMPARE(listedColumn(w->ui()->DBGrid1, "ygxm"), (QStringList{"钱进", "张力", "孙悦", "周敏"}));
    // After the dialog closes, the list's query is left at record number 3.
    QCOMPARE(core::dbhouse->qygcx.RecNo(), 3);
  }

  void deleteStaffAsks() {
    auto w = testsupport::ShowWindow<points::TFormygcx>(900, 500);
    testsupport::MessageRecorder messages;
    // Only the first confirmation is refused: the first delete keeps all three rows, and the
    // second one goes through.
    messages.answer(false);
    // Row 1 is 钱进, the second row in entry order.
    gestures::clickCell(w->ui()->DBGrid1, 1);
    gestures::click(w->ui()->spSkinButton3);
    QCOMPARE(count("jf_ygb"), 3);
    gestures::clickCell(w->ui()->DBGrid1, 1);
    gestures::click(w->ui()->spSkinButton3);
    QCOMPARE(messages.texts(), (QStringList{"您确定要删除选中的记录吗？", "您确定要删除选中的记录吗？"}));
    // The database and the grid agree after the delete, without a manual refresh.
    QCOMPARE(rows("select ygxm from jf_ygb order by iid"), (QStringList{"周敏", "张力"}));
    QCOMPARE(listedColumn(w->ui()->DBGrid1, "ygxm"), (QStringList{"周敏", "张力"}));
  }

  // New exchange goods: empty price and points store 0; a name that exists is replaced.
  void newExchangeGoods() {
    auto w = testsupport::ShowWindow<points::TFormspcx>(900, 500);
    // Three goods rows exist before the dialog adds any.
    QCOMPARE(listedColumn(w->ui()->DBGrid1, "spmc"), (QStringList{"保温杯", "雨伞", "雨衣"}));
    testsupport::MessageRecorder messages;
    bool enterMovedOn = false;
    QString filtered;
    platform::Modal::Push([&](QDialog* d) {
      auto* ui = qobject_cast<points::TFormxzsp*>(d)->ui();
      gestures::click(ui->spSkinButton4);  // no name
      gestures::typeOver(ui->Edit1, "台灯");
      // Enter in the name field moves the focus on to Edit2 instead of saving.
      gestures::enter(ui->Edit1);
      enterMovedOn = ui->Edit2->hasFocus();
      gestures::click(ui->spSkinButton4);  // price and points empty: 0 and 0
      gestures::typeOver(ui->Edit1, "雨伞");
      // Edit3 drops characters that cannot belong to a number: 2a8.5x keeps 28.5.
      gestures::typeOver(ui->Edit3, "2a8.5x");
      filtered = ui->Edit3->text();
      gestures::typeOver(ui->Edit4, "30");
      gestures::click(ui->spSkinButton4);
      gestures::click(ui->spSkinButton1);
      return d->result();
    });
    gestures::click(w->ui()->spSkinButton1);
    QVERIFY(enterMovedOn);
    QCOMPARE(filtered, QString("28.5"));
    // Only the refusal for an empty name shows a message. The successful saves in this dialog are
    // silent, unlike in the staff dialog.
    QCOMPARE(messages.texts(), QStringList{"商品名称不能为空！"});
    // 雨伞 was replaced, so its old row is gone. The new row, with price 28.5 and points 30, follows
    // 台灯 at the end, and its initials YS are derived from the name.
    QCOMPARE(rows("select spmc,pyzjh,dj,jf from jf_spmcbd order by iid"),
             (QStringList{"保温杯|BWB|39|30", "雨衣|YY|20|20", "台灯|TD|0|0", "雨伞|YS|28.5|30"}));
  }

  // Modify changes price and points only; a points field that is no number writes nothing.
  void modifyExchangeGoods() {
    auto w = testsupport::ShowWindow<points::TFormspcx>(900, 500);
    gestures::clickCell(w->ui()->DBGrid1, 1);  // 雨伞
    testsupport::MessageRecorder messages;
    platform::Modal::Push([&](QDialog* d) {
      auto* ui = qobject_cast<points::TFormxgsp*>(d)->ui();
      // The modify dialog opens on the clicked row: the name is read-only and the current points,
      // 25, are filled in.
      if (!ui->Edit1->isReadOnly() || ui->Edit1->text() != "雨伞" || ui->Edit4->text() != "25") qFatal("filled wrong");
      gestures::typeOver(ui->Edit4, "");
      gestures::click(ui->spSkinButton4);
      // A refused save must leave the dialog open so the user can correct the field.
      if (!d->isVisible()) qFatal("closed after a refused save");
      gestures::typeOver(ui->Edit3, "27");
      gestures::typeOver(ui->Edit4, "26");
      gestures::click(ui->spSkinButton4);
      return d->result();
    });
    gestures::click(w->ui()->spSkinButton2);
    // The refusal quotes the offending text, here empty, between the quotation marks.
    QCOMPARE(messages.texts(), (QStringList{"兑换需积分数“”不是有效的数值！", "修改成功！"}));
    // 雨伞 keeps its place in iid order because modify updates the row in place, unlike the
    // new-goods dialog.
    QCOMPARE(rows("select spmc,dj,jf from jf_spmcbd order by iid"),
             (QStringList{"保温杯|39|30", "雨伞|27|26", "雨衣|20|20"}));
    // The list stays on the modified row afterwards.
    QCOMPARE(core::dbhouse->qspcx.FieldByName("spmc").AsString(), QString("雨伞"));
  }

  // A price typed over in the list is stored when the row is left; a text that is no number is
  // refused and nothing is stored.
  void priceTypedInTheList() {
    auto w = testsupport::ShowWindow<points::TFormspcx>(900, 500);
    platform::Grid* grid = w->ui()->DBGrid1;
    const int dj = grid->columnOfField("dj");
    testsupport::MessageRecorder messages;
    // Double-clicking opens the editor on row 0's dj cell. Ctrl+A selects the old text, so the
    // typed keys replace it.
    gestures::doubleClickCell(grid, 0, dj);
    gestures::key(grid, Qt::Key_A, Qt::ControlModifier);
    gestures::typeKeys(grid, "abc");
    gestures::enter(grid);
    // Enter refuses abc with the message, and the stored 39 is untouched, as the check further
    // down shows.
    QCOMPARE(messages.texts(), QStringList{"'abc' 不是有效的数值"});
    gestures::doubleClickCell(grid, 0, dj);
    gestures::key(grid, Qt::Key_A, Qt::ControlModifier);
    gestures::typeKeys(grid, "41.5");
    gestures::enter(grid);
    QCOMPARE(value("select dj from jf_spmcbd where spmc='保温杯'"), QString("39"));  // not yet: the row is still current
    // Moving to row 2 leaves row 0, and that is when its edit is written.
    gestures::clickCell(grid, 2);
    QCOMPARE(value("select dj from jf_spmcbd where spmc='保温杯'"), QString("41.5"));
    // The grid shows the stored 41.5 as well.
    QCOMPARE(grid->model()->index(0, dj).data().toString(), QString("41.5"));
  }

  void deleteExchangeGoods() {
    auto w = testsupport::ShowWindow<points::TFormspcx>(900, 500);
    testsupport::MessageRecorder messages;
    // The iid is read from the table, so the check does not depend on the keys the seed happened
    // to give.
    const int iid = value("select iid from jf_spmcbd where spmc='雨衣'").toInt();
    gestures::clickCell(w->ui()->DBGrid1, 2);
    QCOMPARE(core::SelectedRowIid, iid);  // the click hands the row over
    gestures::click(w->ui()->spSkinButton3);
    QCOMPARE(messages.texts(), QStringList{"您确定要删除选中的记录吗？"});
    QCOMPARE(rows("select spmc from jf_spmcbd order by iid"), (QStringList{"保温杯", "雨伞"}));
    QCOMPARE(w->StatusCount(), QString("3"));  // the count is not refreshed by a delete
  }

  // Both registers find the same staff and goods by the beginning of a name on both engines:
  // a backslash is a character like any other, "%" a wildcard, letter case is ignored.
  void searchTextsMatchAlike_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("backslash") << "\\" << QStringList{"\\d"};
    QTest::newRow("backslash, other letter case") << "WANG\\wu" << QStringList{"wang\\wu"};
    // The C++ text is a\% and the names are a\%b and a\xb. The backslash is literal and % matches
    // any rest, here %b and xb.
    QTest::newRow("backslash before %") << "a\\%" << QStringList{"a\\%b", "a\\xb"};
    // Both 50% and 500 begin with 50, since % matches the remaining 0 as well.
    QTest::newRow("% is a wildcard") << "50%" << QStringList{"50%", "500"};
  }
  void searchTextsMatchAlike() {
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    // The same six names go into both tables, so both windows search identical candidates.
    for (const char* name : {"wang\\wu", "a\\%b", "a\\xb", "50%", "500", "\\d"}) {
      exec(QString("insert into jf_ygb(ygxm,pyzjh,lxdh,bzsm) values ('%1','','','')").arg(name));
      exec(QString("insert into jf_spmcbd(spmc,pyzjh,dj,jf) values ('%1','',1,1)").arg(name));
    }
    auto listed = [&](auto* w, const char* field) {
      gestures::typeOver(w->ui()->Edit1, text);
      gestures::click(w->ui()->spSkinButton4);
      QStringList names = listedColumn(w->ui()->DBGrid1, field);
      // Sorting makes the comparison independent of each window's list order.
      names.sort();
      return names;
    };
    QCOMPARE(listed(testsupport::ShowWindow<points::TFormygcx>(900, 500).get(), "ygxm"), found);
    QCOMPARE(listed(testsupport::ShowWindow<points::TFormspcx>(900, 500).get(), "spmc"), found);
  }
};

QTEST_MAIN(RegistersTest)
#include "test_win_registers.moc"
