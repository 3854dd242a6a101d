#pragma once
// The saves of the member side: a purchase by amount (with its refund and correction, own or
// introduced), a points movement (exchange, gift, reversal) and a purchase with goods lines.
//
// Each save checks every typed value first and then writes in one transaction: all rows and
// every change of balances, totals and stock, or nothing. Balances, totals and stock change
// only by adding to the stored value in one statement, so saves made at several workstations
// keep each other's changes. Document numbers are claimed inside the transaction, where the
// draws of one number base wait for each other among all workstations; a transaction the
// server aborts runs again from the start, so a retry never adds points or lowers stock twice.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "points/MemberCommon.h"

namespace points {

struct SaveResult {
  bool saved = false;
  QString message;      // why nothing was written (the refusal, or the database's error)
  QStringList numbers;  // the document numbers stored, in the order of their rows
  double balance = 0;   // a points movement: the member's stored balance after it
};

// ---- purchase by amount

enum class PurchaseKind { Consumption, Refund, Correction };
QString PurchaseKindText(PurchaseKind kind);  // "消费购买", "返还现金", "消费金额冲正"

// The member who introduced a buyer, as the introducer lookup filled it.
struct Introducer {
  QString name;  // the name field (may have been typed over after the lookup)
  QString card;
  QString key;   // customer key djh; empty when no lookup took a member
};

struct PurchaseEntry {
  Member member;
  PurchaseKind kind = PurchaseKind::Consumption;
  bool introduced = false;  // "别人介绍"
  Introducer introducer;
  QString amount, cost, remark;  // field texts
};

// One consumption row (and one for the introducer of an introduced buyer) in jf_xhgmb, and the
// amounts and points added to the member's totals (and the introducer's points).
SaveResult SavePurchase(const PurchaseEntry& entry);

// ---- points movements

enum class MovementKind { Exchange, Gift, Reversal };
QString MovementKindText(MovementKind kind);  // "积分兑换", "赠送积分", "积分兑换冲正"

struct MovementEntry {
  Member member;
  MovementKind kind = MovementKind::Exchange;
  QString goods, pointsPerUnit, quantity, points, remark;  // field texts
  bool goodsLookedUp = false;  // the goods fields were filled by the exchange-goods lookup
};

// One row in jf_dhmxb with the balance before and after, and the points added to the member's
// balance. An exchange never takes the stored balance below zero.
SaveResult SaveMovement(const MovementEntry& entry);

// ---- purchase with goods lines

struct SaleLine {
  QString spbh, spmc, dw;
  double sl = 0, dj = 0, je = 0;
};

struct GoodsSaleEntry {
  Member member;
  bool correction = false;  // "消费金额冲正"
  bool introduced = false;  // "别人介绍"
  Introducer introducer;
  QString warehouse;
  QList<SaleLine> lines;
  QString salesTotal, costTotal;  // S and C as the totals show them
};

// A sales line per goods line in jf_xsb under one purchase number, the stock of the warehouse
// lowered (valued at the goods row's purchase price), the consumption row(s) in jf_xhgmb and
// the member's totals (and the introducer's points). beforeCommit runs inside the transaction
// after every write (the dialog empties its local lines there); an error it throws undoes the
// save.
SaveResult SaveGoodsSale(const GoodsSaleEntry& entry, const std::function<void()>& beforeCommit = {});

}  // namespace points
