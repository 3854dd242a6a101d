#pragma once
// The template designer: the template text in an editor beside a live preview of the page
// with the published data. "保存" writes the file and loads it into the report.
// Object names for tests: templateEdit, previewView, pageSpin, statusLabel, btnSave, btnClose.

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTimer;

namespace platform {

class Report;

class ReportDesigner : public QDialog {
  Q_OBJECT
 public:
  ReportDesigner(Report* report, QWidget* owner);
  ~ReportDesigner() override;

  QPlainTextEdit* editor() const { return edit_; }
  // Renders the preview now (normally a short moment after the last keystroke).
  void refreshPreview();
  int previewPageCount() const { return previewPages_; }

 public slots:
  bool save();

 private:
  Report* report_;
  std::unique_ptr<Report> preview_;
  QPlainTextEdit* edit_;
  QLabel* view_;
  QLabel* status_;
  QSpinBox* spin_;
  QTimer* timer_;
  int previewPages_ = 0;
};

}  // namespace platform
