#include "points/StockMoves.h"

#include <QStringList>
#include <algorithm>
#include <functional>

#include "core/DataModule.h"
#include "core/helpers/Statements.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "platform/Pinyin.h"

namespace points {

namespace {

// Adds to the stock row of a goods item in a warehouse; returns the rows it changed (0 or 1).
int AddToStock(platform::Dataset& qup, const QString& ckmc, const QString& spbh, const QString& spmc,
               double quantity, double value) {
  return core::Execute(qup, "update jf_kcb set kcsl=kcsl+ :t0,kcje=kcje+ :t1 where ckmc= :ckmc and spbh= :spbh and spmc= :spmc ",
                       {{"t0", quantity}, {"t1", value}, {"ckmc", ckmc}, {"spbh", spbh}, {"spmc", spmc}});
}

// Locks the stock rows of a goods item in the given warehouses, in warehouse-name order on
// every workstation (so two opposite moves wait for each other instead of deadlocking), before
// anything about them is read. A warehouse without a stock row of the goods takes no lock here.
// Returns whether the first warehouse holds a stock row of the goods.
bool LockStockRows(platform::Dataset& qup, const QString& spbh, const QString& spmc, const QString& first,
                   const QString& second = {}) {
  bool firstHasRow = false;
  QStringList warehouses{first};
  if (!second.isNull() && second != first) warehouses << second;
  std::sort(warehouses.begin(), warehouses.end());
  for (const QString& ckmc : warehouses) {
    const int rows = core::Execute(qup, "update jf_kcb set kcsl=kcsl where ckmc= :ckmc and spbh= :spbh and spmc= :spmc ",
                                   {{"ckmc", ckmc}, {"spbh", spbh}, {"spmc", spmc}});
    if (ckmc == first) firstHasRow = rows > 0;
  }
  return firstHasRow;
}

// Takes the row of a count or transfer: locks it before reading it (a row lock on PostgreSQL;
// an SQLite transaction holds the write lock from its start), hands it to read and deletes it. False when the row is gone: deleted meanwhile on another
// workstation, it must not move stock a second time.
bool TakeRow(const StockScratch& s, const QString& table, qint64 iid, const std::function<void(const platform::Dataset&)>& read) {
  if (core::Execute(s.qup, QString("update %1 set iid=iid where iid= :iid ").arg(table), {{"iid", iid}}) == 0) return false;
  core::OpenWith(s.qy, QString("select * from %1 where iid= :iid ").arg(table), {{"iid", iid}});
  read(s.qy);
  s.qy.Close();
  core::Execute(s.qup, QString("delete from %1 where iid= :iid ").arg(table), {{"iid", iid}});
  return true;
}

}  // namespace

StockScratch DataModuleScratch() {
  core::Tdbhouse* d = core::dbhouse;
  return {d->qins, d->qup, d->qy, d->qjhdj};
}

QString UnlistedWarehouse(platform::Dataset& ds, const QString& caption, const QString& ckmc) {
  core::OpenWith(ds, "select ckmc from jf_ckb where ckmc= :ckmc ", {{"ckmc", ckmc}});
  bool listed = false;
  // The database compares ignoring letter case; the stock rows are keyed by the name as listed.
  for (; !ds.Eof() && !listed; ds.Next()) listed = ds.FieldByName("ckmc").AsString() == ckmc;
  ds.Close();
  if (listed) return {};
  // A long text typed by mistake is named by its beginning.
  constexpr int kShown = 20;
  const QString shown = ckmc.size() > kShown ? ckmc.left(kShown) + QStringLiteral("…") : ckmc;
  return QStringLiteral("%1“%2”不在仓库列表中，请从列表中选择仓库！").arg(caption, shown);
}

double PurchasePrice(platform::Dataset& ds, const QString& spbh, const QString& spmc, const QString& ckmc) {
  return core::ReadField(ds, "select * from jf_spmcb where spbh= :spbh and spmc= :spmc and ckmc= :ckmc  ",
                         {{"spbh", spbh}, {"spmc", spmc}, {"ckmc", ckmc}}, "jhdj")
      .AsFloat();
}

CountResult SaveStockCount(const StockScratch& s, const StockCount& count) {
  CountResult result;
  platform::RunTransaction(s.qins.connection(), [&] {
    // The stock row is locked first, so no sale can change it between the read and the write.
    const core::SqlParams goods = {{"spmc", count.spmc}, {"spbh", count.spbh}, {"ckmc", count.ckmc}};
    if (core::Execute(s.qup, "update jf_kcb set kcsl=kcsl where spmc= :spmc and spbh= :spbh and ckmc= :ckmc ", goods) == 0)
      throw Refusal("没有查询到您需要的记录！");
    result.bookStock =
        core::ReadField(s.qy, "select kcsl from jf_kcb where spmc= :spmc and spbh= :spbh and ckmc= :ckmc ", goods, "kcsl")
            .AsFloat();
    result.difference = count.counted - result.bookStock;

    core::Execute(s.qins,
                  "insert into jf_pdb(spmc,spbh,dw,kcsl,pdsl,yksl,bz,drq,ckmc )"
                  " values(:spmc,:spbh,:dw,:kcsl,:pdsl,:yksl,:bz,:drq,:ckmc)",
                  {{"spmc", count.spmc},
                   {"spbh", count.spbh},
                   {"dw", count.dw},
                   {"kcsl", result.bookStock},
                   {"pdsl", count.counted},
                   {"yksl", result.difference},
                   {"bz", count.bz},
                   {"drq", count.date},
                   {"ckmc", count.ckmc}});

    const double price = PurchasePrice(s.qy, count.spbh, count.spmc, count.ckmc);
    core::Execute(s.qup, "update jf_kcb set kcsl= :sl,kcje= :je  where spmc= :spmc and spbh= :spbh and ckmc= :ckmc ",
                  {{"sl", count.counted},
                   {"je", count.counted * price},
                   {"spmc", count.spmc},
                   {"spbh", count.spbh},
                   {"ckmc", count.ckmc}});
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
    // The price is read once the stock row is ours, as the other moves read it.
    LockStockRows(s.qup, spbh, spmc, ckmc);
    const double price = PurchasePrice(s.qy, spbh, spmc, ckmc);
    AddToStock(s.qup, ckmc, spbh, spmc, -difference, price * -difference);
  });
  return deleted;
}

void SaveTransfer(const StockScratch& s, const Transfer& t) {
  for (const auto& [caption, ckmc] : {std::pair{QStringLiteral("调出仓库"), t.from}, std::pair{QStringLiteral("调入仓库"), t.to}})
    if (const QString refused = UnlistedWarehouse(s.qy, caption, ckmc); !refused.isEmpty()) throw Refusal(refused);
  platform::RunTransaction(s.qins.connection(), [&] {
    core::Execute(s.qins,
                  "insert into jf_dbb(ckmc_c,spbh,spmc,dw,ckmc_r,sl,drq,czy) values(:ckmc_c,:spbh,:spmc,:dw,:ckmc_r,:sl,:drq,:czy) ",
                  {{"ckmc_c", t.from},
                   {"spbh", t.spbh},
                   {"spmc", t.spmc},
                   {"dw", t.dw},
                   {"ckmc_r", t.to},
                   {"sl", t.quantity},
                   {"drq", t.date},
                   {"czy", t.operatorName}});

    // Both sides are valued at the source's purchase price, read only once both stock rows
    // are locked: a transfer that brings the goods into the source warehouse for the first
    // time creates its goods row and its stock row together, so a price read before the lock
    // could miss the goods row (and value the move at 0) while the stock row is found after
    // the wait.
    if (!LockStockRows(s.qup, t.spbh, t.spmc, t.from, t.to)) throw Refusal("调出仓库没有此商品的库存，不能调拨！");
    const double price = PurchasePrice(s.qjhdj, t.spbh, t.spmc, t.from);

    auto lowerSource = [&] {
      if (AddToStock(s.qup, t.from, t.spbh, t.spmc, -t.quantity, -t.quantity * price) == 0)
        throw Refusal("调出仓库没有此商品的库存，不能调拨！");
    };
    auto raiseDestination = [&] {
      // Insert or add in one statement: two workstations moving new goods into the same
      // warehouse at once end with one stock row holding both quantities.
      core::Execute(s.qins,
                    "insert into jf_kcb(spbh,spmc,dw,kcsl,kcje,ckmc) values(:spbh,:spmc,:dw,:kcsl,:kcje,:ckmc)"
                    " on conflict (spbh,spmc,ckmc) do update set kcsl=jf_kcb.kcsl+excluded.kcsl,"
                    "kcje=jf_kcb.kcje+excluded.kcje",
                    {{"spbh", t.spbh},
                     {"spmc", t.spmc},
                     {"dw", t.dw},
                     {"kcsl", t.quantity},
                     {"kcje", t.quantity * price},
                     {"ckmc", t.to}});

      // The destination's goods row, when it has none. The stock row written above is locked
      // until the commit, so a second transfer of the same goods waits and then finds this row.
      const bool hasGoodsRow =
          core::ReadField(s.qy, "select count(*) as expr1001 from jf_spmcb where spbh= :spbh and spmc= :spmc and ckmc= :ckmc ",
                          {{"spbh", t.spbh}, {"spmc", t.spmc}, {"ckmc", t.to}}, "expr1001")
              .AsInteger() != 0;
      if (hasGoodsRow) return;
      core::Execute(s.qins,
                    "insert into jf_spmcb(spbh,spmc,pyzjh,dw,jhdj,dj,jf,ckmc) values(:spbh,:spmc,:pyzjh,:dw,:jhdj,:dj,:jf,:ckmc)",
                    {{"spbh", t.spbh},
                     {"spmc", t.spmc},
                     {"pyzjh", platform::PinyinInitials(t.spmc, platform::PinyinText::Words)},
                     {"dw", t.dw},
                     {"jhdj", price},
                     {"dj", price},
                     {"jf", 0},
                     {"ckmc", t.to}});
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
    LockStockRows(s.qup, spbh, spmc, from, to);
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
