/*
 * Validates the typed fields of the three member-side saves and writes each one inside a single
 * transaction that may run more than once. Each public Save wraps its work in saving, which turns
 * a Refused throw or a database error into a SaveResult message. Checks that need no rows run
 * first. All reads and writes, including claiming document numbers, run inside writeNumbered.
 * insertConsumption, addToTotals and addIntroducerPoints serve both the purchase by amount and the
 * goods sale; the movement writes its own jf_dhmxb row. Statements go through the data module's
 * shared datasets, each closed or reopened before use.
 */
#include "points/MemberSaves.h"

#include "points/StockMoves.h"

#include <QDate>
#include <stdexcept>

#include "core/DataModule.h"
#include "core/helpers/DocNumbers.h"
#include "core/helpers/Statements.h"
#include "platform/Clock.h"
#include "platform/Dataset.h"
#include "platform/Db.h"
#include "platform/Pinyin.h"

namespace points {

namespace {

// A save refused with a message for the operator; nothing was written (or it is rolled back).
class Refused : public std::runtime_error {
 public:
  // what() stays a fixed ASCII text; the operator's message travels as a QString in message_.
  explicit Refused(const QString& message) : std::runtime_error("refused"), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// Unwinds to saving; from inside writeNumbered it also leaves the transaction, which then does not
// commit.
[[noreturn]] void refuse(const QString& message) { throw Refused(message); }

// Runs the writes of a save in one transaction (see the header): body appends every number it
// stores to `numbers`. A number is claimed under its base's lock (core::Claim...DocNo), so no
// other workstation stores it meanwhile; a transaction the server aborted runs again from the
// start with fresh numbers.
QStringList writeNumbered(const std::function<void(QStringList& numbers)>& body) {
  QStringList numbers;
  platform::RunTransaction(core::dbhouse->adoacccon, [&] {
    // Cleared at each run of the body, so after a rerun only the numbers of the run that committed
    // are returned.
    numbers.clear();
    body(numbers);
  });
  return numbers;
}

// Runs a whole save: a refusal or a database error becomes the result's message.
SaveResult saving(const std::function<void(SaveResult&)>& save) {
  SaveResult r;
  try {
    save(r);
    r.saved = true;
  } catch (const Refused& e) {
    // The whole result is reset, so numbers or a balance set before the throw never come back with
    // saved false; other exception types pass through uncaught.
    r = SaveResult();
    r.message = e.message();
  } catch (const platform::DbError& e) {
    r = SaveResult();
    r.message = e.message();
  }
  return r;
}

// The columns a consumption row copies from the member it belongs to.
struct RowPerson {
  QString khxm, khxb, khdh, khsj, addr, khkh, djh;
};

RowPerson personOf(const Member& m) { return {m.khxm, m.khxb, m.khdh, m.khsj, m.addr, m.khkh, m.djh}; }

struct ConsumptionRow {
  RowPerson person;
  QString czlx;
  QString gmlx;  // empty: a plain purchase (the column stays empty)
  double xhje = 0, cbje = 0, ylje = 0;
  qint64 jf = 0;
  QString bzsm, ygxm, djhr;
};

// The gmlx column and its placeholder are added to both lists together only when the row has a
// type, so the column count always matches the values.
void insertConsumption(const ConsumptionRow& row, const QDate& today) {
  platform::Dataset& qins = core::dbhouse->qins;
  const QString columns = "khxm,pyzjh,khxb,khdh,khsj,addr,czlx,rq,sj,xhje,cbje,bzsm,jf,ylje,nf,yf,khkh,djh,ygxm,czy,djhr";
  const bool withType = !row.gmlx.isEmpty();
  qins.Close();
  qins.ClearSQL();
  qins.AddSQL("insert into jf_xhgmb(" + columns + (withType ? ",gmlx" : "") + ")");
  qins.AddSQL(" values(:khxm,:pyzjh,:khxb,:khdh,:khsj,:addr,:czlx,:rq,:sj,:xhje,:cbje,:bzsm,:jf,:ylje,:nf,:yf,:khkh,"
              ":djh,:ygxm,:czy,:djhr" +
              QString(withType ? ",:gmlx" : "") + ")");
  qins.SetParam("khxm", row.person.khxm);
  // pyzjh is derived here from the stored name, not taken from the member.
  qins.SetParam("pyzjh", platform::PinyinInitials(row.person.khxm, platform::PinyinText::PersonName));
  qins.SetParam("khxb", row.person.khxb);
  qins.SetParam("khdh", row.person.khdh);
  qins.SetParam("khsj", row.person.khsj);
  qins.SetParam("addr", row.person.addr);
  qins.SetParam("czlx", row.czlx);
  qins.SetParam("rq", today);
  // sj is read at each insert, while rq, nf and yf come from the one date the save passed in.
  qins.SetParam("sj", TimeText());
  qins.SetParam("xhje", row.xhje);
  qins.SetParam("cbje", row.cbje);
  qins.SetParam("bzsm", row.bzsm);
  qins.SetParam("jf", row.jf);
  qins.SetParam("ylje", row.ylje);
  // nf is the four-digit year and yf the zero-padded month of today, e.g. a day in March gives yf
  // 03.
  qins.SetParam("nf", today.toString("yyyy"));
  qins.SetParam("yf", today.toString("MM"));
  qins.SetParam("khkh", row.person.khkh);
  qins.SetParam("djh", row.person.djh);
  qins.SetParam("ygxm", row.ygxm);
  // czy stores the operator's name, the value the history's operator filter compares with.
  qins.SetParam("czy", core::CurrentOperatorName);
  qins.SetParam("djhr", row.djhr);
  if (withType) qins.SetParam("gmlx", row.gmlx);
  qins.ExecSQL();
}

void addToTotals(const QString& djh, qint64 points, double amount, double cost, double profit) {
  // Totals grow inside the statement by adding to the stored value; n counts matched rows, so zero
  // means no member has this djh.
  const int n = core::Execute(core::dbhouse->qup,
                     "update jf_khzlb set zjfs=zjfs+ :zjfs,zxhje=zxhje+ :zxhje,zcbje=zcbje+ :zcbje,zylje=zylje+ :zylje "
                     "where djh= :djh ",
                     {{"zjfs", points}, {"zxhje", amount}, {"zcbje", cost}, {"zylje", profit}, {"djh", djh}});
  // Thrown inside the transaction, it also undoes the consumption rows inserted before it.
  if (n == 0) refuse(QString("找不到此会员的资料（客户编号“%1”），没有保存！").arg(djh));
}

void addIntroducerPoints(const QString& djh, qint64 points) {
  const int n = core::Execute(core::dbhouse->qup, "update jf_khzlb set zjfs=zjfs+ :zjfs where djh= :djh ",
                     {{"zjfs", points}, {"djh", djh}});
  if (n == 0) refuse(QString("找不到介绍人的资料（客户编号“%1”），没有保存！").arg(djh));
}

// The introducer's own member row (sex, telephones, address of the introducer's row).
RowPerson readIntroducer(const Introducer& who) {
  platform::Dataset& qls = core::dbhouse->qls;
  core::OpenWith(qls, "select * from jf_khzlb where djh= :djh ", {{"djh", who.key}});
  if (qls.Eof()) {
    qls.Close();
    refuse(QString("找不到介绍人的资料（客户编号“%1”），没有保存！").arg(who.key));
  }
  // Only sex, telephones and address come from the stored row; the name, card and key are the
  // lookup's, so a name typed over after the lookup is what the row stores.
  RowPerson p{who.name,
              qls.FieldByName("khxb").AsString(),
              qls.FieldByName("khdh").AsString(),
              qls.FieldByName("khsj").AsString(),
              qls.FieldByName("addr").AsString(),
              who.card,
              who.key};
  qls.Close();
  return p;
}

// An introducer typed without a lookup would credit nobody.
void checkIntroducer(const Introducer& who, const QString& emptyMessage, const QString& checkedText) {
  // checkedText is the introducer's name for a purchase by amount and the card for a goods sale; a
  // filled field with an empty key means no lookup took a member.
  if (checkedText.isEmpty()) refuse(emptyMessage);
  if (who.key.isEmpty())
    refuse(QString("介绍人“%1”还没有从客户资料中选定，请点“选择”查找介绍人后再保存！").arg(who.name));
}

}  // namespace

QString PurchaseKindText(PurchaseKind kind) {
  switch (kind) {
    case PurchaseKind::Consumption: return "消费购买";
    case PurchaseKind::Refund: return "返还现金";
    case PurchaseKind::Correction: return "消费金额冲正";
  }
  // Reached only by a value outside the enum, giving an empty text.
  return {};
}

QString MovementKindText(MovementKind kind) {
  switch (kind) {
    case MovementKind::Exchange: return "积分兑换";
    case MovementKind::Gift: return "赠送积分";
    case MovementKind::Reversal: return "积分兑换冲正";
  }
  return {};
}

// ---------------------------------------------------------------- purchase by amount

SaveResult SavePurchase(const PurchaseEntry& e) {
  return saving([&](SaveResult& r) {
    if (e.amount.isEmpty()) refuse("消费金额不能为空");
    // A lone minus sign gets its own message before NumberOf sees the text.
    if (e.amount == "-") refuse("请输入消费金额");
    const long double x = NumberOf(e.amount, "消费金额");
    if (x == 0) refuse("消费金额不能为0");
    const bool refund = e.kind == PurchaseKind::Refund;
    // A refund has no cost (its cost field is hidden).
    const long double c = refund || e.cost.isEmpty() ? 0 : NumberOf(e.cost, "成本");
    // Zero was refused above, so a refund must be negative, e.g. -30; an empty cost counts as 0
    // for the other kinds.
    if (refund && x > 0) refuse("返还现金不能大于0");
    if (e.kind == PurchaseKind::Correction) {
      if (x > 0) refuse("金额冲正不能大于0");
      if (c > 0) refuse("成本金额不能大于0");
    }
    // A refund is never introduced.
    const bool introduced = e.introduced && !refund;
    if (introduced) checkIntroducer(e.introducer, "介绍人姓名不能为空！", e.introducer.name);

    // Every rate is a number before the first write.
    const long double memberRate = RateOf(introduced ? Rate::Introduced : Rate::OwnPurchase);
    const long double introducerRate = introduced ? RateOf(Rate::Introducer) : 0;
    // A refund earns nothing; a correction's negative x goes to PointsFor like a purchase's.
    const qint64 memberPoints = refund ? 0 : PointsFor(x, memberRate);
    const qint64 introducerPoints = introduced ? PointsFor(x, introducerRate) : 0;
    const double amount = static_cast<double>(x);
    const double cost = static_cast<double>(c);
    // Profit is amount less cost, e.g. x 100 and c 60 give 40; a refund stores 0 though its amount
    // is negative.
    const double profit = refund ? 0 : static_cast<double>(x - c);
    const QString czlx = PurchaseKindText(e.kind);
    // Taken once, so every row of this save carries the same rq, nf and yf.
    const QDate today = platform::Today();

    r.numbers = writeNumbered([&](QStringList& drawn) {
      RowPerson introducer;
      // Read inside the transaction, so an introducer missing when the save runs refuses it and
      // nothing is written.
      if (introduced) introducer = readIntroducer(e.introducer);
      ConsumptionRow own{personOf(e.member), czlx, introduced ? "被介绍购买" : "", amount, cost, profit, memberPoints,
                         e.remark, e.member.ygxm, core::ClaimPurchaseDocNo(QString())};
      drawn << own.djhr;
      insertConsumption(own, today);
      if (introduced) {
        // The introducer's row credits points only: the amounts belong to the buyer.
        ConsumptionRow theirs{introducer, czlx, "介绍别人购买", 0, 0, 0, introducerPoints,
                              e.remark, e.member.ygxm, core::ClaimPurchaseDocNo(QString())};
        drawn << theirs.djhr;
        insertConsumption(theirs, today);
      }
      // The buyer's totals take the whole amount, cost and profit; the introducer gains points
      // only, found by the lookup's key.
      addToTotals(e.member.djh, memberPoints, amount, cost, profit);
      if (introduced) addIntroducerPoints(e.introducer.key, introducerPoints);
    });
  });
}

// ---------------------------------------------------------------- points movements

SaveResult SaveMovement(const MovementEntry& e) {
  return saving([&](SaveResult& r) {
    if (e.points == "-") refuse("请输入积分数");
    if (e.points.isEmpty()) refuse("积分数不能空！");
    const bool exchange = e.kind == MovementKind::Exchange;
    long double points = 0;
    long double quantity = 0;
    if (exchange) {
      if (e.goods.isEmpty()) refuse("商品不能空！");
      // An empty quantity counts as 0 and is refused for an exchange; a gift or reversal may leave
      // it empty.
      quantity = e.quantity.isEmpty() ? 0 : NumberOf(e.quantity, "兑换数量");
      if (quantity == 0) refuse("兑换数量不能为0！");
      points = NumberOf(e.points, "积分数");
      // An exchange spends points, so its points are zero or negative, e.g. -200; a gift or
      // reversal must be zero or more.
      if (points > 0) refuse("积分数不能大于0！");
      if (!e.goodsLookedUp)
        refuse(QString("兑换商品“%1”还没有从兑换商品资料中选定，请点“选择”查找商品后再保存！").arg(e.goods));
    } else {
      points = NumberOf(e.points, "积分数");
      if (points < 0) refuse("积分数不能小于0！");
      quantity = e.quantity.isEmpty() ? 0 : NumberOf(e.quantity, "兑换数量");
    }
    const long double perUnit = e.pointsPerUnit.isEmpty() ? 0 : NumberOf(e.pointsPerUnit, "兑换一个需积分");
    const double jfs = static_cast<double>(points);
    // A gift or a reversal gives goods back: its quantity is stored negative.
    const double dhsl = exchange ? static_cast<double>(quantity) : (quantity == 0 ? 0.0 : -static_cast<double>(quantity));
    const QDate today = platform::Today();

    r.numbers = writeNumbered([&](QStringList& drawn) {
      const QString djhr = core::ClaimExchangeDocNo(QString());
      drawn << djhr;
      platform::Dataset& qup = core::dbhouse->qup;
      platform::Dataset& qcx = core::dbhouse->qcx;
      // The stored balance decides, inside the transaction: the update refuses to take it below
      // zero whatever another workstation changed meanwhile.
      const int n = exchange ? core::Execute(qup, "update jf_khzlb set zjfs=zjfs+ :t0 where djh= :djh and zjfs+ :t0>= 0 ",
                                    {{"t0", jfs}, {"djh", e.member.djh}})
                             : core::Execute(qup, "update jf_khzlb set zjfs=zjfs+ :t0 where djh= :djh ",
                                    {{"t0", jfs}, {"djh", e.member.djh}});
      core::OpenWith(qcx, "select zjfs from jf_khzlb where djh= :djh ", {{"djh", e.member.djh}});
      // The balance is read back after the update, and found is tested before n, so a missing
      // member gets its own message instead of the shortage message.
      const bool found = !qcx.Eof();
      const double after = found ? qcx.FieldByName("zjfs").AsFloat() : 0;
      qcx.Close();
      if (!found) refuse(QString("找不到此会员的资料（客户编号“%1”），没有保存！").arg(e.member.djh));
      // With the member found, n of 0 can only come from the exchange's guard, e.g. a balance of
      // 150 and t0 of -200.
      if (n == 0) refuse("此用户积分不足，不能兑换！");
      // This transaction holds the member's row: the balance before is the one after less
      // this movement.
      const double before = after - jfs;

      platform::Dataset& qins = core::dbhouse->qins;
      qins.Close();
      qins.ClearSQL();
      qins.AddSQL("insert into jf_dhmxb(khxm,pyzjh,khxb,khdh,khsj,addr,czlx,rq,sj,yjfs,jfs,xjfs,bzsm,khkh,djh,spmc,dgjf,"
                  "dhsl,ygxm,czy,djhr)");
      qins.AddSQL(" values(:khxm,:pyzjh,:khxb,:khdh,:khsj,:addr,:czlx,:rq,:sj,:yjfs,:jfs,:xjfs,:bzsm,:khkh,:djh,:spmc,"
                  ":dgjf,:dhsl,:ygxm,:czy,:djhr)");
      qins.SetParam("khxm", e.member.khxm);
      qins.SetParam("pyzjh", platform::PinyinInitials(e.member.khxm, platform::PinyinText::PersonName));
      qins.SetParam("khxb", e.member.khxb);
      qins.SetParam("khdh", e.member.khdh);
      qins.SetParam("khsj", e.member.khsj);
      qins.SetParam("addr", e.member.addr);
      qins.SetParam("czlx", MovementKindText(e.kind));
      qins.SetParam("rq", today);
      qins.SetParam("sj", TimeText());
      qins.SetParam("yjfs", before);
      qins.SetParam("jfs", jfs);
      qins.SetParam("xjfs", after);
      qins.SetParam("bzsm", e.remark);
      qins.SetParam("khkh", e.member.khkh);
      qins.SetParam("djh", e.member.djh);
      qins.SetParam("spmc", e.goods);
      // An empty per-unit field stores 0.
      qins.SetParam("dgjf", static_cast<double>(perUnit));
      qins.SetParam("dhsl", dhsl);
      qins.SetParam("ygxm", e.member.ygxm);
      qins.SetParam("czy", core::CurrentOperatorName);
      qins.SetParam("djhr", djhr);
      qins.ExecSQL();
      // Set inside the body, so a rerun overwrites it with the run that commits.
      r.balance = after;
    });
  });
}

// ---------------------------------------------------------------- purchase with goods lines

SaveResult SaveGoodsSale(const GoodsSaleEntry& e, const std::function<void()>& beforeCommit) {
  return saving([&](SaveResult& r) {
    if (e.lines.isEmpty()) refuse("没有商品记录，不能保存！");
    if (e.warehouse.isEmpty()) refuse("仓库名称不能为空！");
    // A non-empty text means the warehouse is not listed, and that text is the refusal.
    if (const QString unlisted = UnlistedWarehouse(core::dbhouse->qy, QStringLiteral("仓库"), e.warehouse);
        !unlisted.isEmpty())
      refuse(unlisted);
    if (e.introduced) checkIntroducer(e.introducer, "介绍人姓名不能为空！", e.introducer.card);
    // The totals are taken as typed, not summed from the lines; the lines only drive jf_xsb and
    // the stock.
    const long double s = NumberOf(e.salesTotal, "总销售金额");
    const long double c = NumberOf(e.costTotal, "总成本金额");
    if (e.correction) {
      if (s > 0) refuse("金额冲正不能大于0");
      // An introduced correction skips the cost check.
      if (!e.introduced && c > 0) refuse("成本金额不能大于0");
    }
    const long double memberRate = RateOf(e.introduced ? Rate::Introduced : Rate::OwnPurchase);
    const long double introducerRate = e.introduced ? RateOf(Rate::Introducer) : 0;
    const qint64 memberPoints = PointsFor(s, memberRate);
    const qint64 introducerPoints = e.introduced ? PointsFor(s, introducerRate) : 0;
    const double sales = static_cast<double>(s);
    const double cost = static_cast<double>(c);
    const double profit = static_cast<double>(s - c);
    const QString czlx = PurchaseKindText(e.correction ? PurchaseKind::Correction : PurchaseKind::Consumption);
    const QDate today = platform::Today();

    r.numbers = writeNumbered([&](QStringList& drawn) {
      RowPerson introducer;
      if (e.introduced) introducer = readIntroducer(e.introducer);
      // Every line of the document and the buyer's row carry one number.
      const QString number = core::ClaimPurchaseDocNo(QString());
      drawn << number;
      platform::Dataset& qins = core::dbhouse->qins;
      platform::Dataset& qjhdj = core::dbhouse->qjhdj;
      platform::Dataset& qup = core::dbhouse->qup;
      for (const SaleLine& line : e.lines) {
        core::Execute(qins,
             "insert into jf_xsb(djh,spbh,spmc,dw,sl,dj,je,drq,czy,ckmc) "
             " values(:djh,:spbh,:spmc,:dw,:sl,:dj,:je,:drq,:czy,:ckmc)",
             {{"djh", number},
              {"spbh", line.spbh},
              {"spmc", line.spmc},
              {"dw", line.dw},
              {"sl", line.sl},
              {"dj", line.dj},
              {"je", line.je},
              {"drq", today},
              {"czy", core::CurrentOperatorName},
              {"ckmc", e.warehouse}});
        // Stock is valued at the purchase price of the goods row in this warehouse.
        core::OpenWith(qjhdj, "select * from jf_spmcb where spbh= :spbh and spmc= :spmc and ckmc= :ckmc  ",
             {{"spbh", line.spbh}, {"spmc", line.spmc}, {"ckmc", e.warehouse}});
        // A goods row missing from this warehouse values the stock at 0, so the quantity drops but
        // kcje does not change.
        const double jhdj = qjhdj.Eof() ? 0 : qjhdj.FieldByName("jhdj").AsFloat();
        qjhdj.Close();
        // E.g. sl 3 at jhdj 12.5 adds -3 to kcsl and -37.5 to kcje.
        core::Execute(qup,
             "update jf_kcb set kcsl=kcsl+ :t0,kcje=kcje+ :t1 where spmc= :spmc and spbh= :spbh and ckmc= :ckmc   ",
             {{"t0", -line.sl}, {"t1", -line.sl * jhdj}, {"spmc", line.spmc}, {"spbh", line.spbh}, {"ckmc", e.warehouse}});
      }
      // The buyer's row reuses the document's number, so it shares djhr with the jf_xsb lines; its
      // remark is empty.
      ConsumptionRow own{personOf(e.member), czlx, e.introduced ? "被介绍购买" : "", sales, cost, profit,
                         memberPoints, QString(), e.member.ygxm, number};
      insertConsumption(own, today);
      if (e.introduced) {
        // Unlike the purchase by amount, the introducer's row of a goods document carries the
        // whole document's amounts (the statistics count them for the introducer too); only
        // the buyer's amount totals grow.
        ConsumptionRow theirs{introducer, czlx, "介绍别人购买", sales, cost, profit, introducerPoints,
                              QString(), e.member.ygxm, core::ClaimPurchaseDocNo(QString())};
        // numbers lists the document's number first, then the introducer's own.
        drawn << theirs.djhr;
        insertConsumption(theirs, today);
      }
      addToTotals(e.member.djh, memberPoints, sales, cost, profit);
      if (e.introduced) addIntroducerPoints(e.introducer.key, introducerPoints);
      if (beforeCommit) beforeCommit();
    });
  });
}

}  // namespace points
