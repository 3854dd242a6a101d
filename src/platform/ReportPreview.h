#pragma once
// The modal preview of a prepared report: page navigation, zoom, print and save as PDF.
// Controls carry object names so tests can drive it: btnFirst, btnPrev, pageSpin, btnNext,
// btnLast, zoomBox, btnPrint, btnPdf, btnClose, pageView.

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

namespace platform {

class Report;

class ReportPreview : public QDialog {
  Q_OBJECT
 public:
  ReportPreview(Report* report, QWidget* owner);

  int currentPage() const { return page_; }  // from 0
  int pageCount() const;
  double zoom() const { return zoom_; }
  // The current page as shown (for tests and the designer).
  QImage pageImage() const;

 public slots:
  void showPage(int page);
  void setZoom(double zoom);  // 1.0 = 100 %
  bool savePdf(const QString& path);
  void print();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private slots:
  void askSavePdf();
  void zoomChosen(int index);

 private:
  void render();

  Report* report_;
  int page_ = 0;
  double zoom_ = 1.0;
  int fitMode_ = 0;  // 0 fixed, 1 whole page, 2 page width
  QSpinBox* spin_;
  QLabel* total_;
  QLabel* view_;
  QScrollArea* scroll_;
  QComboBox* zoomBox_;
};

// Renders page `page` of a prepared report into an image at `zoom` (1.0 = 96 dpi).
QImage RenderReportPage(const Report& report, int page, double zoom);

}  // namespace platform
