/*
 * The designer edits a template's text while a second, private Report renders it, so a draft that
 * fails to load never replaces the template of the report being designed. Each keystroke restarts
 * a 400 ms single-shot timer; when it fires, refreshPreview loads the editor text into the preview
 * report, prepares it against the datasets copied from the original with PublishLike, and paints
 * the page chosen in the spin box. Save writes the text to the report's file first and only then
 * loads it into the original report.
 */
#include "platform/ReportDesigner.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/Report.h"
#include "platform/ReportPreview.h"

namespace platform {

ReportDesigner::ReportDesigner(Report* report, QWidget* owner)
    : QDialog(owner), report_(report), preview_(std::make_unique<Report>()) {
  setObjectName(QStringLiteral("ReportDesigner"));
  setWindowTitle(QStringLiteral("报表设计 - %1").arg(report->FileName()));
  // The preview report reads the same datasets under the same names as the report being designed,
  // so the live pages show its real data.
  preview_->PublishLike(*report);

  edit_ = new QPlainTextEdit(this);
  edit_->setObjectName(QStringLiteral("templateEdit"));
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setFamilies({mono.family(), QStringLiteral("WenQuanYi Micro Hei Mono")});
  edit_->setFont(mono);
  edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit_->setPlainText(report->TemplateText());

  view_ = new QLabel(this);
  view_->setObjectName(QStringLiteral("previewView"));
  view_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(view_);
  scroll->setWidgetResizable(true);
  scroll->setBackgroundRole(QPalette::Dark);

  auto* splitter = new QSplitter(this);
  splitter->addWidget(edit_);
  splitter->addWidget(scroll);
  splitter->setSizes({600, 600});

  spin_ = new QSpinBox(this);
  spin_->setObjectName(QStringLiteral("pageSpin"));
  spin_->setPrefix(QStringLiteral("第 "));
  spin_->setSuffix(QStringLiteral(" 页"));
  spin_->setMinimum(1);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("statusLabel"));
  auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
  saveButton->setObjectName(QStringLiteral("btnSave"));
  auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
  closeButton->setObjectName(QStringLiteral("btnClose"));
  auto* bar = new QHBoxLayout;
  bar->addWidget(spin_);
  bar->addWidget(status_, 1);
  bar->addWidget(saveButton);
  bar->addWidget(closeButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(bar);
  FitOnScreen(this, QSize(1300, 900));

  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(400);
  connect(timer_, &QTimer::timeout, this, &ReportDesigner::refreshPreview);
  // Every text change restarts the timer, so a burst of typing renders once, 400 ms after the last
  // keystroke.
  connect(edit_, &QPlainTextEdit::textChanged, timer_, qOverload<>(&QTimer::start));
  connect(spin_, &QSpinBox::valueChanged, this, &ReportDesigner::refreshPreview);
  connect(saveButton, &QPushButton::clicked, this, &ReportDesigner::save);
  connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
  refreshPreview();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::refreshPreview() {
  // A render from the page spin or a direct call also cancels a pending timer run, so the same
  // text is not rendered again moments later.
  timer_->stop();
  // Reset first so previewPageCount reports 0 after a load or data failure.
  previewPages_ = 0;
  if (!preview_->LoadFromText(edit_->toPlainText(), report_->FileName())) {
    status_->setText(preview_->LastError());
    view_->clear();
    return;
  }
  try {
    preview_->Prepare();
  } catch (const std::exception&) {
    status_->setText(QStringLiteral("数据读取失败"));
    view_->clear();
    return;
  }
  previewPages_ = preview_->PreparedPageCount();
  {
    // Lowering the maximum can clamp the spin's value and emit valueChanged, which is connected to
    // refreshPreview; the blocker stops that nested render. Example: on page 5 of 5, an edit
    // leaving 2 pages clamps the value to 2 silently, and the render below shows page index 1.
    QSignalBlocker block(spin_);
    // The spin's minimum is 1, so 0 pages still leaves page 1, which RenderReportPage draws as a
    // blank sheet.
    spin_->setMaximum(qMax(1, previewPages_));
  }
  status_->setText(QStringLiteral("共 %1 页").arg(previewPages_));
  // Zoom 0.8 paints at 76.8 dpi (96 × 0.8).
  view_->setPixmap(QPixmap::fromImage(RenderReportPage(*preview_, spin_->value() - 1, 0.8)));
}

bool ReportDesigner::save() {
  const QString text = edit_->toPlainText();
  const QString path = report_->FileName();
  QSaveFile f(path);
  // QSaveFile replaces the file only on commit, so a failed write leaves the previous template on
  // disk.
  if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
    Messages::Error(QStringLiteral("无法保存报表模板：%1").arg(path));
    return false;
  }
  if (!report_->LoadFromText(text, path)) {
    // Saved as typed; the report keeps no broken template, and says why.
    Messages::Error(report_->LastError());
    return false;
  }
  status_->setText(QStringLiteral("已保存：%1").arg(path));
  return true;
}

}  // namespace platform
