/*
 * The preview shows one prepared page of a Report at a time as a pixmap in a scroll area; it calls
 * no Prepare of its own and reads only the prepared pages and paper size. The navigation buttons,
 * the page spin and the PageUp, PageDown, Home and End keys all go through showPage, which clamps
 * the index and renders; the zoom box goes through zoomChosen to setZoom. RenderReportPage turns
 * the paper's millimetres into pixels at 96 dpi times the zoom and is shared with the designer.
 * Printing and PDF go to PrintPrepared and ExportPreparedPdf, so the output is the pages shown,
 * without a new read of the data.
 */
#include "platform/ReportPreview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/Report.h"

namespace platform {

QImage RenderReportPage(const Report& report, int page, double zoom) {
  const QSizeF mm = report.PaperSizeMm();
  const double dpi = 96.0 * zoom;
  // A4 at zoom 1.0: 210 / 25.4 × 96 = 793.7 → 794 and 297 / 25.4 × 96 = 1122.5 → 1123 pixels; qMax
  // keeps a very small zoom from making an empty image.
  QImage img(qMax(1, qRound(mm.width() / 25.4 * dpi)), qMax(1, qRound(mm.height() / 25.4 * dpi)),
             QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // An index outside the prepared pages, including any index when none are prepared, yields a
  // plain white sheet.
  if (page >= 0 && page < report.PreparedPageCount()) report.PaintPage(p, page, dpi);
  return img;
}

ReportPreview::ReportPreview(Report* report, QWidget* owner) : QDialog(owner), report_(report) {
  setWindowTitle(report->Caption().isEmpty() ? QStringLiteral("打印预览") : report->Caption());
  setObjectName(QStringLiteral("ReportPreview"));
  auto* bar = new QHBoxLayout;
  auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps Enter, for instance in the page spin, from clicking one of the bar's buttons.
    b->setAutoDefault(false);
    bar->addWidget(b);
    return b;
  };
  QPushButton* first = button("btnFirst", QStringLiteral("首页"));
  QPushButton* prev = button("btnPrev", QStringLiteral("上页"));
  spin_ = new QSpinBox(this);
  spin_->setObjectName(QStringLiteral("pageSpin"));
  bar->addWidget(spin_);
  total_ = new QLabel(this);
  bar->addWidget(total_);
  QPushButton* next = button("btnNext", QStringLiteral("下页"));
  QPushButton* last = button("btnLast", QStringLiteral("末页"));
  zoomBox_ = new QComboBox(this);
  zoomBox_->setObjectName(QStringLiteral("zoomBox"));
  zoomBox_->addItems({QStringLiteral("整页"), QStringLiteral("页宽"), "50%", "75%", "100%", "125%", "150%", "200%"});
  bar->addWidget(zoomBox_);
  QPushButton* printButton = button("btnPrint", QStringLiteral("打印..."));
  QPushButton* pdf = button("btnPdf", QStringLiteral("存为PDF..."));
  bar->addStretch();
  QPushButton* close = button("btnClose", QStringLiteral("关闭"));

  view_ = new QLabel(this);
  view_->setObjectName(QStringLiteral("pageView"));
  view_->setAlignment(Qt::AlignCenter);
  scroll_ = new QScrollArea(this);
  scroll_->setWidget(view_);
  scroll_->setWidgetResizable(true);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(scroll_, 1);
  FitOnScreen(this, QSize(900, 1000));

  const int pages = pageCount();
  // As in the designer, at least 1, so an empty report shows page 1 of "/ 1".
  spin_->setRange(1, qMax(1, pages));
  total_->setText(QStringLiteral("/ %1").arg(qMax(1, pages)));

  connect(first, &QPushButton::clicked, this, [this] { showPage(0); });
  connect(prev, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
  connect(next, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
  connect(last, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
  connect(spin_, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
  connect(zoomBox_, &QComboBox::currentIndexChanged, this, &ReportPreview::zoomChosen);
  connect(printButton, &QPushButton::clicked, this, &ReportPreview::print);
  connect(pdf, &QPushButton::clicked, this, &ReportPreview::askSavePdf);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  // Moving the box from index 0 to its "100%" item emits currentIndexChanged, so zoomChosen sets
  // zoom 1.0 through setZoom.
  zoomBox_->setCurrentIndex(4);  // 100 %
  render();
}

int ReportPreview::pageCount() const { return report_->PreparedPageCount(); }

QImage ReportPreview::pageImage() const { return RenderReportPage(*report_, page_, zoom_); }

void ReportPreview::showPage(int page) {
  // With 0 pages the upper bound is 0, so every request lands on page 0.
  page = qBound(0, page, qMax(0, pageCount() - 1));
  // The null-pixmap check lets the first call paint page 0 even though page_ already starts at 0.
  if (page == page_ && !view_->pixmap().isNull()) return;
  page_ = page;
  // Without the blocker, setValue would emit valueChanged and re-enter showPage.
  QSignalBlocker block(spin_);
  spin_->setValue(page + 1);
  render();
}

void ReportPreview::setZoom(double zoom) {
  // A typed or chosen zoom leaves any fit mode; zoomChosen sets its fit mode after this call for
  // that reason.
  fitMode_ = 0;
  zoom_ = qBound(0.1, zoom, 8.0);
  render();
}

void ReportPreview::zoomChosen(int index) {
  const QString text = zoomBox_->itemText(index);
  const QSizeF mm = report_->PaperSizeMm();
  const double pageW = mm.width() / 25.4 * 96.0, pageH = mm.height() / 25.4 * 96.0;
  // An 8-pixel allowance keeps the fitted page inside the viewport. Example: viewport 808×1008
  // with A4 (793.7×1122.5 px at 100%) gives whole page min(1.008, 0.891) = 0.891 and page width
  // 1.008.
  const QSize area = scroll_->viewport()->size() - QSize(8, 8);
  if (index == 0) {
    setZoom(qMin(area.width() / pageW, area.height() / pageH));
    fitMode_ = 1;
  } else if (index == 1) {
    setZoom(area.width() / pageW);
    fitMode_ = 2;
  } else {
    // "150%" minus its last character is "150", so zoom 1.5.
    setZoom(QStringView(text).chopped(1).toDouble() / 100.0);
  }
}

void ReportPreview::render() {
  view_->setPixmap(QPixmap::fromImage(pageImage()));
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown: showPage(page_ + 1); return;
    case Qt::Key_PageUp: showPage(page_ - 1); return;
    case Qt::Key_Home: showPage(0); return;
    case Qt::Key_End: showPage(pageCount() - 1); return;
    default: QDialog::keyPressEvent(event);
  }
}

bool ReportPreview::savePdf(const QString& path) {
  if (report_->ExportPreparedPdf(path, this)) return true;
  // A cancel is not reported as an error; a cancelled PDF has already been removed.
  if (!report_->Cancelled()) Messages::Error(report_->LastError());
  return false;
}

void ReportPreview::askSavePdf() {
  // A template at "report/st_2.html" suggests "st_2.pdf".
  const QString suggested = QFileInfo(report_->FileName()).completeBaseName() + ".pdf";
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("存为PDF"), suggested,
                                                    QStringLiteral("PDF 文件 (*.pdf)"));
  if (!path.isEmpty()) savePdf(path);
}

void ReportPreview::print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setCollateCopies(false);
  printer.setDocName(QFileInfo(report_->FileName()).completeBaseName());
  QPrintDialog dialog(&printer, this);
  // Limits the dialog's page range to the prepared pages, at least 1.
  dialog.setMinMax(1, qMax(1, pageCount()));
  if (dialog.exec() != QDialog::Accepted) return;
  if (!report_->PrintPrepared(&printer, this) && !report_->Cancelled()) Messages::Error(report_->LastError());
}

}  // namespace platform
