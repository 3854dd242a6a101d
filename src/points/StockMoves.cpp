#include "points/StockMoves.h"

#include <functional>

#include "core/DataModule.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "platform/Pinyin.h"

namespace points {

namespace {

// Adds to the stock row of a goods item in a warehouse; returns the rows it changed (0 or 1).
int AddToStock(platform::Dataset& qup, const QString& ckmc, const QString& spbh, const QString& spmc,
               double quantity, double value) {
  qup.Close();
  qup.ClearSQL();
  qup.AddSQL("update jf_kcb set kcsl=kcsl+ :t0,kcje=kcje+ :t1 where ckmc= :ckmc and spbh= :spbh and spmc= :spmc ");
  qup.SetParam("t0", quantity);
  qup.SetParam("t1", value);
  qup.SetParam("ckmc", ckmc);
  qup.SetParam("spbh", spbh);
  qup.SetParam("spmc", spmc);
  return qup.ExecSQL();
}

// Takes the row of a count or transfer: locks it before reading it (a row lock on PostgreSQL;
// an SQLite transaction holds the write lock from its start), hands it to read and deletes it. False when the row is gone: deleted meanwhile on another
// workstation, it must not move stock a second time.
bool TakeRow(const StockScratch& s, const QString& table, qint64 iid, const std::function<void(const platform::Dataset&)>& read) {
  s.qup.Close();
  s.qup.ClearSQL();
  s.qup.AddSQL(QString("update %1 set iid=iid where iid= :iid ").arg(table));
  s.qup.SetParam("iid", iid);
  if (s.qup.ExecSQL() == 0) return false;
  s.qy.Close();
  s.qy.ClearSQL();
  s.qy.AddSQL(QString("select * from %1 where iid= :iid ").arg(table));
  s.qy.SetParam("iid", iid);
  s.qy.Open();
  read(s.qy);
  s.qy.Close();
  s.qup.Close();
  s.qup.ClearSQL();
  s.qup.AddSQL(QString("delete from %1 where iid= :iid ").arg(table));
  s.qup.SetParam("iid", iid);
  s.qup.ExecSQL();
  return true;
}

}  // namespace

StockScratch DataModuleScratch() {
  core::Tdbhouse* d = core::dbhouse;
  return {d->qins, d->qup, d->qy, d->qjhdj};
}

double PurchasePrice(platform::Dataset& ds, const QString& spbh, const QString& spmc, const QString& ckmc) {
  ds.Close();
  ds.ClearSQL();
  ds.AddSQL("select * from jf_spmcb where spbh= :spbh and spmc= :spmc and ckmc= :ckmc  ");
  ds.SetParam("spbh", spbh);
  ds.SetParam("spmc", spmc);
  ds.SetParam("ckmc", ckmc);
  ds.Open();
  const double price = ds.Eof() ? 0.0 : ds.FieldByName("jhdj").AsFloat();
  ds.Close();
  return price;
}

CountResult SaveStockCount(const StockScratch& s, const StockCount& count) {
  CountResult result;
  platform::RunTransaction(s.qins.connection(), [&] {
    // The stock row is locked first, so no sale can change it between the read and the write.
    s.qup.Close();
    s.qup.ClearSQL();
    s.qup.AddSQL("update jf_kcb set kcsl=kcsl where spmc= :spmc and spbh= :spbh and ckmc= :ckmc ");
    s.qup.SetParam("spmc", count.spmc);
    s.qup.SetParam("spbh", count.spbh);
    s.qup.SetParam("ckmc", count.ckmc);
    if (s.qup.ExecSQL() == 0) throw Refusal("没有查询到您需要的记录！");

    s.qy.Close();
    s.qy.ClearSQL();
    s.qy.AddSQL("select kcsl from jf_kcb where spmc= :spmc and spbh= :spbh and ckmc= :ckmc ");
    s.qy.SetParam("spmc", count.spmc);
    s.qy.SetParam("spbh", count.spbh);
    s.qy.SetParam("ckmc", count.ckmc);
    s.qy.Open();
    result.bookStock = s.qy.FieldByName("kcsl").AsFloat();
    s.qy.Close();
    result.difference = count.counted - result.bookStock;

    s.qins.Close();
    s.qins.ClearSQL();
    s.qins.AddSQL("insert into jf_pdb(spmc,spbh,dw,kcsl,pdsl,yksl,bz,drq,ckmc )");
    s.qins.AddSQL(" values(:spmc,:spbh,:dw,:kcsl,:pdsl,:yksl,:bz,:drq,:ckmc)");
    s.qins.SetParam("spmc", count.spmc);
    s.qins.SetParam("spbh", count.spbh);
    s.qins.SetParam("dw", count.dw);
    s.qins.SetParam("kcsl", result.bookStock);
    s.qins.SetParam("pdsl", count.counted);
    s.qins.SetParam("yksl", result.difference);
    s.qins.SetParam("bz", count.bz);
    s.qins.SetParam("drq", count.date);
    s.qins.SetParam("ckmc", count.ckmc);
    s.qins.ExecSQL();

    const double price = PurchasePrice(s.qy, count.spbh, count.spmc, count.ckmc);
    s.qup.Close();
    s.qup.ClearSQL();
    s.qup.AddSQL("update jf_kcb set kcsl= :sl,kcje= :je  where spmc= :spmc and spbh= :spbh and ckmc= :ckmc ");
    s.qup.SetParam("sl", count.counted);
    s.qup.SetParam("je", count.counted * price);
    s.qup.SetParam("spmc", count.spmc);
    s.qup.SetParam("spbh", count.spbh);
    s.qup.SetParam("ckmc", count.ckmc);
    s.qup.ExecSQL();
  });
  return result;
}

bool DeleteStockCount(const StockScratch& s, qint64 iid) {
  bool deleted = false;
  platform::RunTransaction(s.qins.connection(), [&] {
    QString spmc, spbh, ckmc;
    double difference = 0;
    deleted = TakeRow(s, "jf_pdb", iid, [&](const platform::Dataset& row) {
      spmc = row.FieldByName("spmc").AsString();
      spbh = row.FieldByName("spbh").AsString();
      ckmc = row.FieldByName("ckmc").AsString();
      difference = row.FieldByName("yksl").AsFloat();
    });
    if (!deleted || difference == 0) return;
    const double price = PurchasePrice(s.qy, spbh, spmc, ckmc);
    AddToStock(s.qup, ckmc, spbh, spmc, -difference, price * -difference);
  });
  return deleted;
}

void SaveTransfer(const StockScratch& s, const Transfer& t) {
  platform::RunTransaction(s.qins.connection(), [&] {
    s.qins.Close();
    s.qins.ClearSQL();
    s.qins.AddSQL("insert into jf_dbb(ckmc_c,spbh,spmc,dw,ckmc_r,sl,drq,czy)");
    s.qins.AddSQL(" values(:ckmc_c,:spbh,:spmc,:dw,:ckmc_r,:sl,:drq,:czy) ");
    s.qins.SetParam("ckmc_c", t.from);
    s.qins.SetParam("spbh", t.spbh);
    s.qins.SetParam("spmc", t.spmc);
    s.qins.SetParam("dw", t.dw);
    s.qins.SetParam("ckmc_r", t.to);
    s.qins.SetParam("sl", t.quantity);
    s.qins.SetParam("drq", t.date);
    s.qins.SetParam("czy", t.operatorName);
    s.qins.ExecSQL();

    // Both sides are valued at the source's purchase price.
    const double price = PurchasePrice(s.qjhdj, t.spbh, t.spmc, t.from);

    auto lowerSource = [&] {
      if (AddToStock(s.qup, t.from, t.spbh, t.spmc, -t.quantity, -t.quantity * price) == 0)
        throw Refusal("调出仓库没有此商品的库存，不能调拨！");
    };
    auto raiseDestination = [&] {
      // Insert or add in one statement: two workstations moving new goods into the same
      // warehouse at once end with one stock row holding both quantities.
      s.qins.Close();
      s.qins.ClearSQL();
      s.qins.AddSQL("insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc)");
      s.qins.AddSQL(" values(:spbh,:spmc,:dw,:kcsl,:kcje,:ckmc)");
      s.qins.AddSQL(" on conflict (spbh,spmc,ckmc) do update set kcsl=jf_kcb.kcsl+excluded.kcsl,"
                    "kcje=jf_kcb.kcje+excluded.kcje");
      s.qins.SetParam("spbh", t.spbh);
      s.qins.SetParam("spmc", t.spmc);
      s.qins.SetParam("dw", t.dw);
      s.qins.SetParam("kcsl", t.quantity);
      s.qins.SetParam("kcje", t.quantity * price);
      s.qins.SetParam("ckmc", t.to);
      s.qins.ExecSQL();

      // The destination's goods row, when it has none. The stock row written above is locked
      // until the commit, so a second transfer of the same goods waits and then finds this row.
      s.qy.Close();
      s.qy.ClearSQL();
      s.qy.AddSQL("select count(*) as expr1001 from jf_spmcb where spbh= :spbh and spmc= :spmc and ckmc= :ckmc ");
      s.qy.SetParam("spbh", t.spbh);
      s.qy.SetParam("spmc", t.spmc);
      s.qy.SetParam("ckmc", t.to);
      s.qy.Open();
      const bool hasGoodsRow = s.qy.FieldByName("expr1001").AsInteger() != 0;
      s.qy.Close();
      if (hasGoodsRow) return;
      s.qins.Close();
      s.qins.ClearSQL();
      s.qins.AddSQL("insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc)");
      s.qins.AddSQL(" values(:spbh,:spmc,:pyzjh,:dw,:jhdj,:dj,:jf,:ckmc)");
      s.qins.SetParam("spbh", t.spbh);
      s.qins.SetParam("spmc", t.spmc);
      s.qins.SetParam("pyzjh", platform::PinyinInitials(t.spmc));
      s.qins.SetParam("dw", t.dw);
      s.qins.SetParam("jhdj", price);
      s.qins.SetParam("dj", price);
      s.qins.SetParam("jf", 0);
      s.qins.SetParam("ckmc", t.to);
      s.qins.ExecSQL();
    };
    // Stock rows are locked in warehouse-name order on every workstation, so two opposite
    // transfers of the same goods wait for each other instead of deadlocking.
    if (t.from < t.to) {
      lowerSource();
      raiseDestination();
    } else {
      raiseDestination();
      lowerSource();
    }
  });
}

bool DeleteTransfer(const StockScratch& s, qint64 iid) {
  bool deleted = false;
  platform::RunTransaction(s.qins.connection(), [&] {
    QString from, to, spbh, spmc;
    double quantity = 0;
    deleted = TakeRow(s, "jf_dbb", iid, [&](const platform::Dataset& row) {
      from = row.FieldByName("ckmc_c").AsString();
      to = row.FieldByName("ckmc_r").AsString();
      spbh = row.FieldByName("spbh").AsString();
      spmc = row.FieldByName("spmc").AsString();
      quantity = row.FieldByName("sl").AsFloat();
    });
    if (!deleted) return;
    const double price = PurchasePrice(s.qjhdj, spbh, spmc, from);
    auto sourceBack = [&] { AddToStock(s.qup, from, spbh, spmc, quantity, price * quantity); };
    auto destinationBack = [&] { AddToStock(s.qup, to, spbh, spmc, -quantity, price * -quantity); };
    // In warehouse-name order, as a transfer locks them.
    if (from < to) {
      sourceBack();
      destinationBack();
    } else {
      destinationBack();
      sourceBack();
    }
  });
  return deleted;
}

}  // namespace points
