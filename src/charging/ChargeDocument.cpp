/*
 * Turns the charge editor's field texts into stored rows: one header in d_djb and one line in
 * d_mxb per non-zero amount. SaveChargeDocument checks the texts in a fixed order: required
 * fields, then conversion of every number and date into a Converted record, then NUL characters.
 * Only after all three pass does it run writeDocument inside platform::RunTransaction on
 * adoacccon. writeDocument either draws a new number or locks and checks the stored header, then
 * queues the header statement and the line inserts. Every statement is built on the data module's
 * shared qins and qup datasets, and each builder resets its dataset with Close and ClearSQL first,
 * so the builders must run one after another and never interleave. The message helpers name a
 * field by the caption that EditorFieldCaption maps from its object name.
 */
#include "charging/ChargeDocument.h"

#include <QDate>
#include <QHash>
#include <QVariant>

#include "core/DataModule.h"
#include "core/helpers/DocNumbers.h"
#include "core/helpers/Lists.h"
#include "core/helpers/Statements.h"
#include "platform/Db.h"
#include "platform/Text.h"

namespace charging {

namespace {

// Every number and date the statements bind, converted once before anything is written.
struct Converted {
  // The year, month and sequence number, parsed from Edit1, ComboBox1 and Edit5; they bind the
  // header's integer columns.
  int nf = 0, yf = 0, xh = 0;
  QDate drq;
  double sds1 = 0, sds2 = 0, sdl = 0, ssh = 0, shjsl = 0, sdj = 0, sje = 0;
  double dds1 = 0, dds2 = 0, ddl = 0, dsh = 0, dhjsl = 0, ddj = 0, dje = 0;
  // The four free items' amounts: index k holds item k+1 and binds as xmje(k+1).
  double xmje[4] = {0, 0, 0, 0};
  double zje = 0;
  // They stay 0 when the block is hidden, and bindHeader then binds literal zeros anyway.
  double wymj = 0, wydj = 0, wysl = 0, wyje = 0;  // only when the property block is shown
};

// Returns true with *out set when the text parses; otherwise it puts the field-naming message in
// *message and returns false, so the caller stops at the first bad field.
bool toFloat(const QString& objectName, const QString& text, double* out, QString* message) {
  if (platform::TextToFloat(text, out)) return true;
  *message = NumberTextMessage(objectName, text);
  return false;
}

// The integer counterpart of toFloat, reporting with IntegerTextMessage, so "12.5" in Edit1 is
// refused as not a whole number.
bool toInt(const QString& objectName, const QString& text, int* out, QString* message) {
  if (platform::TextToInt(text, out)) return true;
  *message = IntegerTextMessage(objectName, text);
  return false;
}

// Converts in a fixed order: year, month, date, sequence, the 19 amounts Edit9..Edit27, then the
// property fields. It returns the first failure's message, or an empty string when all succeed. On
// failure c is only partly filled and must not be used.
QString convert(const ChargeDocumentTexts& t, Converted* c) {
  QString m;
  if (!toInt("Edit1", t.nf, &c->nf, &m)) return m;
  if (!toInt("ComboBox1", t.yf, &c->yf, &m)) return m;
  // The date must both parse and give a valid QDate; the message quotes the text as typed.
  if (!platform::TextToDate(t.drq, &c->drq) || !c->drq.isValid())
    return QString("日期 '%1' 不是有效的日期(yyyy-mm-dd)").arg(t.drq);
  if (!toInt("Edit5", t.xh, &c->xh, &m)) return m;
  // The table holds a reference into t and pointers into c, so it is valid only during this call.
  const struct {
    const char* objectName;
    const QString& text;
    double* out;
  } floats[] = {
      {"Edit9", t.sds1, &c->sds1},   {"Edit10", t.sds2, &c->sds2},   {"Edit11", t.sdl, &c->sdl},
      {"Edit12", t.ssh, &c->ssh},    {"Edit13", t.shjsl, &c->shjsl}, {"Edit14", t.sdj, &c->sdj},
      {"Edit15", t.sje, &c->sje},    {"Edit16", t.dds1, &c->dds1},   {"Edit17", t.dds2, &c->dds2},
      {"Edit18", t.ddl, &c->ddl},    {"Edit19", t.dsh, &c->dsh},     {"Edit20", t.dhjsl, &c->dhjsl},
      {"Edit21", t.ddj, &c->ddj},    {"Edit22", t.dje, &c->dje},     {"Edit23", t.xmje[0], &c->xmje[0]},
      {"Edit24", t.xmje[1], &c->xmje[1]}, {"Edit25", t.xmje[2], &c->xmje[2]},
      {"Edit26", t.xmje[3], &c->xmje[3]}, {"Edit27", t.zje, &c->zje},
  };
  // Stops at the first amount that fails, so a form with Edit10 and Edit20 both bad reports only
  // Edit10.
  for (const auto& f : floats)
    if (!toFloat(f.objectName, f.text, f.out, &m)) return m;
  // Hidden property fields are never read, so leftover text in them cannot block a save.
  if (t.propertyShown) {
    if (!toFloat("Edit28", t.wymj, &c->wymj, &m)) return m;
    if (!toFloat("Edit29", t.wydj, &c->wydj, &m)) return m;
    if (!toFloat("Edit30", t.wysl, &c->wysl, &m)) return m;
    if (!toFloat("Edit31", t.wyje, &c->wyje, &m)) return m;
  }
  // An empty message means every text converted.
  return {};
}

// The charge date goes with the charged flag: the document date unless the flag reads "否".
QVariant chargeDate(const ChargeDocumentTexts& t, const Converted& c) {
  // Only the exact text "否" gives an empty QVariant. "是", an empty flag or any other text binds
  // the document date as sfrq.
  return t.dyf != "否" ? QVariant(c.drq) : QVariant();
}

// Where the statements write the document's number: a parameter, or the number the server
// draws in the same transaction (core::DrawChargeDocNo).
struct Number {
  // sql is the expression written into a values list where the number goes (":djh" for a known
  // number); params are the parameters that expression needs.
  QString sql;
  QVariantMap params;
};

void bindNumber(platform::Dataset& q, const Number& number) {
  // Binds whatever parameters the number expression carries, so every statement that repeats a
  // drawn number's SQL also gets that expression's parameters.
  for (auto it = number.params.begin(); it != number.params.end(); ++it) q.SetParam(it.key(), it.value());
}

// Binds every placeholder of both the insert and the update header statement. The names here must
// match the :name placeholders in insertHeader and updateHeader.
void bindHeader(platform::Dataset& q, const Number& number, const ChargeDocumentTexts& t, const Converted& c) {
  bindNumber(q, number);
  q.SetParam("nf", c.nf);
  q.SetParam("yf", c.yf);
  q.SetParam("sgdh", t.sgdh);
  q.SetParam("drq", c.drq);
  q.SetParam("xh", c.xh);
  q.SetParam("hh", t.hh);
  q.SetParam("hm", t.hm);
  q.SetParam("xqmc", t.xqmc);
  // lxdh, fwbzsm and xmbzsm5 have no field in ChargeDocumentTexts and always bind empty text.
  q.SetParam("lxdh", QString(""));
  q.SetParam("sds1", c.sds1);
  q.SetParam("sds2", c.sds2);
  q.SetParam("sdl", c.sdl);
  q.SetParam("ssh", c.ssh);
  q.SetParam("shjsl", c.shjsl);
  q.SetParam("sdj", c.sdj);
  q.SetParam("sje", c.sje);
  q.SetParam("dds1", c.dds1);
  q.SetParam("dds2", c.dds2);
  q.SetParam("ddl", c.ddl);
  q.SetParam("dsh", c.dsh);
  q.SetParam("dhjsl", c.dhjsl);
  q.SetParam("ddj", c.ddj);
  q.SetParam("dje", c.dje);
  // Item k binds suffix k+1; for example, k=0 binds xmmc1, xmlb1 and xmje1.
  for (int k = 0; k < 4; ++k) {
    const QString n = QString::number(k + 1);
    q.SetParam("xmmc" + n, t.xmmc[k]);
    q.SetParam("xmlb" + n, t.xmlb[k]);
    q.SetParam("xmje" + n, c.xmje[k]);
  }
  q.SetParam("zje", c.zje);
  q.SetParam("czy", t.czy);
  q.SetParam("sfy", t.sfy);
  // When hidden, the property columns get 0 and empty text, so an update also clears whatever
  // property values the row held.
  if (t.propertyShown) {
    q.SetParam("wymj", c.wymj);
    q.SetParam("wydj", c.wydj);
    q.SetParam("wysl", c.wysl);
    q.SetParam("wyje", c.wyje);
    q.SetParam("wybz", t.wybz);
  } else {
    q.SetParam("wymj", 0);
    q.SetParam("wydj", 0);
    q.SetParam("wysl", 0);
    q.SetParam("wyje", 0);
    q.SetParam("wybz", QString(""));
  }
  // bclx, zbzsm, dmc, dymc, dyf and the remarks are bound as typed, with no conversion.
  q.SetParam("bclx", t.bclx);
  q.SetParam("zbzsm", t.zbzsm);
  q.SetParam("sfrq", chargeDate(t, c));
  q.SetParam("dmc", t.dmc);
  q.SetParam("dymc", t.dymc);
  q.SetParam("dyf", t.dyf);
  q.SetParam("sbzsm", t.sbzsm);
  q.SetParam("dbzsm", t.dbzsm);
  q.SetParam("fwbzsm", QString(""));
  for (int k = 0; k < 4; ++k) q.SetParam(QString("xmbzsm%1").arg(k + 1), t.xmbzsm[k]);
  q.SetParam("xmbzsm5", QString(""));
}

// Splices number.sql into the values list as djh, so a new document's number comes from the draw
// expression inside the same statement. The statement is queued rather than run here.
void insertHeader(const Number& number, const ChargeDocumentTexts& t, const Converted& c) {
  platform::Dataset& qins = core::dbhouse->qins;
  qins.Close();
  qins.ClearSQL();
  qins.AddSQL("insert into d_djb(djh,nf,yf,sgdh,drq,xh,hh,hm,xqmc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje ");
  qins.AddSQL(",dds1,dds2,ddl,dsh,dhjsl,ddj,dje ");
  qins.AddSQL(",xmmc1,xmlb1,xmje1,xmmc2,xmlb2,xmje2,xmmc3,xmlb3,xmje3,xmmc4,xmlb4,xmje4,zje,czy,sfy,wymj,wydj,wysl,wyje,wybz,bclx,zbzsm,sfrq,dmc,dymc,dyf  ");
  qins.AddSQL(",sbzsm,dbzsm,fwbzsm,xmbzsm1,xmbzsm2,xmbzsm3,xmbzsm4,xmbzsm5 )");
  qins.AddSQL(" values(" + number.sql + ",:nf,:yf,:sgdh,:drq,:xh,:hh,:hm,:xqmc,:lxdh,:sds1,:sds2,:sdl,:ssh,:shjsl,:sdj,:sje");
  qins.AddSQL(" ,:dds1,:dds2,:ddl,:dsh,:dhjsl,:ddj,:dje ");
  qins.AddSQL(" ,:xmmc1,:xmlb1,:xmje1,:xmmc2,:xmlb2,:xmje2,:xmmc3,:xmlb3,:xmje3,:xmmc4,:xmlb4,:xmje4,:zje,:czy,:sfy,:wymj,:wydj,:wysl,:wyje,:wybz,:bclx,:zbzsm,:sfrq,:dmc,:dymc,:dyf ");
  qins.AddSQL(",:sbzsm,:dbzsm,:fwbzsm,:xmbzsm1,:xmbzsm2,:xmbzsm3,:xmbzsm4,:xmbzsm5 )");
  bindHeader(qins, number, t, c);
  qins.QueueSQL();
}

// Rewrites every header column of the row keyed by djh. It always uses a plain :djh parameter
// because the number of an existing document is known.
void updateHeader(const QString& djh, const ChargeDocumentTexts& t, const Converted& c) {
  platform::Dataset& qins = core::dbhouse->qins;
  qins.Close();
  qins.ClearSQL();
  qins.AddSQL("update d_djb set nf= :nf,yf= :yf,sgdh= :sgdh,drq= :drq,xh= :xh,hh= :hh,hm= :hm,xqmc= :xqmc,lxdh= :lxdh,sds1= :sds1,sds2= :sds2,sdl= :sdl,ssh= :ssh,shjsl= :shjsl,sdj= :sdj,sje= :sje ");
  qins.AddSQL(",dds1= :dds1,dds2= :dds2,ddl= :ddl,dsh= :dsh,dhjsl= :dhjsl,ddj= :ddj,dje= :dje ");
  qins.AddSQL(",xmmc1= :xmmc1,xmlb1= :xmlb1,xmje1= :xmje1,xmmc2= :xmmc2,xmlb2= :xmlb2,xmje2= :xmje2,xmmc3= :xmmc3,xmlb3= :xmlb3,xmje3= :xmje3,xmmc4= :xmmc4,xmlb4= :xmlb4,xmje4= :xmje4,zje= :zje,czy= :czy,sfy= :sfy ");
  qins.AddSQL(" ,wymj= :wymj,wydj= :wydj,wysl= :wysl,wyje= :wyje,wybz= :wybz,bclx= :bclx,zbzsm= :zbzsm,dmc= :dmc,dymc= :dymc,dyf= :dyf,sfrq= :sfrq    ");
  qins.AddSQL(",sbzsm= :sbzsm,dbzsm= :dbzsm,fwbzsm= :fwbzsm,xmbzsm1= :xmbzsm1,xmbzsm2= :xmbzsm2,xmbzsm3= :xmbzsm3,xmbzsm4= :xmbzsm4,xmbzsm5= :xmbzsm5 where  djh= :djh ");
  bindHeader(qins, Number{":djh", {{"djh", djh}}}, t, c);
  qins.QueueSQL();
}

// The columns every line of the document shares.
void bindLineCommon(platform::Dataset& q, const Number& number, const ChargeDocumentTexts& t, const Converted& c) {
  // Lines bind the same number expression as their header.
  bindNumber(q, number);
  q.SetParam("sgdh", t.sgdh);
  q.SetParam("xh", c.xh);
  q.SetParam("hh", t.hh);
  q.SetParam("hm", t.hm);
  q.SetParam("xqmc", t.xqmc);
  // Year and month go to the lines as typed; the database converts them.
  q.SetParam("nf", t.nf);
  q.SetParam("yf", t.yf);
  // Unlike the year and month, the date is bound converted.
  q.SetParam("drq", c.drq);
  q.SetParam("czy", t.czy);
  q.SetParam("sfy", t.sfy);
  q.SetParam("dmc", t.dmc);
  q.SetParam("dymc", t.dymc);
  // Each line repeats the header's charge date and flag, so a line never disagrees with its header
  // about being charged.
  q.SetParam("sfrq", chargeDate(t, c));
  q.SetParam("dyf", t.dyf);
}

// The property line is the only kind that carries area, quantity and unit price. Its item name and
// class are both fixed to 物业费, and its remark comes from wybz.
void insertPropertyLine(const Number& number, const ChargeDocumentTexts& t, const Converted& c) {
  platform::Dataset& qins = core::dbhouse->qins;
  qins.Close();
  qins.ClearSQL();
  qins.AddSQL("insert into d_mxb(djh,sgdh,xh,hh,hm,xqmc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,wymj,wysl,wydj,dmc,dymc,sfrq,dyf,bzsm)");
  qins.AddSQL(" values(" + number.sql + ",:sgdh,:xh,:hh,:hm,:xqmc,:xmmc,:xmlb,:je,:nf,:yf,:drq,:czy,:sfy,:wymj,:wysl,:wydj,:dmc,:dymc,:sfrq,:dyf,:bzsm )");
  bindLineCommon(qins, number, t, c);
  qins.SetParam("xmmc", QString("物业费"));
  qins.SetParam("xmlb", QString("物业费"));
  qins.SetParam("je", c.wyje);
  qins.SetParam("wymj", c.wymj);
  qins.SetParam("wysl", c.wysl);
  qins.SetParam("wydj", c.wydj);
  qins.SetParam("bzsm", t.wybz);
  qins.QueueSQL();
}

// One d_mxb row for one named amount; writeDocument decides which amounts qualify.
void insertLine(const Number& number, const ChargeDocumentTexts& t, const Converted& c, const QString& xmmc,
                const QString& xmlb, double je, const QString& bzsm) {
  platform::Dataset& qins = core::dbhouse->qins;
  qins.Close();
  qins.ClearSQL();
  qins.AddSQL("insert into d_mxb(djh,sgdh,xh,hh,hm,xqmc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,dmc,dymc,sfrq,dyf,bzsm)");
  qins.AddSQL(" values(" + number.sql + ",:sgdh,:xh,:hh,:hm,:xqmc,:xmmc,:xmlb,:je,:nf,:yf,:drq,:czy,:sfy,:dmc,:dymc,:sfrq,:dyf,:bzsm)");
  bindLineCommon(qins, number, t, c);
  qins.SetParam("xmmc", xmmc);
  qins.SetParam("xmlb", xmlb);
  qins.SetParam("je", je);
  qins.SetParam("bzsm", bzsm);
  qins.QueueSQL();
}

// One attempt: every statement of the save, inside the caller's transaction. A new document's
// number is drawn by the statements that store it (*draw; known once the transaction has run).
// The lines carry the charged flag and the charge date of the header as they are inserted.
SaveResult writeDocument(const QString& djh, const ChargeDocumentTexts& t, const Converted& c, bool creating,
                         core::DocNoDraw* draw) {
  // r starts with ok false; only the audited refusal returns it early, carrying a message.
  SaveResult r;
  r.djh = djh;
  // The default number is the typed djh as a parameter; it is used for the lock, the delete and
  // the update.
  Number number{":djh", {{"djh", djh}}};
  bool exists = false;
  if (creating) {
    // A new document never takes the number of a stored one.
    *draw = core::DrawChargeDocNo(djh);
    // From here every insert of this attempt writes the draw's expression in place of a parameter.
    number = Number{draw->sql, draw->params};
  } else {
    // Locks the stored header row until the transaction ends, so another workstation cannot audit
    // it between this check and the writes below.
    const StoredState stored = LockedDocumentState("djh", djh);
    // exists stays false when creating, so a new document always takes the insert path. A change
    // whose document has vanished is also inserted, under its typed number.
    exists = stored != StoredState::Absent;
    // A change begun before another workstation audited the document is not saved over it.
    if (stored == StoredState::Audited) {
      r.message = QStringLiteral("此记录已经审核了，不能再修改！");
      return r;
    }
  }
  // The old lines are deleted before all lines are reinserted below. Without the delete, every
  // resave would duplicate the lines, and a line removed in the editor would stay.
  if (exists) {
    platform::Dataset& qup = core::dbhouse->qup;
    qup.Close();
    qup.ClearSQL();
    qup.AddSQL("delete from d_mxb where djh= :djh ");
    qup.SetParam("djh", djh);
    qup.QueueSQL();
    updateHeader(djh, t, c);
  } else {
    insertHeader(number, t, c);
  }

  // Example: property hidden, water 12.5, electricity 0, item 2 named 卫生费 with 5. This writes a 水费
  // line and an item-2 line, so r.lines ends at 2.
  if (t.propertyShown && c.wyje != 0) {
    insertPropertyLine(number, t, c);
    ++r.lines;
  }
  // Any non-zero amount writes a line, including a negative one.
  if (c.sje != 0) {
    insertLine(number, t, c, "水费", "水费", c.sje, t.sbzsm);
    ++r.lines;
  }
  if (c.dje != 0) {
    insertLine(number, t, c, "电费", "电费", c.dje, t.dbzsm);
    ++r.lines;
  }
  for (int k = 0; k < 4; ++k) {
    // An item needs both a shown name (xmlb) and a non-zero amount; an amount with an empty shown
    // name writes no line.
    if (!t.xmlb[k].isEmpty() && c.xmje[k] != 0) {
      insertLine(number, t, c, t.xmmc[k], t.xmlb[k], c.xmje[k], t.xmbzsm[k]);
      ++r.lines;
    }
  }

  // ok here only means every statement was queued. A database error when the transaction runs
  // arrives as a DbError in SaveChargeDocument.
  r.ok = true;
  r.updated = exists;
  return r;
}

}  // namespace

// Unmapped names fall back to the object name itself. The hidden (ComboBox2..5) and shown
// (ComboBox6..9) item-name boxes map to the same captions.
QString EditorFieldCaption(const QString& objectName) {
  // Built once, on the first call.
  static const QHash<QString, QString> captions = {
      {"Edit1", "年份"},          {"ComboBox1", "月份"},       {"Edit5", "序号"},
      {"Edit8", "日期"},          {"Edit9", "水费上次读数"},   {"Edit10", "水费本次读数"},
      {"Edit11", "水费抄见数"},   {"Edit12", "水费损耗"},      {"Edit13", "水费合计用量"},
      {"Edit14", "水费单价"},     {"Edit15", "水费金额"},      {"Edit16", "电费上次读数"},
      {"Edit17", "电费本次读数"}, {"Edit18", "电费抄见数"},    {"Edit19", "电费损耗"},
      {"Edit20", "电费合计用量"}, {"Edit21", "电费单价"},      {"Edit22", "电费金额"},
      {"Edit23", "项目1金额"},    {"Edit24", "项目2金额"},     {"Edit25", "项目3金额"},
      {"Edit26", "项目4金额"},    {"Edit27", "总金额"},        {"Edit28", "面积"},
      {"Edit29", "物业费单价"},   {"Edit30", "数量"},          {"Edit31", "物业费"},
      {"Edit2", "手工单号"},      {"Edit3", "自动单号"},       {"Edit4", "户号"},
      {"Edit6", "户号名"},        {"Edit7", "区域名称"},       {"Edit33", "所在楼栋"},
      {"Edit34", "所在单元"},     {"Edit32", "备注"},          {"ComboBox13", "本次收费类型"},
      {"esbzsm", "水费备注说明"}, {"edbzsm", "电费备注说明"},  {"combobox12", "物业费备注"},
      {"ComboBox10", "收费员"},   {"ComboBox11", "操作员"},    {"cbdy", "是否收费"},
      {"ComboBox6", "项目1名称"}, {"ComboBox7", "项目2名称"},  {"ComboBox8", "项目3名称"},
      {"ComboBox9", "项目4名称"}, {"ComboBox2", "项目1名称"},  {"ComboBox3", "项目2名称"},
      {"ComboBox4", "项目3名称"}, {"ComboBox5", "项目4名称"},  {"exmbzsm1", "项目1备注说明"},
      {"exmbzsm2", "项目2备注说明"}, {"exmbzsm3", "项目3备注说明"}, {"exmbzsm4", "项目4备注说明"},
  };
  return captions.value(objectName, objectName);
}

QString NumberTextMessage(const QString& objectName, const QString& text) {
  // Re-reads the text only to tell an out-of-range number from text that is not a number; every
  // other outcome gets the not-a-number message.
  long double v = 0;
  if (platform::ReadNumber(text, &v) == platform::NumberRead::OutOfRange)
    return QString("%1 '%2' 超出允许的范围(绝对值须小于%3)")
        .arg(EditorFieldCaption(objectName), text, QString::number(static_cast<qint64>(platform::kNumberLimit)));
  return QString("%1 '%2' 不是有效的数值").arg(EditorFieldCaption(objectName), text);
}

QString IntegerTextMessage(const QString& objectName, const QString& text) {
  return QString("%1 '%2' 不是有效的整数").arg(EditorFieldCaption(objectName), text);
}

// Checks the fields in the editor's order, numbers and names alike, and names only the first that
// contains a NUL (QChar(0)).
QString ForbiddenCharacterMessage(const ChargeDocumentTexts& t) {
  const std::pair<const char*, const QString*> fields[] = {
      {"Edit1", &t.nf},     {"ComboBox1", &t.yf},   {"Edit2", &t.sgdh},   {"Edit8", &t.drq},
      {"Edit3", &t.djh},    {"Edit5", &t.xh},       {"Edit4", &t.hh},     {"Edit6", &t.hm},
      {"Edit7", &t.xqmc},   {"Edit33", &t.dmc},     {"Edit34", &t.dymc},  {"Edit9", &t.sds1},
      {"Edit10", &t.sds2},  {"Edit11", &t.sdl},     {"Edit12", &t.ssh},   {"Edit13", &t.shjsl},
      {"Edit14", &t.sdj},   {"Edit15", &t.sje},     {"esbzsm", &t.sbzsm}, {"Edit16", &t.dds1},
      {"Edit17", &t.dds2},  {"Edit18", &t.ddl},     {"Edit19", &t.dsh},   {"Edit20", &t.dhjsl},
      {"Edit21", &t.ddj},   {"Edit22", &t.dje},     {"edbzsm", &t.dbzsm}, {"ComboBox6", &t.xmlb[0]},
      {"ComboBox2", &t.xmmc[0]}, {"Edit23", &t.xmje[0]}, {"exmbzsm1", &t.xmbzsm[0]},
      {"ComboBox7", &t.xmlb[1]}, {"ComboBox3", &t.xmmc[1]}, {"Edit24", &t.xmje[1]}, {"exmbzsm2", &t.xmbzsm[1]},
      {"ComboBox8", &t.xmlb[2]}, {"ComboBox4", &t.xmmc[2]}, {"Edit25", &t.xmje[2]}, {"exmbzsm3", &t.xmbzsm[2]},
      {"ComboBox9", &t.xmlb[3]}, {"ComboBox5", &t.xmmc[3]}, {"Edit26", &t.xmje[3]}, {"exmbzsm4", &t.xmbzsm[3]},
      {"Edit27", &t.zje},   {"ComboBox10", &t.sfy}, {"ComboBox11", &t.czy}, {"Edit28", &t.wymj},
      {"Edit29", &t.wydj},  {"Edit30", &t.wysl},    {"Edit31", &t.wyje},  {"combobox12", &t.wybz},
      {"ComboBox13", &t.bclx}, {"Edit32", &t.zbzsm}, {"cbdy", &t.dyf},
  };
  for (const auto& [objectName, text] : fields)
    if (text->contains(QChar(0)))
      return QString("“%1”中含有不能保存的字符(空字符)，请删除后再保存。")
          .arg(EditorFieldCaption(QString::fromLatin1(objectName)));
  return {};
}

// The order matters because only the first empty field is reported: with both year and household
// empty, the message is "年份不能为空！".
const RequiredField kRequiredFields[6] = {
    {"Edit1", &ChargeDocumentTexts::nf, "年份不能为空！"},
    {"ComboBox1", &ChargeDocumentTexts::yf, "月份不能为空！"},
    {"Edit8", &ChargeDocumentTexts::drq, "日期不能为空！"},
    {"Edit3", &ChargeDocumentTexts::djh, "自动单号不能为空！"},
    {"Edit5", &ChargeDocumentTexts::xh, "序号不能为空！"},
    {"Edit4", &ChargeDocumentTexts::hh, "户号不能为空！"},
};

// Reads each field through its member pointer; the first empty text returns its message converted
// from UTF-8.
QString MissingFieldMessage(const ChargeDocumentTexts& t) {
  for (const RequiredField& f : kRequiredFields)
    if ((t.*f.text).isEmpty()) return QString::fromUtf8(f.message);
  return {};
}

// Runs the same conversion a save runs, but writes nothing and discards the converted values.
QString ConversionMessage(const ChargeDocumentTexts& t) {
  Converted c;
  return convert(t, &c);
}

// keyColumn goes into the statement text as given; key is bound as :key. The rows are locked
// through LockRowsInKeyOrder before shf is read, so the read sees the locked row.
StoredState LockedDocumentState(const QString& keyColumn, const QVariant& key) {
  platform::Dataset& qcx = core::dbhouse->qcx;
  core::LockRowsInKeyOrder(qcx, "d_djb", keyColumn, ":key", {{"key", key}});
  const platform::Field shf =
      core::ReadField(qcx, "select coalesce(shf, '') as shf from d_djb where " + keyColumn + "= :key ", {{"key", key}}, "shf");
  // coalesce turns a stored NULL shf into '', so a null field here means that no row matched.
  if (shf.IsNull()) return StoredState::Absent;
  // Only the exact text "是" counts as audited; '' and every other value count as open.
  return shf.AsString() == "是" ? StoredState::Audited : StoredState::Open;
}

// Each check before the transaction returns its message with ok false and djh as typed, before any
// statement is built.
SaveResult SaveChargeDocument(const ChargeDocumentTexts& texts, bool creating) {
  SaveResult r;
  r.djh = texts.djh;
  r.message = MissingFieldMessage(texts);
  if (!r.message.isEmpty()) return r;
  Converted c;
  r.message = convert(texts, &c);
  if (!r.message.isEmpty()) return r;

  r.message = ForbiddenCharacterMessage(texts);
  if (!r.message.isEmpty()) return r;

  // draw is declared outside the try so that the catch can ask DrawFailure about it.
  core::DocNoDraw draw;
  try {
    SaveResult done;
    platform::RunTransaction(core::dbhouse->adoacccon, [&] {
      // Reset on each run because RunTransaction may run the body again after a deadlock, and a
      // draw from the broken attempt must not carry over.
      draw = core::DocNoDraw();
      done = writeDocument(texts.djh, texts, c, creating, &draw);
    });
    // The drawn number is known only after the transaction has run, so it replaces the typed one
    // here; a refused or changed document keeps the typed number.
    if (done.ok && creating) done.djh = core::DrawnNumber(draw);
    return done;
  } catch (const platform::DbError& e) {
    r.ok = false;
    // A reason the draw gives takes precedence; otherwise the database's own message is shown.
    const QString why = core::DrawFailure(core::dbhouse->adoacccon, draw);
    r.message = why.isEmpty() ? e.message() : why;
    return r;
  }
}

}  // namespace charging
