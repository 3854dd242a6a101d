// The BIFF2 .xls export: the bytes it writes, what a reader makes of them, and the limits of
// the format (word-sized integers and rows, 255-byte labels, files that cannot be written).

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "core/helpers/Biff2.h"
#include "core/helpers/GridExport.h"
#include "platform/Dataset.h"
#include "platform/Desktop.h"
#include "platform/Spreadsheet.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "support/SheetFiles.h"
#include "support/TestSupport.h"

using platform::DatasetModel;

namespace {

// ---- the expected file, built from the record layout of the format

QByteArray word(quint16 v) {
  QByteArray b;
  b.append(char(v & 0xFF));
  b.append(char(v >> 8));
  return b;
}
QByteArray record(quint16 number, const QByteArray& body) { return word(number) + word(quint16(body.size())) + body; }
QByteArray cellHead(quint16 row, quint16 col) { return word(row) + word(col) + QByteArray(3, '\0'); }
QByteArray label(quint16 row, quint16 col, const QByteArray& gbk) {
  return record(0x0004, cellHead(row, col) + char(gbk.size()) + gbk);
}
QByteArray integer(quint16 row, quint16 col, quint16 v) { return record(0x0002, cellHead(row, col) + word(v)); }
QByteArray number(quint16 row, quint16 col, const char* ieeeHex) {
  return record(0x0003, cellHead(row, col) + QByteArray::fromHex(ieeeHex));
}
QByteArray format(const QByteArray& text) { return record(0x001E, char(text.size()) + text); }

// The 21 built-in formats with their lengths, as the format table lists them.
const QList<QPair<QByteArray, int>> kFormats = {
    {"General", 7},
    {"0", 1},
    {"0.00", 4},
    {"#,##0", 5},
    {"#,##0.00", 8},
    {R"x(/"$/"#,##0_);//(/"$/"#,##0//))x", 29},
    {R"x(/"$/"#,##0_);[Red]//(/"$/"#,##0//))x", 34},
    {R"x(/"$/"#,##0.00_);//(/"$/"#,##0.00//))x", 35},
    {R"x(/"$/"#,##0.00_);[Red]//(/"$/"#,##0.00//))x", 40},
    {"0%", 2},
    {"0.00%", 5},
    {"0.00E+00", 8},
    {"m/d/yy", 6},
    {"d//-mmm//-yy", 12},
    {"d//-mmm", 7},
    {"mmm//-yy", 8},
    {"h:mm// AM/PM", 12},
    {"h:mm:ss// AM/PM", 15},
    {"h:mm", 4},
    {"h:mm:ss", 7},
    {"m/d/yy// h:mm", 13},
};

QByteArray fileStart() {
  QByteArray b = record(0x0009, word(0x0005) + word(0x0010)) + record(0x0042, word(936)) + record(0x001F, word(21));
  for (const auto& f : kFormats) b += format(f.first);
  return b + format("yyyy-mm-dd hh:mm:ss");
}

struct Rec {
  quint16 number;
  QByteArray body;
};
// Splits a file into its records.
QList<Rec> records(const QByteArray& file) {
  QList<Rec> out;
  int i = 0;
  while (i + 4 <= file.size()) {
    const quint16 num = quint8(file[i]) | quint8(file[i + 1]) << 8;
    const quint16 len = quint8(file[i + 2]) | quint8(file[i + 3]) << 8;
    out.append({num, file.mid(i + 4, len)});
    i += 4 + len;
  }
  return out;
}
// The cell record at (row, col).
std::optional<Rec> cellAt(const QList<Rec>& recs, quint16 row, quint16 col) {
  for (const Rec& r : recs)
    if ((r.number == 2 || r.number == 3 || r.number == 4) && r.body.size() >= 4 && r.body.left(4) == word(row) + word(col))
      return r;
  return std::nullopt;
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Converts an .xls file to UTF-8 CSV with LibreOffice running under the C locale (a desktop not
// set to Chinese); returns the CSV text, or a null string when the conversion failed.
QString readWithLibreOffice(const QString& soffice, const QString& path, const QString& work) {
  QProcess p;
  QProcessEnvironment env;
  env.insert("PATH", "/usr/bin:/bin");
  env.insert("HOME", work);
  env.insert("LC_ALL", "C");
  env.insert("LANG", "C");
  p.setProcessEnvironment(env);
  p.start(soffice, {"-env:UserInstallation=file://" + work + "/profile", "--headless", "--convert-to",
                    "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir", work + "/out", path});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    qWarning() << p.readAllStandardError();
    return QString();
  }
  QFile csv(work + "/out/" + QFileInfo(path).completeBaseName() + ".csv");
  if (!csv.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(csv.readAll());
}

}  // namespace

class TestBiff2 : public QObject {
  Q_OBJECT

  std::unique_ptr<testsupport::TempDatabase> db_;
  platform::Connection conn_{"biff2"};
  testsupport::TempFolder folder_;
  QStringList opened_;
  QString chosen_;
  int dialogs_ = 0;

  struct List {
    std::unique_ptr<platform::Dataset> ds;
    std::unique_ptr<platform::Grid> grid;
  };
  List list(const QString& sql, const QList<DatasetModel::Column>& cols, const QStringList& hidden = {}) {
    List l;
    l.ds = std::make_unique<platform::Dataset>(conn_, "qlist");
    l.grid = std::make_unique<platform::Grid>();
    l.grid->setDataset(l.ds.get());
    l.grid->setColumns(cols);
    for (const QString& h : hidden) l.grid->setColumnVisible(l.grid->columnOfField(h), false);
    l.ds->SetSQL(sql);
    l.ds->Open();
    return l;
  }

 private slots:
  void initTestCase() {
    db_ = std::make_unique<testsupport::TempDatabase>();
    db_->open(conn_);
    conn_.exec("create table t_goods (iid integer primary key, name varchar(300), qty integer, memo varchar(20), "
               "price real, rq date)");
    conn_.exec("insert into t_goods values (1, '张三', 5, 'x', 12.5, '2024-03-05')");
    conn_.exec("insert into t_goods values (2, '李四', null, null, null, null)");
    platform::Desktop::SetOpener([this](const QString& p) {
      opened_ << p;
      return true;
    });
    platform::setSaveFileAnswerProvider([this](const platform::SaveFileRequest& r) {
      ++dialogs_;
      if (!r.filters.value(0).contains("*.xls")) return platform::SaveFileAnswer{};
      return platform::SaveFileAnswer{chosen_, 0};
    });
  }

  void init() {
    opened_.clear();
    dialogs_ = 0;
  }

  // The export of a small grid equals the file laid out record by record: BOF, CODEPAGE 936
  // (GBK), FORMATCOUNT 21,
  // 22 FORMAT records, the title row, one cell per record and visible column, EOF. The hidden
  // column 2 leaves its sheet column empty; NULLs give 0 and empty labels.
  void exportBytesMatchRecordLayout() {
    for (const auto& f : kFormats) QCOMPARE(f.first.size(), f.second);
    List l = list("select * from t_goods order by iid",
                  {{"name", "名称"}, {"qty", "数量"}, {"memo", "备注"}, {"price", "单价"}, {"rq", "日期"}}, {"memo"});
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path("small");  // no extension: ".xls" is added
    QVERIFY(core::ExportGridToXlsFile(l.ds.get(), l.grid.get()));

    const QByteArray zero = "0000000000000000", twelveHalf = "0000000000002940";
    QByteArray expected = fileStart();
    expected += label(0, 0, QByteArray::fromHex("c3fbb3c6")) + label(0, 1, QByteArray::fromHex("cafdc1bf")) +
                label(0, 3, QByteArray::fromHex("b5a5bcdb")) + label(0, 4, QByteArray::fromHex("c8d5c6da"));
    expected += label(1, 0, QByteArray::fromHex("d5c5c8fd")) + integer(1, 1, 5) + number(1, 3, twelveHalf.constData()) +
                label(1, 4, "2024-03-05");
    expected += label(2, 0, QByteArray::fromHex("c0eecbc4")) + integer(2, 1, 0) + number(2, 3, zero.constData()) +
                label(2, 4, "");
    expected += record(0x000A, {});
    const QByteArray actual = readFile(folder_.path("small.xls"));
    QCOMPARE(actual.toHex(), expected.toHex());

    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    QCOMPARE(opened_, QStringList{QFileInfo(folder_.path("small.xls")).absolutePath()});
  }

  // A spreadsheet reader opens the file with the Chinese texts, numbers and gap intact.
  void xlrdReadsChineseBack() {
    List l = list("select * from t_goods order by iid",
                  {{"name", "名称"}, {"qty", "数量"}, {"memo", "备注"}, {"price", "单价"}, {"rq", "日期"}}, {"memo"});
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path("读回.xls");
    QVERIFY(core::ExportGridEhToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    const QJsonArray rows = testsupport::ReadXlsWithXlrd(chosen_);
    QCOMPARE(rows.size(), 3);
    auto cell = [&](int r, int c) { return rows[r].toArray()[c].toArray(); };
    QCOMPARE(cell(0, 0)[1].toString(), QString("名称"));
    QCOMPARE(cell(0, 2)[0].toInt(), 0);  // the hidden column: empty
    QCOMPARE(cell(0, 4)[1].toString(), QString("日期"));
    QCOMPARE(cell(1, 0)[1].toString(), QString("张三"));
    QCOMPARE(cell(1, 1)[1].toDouble(), 5.0);
    QCOMPARE(cell(1, 3)[1].toDouble(), 12.5);
    QCOMPARE(cell(1, 4)[1].toString(), QString("2024-03-05"));
    QCOMPARE(cell(2, 0)[1].toString(), QString("李四"));
    QCOMPARE(cell(2, 1)[1].toDouble(), 0.0);
  }

  // INTEGER cells hold 0..65535 only; anything else goes as a NUMBER with the true value.
  void wholeNumbersOutsideWordGoAsNumbers() {
    conn_.exec("create table t_int (iid integer primary key, n integer)");
    const QList<QPair<qint64, quint16>> cases = {{0, 2}, {65535, 2}, {65536, 3}, {70000, 3}, {-1, 3}, {-250000, 3}};
    for (int i = 0; i < cases.size(); ++i)
      conn_.exec(QString("insert into t_int values (%1, %2)").arg(i + 1).arg(cases[i].first));
    List l = list("select * from t_int order by iid", {{"n", "数"}});
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path("ints.xls");
    QVERIFY(core::ExportGridToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    const QList<Rec> recs = records(readFile(chosen_));
    const QJsonArray rows = testsupport::ReadXlsWithXlrd(chosen_);
    for (int i = 0; i < cases.size(); ++i) {
      const auto rec = cellAt(recs, quint16(i + 1), 0);
      QVERIFY(rec);
      QCOMPARE(rec->number, cases[i].second);
      QCOMPARE(rows[i + 1].toArray()[0].toArray()[1].toDouble(), double(cases[i].first));
    }
  }

  // A column SQLite reports as whole numbers (its first value is one) keeps later fractions.
  void fractionInWholeNumberColumnStaysExact() {
    conn_.exec("create table t_num (iid integer primary key, amount numeric)");
    conn_.exec("insert into t_num values (1, 100), (2, 12.5)");
    List l = list("select * from t_num order by iid", {{"amount", "金额"}});
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path("num.xls");
    QVERIFY(core::ExportGridToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    const QJsonArray rows = testsupport::ReadXlsWithXlrd(chosen_);
    QCOMPARE(rows[1].toArray()[0].toArray()[1].toDouble(), 100.0);
    QCOMPARE(rows[2].toArray()[0].toArray()[1].toDouble(), 12.5);
  }

  // A label longer than 255 bytes is cut before the character that would not fit whole.
  void longLabelCutAtCharacterBoundary() {
    const QString longText = QString("王").repeated(200);  // 400 GBK bytes
    QCOMPARE(core::XlsLabelBytes(longText), QByteArray::fromHex("cdf5").repeated(127));
    QCOMPARE(core::XlsLabelBytes("a" + longText), "a" + QByteArray::fromHex("cdf5").repeated(127));
    QCOMPARE(core::XlsLabelBytes(QString("b").repeated(300)), QByteArray(255, 'b'));

    conn_.exec("create table t_long (iid integer primary key, s varchar(400))");
    conn_.exec("insert into t_long values (1, '" + longText + "')");
    List l = list("select * from t_long", {{"s", "长文本"}});
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path("long.xls");
    QVERIFY(core::ExportGridToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    const auto rec = cellAt(records(readFile(chosen_)), 1, 0);
    QVERIFY(rec);
    QCOMPARE(quint8(rec->body[7]), quint8(254));
    QCOMPARE(testsupport::ReadXlsWithXlrd(chosen_)[1].toArray()[0].toArray()[1].toString(), QString("王").repeated(127));
  }

  // A file that cannot be created or written is a failure, never "数据导出完毕！".
  void failuresAreReported_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("missing folder") << folder_.path("no-such-folder/x.xls");
    // Writes to /dev/full fail with "no space left on device".
    QFile::link("/dev/full", folder_.path("full.xls"));
    QTest::newRow("disk full") << folder_.path("full.xls");
  }
  void failuresAreReported() {
    QFETCH(QString, path);
    if (!QFile::exists(QFileInfo(path).absolutePath())) QVERIFY(!QFileInfo::exists(path));
    List l = list("select * from t_goods order by iid", {{"name", "名称"}, {"qty", "数量"}});
    testsupport::MessageRecorder messages;
    chosen_ = path;
    QVERIFY(!core::ExportGridToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.last().startsWith("数据导出失败："), qPrintable(messages.last()));
    QVERIFY(opened_.isEmpty());
  }

  // More records than the row word can number are refused for an .xls name (nothing is
  // written); the same list goes whole into a file named .xlsx.
  void tooManyRowsRefused() {
    conn_.exec("create table t_many (n integer)");
    conn_.exec("insert into t_many (n) with recursive c(x) as (select 1 union all select x + 1 from c where x < 65536) "
               "select x from c");
    List l = list("select * from t_many", {{"n", "数"}});
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path("many.xls");
    QVERIFY(!core::ExportGridToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(dialogs_, 1);
    QVERIFY(!QFile::exists(chosen_));
    QCOMPARE(messages.texts(),
             QStringList{"需要导出的数据过大，xls文件最多只能容纳65535条记录，请缩小查询范围或导出为xlsx文件！"});

    messages.clear();
    chosen_ = folder_.path("many.xlsx");
    QVERIFY(core::ExportGridToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    QCOMPARE(readFile(chosen_).left(2), QByteArray("PK"));
    platform::SpreadsheetReader reader;
    QVERIFY(reader.open(chosen_));
    QCOMPARE(reader.lastRow(), 65537);

    // 65535 records still fit an .xls sheet.
    conn_.exec("delete from t_many where n = 65536");
    l.ds->Reopen();
    messages.clear();
    chosen_ = folder_.path("many.xls");
    QVERIFY(core::ExportGridToXlsFile(l.ds.get(), l.grid.get()));
    const QList<Rec> recs = records(readFile(chosen_));
    const auto last = cellAt(recs, 65535, 0);
    QVERIFY(last);
    QCOMPARE(last->body.mid(7), word(65535));
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
  }

  // With the code page record a spreadsheet program on a desktop not set to Chinese reads the
  // GBK titles and texts as Chinese; the same file without it reads as garbage there.
  void libreOfficeReadsChineseUnderTheCLocale() {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) QSKIP("LibreOffice (soffice) is not installed");
    List l = list("select * from t_goods order by iid", {{"name", "名称"}, {"qty", "数量"}, {"price", "单价"}});
    testsupport::MessageRecorder messages;
    chosen_ = folder_.path("codepage.xls");
    QVERIFY(core::ExportGridToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(messages.texts(), QStringList{"数据导出完毕！"});
    const QByteArray bytes = readFile(chosen_);
    const QList<Rec> recs = records(bytes);
    QCOMPARE(recs[0].number, quint16(0x0009));
    QCOMPARE(recs[1].number, quint16(0x0042));
    QCOMPARE(recs[1].body, word(936));

    const QString csv = readWithLibreOffice(soffice, chosen_, folder_.path("lo"));
    QVERIFY(!csv.isNull());
    const QStringList lines = csv.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QString("名称,数量,单价"));
    QCOMPARE(lines.value(1), QString("张三,5,12.5"));
    QCOMPARE(lines.value(2), QString("李四,0,0"));

    QFile without(folder_.path("nocodepage.xls"));
    QVERIFY(without.open(QIODevice::WriteOnly));
    without.write(bytes.left(8) + bytes.mid(8 + 6));  // BOF stays, CODEPAGE (4 + 2 bytes) goes
    without.close();
    const QString garbled = readWithLibreOffice(soffice, without.fileName(), folder_.path("lo"));
    QVERIFY(!garbled.isNull());
    QVERIFY(!garbled.contains("名称"));
  }

  // Cancelling the save dialog writes nothing and says nothing.
  void cancelledDialogDoesNothing() {
    List l = list("select * from t_goods", {{"name", "名称"}});
    testsupport::MessageRecorder messages;
    chosen_.clear();
    QVERIFY(!core::ExportGridToXlsFile(l.ds.get(), l.grid.get()));
    QCOMPARE(dialogs_, 1);
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(opened_.isEmpty());
  }
};

QTEST_MAIN(TestBiff2)
#include "test_biff2.moc"
