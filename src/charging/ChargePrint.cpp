/*
 * Fills the local print buffer d_djbdy and shows or designs the charge report over it. A buffer
 * row comes either from an open editor's widgets, read by object name (EditorBufferRow), or from a
 * list row (ListBufferRow). Both compute the total and its Chinese capitals according to the
 * ChargeVariant, which also decides whether the buffer statement includes the property columns.
 * Each print clears the buffer and inserts its rows inside one transaction on bdado, so a failed
 * conversion, a database error or a cancel leaves the previous print's rows. ShowChargeReport then
 * loads the variant's HTML template and publishes qkdst to it.
 */
#include "charging/ChargePrint.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "charging/ChargeDocument.h"
#include "charging/TFormdyts.h"
#include "core/DataModule.h"
#include "core/Settings.h"
#include "core/helpers/MoneyCapitals.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "platform/DropDown.h"
#include "platform/Messages.h"
#include "platform/ListQuery.h"
#include "platform/Modal.h"
#include "platform/Progress.h"
#include "platform/Report.h"
#include "platform/Text.h"

namespace charging {

namespace {

// An empty text is written as the empty text, never as NULL (a null QString binds NULL).
QString Text(const QString& s) { return s.isNull() ? QString("") : s; }

// Reads the text of whatever editor kind the named child is, checking line edit, combo box, plain
// text, rich text and label in that order. A missing child or any other kind throws a DbError
// naming the field, which stops the print.
QString WidgetText(QWidget* editor, const QString& name) {
  QWidget* w = editor->findChild<QWidget*>(name);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return Text(e->text());
  if (auto* c = qobject_cast<QComboBox*>(w)) return Text(c->currentText());
  if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return Text(p->toPlainText());
  if (auto* t = qobject_cast<QTextEdit*>(w)) return Text(t->toPlainText());
  if (auto* l = qobject_cast<QLabel*>(w)) return Text(l->text());
  throw platform::DbError(QStringLiteral("打印单据时找不到字段 %1").arg(name));
}

// Only line edits and combo boxes are written; a missing child or any other kind is ignored.
void SetWidgetText(QWidget* editor, const QString& name, const QString& text) {
  QWidget* w = editor->findChild<QWidget*>(name);
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  else if (auto* c = qobject_cast<QComboBox*>(w)) platform::SetBoxText(c, text);
}

// The message gives the caption, the object name, the offending text and the expected kind, such
// as 整数 or 日期.
[[noreturn]] void NotConvertible(const QString& name, const QString& text, const QString& kind) {
  throw platform::DbError(QStringLiteral("%1（%2）的内容“%3”不是有效的%4").arg(EditorFieldCaption(name), name, text, kind));
}

int IntField(QWidget* editor, const QString& name) {
  const QString text = WidgetText(editor, name);
  int v = 0;
  // Any text that TextToInt refuses, including empty text, aborts the whole buffer row.
  if (!platform::TextToInt(text, &v)) NotConvertible(name, text, QStringLiteral("整数"));
  return v;
}

double FloatField(QWidget* editor, const QString& name) {
  const QString text = WidgetText(editor, name);
  double v = 0;
  if (!platform::TextToFloat(text, &v)) NotConvertible(name, text, QStringLiteral("数值"));
  return v;
}

QVariant DateField(QWidget* editor, const QString& name) {
  const QString text = WidgetText(editor, name);
  QDateTime dt;
  if (!platform::TextToDateTime(text, &dt)) NotConvertible(name, text, QStringLiteral("日期"));
  // A value with a midnight time is stored as a plain date; any other time keeps the full
  // date-time.
  return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
}

// The columns follow Edit9..Edit15 and Edit16..Edit22 by position, and EditorBufferRow relies on
// that order.
const QStringList kWaterColumns = {"sds1", "sds2", "sdl", "ssh", "shjsl", "sdj", "sje"};
const QStringList kElectricityColumns = {"dds1", "dds2", "ddl", "dsh", "dhjsl", "ddj", "dje"};
// The three property lists are parallel: index i pairs a value column, its caption column and the
// caption text.
const QStringList kPropertyValues = {"wymj", "wydj", "wysl", "wyje", "wybz"};
const QStringList kPropertyCaptionColumns = {"lwymj", "lwydj", "lwysl", "lwyje", "lwybz"};
const QStringList kPropertyCaptions = {"面积:", "单价:", "数量:", "物业费:", "备注:"};

// An empty values list blanks both the values and the captions, so the report prints no property
// block. Otherwise values must hold five entries in kPropertyValues order.
void PutPropertyBlock(BufferRow& row, const QStringList& values) {
  for (int i = 0; i < 5; ++i) {
    row.insert(kPropertyValues[i], values.isEmpty() ? QString("") : Text(values[i]));
    row.insert(kPropertyCaptionColumns[i], values.isEmpty() ? QString("") : kPropertyCaptions[i]);
  }
}

// The total is formatted with FloatToText first, so the capitals follow the same text the program
// shows for that number.
QString Capitals(double total) { return Text(core::MoneyToChineseCapitals(platform::FloatToText(total))); }

// Gives the template base name for each variant; the final return covers a value outside the enum.
const char* TemplateBase(ChargeVariant v) {
  switch (v) {
    case ChargeVariant::All: return "st";
    case ChargeVariant::WaterElectricity: return "stsd";
    case ChargeVariant::Water: return "sts";
    case ChargeVariant::Electricity: return "std";
    case ChargeVariant::Property: return "stwy";
  }
  return "st";
}

// The insert of a buffer row, line by line as the buffer statement is kept.
QStringList InsertLines(ChargeVariant v) {
  // All and Property use the long statement, which adds the wy* values and the lwy* caption
  // columns; the other variants omit them.
  if (HasPropertyBlock(v))
    return {
        "insert into d_djbdy(djh,nf,yf,sgdh,drq,xh,hh,hm,xqmc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje ",
        ",dds1,dds2,ddl,dsh,dhjsl,ddj,dje ",
        ",xmmc1,xmlb1,xmje1,xmmc2,xmlb2,xmje2,xmmc3,xmlb3,xmje3,xmmc4,xmlb4,xmje4,zje,czy,sfy,zjedx,gsmc ",
        " ,wymj,lwymj,wydj,lwydj,wysl,lwysl,wyje,lwyje,wybz,lwybz,zbzsm,dmc,dymc ",
        ",sbzsm,dbzsm,xmbzsm1,xmbzsm2,xmbzsm3,xmbzsm4)",
        " values(:djh,:nf,:yf,:sgdh,:drq,:xh,:hh,:hm,:xqmc,:lxdh,:sds1,:sds2,:sdl,:ssh,:shjsl,:sdj,:sje",
        " ,:dds1,:dds2,:ddl,:dsh,:dhjsl,:ddj,:dje ",
        " ,:xmmc1,:xmlb1,:xmje1,:xmmc2,:xmlb2,:xmje2,:xmmc3,:xmlb3,:xmje3,:xmmc4,:xmlb4,:xmje4,:zje,:czy,:sfy,:zjedx,:gsmc ",
        " ,:wymj,:lwymj,:wydj,:lwydj,:wysl,:lwysl,:wyje,:lwyje,:wybz,:lwybz,:zbzsm,:dmc,:dymc ",
        ",:sbzsm,:dbzsm,:xmbzsm1,:xmbzsm2,:xmbzsm3,:xmbzsm4)",
    };
  return {
      "insert into d_djbdy(djh,nf,yf,sgdh,drq,xh,hh,hm,xqmc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje ",
      ",dds1,dds2,ddl,dsh,dhjsl,ddj,dje ",
      ",xmmc1,xmlb1,xmje1,xmmc2,xmlb2,xmje2,xmmc3,xmlb3,xmje3,xmmc4,xmlb4,xmje4,zje,czy,sfy,zjedx,gsmc,zbzsm,dmc,dymc ",
      ",sbzsm,dbzsm,xmbzsm1,xmbzsm2,xmbzsm3,xmbzsm4)",
      " values(:djh,:nf,:yf,:sgdh,:drq,:xh,:hh,:hm,:xqmc,:lxdh,:sds1,:sds2,:sdl,:ssh,:shjsl,:sdj,:sje",
      " ,:dds1,:dds2,:ddl,:dsh,:dhjsl,:ddj,:dje ",
      " ,:xmmc1,:xmlb1,:xmje1,:xmmc2,:xmlb2,:xmje2,:xmmc3,:xmlb3,:xmje3,:xmmc4,:xmlb4,:xmje4,:zje,:czy,:sfy,:zjedx,:gsmc,:zbzsm,:dmc,:dymc ",
      ",:sbzsm,:dbzsm,:xmbzsm1,:xmbzsm2,:xmbzsm3,:xmbzsm4)",
  };
}

// Every parameter of the statement, in order of appearance.
QStringList ParameterNames(const QStringList& lines) {
  // Takes the text from "values(" on and splits it at ':'. It keeps each piece's leading letters,
  // digits and underscores, so "values(:djh,:nf" yields djh, nf. The column list before "values("
  // never contributes names.
  QStringList names;
  const QString text = lines.join(QString());
  const qsizetype values = text.indexOf("values(");
  for (const QString& part : text.mid(values).split(':').mid(1)) {
    qsizetype n = 0;
    while (n < part.size() && (part[n].isLetterOrNumber() || part[n] == '_')) ++n;
    names << part.left(n);
  }
  return names;
}

}  // namespace

// Only All and Property carry the property block.
bool HasPropertyBlock(ChargeVariant v) { return v == ChargeVariant::All || v == ChargeVariant::Property; }

// Deletes every buffer row; the print paths call it inside the same transaction as their inserts.
void ClearChargeBuffer() {
  platform::Dataset& q = core::dbhouse->qupbd;
  q.Close();
  q.ClearSQL();
  q.AddSQL("delete from d_djbdy  ");
  q.ExecSQL();
}

// The statements and their parameter lists are built once. Every short variant shares the Water
// statement because the short variants differ only in the values bound.
void InsertChargeBufferRow(ChargeVariant v, const BufferRow& row) {
  static const QStringList longLines = InsertLines(ChargeVariant::All);
  static const QStringList shortLines = InsertLines(ChargeVariant::Water);
  static const QStringList longParams = ParameterNames(longLines);
  static const QStringList shortParams = ParameterNames(shortLines);
  const bool isLong = HasPropertyBlock(v);
  platform::Dataset& q = core::dbhouse->qinsbd;
  q.Close();
  q.ClearSQL();
  for (const QString& line : isLong ? longLines : shortLines) q.AddSQL(line);
  // Each parameter is bound from the row entry of the same name, so a BufferRow must use the
  // statement's parameter names as keys.
  for (const QString& p : isLong ? longParams : shortParams) q.SetParam(p, row.value(p));
  q.ExecSQL();
}

// Every conversion can throw, so a bad field stops the row before anything reaches the buffer.
BufferRow EditorBufferRow(ChargeVariant v, QWidget* editor) {
  BufferRow row;
  auto text = [&](const QString& name) { return WidgetText(editor, name); };

  row.insert("djh", text("Edit3"));
  row.insert("nf", IntField(editor, "Edit1"));
  row.insert("yf", IntField(editor, "ComboBox1"));
  row.insert("sgdh", text("Edit2"));
  row.insert("drq", DateField(editor, "Edit8"));
  row.insert("xh", IntField(editor, "Edit5"));
  row.insert("hh", text("Edit4"));
  row.insert("hm", text("Edit6"));
  row.insert("xqmc", text("Edit7"));
  row.insert("lxdh", QString(""));
  // i=0 reads Edit9 and Edit16, and i=6 reads Edit15 and Edit22.
  for (int i = 0; i < 7; ++i) {
    row.insert(kWaterColumns[i], FloatField(editor, QStringLiteral("Edit%1").arg(9 + i)));
    row.insert(kElectricityColumns[i], FloatField(editor, QStringLiteral("Edit%1").arg(16 + i)));
  }
  for (int k = 1; k <= 4; ++k) {
    // Item k takes its hidden name from ComboBox(1+k), its shown name from ComboBox(5+k) and its
    // amount from Edit(22+k). For example, item 1 uses ComboBox2, ComboBox6 and Edit23.
    row.insert(QStringLiteral("xmmc%1").arg(k), text(QStringLiteral("ComboBox%1").arg(1 + k)));
    row.insert(QStringLiteral("xmlb%1").arg(k), text(QStringLiteral("ComboBox%1").arg(5 + k)));
    row.insert(QStringLiteral("xmje%1").arg(k), FloatField(editor, QStringLiteral("Edit%1").arg(22 + k)));
    row.insert(QStringLiteral("xmbzsm%1").arg(k), text(QStringLiteral("exmbzsm%1").arg(k)));
  }

  double zje = 0;
  QString capitalsInput;
  // Example: WaterElectricity with water 30 and electricity 20 prints zje 50, with capitals made
  // from FloatToText(50). Only All prints the typed total.
  switch (v) {
    case ChargeVariant::All:
      zje = FloatField(editor, "Edit27");
      capitalsInput = text("Edit27");  // the total's own text, as typed
      break;
    case ChargeVariant::WaterElectricity:
      zje = FloatField(editor, "Edit15") + FloatField(editor, "Edit22");
      capitalsInput = platform::FloatToText(zje);
      break;
    case ChargeVariant::Water:
      zje = FloatField(editor, "Edit15");
      capitalsInput = platform::FloatToText(zje);
      break;
    case ChargeVariant::Electricity:
      zje = FloatField(editor, "Edit22");
      capitalsInput = platform::FloatToText(zje);
      break;
    case ChargeVariant::Property: {
      // The property fee counts whether or not the property block is shown.
      zje = FloatField(editor, "Edit23") + FloatField(editor, "Edit24") + FloatField(editor, "Edit25") +
            FloatField(editor, "Edit26") + FloatField(editor, "Edit31");
      capitalsInput = platform::FloatToText(zje);
      break;
    }
  }
  row.insert("zje", zje);
  row.insert("zjedx", Text(core::MoneyToChineseCapitals(capitalsInput)));
  row.insert("czy", text("ComboBox11"));
  row.insert("sfy", text("ComboBox10"));
  // Without settings the company title prints empty.
  row.insert("gsmc", Text(core::GlobalSettings ? core::GlobalSettings->strdybtr : QString()));

  if (HasPropertyBlock(v)) {
    QWidget* gb1 = editor->findChild<QWidget*>("gb1");
    // The property values print only when gb1 would be visible in the editor; otherwise the block
    // is blanked.
    if (gb1 && gb1->isVisibleTo(editor))
      PutPropertyBlock(row, {text("Edit28"), text("Edit29"), text("Edit30"), text("Edit31"), text("combobox12")});
    else
      PutPropertyBlock(row, {});
  }
  row.insert("zbzsm", text("Edit32"));
  row.insert("dmc", text("Edit33"));
  row.insert("dymc", text("Edit34"));
  row.insert("sbzsm", text("esbzsm"));
  row.insert("dbzsm", text("edbzsm"));
  return row;
}

// Adapts the dataset's current record to the field-reader form of the overload below.
BufferRow ListBufferRow(ChargeVariant v, const platform::Dataset& list, bool asNotice) {
  return ListBufferRow(v, [&](const QString& f) { return list.FieldByName(f); }, asNotice);
}

// Builds a row from stored columns. The print date is today, and gsmc is the notice title when
// asNotice is set, otherwise the receipt title.
BufferRow ListBufferRow(ChargeVariant v, const RowFields& field, bool asNotice) {
  BufferRow row;
  auto text = [&](const QString& f) { return Text(field(f).AsString()); };
  auto integer = [&](const QString& f) { return int(field(f).AsInteger()); };
  auto number = [&](const QString& f) { return field(f).AsFloat(); };

  for (const char* f : {"djh", "sgdh", "hh", "hm", "xqmc", "sfy", "czy", "zbzsm", "dmc", "dymc", "sbzsm", "dbzsm"})
    row.insert(f, text(f));
  for (const char* f : {"nf", "yf", "xh"}) row.insert(f, integer(f));
  for (const QString& f : kWaterColumns) row.insert(f, number(f));
  for (const QString& f : kElectricityColumns) row.insert(f, number(f));
  for (int k = 1; k <= 4; ++k) {
    for (const char* base : {"xmmc", "xmlb", "xmbzsm"}) {
      const QString f = QString::fromLatin1(base) + QString::number(k);
      row.insert(f, text(f));
    }
    const QString je = QStringLiteral("xmje%1").arg(k);
    row.insert(je, number(je));
  }
  row.insert("drq", platform::Today());
  row.insert("lxdh", QString(""));

  double zje = 0;
  switch (v) {
    case ChargeVariant::All: zje = number("zje"); break;
    case ChargeVariant::WaterElectricity: zje = number("sje") + number("dje"); break;
    case ChargeVariant::Water: zje = number("sje"); break;
    case ChargeVariant::Electricity: zje = number("dje"); break;
    case ChargeVariant::Property:
      zje = number("xmje1") + number("xmje2") + number("xmje3") + number("xmje4") + number("wyje");
      break;
  }
  row.insert("zje", zje);
  // The capitals always come from the computed total here, unlike the editor's All case.
  row.insert("zjedx", Capitals(zje));
  if (core::GlobalSettings)
    row.insert("gsmc", Text(asNotice ? core::GlobalSettings->strdytzd : core::GlobalSettings->strdybtr));
  else
    row.insert("gsmc", QString(""));

  if (HasPropertyBlock(v)) {
    // The property block prints only for a positive property fee; zero or negative blanks it.
    if (number("wyje") > 0)
      PutPropertyBlock(row, {text("wymj"), text("wydj"), text("wysl"), text("wyje"), text("wybz")});
    else
      PutPropertyBlock(row, {});
  }
  return row;
}

bool PrintEditorDocument(ChargeVariant v, QWidget* editor, QWidget* owner) {
  // Empty property fields are set to "0" in the editor itself, so they convert and stay 0 on
  // screen afterwards.
  if (HasPropertyBlock(v))
    for (const char* name : {"Edit28", "Edit29", "Edit30", "Edit31"})
      if (WidgetText(editor, name).isEmpty()) SetWidgetText(editor, name, "0");

  // Required fields are checked in kRequiredFields order, and only the first empty one is
  // reported.
  for (const RequiredField& f : kRequiredFields)
    if (WidgetText(editor, f.objectName).isEmpty()) {
      platform::Messages::Show(QString::fromUtf8(f.message));
      return false;
    }

  // Every conversion happens before the buffer is touched, and the buffer is replaced in one
  // transaction: a field that does not convert leaves the previous print's rows as they were.
  try {
    // The row is built before the transaction opens, so a conversion error never touches the
    // buffer.
    const BufferRow row = EditorBufferRow(v, editor);
    platform::Transaction t(core::dbhouse->bdado);
    ClearChargeBuffer();
    InsertChargeBufferRow(v, row);
    // Without this commit, the exception unwinds past t and the buffer keeps its previous rows.
    t.commit();
  } catch (const platform::DbError& e) {
    platform::Messages::Error(e.message());
    return false;
  }
  return ShowChargeReport(v, owner);
}

namespace {

// The fields of the current document of a reader or a dataset, by name.
class DocumentRows {
 public:
  explicit DocumentRows(platform::ListReader& reader) : reader_(&reader) {}
  explicit DocumentRows(platform::Dataset& list) : list_(&list) {}
  // A reader is advanced directly. A dataset moves to First on the first call and to Next after
  // that. Either way the result is false at the end.
  bool next() {
    if (reader_) return reader_->next();
    if (started_) list_->Next();
    else list_->First();
    started_ = true;
    return !list_->Eof();
  }
  // For a reader, each name's column index is looked up once and cached in columns_; an unknown
  // name throws a DbError.
  platform::Field field(const QString& name) {
    if (list_) return list_->FieldByName(name);
    auto it = columns_.constFind(name);
    if (it == columns_.constEnd()) {
      const int c = reader_->fieldIndex(name);
      if (c < 0) throw platform::DbError(QStringLiteral("字段 '%1' 不存在").arg(name));
      it = columns_.insert(name, c);
    }
    return platform::Field(reader_->value(*it), QMetaType::UnknownType);
  }

 private:
  platform::ListReader* reader_ = nullptr;
  platform::Dataset* list_ = nullptr;
  bool started_ = false;
  QHash<QString, int> columns_;
};

// Fills the buffer from the documents that qualify, in one pass and one local transaction,
// then shows the preview. A cancel or an error leaves the previous buffer.
bool FillAndShow(ChargeVariant v, DocumentRows& rows, int count, bool asNotice,
                 const std::function<bool(DocumentRows&)>& qualifies, QWidget* owner) {
  int printed = 0;
  {
    platform::Progress progress(owner, QStringLiteral("批量打印"),
                                QStringLiteral("正在准备打印 %1 张单据...").arg(count), count);
    try {
      platform::Transaction t(core::dbhouse->bdado);
      ClearChargeBuffer();
      int read = 0;
      const RowFields fields = [&](const QString& name) { return rows.field(name); };
      while (rows.next()) {
        // step gets the number of rows read before this one; a false result returns before the
        // commit.
        if (!progress.step(read++)) return false;  // cancelled: the transaction rolls back
        // An empty qualifies lets every row through.
        if (qualifies && !qualifies(rows)) continue;
        InsertChargeBufferRow(v, ListBufferRow(v, fields, asNotice));
        ++printed;
      }
      t.commit();
    } catch (const platform::DbError& e) {
      // The progress dialog is closed before the error is shown, so the message does not appear
      // behind it.
      progress.close();
      platform::Messages::Error(e.message());
      return false;
    }
  }
  // printed counts only the rows that qualified; the preview caption shows it.
  return ShowChargeReport(v, owner, printed);
}

}  // namespace

// An inactive or empty list returns false with no message. Only rows whose shf is exactly "否"
// print, and with tickedOnly only those whose sfxz is true.
bool PrintListDocuments(ChargeVariant v, platform::Dataset& list, bool asNotice, bool tickedOnly, QWidget* owner) {
  if (!list.Active() || list.IsEmpty()) return false;
  auto qualifies = [tickedOnly](DocumentRows& row) {
    if (row.field("shf").AsString() != QStringLiteral("否")) return false;
    return !tickedOnly || row.field("sfxz").AsBoolean();
  };
  int count = 0;
  try {
    // The record count sizes the progress dialog, and a failure here aborts before the buffer is
    // touched.
    count = list.RecordCount();
  } catch (const platform::DbError& e) {
    platform::Messages::Error(e.message());
    return false;
  }
  // A list bound to a grid is read page by page apart from the rows the grid holds.
  if (list.hasModel()) {
    platform::ListReader reader(list);
    DocumentRows rows(reader);
    return FillAndShow(v, rows, count, asNotice, qualifies, owner);
  }
  DocumentRows rows(list);
  return FillAndShow(v, rows, count, asNotice, qualifies, owner);
}

// Every document the reader yields is printed, with no filter.
bool PrintDocuments(ChargeVariant v, platform::ListReader& documents, int count, bool asNotice, QWidget* owner) {
  DocumentRows rows(documents);
  return FillAndShow(v, rows, count, asNotice, {}, owner);
}

// An s_dydx of exactly "3" selects the three-per-sheet template; any other value, or missing
// settings, selects the "_2" file. Example: Water with no "3" gives programFolder +
// "report/sts_2.html".
QString ChargeTemplatePath(ChargeVariant v) {
  const bool threePerSheet = core::GlobalSettings && core::GlobalSettings->s_dydx == QStringLiteral("3");
  return platform::Application::programFolder() + "report/" + QString::fromLatin1(TemplateBase(v)) +
         (threePerSheet ? "" : "_2") + ".html";
}

bool ShowChargeReport(ChargeVariant v, QWidget* owner, int documents) {
  core::dbhouse->qkdst.Close();
  platform::Report report;
  report.LoadFromFile(ChargeTemplatePath(v));
  report.Publish("qkdst_s", &core::dbhouse->qkdst);
  // A negative count leaves the caption as the template has it.
  if (documents >= 0) report.SetCaption(QStringLiteral("打印预览（%1 张单据）").arg(documents));
  // True when ShowReport returns a non-negative result.
  return report.ShowReport(owner) >= 0;
}

// Opens the same template and data binding as the preview, but in the designer.
void DesignChargeTemplate(ChargeVariant v, QWidget* owner) {
  core::dbhouse->qkdst.Close();
  platform::Report report;
  report.LoadFromFile(ChargeTemplatePath(v));
  report.Publish("qkdst_s", &core::dbhouse->qkdst);
  report.Design(owner);
}

int AskPrintChoice(QWidget* owner) {
  TFormdyts dialog(owner);
  // The dialog starts on the saved choice, or empty text without settings.
  dialog.SetChoice(core::GlobalSettings ? core::GlobalSettings->strdywz : QString());
  // Any result of Modal::Exec other than 6 returns 0 without reading the choice.
  if (platform::Modal::Exec(&dialog) != 6) return 0;
  return dialog.Choice();
}

}  // namespace charging
