// Search texts typed into the household, document and fee-detail windows find the same rows on
// both engines: "%" and "_" match as wildcards, a backslash is a character like any other
// (PostgreSQL's LIKE would otherwise read it as an escape), and letter case is ignored.
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "charging/TFormdjgl.h"
#include "charging/TFormsbyhgl.h"
#include "charging/TFormsdcx.h"
#include "core/DataModule.h"
#include "core/Settings.h"
#include "platform/Dataset.h"
#include "platform/Grid.h"
#include "platform/Modal.h"
#include "support/Gestures.h"
#include "support/TestSupport.h"

namespace {

// Household n has the number "Hn", its document and its charge line the number "Dn"; the
// line's remark repeats the household's name. The names differ from one another only where a
// backslash, "%" or "_" is read as a wildcard, an escape or a plain character.
const char* const kNames[] = {
    "王\\五",   // 1
    "wang\\wu",  // 2
    "a\\%b",     // 3
    "a\\xb",     // 4
    "50%",       // 5
    "500",       // 6
    "_x",        // 7
    "\\d",       // 8
};

}  // namespace

class SearchTextsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<testsupport::ProgramEnvironment> env_;

  static void exec(const QString& sql) { core::dbhouse->adoacccon.exec(sql); }

  // Types the text into the field, clicks the query button and reads the listed rows' numbers
  // (without their letter), in number order.
  template <typename W>
  static QStringList search(const char* field, const char* button, const char* column, const QString& text) {
    W w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(1200, 700);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) qWarning("not exposed");
    auto* edit = w.template findChild<QLineEdit*>(field);
    auto* query = w.template findChild<QPushButton*>(button);
    if (!edit || !query) qFatal("no control %s or %s", field, button);
    testsupport::MessageRecorder messages;
    gestures::typeOver(edit, text);
    gestures::click(query);
    if (!messages.texts().isEmpty()) return {"message: " + messages.texts().join(';')};
    auto* grid = w.template findChild<platform::Grid*>();
    QAbstractItemModel* m = grid->model();
    while (m->canFetchMore({})) m->fetchMore({});
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, grid->columnOfField(column)).data().toString().mid(1);
    out.sort();
    w.close();
    return out;
  }

 private slots:
  void initTestCase() {
    ESTATE_REQUIRE_ENGINE();
    env_ = std::make_unique<testsupport::ProgramEnvironment>();
    exec("delete from userk where dm<>'admin'");
    exec("insert into userk(dm, loginuser, userid) values('u1', '王会计', '002')");
    const QDate today = testsupport::Today();
    platform::Dataset q(core::dbhouse->adoacccon, "fill");
    for (int n = 1; n <= int(std::size(kNames)); ++n) {
      for (const char* insert :
           {"insert into d_khmcb(xh,hh,hm,xqmc,dmc,dymc) values(:xh,:hh,:hm,'东区','1栋','1单元')",
            "insert into d_djb(djh,hh,hm,xqmc,dmc,dymc,nf,yf,drq,czy,bclx,dyf,shf,zje,xh,sfxz) "
            "values(:djh,:hh,:hm,'东区','1栋','1单元',:nf,:yf,:drq,'王会计','水费','否','否',10,:xh,:sfxz)",
            "insert into d_mxb(djh,hh,hm,xqmc,dmc,dymc,xmlb,xmmc,je,nf,yf,drq,dyf,czy,bzsm,xh,shf) "
            "values(:djh,:hh,:hm,'东区','1栋','1单元','水费','水费',10,:nf,:yf,:drq,'否','王会计',:hm,:xh,'否')"}) {
        q.SetSQL(QString::fromUtf8(insert));
        q.SetParam("xh", n);
        q.SetParam("hh", QString("H%1").arg(n));
        q.SetParam("hm", QString::fromUtf8(kNames[n - 1]));
        q.SetParam("djh", QString("D%1").arg(n));
        q.SetParam("nf", today.year());
        q.SetParam("yf", today.month());
        q.SetParam("drq", today);
        q.SetParam("sfxz", false);
        q.ExecSQL();
      }
    }
  }
  void cleanupTestCase() { env_.reset(); }

  void init() {
    core::GlobalSettings->strall = "1";
    core::CurrentOperatorName = "王会计";
    core::IsSuperUser = true;
    core::SelectedRowKey.clear();
    platform::Modal::Reset();
  }
  void cleanup() {
    QCOMPARE(platform::Modal::Pending(), 0);
    platform::Modal::Reset();
  }

  // The household list matches a text anywhere in the number or the name, the document list
  // and the fee detail match the beginning of either; the fee detail's remark field matches
  // anywhere in the remark.
  void textsFindTheSameRowsOnBothEngines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("beginning");  // households whose number or name begins with the text
    QTest::addColumn<QStringList>("anywhere");   // ... or holds it anywhere
    QTest::newRow("backslash") << "\\" << QStringList{"8"} << QStringList{"1", "2", "3", "4", "8"};
    QTest::newRow("backslash inside a Chinese name") << "王\\五" << QStringList{"1"} << QStringList{"1"};
    QTest::newRow("backslash, other letter case") << "WANG\\wu" << QStringList{"2"} << QStringList{"2"};
    QTest::newRow("backslash before %") << "a\\%" << QStringList{"3", "4"} << QStringList{"3", "4"};
    QTest::newRow("% is a wildcard") << "50%" << QStringList{"5", "6"} << QStringList{"5", "6"};
    const QStringList all{"1", "2", "3", "4", "5", "6", "7", "8"};
    QTest::newRow("_ is a wildcard") << "_" << all << all;
    QTest::newRow("_ then a letter") << "_x" << QStringList{"7"} << QStringList{"4", "7"};
  }
  void textsFindTheSameRowsOnBothEngines() {
    QFETCH(QString, text);
    QFETCH(QStringList, beginning);
    QFETCH(QStringList, anywhere);
    // One comparison for the four searches, so that a failure shows every window's rows.
    const QStringList found{
        "TFormsbyhgl: " + search<charging::TFormsbyhgl>("Edit1", "spSkinButton4", "hh", text).join(' '),
        "TFormdjgl: " + search<charging::TFormdjgl>("Edit1", "spSkinButton4", "djh", text).join(' '),
        "TFormsdcx Edit1: " + search<charging::TFormsdcx>("Edit1", "BitBtn1", "djh", text).join(' '),
        "TFormsdcx Edit5: " + search<charging::TFormsdcx>("Edit5", "BitBtn1", "djh", text).join(' ')};
    const QStringList expected{"TFormsbyhgl: " + anywhere.join(' '), "TFormdjgl: " + beginning.join(' '),
                               "TFormsdcx Edit1: " + beginning.join(' '), "TFormsdcx Edit5: " + anywhere.join(' ')};
    QCOMPARE(found.join(" / "), expected.join(" / "));
  }
};

QTEST_MAIN(SearchTextsTest)
#include "test_win_search_texts.moc"
