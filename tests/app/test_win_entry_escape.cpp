// Esc in the entry dialogs: with nothing typed it closes the dialog at once; with typed, unsaved
// values it asks first, No keeps the dialog and what was typed, Yes throws the entry away.
// Every entry dialog of both sides is opened as its opener fills it, typed into and sent Esc
// through its window.
#include <QtTest>

#include <QDialog>
#include <QLineEdit>
#include <functional>

#include "charging/TFormxgyh.h"
#include "charging/TFormxzsf.h"
#include "charging/TFormxzxmmc.h"
#include "charging/TFormxzyh.h"
#include "platform/UnsavedEntry.h"
#include "points/MemberFixture.h"
#include "points/TFormjfdh.h"
#include "points/TFormxgsp.h"
#include "points/TFormxhcpgm.h"
#include "points/TFormxhgm.h"
#include "points/TFormxzdb.h"
#include "points/TFormxzpd.h"
#include "points/TFormxzsp.h"
#include "points/TFormxzyg.h"
#include "support/Gestures.h"

using namespace memberfixture;

namespace {

using Opener = std::function<std::unique_ptr<QDialog>()>;

template <typename D>
std::unique_ptr<QDialog> plain() {
  return std::make_unique<D>(nullptr);
}

template <typename D>
std::unique_ptr<QDialog> forMember() {
  auto d = std::make_unique<D>(nullptr);
  d->SetMember(memberRow("K1"));
  return d;
}

// The editors of an existing row are filled from their list's current row. (The charge item's
// editor shows its name read-only: nothing to type, nothing to lose.)
template <typename D>
std::unique_ptr<QDialog> fromList(const char* sql) {
  static platform::Dataset* list = nullptr;
  delete list;
  list = new platform::Dataset(core::dbhouse->adoacccon, "escape_list");
  list->SetSQL(sql);
  list->Open();
  auto d = std::make_unique<D>(nullptr);
  d->Fill(*list);
  return d;
}

const QString kQuestion = "单据尚未保存，确定放弃吗？";

}  // namespace

Q_DECLARE_METATYPE(Opener)

class EntryEscapeTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;

  static std::unique_ptr<QDialog> open(const Opener& opener) {
    std::unique_ptr<QDialog> d = opener();
    d->show();
    if (!QTest::qWaitForWindowExposed(d.get())) qFatal("dialog not shown");
    gestures::activate(d.get());
    return d;
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>(true);
    seed();
    exec("insert into d_khmcb(xh,hh,hm,xqmc,dmc,dymc,sfmj,mj,dj,sdj,ddj) values(1,'101','张三','东区','1栋','1单元','否',0,0,2,1)");
    exec("insert into d_sfxmb(xmmc,xmlb,dj) values('垃圾费','垃圾费',10)");
  }
  void init() { resetLogin(); }
  void cleanup() {
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }
  void cleanupTestCase() { env_.reset(); }

  void escAsksOnlyForTypedValues_data() {
    QTest::addColumn<Opener>("opener");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("charge document") << Opener([] {
      auto d = std::make_unique<charging::TFormxzsf>(nullptr);
      d->PrepareNew();
      return std::unique_ptr<QDialog>(std::move(d));
    }) << "Edit10" << "120";
    QTest::newRow("new household") << Opener(plain<charging::TFormxzyh>) << "Edit3" << "李四";
    QTest::newRow("household") << Opener([] { return fromList<charging::TFormxgyh>("select * from d_khmcb"); })
                               << "Edit4" << "13900001111";
    QTest::newRow("new charge item") << Opener(plain<charging::TFormxzxmmc>) << "Edit1" << "停车费";
    QTest::newRow("purchase by amount") << Opener(forMember<points::TFormxhgm>) << "Edit3" << "50";
    QTest::newRow("purchase with goods") << Opener(forMember<points::TFormxhcpgm>) << "Edit1" << "xz";
    QTest::newRow("points exchange") << Opener(forMember<points::TFormjfdh>) << "Edit2" << "生日";
    QTest::newRow("transfer") << Opener(plain<points::TFormxzdb>) << "Edit4" << "3";
    QTest::newRow("stock count") << Opener(plain<points::TFormxzpd>) << "Edit7" << "月底";
    QTest::newRow("new exchange goods") << Opener(plain<points::TFormxzsp>) << "Edit1" << "毛巾";
    QTest::newRow("exchange goods") << Opener([] {
      auto d = std::make_unique<points::TFormxgsp>(nullptr);
      d->Fill("雨伞", "YS", "25", "250");
      return std::unique_ptr<QDialog>(std::move(d));
    }) << "Edit3" << "30";
    QTest::newRow("staff") << Opener(plain<points::TFormxzyg>) << "Edit1" << "小张";
  }
  void escAsksOnlyForTypedValues() {
    QFETCH(Opener, opener);
    QFETCH(QString, field);
    QFETCH(QString, text);
    testsupport::MessageRecorder recorder;

    // Nothing typed: Esc closes at once, without a question.
    std::unique_ptr<QDialog> d = open(opener);
    gestures::escape(d.get());
    QVERIFY(!d->isVisible());
    QCOMPARE(recorder.texts(), QStringList{});
    d.reset();

    // Typed: Esc asks; No keeps the dialog and the text.
    d = open(opener);
    auto* edit = d->findChild<QLineEdit*>(field);
    QVERIFY(edit);
    gestures::typeOver(edit, text);
    QCOMPARE(edit->text(), text);
    recorder.answer(false);
    gestures::escape(d.get());
    QVERIFY(d->isVisible());
    QCOMPARE(edit->text(), text);
    QCOMPARE(recorder.texts(), QStringList{kQuestion});
    QCOMPARE(recorder.messages().last().caption, QString("询问"));
    QVERIFY(recorder.messages().last().kind == platform::Message::Kind::Question);

    // Yes: the dialog closes, not accepted.
    recorder.clear();
    recorder.answer(true);
    gestures::escape(d.get());
    QVERIFY(!d->isVisible());
    QVERIFY(d->result() != 6 && d->result() != QDialog::Accepted);
    QCOMPARE(recorder.texts(), QStringList{kQuestion});
    d.reset();
  }
};

QTEST_MAIN(EntryEscapeTest)
#include "test_win_entry_escape.moc"
