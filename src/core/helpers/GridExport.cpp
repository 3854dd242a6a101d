#include "core/helpers/GridExport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QDir>
#include <QTextDocument>
#include <memory>

#include "core/helpers/Biff2.h"
#include "core/helpers/ListWriters.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/ListQuery.h"
#include "platform/Progress.h"
#include "platform/Messages.h"
#include "platform/Modal.h"
#include "platform/Spreadsheet.h"

namespace core {

using platform::Dataset;
using platform::DatasetModel;
using platform::Field;
using platform::Grid;
using platform::Messages;

namespace {

// The save dialog of an export: the filters in the order offered, the first chosen at the
// start. "" when cancelled; otherwise the file to write, its format told by the name.
struct SheetFilter {
  QString text;
  SheetFormat format;
};
SheetTarget chooseSheetFile(QWidget* owner, const QList<SheetFilter>& filters) {
  platform::SaveFileRequest request;
  request.owner = owner;
  request.caption = QStringLiteral("保存");
  for (const SheetFilter& f : filters) request.filters << f.text;
  const platform::SaveFileAnswer answer = platform::ChooseSaveFile(request);
  if (answer.fileName.trimmed().isEmpty()) return {};
  const SheetFormat chosen = filters[qBound(0, answer.filter, static_cast<int>(filters.size()) - 1)].format;
  return SheetTargetForName(answer.fileName, chosen);
}

// A sheet written cell by cell in one of the two formats; rows in ascending order.
class SheetOut {
 public:
  virtual ~SheetOut() = default;
  virtual void text(int row, int column, const QString& text) = 0;
  virtual void number(int row, int column, double value) = 0;
  virtual void wholeNumber(int row, int column, qint64 value) = 0;
  virtual void boolean(int row, int column, bool value) = 0;
  // True once a write failed: the rest is not worth writing.
  virtual bool failed() const = 0;
  // Completes the file; false (and *error) when it could not be written.
  virtual bool finish(QString* error) = 0;
};

class XlsSheet : public SheetOut {
 public:
  explicit XlsSheet(XlsFile* f) : f_(f) { XlsWriteFormat(f_, "yyyy-mm-dd hh:mm:ss"); }
  ~XlsSheet() override {
    if (f_) XlsEndFile(f_);
  }
  void text(int row, int column, const QString& text) override { XlsWriteLabel(f_, r(row), c(column), text); }
  void number(int row, int column, double value) override { XlsWriteNumber(f_, r(row), c(column), value); }
  void wholeNumber(int row, int column, qint64 value) override { XlsWriteWholeNumber(f_, r(row), c(column), value); }
  void boolean(int row, int column, bool value) override { XlsWriteBoolean(f_, r(row), c(column), value); }
  bool failed() const override { return f_->failed; }
  bool finish(QString* error) override {
    XlsFile* f = f_;
    f_ = nullptr;
    return XlsEndFile(f, error);
  }

 private:
  static quint16 r(int row) { return static_cast<quint16>(row); }
  static quint16 c(int column) { return static_cast<quint16>(column); }
  XlsFile* f_;
};

class XlsxSheet : public SheetOut {
 public:
  explicit XlsxSheet(const QString& path) : book_(path) {}
  bool isOpen() const { return book_.isOpen(); }
  QString error() const { return book_.error(); }
  void text(int row, int column, const QString& text) override { book_.writeText(row, column, text.left(32767)); }
  void number(int row, int column, double value) override { book_.writeNumber(row, column, value); }
  void wholeNumber(int row, int column, qint64 value) override {
    book_.writeNumber(row, column, static_cast<double>(value));
  }
  void boolean(int row, int column, bool value) override { text(row, column, XlsBooleanText(value)); }
  bool failed() const override { return false; }  // the library reports at the end
  bool finish(QString* error) override {
    if (book_.close()) return true;
    *error = book_.error();
    return false;
  }

 private:
  platform::SpreadsheetWriter book_;
};

// Starts the sheet at path; nullptr (and *error) when the file cannot be created.
std::unique_ptr<SheetOut> beginSheet(SheetFormat format, const QString& path, QString* error) {
  if (format == SheetFormat::Xls) {
    XlsFile* f = XlsBeginFile(path, error);
    if (!f) return nullptr;
    return std::make_unique<XlsSheet>(f);
  }
  auto book = std::make_unique<XlsxSheet>(path);
  if (!book->isOpen()) {
    *error = book->error();
    return nullptr;
  }
  return book;
}

struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Stops the grid following the dataset while rows are read, as the dataset's controls are
// disabled during an export.
struct ControlsDisabled {
  explicit ControlsDisabled(Grid* g) : grid(g) {
    if (grid) grid->disableControls();
  }
  ~ControlsDisabled() {
    if (grid) grid->enableControls();
  }
  QPointer<Grid> grid;
};

// A visible grid column and where its values come from.
struct ExportColumn {
  int gridColumn = -1;
  QString title;
  QString field;
  int fieldIndex = -1;  // in the dataset's row; -1 when the dataset has no such field
  Field::Kind kind = Field::Kind::Other;
};

QList<ExportColumn> visibleColumns(Grid* grid, Dataset* ds) {
  QList<ExportColumn> out;
  if (!grid->model()) return out;
  const QStringList names = ds->FieldNames();
  for (int c = 0; c < grid->model()->columnCount(); ++c) {
    if (!grid->isColumnVisible(c)) continue;
    ExportColumn col;
    col.gridColumn = c;
    col.title = grid->columnTitle(c);
    col.field = grid->columnField(c);
    for (int i = 0; i < names.size(); ++i)
      if (names[i].compare(col.field, Qt::CaseInsensitive) == 0) col.fieldIndex = i;
    if (col.fieldIndex >= 0) col.kind = ds->FieldByName(col.field).kind();
    out << col;
  }
  return out;
}

// Reads a list once, in the order the grid shows it. A grid-bound dataset is read page by page
// by its own statement, apart from the rows the grid holds (so its cursor and a pending tick
// edit stay where they are, and a list of any length costs one page of memory); a plain
// dataset is walked.
class RowReader {
 public:
  explicit RowReader(Dataset* ds) : ds_(ds) {
    if (ds->hasModel()) list_ = std::make_unique<platform::ListReader>(*ds);
    else ds_->First();
    advance();
  }
  bool atRow() const { return atRow_; }
  void next() {
    ++row_;
    if (!list_) ds_->Next();
    advance();
  }
  int row() const { return row_; }
  QVariant value(const ExportColumn& c) const {
    if (c.fieldIndex < 0) return {};
    if (list_) return list_->value(c.fieldIndex);
    return ds_->FieldByName(c.field).Value();
  }

 private:
  void advance() { atRow_ = list_ ? list_->next() : (ds_ && !ds_->Eof()); }
  QPointer<Dataset> ds_;
  std::unique_ptr<platform::ListReader> list_;
  int row_ = 0;
  bool atRow_ = false;
};

// Writes to a file beside the chosen one and puts it in place only when it is complete: a
// cancelled or failed export leaves no partial file, and the file it would have replaced stays.
// A link or a device chosen as the file is written in place (a rename would replace the link
// or the device itself).
class PendingFile {
 public:
  explicit PendingFile(const QString& target) : target_(target) {
    const QFileInfo info(target);
    inPlace_ = info.isSymLink() || (info.exists() && !info.isFile());
    path_ = inPlace_ ? target : QDir(info.absolutePath()).filePath("." + info.fileName() + ".part");
  }
  ~PendingFile() {
    if (!committed_ && !inPlace_) QFile::remove(path_);
  }
  const QString& path() const { return path_; }
  bool commit(QString* error) {
    committed_ = true;
    if (inPlace_) return true;
    if (QFile::exists(target_) && !QFile::remove(target_)) {
      *error = QStringLiteral("不能替换已有的文件 %1").arg(target_);
      QFile::remove(path_);
      return false;
    }
    if (!QFile::rename(path_, target_)) {
      *error = QStringLiteral("不能写入文件 %1").arg(target_);
      QFile::remove(path_);
      return false;
    }
    return true;
  }

 private:
  QString target_;
  QString path_;
  bool inPlace_ = false;
  bool committed_ = false;
};


// Every row an export reports how far it is; the window breathes now and then. It stops when
// the user cancels or the list was closed meanwhile. Returns false (with the reason; none
// for a cancel) to stop.
bool keepExporting(platform::Progress& progress, int row, const QPointer<Dataset>& list, QString* failure) {
  if (!progress.step(row)) return false;
  if (list && list->Active()) return true;
  *failure = QStringLiteral("列表已经关闭");
  return false;
}

QString htmlCell(const QString& text) { return text.toHtmlEscaped().replace('\n', "<br>"); }

// The whole list as one HTML table under its title.
QString gridHtml(Grid* grid, const QString& title, int lineType, double pointSize) {
  Dataset* ds = grid->dataset();
  const QList<ExportColumn> cols = visibleColumns(grid, ds);
  QString html;
  html += QString("<html><body style=\"font-family:'WenQuanYi Micro Hei'; font-size:%1pt;\">").arg(pointSize);
  html += "<p align=\"center\" style=\"font-family:'WenQuanYi Micro Hei'; font-size:12pt; font-weight:bold;\">" +
          title.toHtmlEscaped() + "</p>";
  if (lineType != 0) html += "<hr>";
  html += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" style=\"border-collapse:collapse;\">";
  html += "<thead><tr>";
  for (const auto& c : cols) html += "<th>" + htmlCell(c.title) + "</th>";
  html += "</tr></thead>";
  const QString check = grid->checkField();
  for (RowReader r(ds); r.atRow(); r.next()) {
    html += "<tr>";
    for (const auto& c : cols) {
      const QVariant v = r.value(c);
      QString text;
      if (!check.isEmpty() && c.field.compare(check, Qt::CaseInsensitive) == 0)
        text = Field(v, QMetaType::Bool).AsBoolean() ? QStringLiteral("√") : QString();
      else
        text = ListValueText(v);
      const bool right = IsNumericType(v);
      html += right ? "<td align=\"right\">" : "<td>";
      html += htmlCell(text) + "</td>";
    }
    html += "</tr>";
  }
  html += "</table></body></html>";
  return html;
}

}  // namespace

QString ExportFileForName(const QString& typed, const QStringList& extensions, int chosen, int* format) {
  const QString name = typed.trimmed();
  const QString suffix = QFileInfo(name).suffix();
  for (int i = 0; i < extensions.size(); ++i) {
    if (suffix.compare(extensions[i], Qt::CaseInsensitive) != 0) continue;
    *format = i;
    return name;
  }
  *format = qBound(0, chosen, static_cast<int>(extensions.size()) - 1);
  const QString& ext = extensions.value(*format);
  return name.endsWith('.') ? name + ext : name + '.' + ext;
}

SheetTarget SheetTargetForName(const QString& typed, SheetFormat chosen) {
  const SheetFormat formats[] = {SheetFormat::Xlsx, SheetFormat::Xls};
  int format = 0;
  const QString name = ExportFileForName(typed, {QStringLiteral("xlsx"), QStringLiteral("xls")},
                                         chosen == SheetFormat::Xls ? 1 : 0, &format);
  return {name, formats[format]};
}

// ---------------------------------------------------------------- print

void RenderGridPages(Grid* grid, QPrinter* printer, const QString& title, int lineType) {
  if (!grid || !grid->dataset() || !grid->dataset()->Active()) return;
  WaitCursor wait;
  const QSizeF page = printer->pageLayout().paintRectPixels(printer->resolution()).size();
  QTextDocument doc;
  // The text is laid out in the printer's own resolution, the unit of the page size below: laid
  // out for the screen, a 9-point line would come out a fraction of a millimetre high.
  doc.documentLayout()->setPaintDevice(printer);
  doc.setDefaultFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
  // Fit to the page width: a list too wide at 9 points is set smaller until it fits.
  double pointSize = 9;
  for (;;) {
    doc.setHtml(gridHtml(grid, title, lineType, pointSize));
    doc.setPageSize(page);
    if (pointSize <= 5 || doc.idealWidth() <= page.width()) break;
    pointSize -= 1;
  }
  doc.print(printer);
}

void PrintGridPreview(Grid* grid, QWidget* owner, const QString& title, const QString& mode, int lineType) {
  if (!grid || !grid->dataset() || !grid->dataset()->Active() || grid->dataset()->IsEmpty()) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(mode == "s" ? QPageLayout::Portrait : QPageLayout::Landscape);
  printer.setDocName(title);
  QPrintPreviewDialog preview(&printer, owner);
  preview.setWindowTitle(title);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&](QPrinter* p) { RenderGridPages(grid, p, title, lineType); });
  platform::Modal::Exec(&preview);
}

bool PrintGridToPdf(Grid* grid, const QString& pdfPath, const QString& title, const QString& mode, int lineType) {
  if (!grid || !grid->dataset() || !grid->dataset()->Active() || grid->dataset()->IsEmpty()) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdfPath);
  printer.setPageOrientation(mode == "s" ? QPageLayout::Portrait : QPageLayout::Landscape);
  RenderGridPages(grid, &printer, title, lineType);
  return QFileInfo::exists(pdfPath);
}

// ---------------------------------------------------------------- xlsx

bool ExportGridToExcel(Grid* grid) {
  if (!grid || !grid->dataset()) return false;
  Dataset* ds = grid->dataset();
  if (!ds->Active() || ds->IsEmpty()) return false;

  int count = 0;
  try {
    count = ds->RecordCount();
  } catch (const platform::DbError& e) {
    Messages::Error(e.message());
    return false;
  }
  if (count > kExcelMaxRecords &&
      !Messages::Ask(QStringLiteral("需要导出的数据过大，Excel最大只能容纳65536行,是否还要继续？")))
    return false;

  const SheetTarget target = chooseSheetFile(grid->window(), {{QStringLiteral("Excel文件(*.xlsx)"), SheetFormat::Xlsx},
                                                                {QStringLiteral("Excel文件(*.xls)"), SheetFormat::Xls}});
  const QString& fileName = target.fileName;
  if (fileName.isEmpty()) return true;
  // The question is asked for the file that will actually be written; it is replaced when the
  // new workbook is complete.
  if (QFileInfo::exists(fileName) && !Messages::Ask(QStringLiteral("该文件已经存在，要覆盖吗？"))) return false;

  // The workbook is only written out when it is complete: find out now, not after every row
  // has been read, whether a file can be created there at all.
  PendingFile pending(fileName);
  {
    QFile probe(pending.path());
    if (!probe.open(QIODevice::WriteOnly)) {
      Messages::Show(QStringLiteral("数据导出失败：") + platform::FileWriteFailureText(pending.path()));
      return false;
    }
  }

  WaitCursor wait;
  ControlsDisabled disabled(grid);
  const QList<ExportColumn> cols = visibleColumns(grid, ds);
  QString error;
  std::unique_ptr<SheetOut> book = beginSheet(target.format, pending.path(), &error);
  if (!book) {
    Messages::Show(QStringLiteral("数据导出失败：") + platform::FileWriteFailureText(pending.path()));
    return false;
  }
  for (int i = 0; i < cols.size(); ++i) book->text(0, i, cols[i].title);

  const int limit = qMin(count, kExcelMaxRecords);
  platform::Progress progress(grid->window(), QStringLiteral("导出"), QStringLiteral("正在导出数据..."), limit);
  QPointer<Dataset> alive(ds);
  QString failure;
  bool stopped = false;
  try {
    for (RowReader r(ds); r.row() < limit && r.atRow(); r.next()) {
      for (int i = 0; i < cols.size(); ++i) {
        const QVariant v = r.value(cols[i]);
        if (!v.isValid() || v.isNull()) continue;  // a NULL leaves its cell empty
        if (IsNumericType(v)) book->number(r.row() + 1, i, v.toDouble());
        else book->text(r.row() + 1, i, ListValueText(v));
      }
      if (!keepExporting(progress, r.row(), alive, &failure)) {
        stopped = true;
        break;
      }
    }
  } catch (const platform::DbError& e) {
    failure = e.message();
  }
  progress.close();
  const bool written = book->finish(&error);
  if (stopped && failure.isEmpty()) return false;  // cancelled: nothing is written
  if (failure.isEmpty() && !written) failure = platform::FileWriteFailureText(pending.path());
  if (failure.isEmpty()) pending.commit(&failure);
  if (!failure.isEmpty()) {
    Messages::Show(QStringLiteral("数据导出失败：") + failure);
    return false;
  }
  platform::Desktop::Open(fileName);
  return true;
}

// ---------------------------------------------------------------- BIFF2

namespace {

bool exportBiff2(Dataset* ds, Grid* grid) {
  if (!ds || !grid || !ds->Active() || ds->IsEmpty()) return false;

  int count = 0;
  try {
    count = ds->RecordCount();
  } catch (const platform::DbError& e) {
    Messages::Error(e.message());
    return false;
  }
  QWidget* owner = ds->parent() && ds->parent()->isWidgetType() ? static_cast<QWidget*>(ds->parent()) : grid->window();
  const SheetTarget target = chooseSheetFile(owner, {{QStringLiteral("Excel files (*.xls)"), SheetFormat::Xls},
                                                     {QStringLiteral("Excel files (*.xlsx)"), SheetFormat::Xlsx}});
  const QString& fileName = target.fileName;
  if (fileName.isEmpty()) return false;
  // Row numbers of an .xls sheet are 16-bit words: more records would wrap onto the top of the
  // sheet. An .xlsx workbook holds them.
  const int limit = target.format == SheetFormat::Xls ? kXlsMaxDataRows : kXlsxMaxDataRows;
  if (count > limit) {
    Messages::Show(QStringLiteral("需要导出的数据过大，xls文件最多只能容纳%1条记录，请缩小查询范围或导出为xlsx文件！")
                       .arg(kXlsMaxDataRows));
    return false;
  }

  WaitCursor wait;
  QString error;
  // The sheet is written beside the chosen file and replaces it only when complete.
  PendingFile pending(fileName);
  std::unique_ptr<SheetOut> sheet = beginSheet(target.format, pending.path(), &error);
  if (!sheet) {
    Messages::Show(QStringLiteral("数据导出失败：") + platform::FileWriteFailureText(pending.path()));
    return false;
  }

  ControlsDisabled disabled(grid);
  const QList<ExportColumn> cols = visibleColumns(grid, ds);
  for (const auto& c : cols) sheet->text(0, c.gridColumn, c.title);

  platform::Progress progress(grid->window(), QStringLiteral("导出"), QStringLiteral("正在导出数据..."), count);
  QPointer<Dataset> alive(ds);
  QString failure;
  bool stopped = false;
  try {
    // The row word holds 65535 data rows: a list that grew since it was counted stops there.
    for (RowReader r(ds); r.row() < qMin(count, limit) && r.atRow() && !sheet->failed(); r.next()) {
      const int row = r.row() + 1;
      for (const auto& c : cols) {
        const int col = c.gridColumn;
        // A value that cannot be read or converted skips its cell; the export goes on.
        try {
          const QVariant v = r.value(c);
          const Field field(v, QMetaType::UnknownType);
          switch (c.kind) {
            case Field::Kind::Text: sheet->text(row, col, field.AsString()); break;
            case Field::Kind::Integer:
              // SQLite reports a column's kind from its first row's value: a fraction further
              // down a column that began with a whole number must not be rounded.
              if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                sheet->number(row, col, v.toDouble());
              else
                sheet->wholeNumber(row, col, field.AsInteger());
              break;
            case Field::Kind::Float: sheet->number(row, col, field.AsFloat()); break;
            case Field::Kind::Boolean:
              if (field.IsNull()) sheet->text(row, col, QString());
              else sheet->boolean(row, col, field.AsBoolean());
              break;
            case Field::Kind::Other: sheet->text(row, col, field.AsString()); break;
          }
        } catch (const platform::DbError&) {
        }
      }
      if (!keepExporting(progress, r.row(), alive, &failure)) {
        stopped = true;
        break;
      }
    }
  } catch (const platform::DbError& e) {
    failure = e.message();
  }
  progress.close();
  const bool written = sheet->finish(&error);
  if (stopped && failure.isEmpty()) return false;  // cancelled: nothing is written
  if (failure.isEmpty() && !written) failure = platform::FileWriteFailureText(pending.path());
  if (failure.isEmpty()) pending.commit(&failure);
  if (!failure.isEmpty()) {
    Messages::Show(QStringLiteral("数据导出失败：") + failure);
    return false;
  }
  Messages::Show(QStringLiteral("数据导出完毕！"));
  platform::Desktop::Open(QFileInfo(fileName).absolutePath());
  return true;
}

}  // namespace

bool ExportGridToXlsFile(Dataset* ds, Grid* grid) { return exportBiff2(ds, grid); }
bool ExportGridEhToXlsFile(Dataset* ds, Grid* grid) { return exportBiff2(ds, grid); }

}  // namespace core
