#pragma once
// The member side's prints: the exchange and gift receipts (report/st58.html and
// report/st58z.html, over the receipt buffer jf_dhdyb published as "jf_dhdyb") and the customer
// points report (report/sdg.html, over the buffers tb_khb and tb_mxb published as qkhdb_s and
// qdddb_s). The buffers are server tables; each print first empties them and fills them in
// one transaction.

#include <QList>
#include <QString>
#include <memory>

class QWidget;

namespace platform {
class Dataset;
class Report;
}  // namespace platform

namespace points {

// One receipt, every value as the receipt prints it.
struct ReceiptValues {
  QString khkh, khxm, dhjf, yjf, xjf, spmc, sl, dgjf;
};

// The receipt buffer holds exactly this receipt afterwards (print time and operator code added).
void FillReceiptBuffer(const ReceiptValues& values);

// The template of a receipt: "st58" (exchange) or "st58z" (gift), in the program's report folder.
QString ReceiptTemplatePath(bool gift);
// A dataset over the receipt buffer, as the receipt templates read it (it must outlive the
// report that publishes it: a preview reads it whenever its pages are prepared).
std::unique_ptr<platform::Dataset> ReceiptBuffer();
// Loads the receipt template and publishes the buffer; false when the template is missing.
bool LoadReceipt(platform::Report& report, platform::Dataset& buffer, bool gift);
// The modal preview of the receipt in the buffer; the designer on its template.
void ShowReceipt(bool gift, QWidget* owner);
void DesignReceipt(bool gift, QWidget* owner);

// One listed customer of the points report.
struct CustomerPoints {
  QString khkh, khxm, khxb, zjfs;
};
// Empties both buffers of the customer points report and fills them: one detail row per
// customer and one header row, all marked "888".
void FillCustomerPointsBuffers(const QList<CustomerPoints>& customers);

QString CustomerPointsTemplatePath();
bool LoadCustomerPointsReport(platform::Report& report);
void ShowCustomerPointsReport(QWidget* owner);
void DesignCustomerPointsReport(QWidget* owner);

}  // namespace points
