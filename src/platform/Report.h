#pragma once
// Print templates: an HTML file (the rich-text subset QTextDocument renders) with placeholders
// for the fields of published datasets and repeated blocks, laid out on A4 pages by our own
// pagination. The format is described in report/README.txt.
//
//   platform::Report r;
//   if (r.LoadFromFile(folder + "report/st_2.html")) { r.Publish("qkdst_s", &ds); r.ShowReport(owner); }
//
// The data is read from the published datasets each time pages are prepared (ShowReport,
// PrintWithoutPreview, ExportPdf, PageCount); a dataset that is closed is opened first. In the
// block layout the documents are not held: preparing counts them, and each page reads its
// documents from the dataset when it is drawn, so ten thousand receipts cost the memory of one.

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QPainter;
class QPaintDevice;
class QPrinter;
class QTextDocument;
class QWidget;

namespace platform {

class Dataset;

// The page settings of a template: <!--page A4 portrait per-page=3 copies=1 margin-mm=8-->.
struct ReportPageSetup {
  QPageSize::PageSizeId size = QPageSize::A4;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  bool flow = true;      // one document flowing over as many pages as it needs
  int perPage = 1;       // block layout: documents (slots) per sheet, each 1/perPage of the height
  int copies = 1;        // block layout: each document printed this many times in a row
  double marginMm = 10;  // page margin on every side
  bool cutLines = false; // dashed line between the slots of a sheet
};

class Report {
 public:
  Report();
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Loads a template; false (and no template kept) when the file is missing or malformed.
  bool LoadFromFile(const QString& path);
  // Takes a template text directly (the designer's live preview); false when malformed.
  bool LoadFromText(const QString& text, const QString& path = QString());
  bool HasTemplate() const;
  QString FileName() const { return fileName_; }
  QString TemplateText() const { return text_; }
  ReportPageSetup PageSetup() const;

  // Publishes a dataset to the template under a fixed name ("qkdst_s"); nullptr withdraws it.
  void Publish(const QString& name, Dataset* ds);
  // Publishes the same datasets under the same names as `other` (the designer's preview).
  void PublishLike(const Report& other);

  // The preview window's title ("打印预览" when none is set).
  void SetCaption(const QString& caption) { caption_ = caption; }
  QString Caption() const { return caption_; }

  // Modal preview (zoom, page navigation, print, save as PDF); returns when it is closed.
  // Returns the preview's result; without a template the missing file is reported and no
  // preview opens (returns -1), likewise when the data cannot be read (the error is shown).
  int ShowReport(QWidget* owner);
  bool PrintWithoutPreview(QPrinter* printer);
  bool ExportPdf(const QString& path);
  // Pages the published data fills now (0 for a block template over no rows).
  int PageCount();
  // Designer window: the template text beside a live preview; Save writes the file.
  void Design(QWidget* owner);
  QString LastError() const { return lastError_; }

  // Used by the preview and the designer: prepare the pages once, then paint any of them.
  // Prepare reads the published datasets; throws DbError when a dataset cannot be read.
  void Prepare();
  int PreparedPageCount() const;
  // The HTML of every prepared document (block layout), or of the one flowing document.
  QStringList PreparedDocuments() const;
  // Paints page `page` (from 0) with the painter's origin at the paper's top-left corner;
  // dotsPerInch is the painter's resolution.
  void PaintPage(QPainter& painter, int page, double dotsPerInch) const;
  // The paper size in millimetres.
  QSizeF PaperSizeMm() const;

  // Paint the prepared pages (no new read of the data); false with LastError on failure. Long
  // runs show progress (owned by progressOwner) with a cancel button: a cancelled print is
  // aborted (nothing is printed), a cancelled PDF is removed; Cancelled() then tells.
  bool PrintPrepared(QPrinter* printer, QWidget* progressOwner = nullptr);
  bool ExportPreparedPdf(const QString& path, QWidget* progressOwner = nullptr);
  bool Cancelled() const { return cancelled_; }

  struct Impl;

 private:
  bool ensureTemplate(bool report);
  bool prepareGuarded();

  std::unique_ptr<Impl> d_;
  QString text_;
  QString fileName_;
  QString missingPath_;
  QString lastError_;
  QString caption_;
  bool cancelled_ = false;
};

}  // namespace platform
