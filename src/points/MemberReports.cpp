/*
 * Fills the server-side print buffers and opens report templates over them for preview or design.
 * A receipt is written by FillReceiptBuffer; ShowReceipt or DesignReceipt then build a fresh
 * dataset over jf_dhdyb, load the exchange or gift template and publish the dataset under the name
 * the template reads. The customer points report is filled into tb_mxb and tb_khb and published
 * through the data module's qkh and qdd. Each fill deletes the old rows and inserts the new ones
 * inside one transaction.
 */
#include "points/MemberReports.h"

#include <memory>

#include "core/DataModule.h"
#include "core/helpers/Statements.h"
#include "platform/Application.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "platform/Report.h"
#include "points/MemberCommon.h"

namespace points {

void FillReceiptBuffer(const ReceiptValues& v) {
  // The delete and the insert commit together, so a failed insert leaves the previous receipt in
  // the buffer.
  platform::RunTransaction(core::dbhouse->adoacccon, [&] {
    core::Execute(core::dbhouse->qup, "delete from jf_dhdyb ");
    core::Execute(core::dbhouse->qins,
                  "insert into jf_dhdyb( khkh,khxm,dhjf,yjf,xjf,spmc,sl,dysj,czy,dgjf) "
                  " values(:khkh,:khxm,:dhjf,:yjf,:xjf,:spmc,:sl,:dysj,:czy,:dgjf)",
                  {{"khkh", v.khkh}, {"khxm", v.khxm}, {"dhjf", v.dhjf}, {"yjf", v.yjf}, {"xjf", v.xjf},
                   {"spmc", v.spmc}, {"sl", v.sl}, {"dysj", PrintTimeText()}, {"czy", core::CurrentOperatorCode},
                   {"dgjf", v.dgjf}});
  });
}

QString ReceiptTemplatePath(bool gift) {
  return platform::Application::programFolder() + (gift ? "report/st58z.html" : "report/st58.html");
}

std::unique_ptr<platform::Dataset> ReceiptBuffer() {
  auto ds = std::make_unique<platform::Dataset>(core::dbhouse->adoacccon, "jf_dhdyb");
  ds->SetSQL("select * from jf_dhdyb");
  return ds;
}

bool LoadReceipt(platform::Report& report, platform::Dataset& buffer, bool gift) {
  const bool loaded = report.LoadFromFile(ReceiptTemplatePath(gift));
  // The buffer is published even when loading failed, and only its address is handed over.
  report.Publish("jf_dhdyb", &buffer);
  return loaded;
}

void ShowReceipt(bool gift, QWidget* owner) {
  core::dbhouse->qkdst.Close();
  // buffer is declared before report, so report is destroyed first and the dataset it reads
  // outlives it.
  const auto buffer = ReceiptBuffer();
  platform::Report report;
  LoadReceipt(report, *buffer, gift);
  report.ShowReport(owner);
}

void DesignReceipt(bool gift, QWidget* owner) {
  const auto buffer = ReceiptBuffer();
  platform::Report report;
  LoadReceipt(report, *buffer, gift);
  report.Design(owner);
}

void FillCustomerPointsBuffers(const QList<CustomerPoints>& customers) {
  platform::RunTransaction(core::dbhouse->adoacccon, [&] {
    core::Execute(core::dbhouse->qup, "delete from tb_khb ");
    core::Execute(core::dbhouse->qup, "delete from tb_mxb ");
    platform::Dataset& qins = core::dbhouse->qins;
    qins.Close();
    qins.ClearSQL();
    qins.AddSQL("insert into tb_mxb(dybz,khkh,khxm,khxb,zjfs,dysj,czy) ");
    qins.AddSQL(" values(:dybz,:khkh,:khxm,:khxb,:zjfs,:dysj,:czy)");
    for (const CustomerPoints& c : customers) {
      // The insert text is set once before the loop and only the parameters change per customer;
      // each row gets its own print time.
      qins.SetParam("dybz", QString("888"));
      qins.SetParam("khkh", c.khkh);
      qins.SetParam("khxm", c.khxm);
      qins.SetParam("khxb", c.khxb);
      qins.SetParam("zjfs", c.zjfs);
      qins.SetParam("dysj", PrintTimeText());
      qins.SetParam("czy", core::CurrentOperatorCode);
      qins.ExecSQL();
    }
    // The header row is written after all detail rows in the same transaction; an empty customer
    // list still yields this one row.
    core::Execute(qins, "insert into tb_khb(dybz,dysj,czy)  values(:dybz,:dysj,:czy)",
            {{"dybz", QString("888")}, {"dysj", PrintTimeText()}, {"czy", core::CurrentOperatorCode}});
  });
  // Closed only after the commit, so they hold none of the rows read before the buffers were
  // refilled.
  core::dbhouse->qkh.Close();
  core::dbhouse->qdd.Close();
}

QString CustomerPointsTemplatePath() { return platform::Application::programFolder() + "report/sdg.html"; }

bool LoadCustomerPointsReport(platform::Report& report) {
  const bool loaded = report.LoadFromFile(CustomerPointsTemplatePath());
  // The template reads the data module's shared datasets, not a local copy like the receipt's.
  report.Publish("qkhdb_s", &core::dbhouse->qkh);
  report.Publish("qdddb_s", &core::dbhouse->qdd);
  return loaded;
}

void ShowCustomerPointsReport(QWidget* owner) {
  platform::Report report;
  LoadCustomerPointsReport(report);
  report.ShowReport(owner);
}

void DesignCustomerPointsReport(QWidget* owner) {
  platform::Report report;
  LoadCustomerPointsReport(report);
  report.Design(owner);
}

}  // namespace points
