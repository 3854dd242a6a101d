#pragma once
// The writes that move stock: a stock count sets the stock of a goods item in a warehouse and
// can be deleted again, a transfer moves a quantity between two warehouses and can be deleted
// again. Each runs as one transaction on the scratch datasets' connection, so a workstation
// that fails half-way leaves nothing behind, and each reads the stored stock inside its
// transaction, so a sale saved meanwhile on another workstation is kept.
//
// Stock rows (jf_kcb) are unique per goods code, goods name and warehouse. Stock value is kept
// at the purchase price of the goods row of the source warehouse (0 without one).

#include <QDate>
#include <QString>

#include "points/Refusal.h"

namespace platform {
class Dataset;
}

namespace points {

// The scratch datasets the moves run on; all four share one connection.
struct StockScratch {
  platform::Dataset& qins;
  platform::Dataset& qup;
  platform::Dataset& qy;
  platform::Dataset& qjhdj;
};
// The data module's scratch datasets.
StockScratch DataModuleScratch();

struct StockCount {
  QString spmc, spbh, dw, ckmc, bz;
  double counted = 0;
  QDate date;
};
struct CountResult {
  double bookStock = 0;   // the stored stock the count replaced
  double difference = 0;  // counted minus book stock
};
// Writes the count row and sets the stock to the counted quantity, valued at the purchase
// price. The difference is taken against the stock stored at that moment. Refused when the
// warehouse holds no stock row of the goods.
CountResult SaveStockCount(const StockScratch& s, const StockCount& count);
// Deletes the count and moves the stock back by exactly its difference. False when the count
// was already gone (deleted on another workstation): then nothing changes.
bool DeleteStockCount(const StockScratch& s, qint64 iid);

struct Transfer {
  QString from, to;  // source and destination warehouse
  QString spbh, spmc, dw;
  double quantity = 0;
  QDate date;
  QString operatorName;
};
// Writes the transfer row, lowers the source stock and raises the destination stock, creating
// the destination's stock row and goods row when the goods are new there. Refused when the
// source warehouse holds no stock row of the goods.
void SaveTransfer(const StockScratch& s, const Transfer& transfer);
// Deletes the transfer and moves the stock back on both sides. False when it was already gone.
bool DeleteTransfer(const StockScratch& s, qint64 iid);

// Stock moves only between the warehouses of the warehouse list (jf_ckb): a name typed into a
// warehouse box that is not in the list, to the letter, is refused with this message, which
// names the box by its caption ("调出仓库", "仓库"); "" when the warehouse is listed.
QString UnlistedWarehouse(platform::Dataset& ds, const QString& caption, const QString& ckmc);

// The purchase price of a goods row, 0 when the warehouse has none.
double PurchasePrice(platform::Dataset& ds, const QString& spbh, const QString& spmc, const QString& ckmc);

}  // namespace points
