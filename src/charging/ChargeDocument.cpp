#include "charging/ChargeDocument.h"

#include <QDate>
#include <QVariant>

#include "core/DataModule.h"
#include "core/helpers/DocNumbers.h"
#include "platform/Db.h"
#include "platform/Text.h"

namespace charging {

namespace {

// Every number and date the statements bind, converted once before anything is written.
struct Converted {
  int nf = 0, yf = 0, xh = 0;
  QDate drq;
  double sds1 = 0, sds2 = 0, sdl = 0, ssh = 0, shjsl = 0, sdj = 0, sje = 0;
  double dds1 = 0, dds2 = 0, ddl = 0, dsh = 0, dhjsl = 0, ddj = 0, dje = 0;
  double xmje[4] = {0, 0, 0, 0};
  double zje = 0;
  double wymj = 0, wydj = 0, wysl = 0, wyje = 0;  // only when the property block is shown
};

// The field names as the operator sees them, for the message of a refused text.
QString floatMessage(const QString& caption, const QString& text) {
  return QString("%1 '%2' 不是有效的数值").arg(caption, text);
}

bool toFloat(const QString& caption, const QString& text, double* out, QString* message) {
  if (platform::TextToFloat(text, out)) return true;
  *message = floatMessage(caption, text);
  return false;
}

bool toInt(const QString& caption, const QString& text, int* out, QString* message) {
  if (platform::TextToInt(text, out)) return true;
  *message = QString("%1 '%2' 不是有效的整数").arg(caption, text);
  return false;
}

QString convert(const ChargeDocumentTexts& t, Converted* c) {
  QString m;
  if (!toInt("年份", t.nf, &c->nf, &m)) return m;
  if (!toInt("月份", t.yf, &c->yf, &m)) return m;
  if (!platform::TextToDate(t.drq, &c->drq) || !c->drq.isValid())
    return QString("日期 '%1' 不是有效的日期(yyyy-mm-dd)").arg(t.drq);
  if (!toInt("序号", t.xh, &c->xh, &m)) return m;
  const struct {
    const char* caption;
    const QString& text;
    double* out;
  } floats[] = {
      {"水费上次读数", t.sds1, &c->sds1}, {"水费本次读数", t.sds2, &c->sds2},
      {"水费抄见数", t.sdl, &c->sdl},     {"水费损耗", t.ssh, &c->ssh},
      {"水费合计用量", t.shjsl, &c->shjsl}, {"水费单价", t.sdj, &c->sdj},
      {"水费金额", t.sje, &c->sje},       {"电费上次读数", t.dds1, &c->dds1},
      {"电费本次读数", t.dds2, &c->dds2}, {"电费抄见数", t.ddl, &c->ddl},
      {"电费损耗", t.dsh, &c->dsh},       {"电费合计用量", t.dhjsl, &c->dhjsl},
      {"电费单价", t.ddj, &c->ddj},       {"电费金额", t.dje, &c->dje},
      {"项目1金额", t.xmje[0], &c->xmje[0]}, {"项目2金额", t.xmje[1], &c->xmje[1]},
      {"项目3金额", t.xmje[2], &c->xmje[2]}, {"项目4金额", t.xmje[3], &c->xmje[3]},
      {"总金额", t.zje, &c->zje},
  };
  for (const auto& f : floats)
    if (!toFloat(QString::fromUtf8(f.caption), f.text, f.out, &m)) return m;
  if (t.propertyShown) {
    if (!toFloat("面积", t.wymj, &c->wymj, &m)) return m;
    if (!toFloat("物业费单价", t.wydj, &c->wydj, &m)) return m;
    if (!toFloat("数量", t.wysl, &c->wysl, &m)) return m;
    if (!toFloat("物业费", t.wyje, &c->wyje, &m)) return m;
  }
  return {};
}

// The charge date goes with the charged flag: the document date unless the flag reads "否".
QVariant chargeDate(const ChargeDocumentTexts& t, const Converted& c) {
  return t.dyf != "否" ? QVariant(c.drq) : QVariant();
}

bool documentExists(const QString& djh) {
  platform::Dataset& qcx = core::dbhouse->qcx;
  qcx.Close();
  qcx.ClearSQL();
  qcx.AddSQL("select count(*) as expr1001 from d_djb where djh= :djh ");
  qcx.SetParam("djh", djh);
  qcx.Open();
  const bool exists = qcx.FieldByName("expr1001").AsInteger() != 0;
  qcx.Close();
  return exists;
}

void bindHeader(platform::Dataset& q, const QString& djh, const ChargeDocumentTexts& t, const Converted& c) {
  q.SetParam("djh", djh);
  q.SetParam("nf", c.nf);
  q.SetParam("yf", c.yf);
  q.SetParam("sgdh", t.sgdh);
  q.SetParam("drq", c.drq);
  q.SetParam("xh", c.xh);
  q.SetParam("hh", t.hh);
  q.SetParam("hm", t.hm);
  q.SetParam("xqmc", t.xqmc);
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
  for (int k = 0; k < 4; ++k) {
    const QString n = QString::number(k + 1);
    q.SetParam("xmmc" + n, t.xmmc[k]);
    q.SetParam("xmlb" + n, t.xmlb[k]);
    q.SetParam("xmje" + n, c.xmje[k]);
  }
  q.SetParam("zje", c.zje);
  q.SetParam("czy", t.czy);
  q.SetParam("sfy", t.sfy);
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

void insertHeader(const QString& djh, const ChargeDocumentTexts& t, const Converted& c) {
  platform::Dataset& qins = core::dbhouse->qins;
  qins.Close();
  qins.ClearSQL();
  qins.AddSQL("insert into d_djb(djh,nf,yf,sgdh,drq,xh,hh,hm,xqmc,lxdh,sds1,sds2,sdl,ssh,shjsl,sdj,sje ");
  qins.AddSQL(",dds1,dds2,ddl,dsh,dhjsl,ddj,dje ");
  qins.AddSQL(",xmmc1,xmlb1,xmje1,xmmc2,xmlb2,xmje2,xmmc3,xmlb3,xmje3,xmmc4,xmlb4,xmje4,zje,czy,sfy,wymj,wydj,wysl,wyje,wybz,bclx,zbzsm,sfrq,dmc,dymc,dyf  ");
  qins.AddSQL(",sbzsm,dbzsm,fwbzsm,xmbzsm1,xmbzsm2,xmbzsm3,xmbzsm4,xmbzsm5 )");
  qins.AddSQL(" values(:djh,:nf,:yf,:sgdh,:drq,:xh,:hh,:hm,:xqmc,:lxdh,:sds1,:sds2,:sdl,:ssh,:shjsl,:sdj,:sje");
  qins.AddSQL(" ,:dds1,:dds2,:ddl,:dsh,:dhjsl,:ddj,:dje ");
  qins.AddSQL(" ,:xmmc1,:xmlb1,:xmje1,:xmmc2,:xmlb2,:xmje2,:xmmc3,:xmlb3,:xmje3,:xmmc4,:xmlb4,:xmje4,:zje,:czy,:sfy,:wymj,:wydj,:wysl,:wyje,:wybz,:bclx,:zbzsm,:sfrq,:dmc,:dymc,:dyf ");
  qins.AddSQL(",:sbzsm,:dbzsm,:fwbzsm,:xmbzsm1,:xmbzsm2,:xmbzsm3,:xmbzsm4,:xmbzsm5 )");
  bindHeader(qins, djh, t, c);
  qins.ExecSQL();
}

void updateHeader(const QString& djh, const ChargeDocumentTexts& t, const Converted& c) {
  platform::Dataset& qins = core::dbhouse->qins;
  qins.Close();
  qins.ClearSQL();
  qins.AddSQL("update d_djb set nf= :nf,yf= :yf,sgdh= :sgdh,drq= :drq,xh= :xh,hh= :hh,hm= :hm,xqmc= :xqmc,lxdh= :lxdh,sds1= :sds1,sds2= :sds2,sdl= :sdl,ssh= :ssh,shjsl= :shjsl,sdj= :sdj,sje= :sje ");
  qins.AddSQL(",dds1= :dds1,dds2= :dds2,ddl= :ddl,dsh= :dsh,dhjsl= :dhjsl,ddj= :ddj,dje= :dje ");
  qins.AddSQL(",xmmc1= :xmmc1,xmlb1= :xmlb1,xmje1= :xmje1,xmmc2= :xmmc2,xmlb2= :xmlb2,xmje2= :xmje2,xmmc3= :xmmc3,xmlb3= :xmlb3,xmje3= :xmje3,xmmc4= :xmmc4,xmlb4= :xmlb4,xmje4= :xmje4,zje= :zje,czy= :czy,sfy= :sfy ");
  qins.AddSQL(" ,wymj= :wymj,wydj= :wydj,wysl= :wysl,wyje= :wyje,wybz= :wybz,bclx= :bclx,zbzsm= :zbzsm,dmc= :dmc,dymc= :dymc,dyf= :dyf,sfrq= :sfrq    ");
  qins.AddSQL(",sbzsm= :sbzsm,dbzsm= :dbzsm,fwbzsm= :fwbzsm,xmbzsm1= :xmbzsm1,xmbzsm2= :xmbzsm2,xmbzsm3= :xmbzsm3,xmbzsm4= :xmbzsm4,xmbzsm5= :xmbzsm5 where  djh= :djh ");
  bindHeader(qins, djh, t, c);
  qins.ExecSQL();
}

// The columns every line of the document shares.
void bindLineCommon(platform::Dataset& q, const QString& djh, const ChargeDocumentTexts& t, const Converted& c) {
  q.SetParam("djh", djh);
  q.SetParam("sgdh", t.sgdh);
  q.SetParam("xh", c.xh);
  q.SetParam("hh", t.hh);
  q.SetParam("hm", t.hm);
  q.SetParam("xqmc", t.xqmc);
  // Year and month go to the lines as typed; the database converts them.
  q.SetParam("nf", t.nf);
  q.SetParam("yf", t.yf);
  q.SetParam("drq", c.drq);
  q.SetParam("czy", t.czy);
  q.SetParam("sfy", t.sfy);
  q.SetParam("dmc", t.dmc);
  q.SetParam("dymc", t.dymc);
  q.SetParam("sfrq", chargeDate(t, c));
  q.SetParam("dyf", t.dyf);
}

// The two line statements and the header each keep a scratch dataset of their own, so every
// statement stays prepared from one document to the next (qins alternating between three
// statements would prepare each anew for every document).
void insertPropertyLine(const QString& djh, const ChargeDocumentTexts& t, const Converted& c) {
  platform::Dataset& qy = core::dbhouse->qy;
  qy.Close();
  qy.ClearSQL();
  qy.AddSQL("insert into d_mxb(djh,sgdh,xh,hh,hm,xqmc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,wymj,wysl,wydj,dmc,dymc,sfrq,dyf,bzsm)");
  qy.AddSQL(" values(:djh,:sgdh,:xh,:hh,:hm,:xqmc,:xmmc,:xmlb,:je,:nf,:yf,:drq,:czy,:sfy,:wymj,:wysl,:wydj,:dmc,:dymc,:sfrq,:dyf,:bzsm )");
  bindLineCommon(qy, djh, t, c);
  qy.SetParam("xmmc", QString("物业费"));
  qy.SetParam("xmlb", QString("物业费"));
  qy.SetParam("je", c.wyje);
  qy.SetParam("wymj", c.wymj);
  qy.SetParam("wysl", c.wysl);
  qy.SetParam("wydj", c.wydj);
  qy.SetParam("bzsm", t.wybz);
  qy.ExecSQL();
}

void insertLine(const QString& djh, const ChargeDocumentTexts& t, const Converted& c, const QString& xmmc,
                const QString& xmlb, double je, const QString& bzsm) {
  platform::Dataset& pub = core::dbhouse->pub;
  pub.Close();
  pub.ClearSQL();
  pub.AddSQL("insert into d_mxb(djh,sgdh,xh,hh,hm,xqmc,xmmc,xmlb,je,nf,yf,drq,czy,sfy,dmc,dymc,sfrq,dyf,bzsm)");
  pub.AddSQL(" values(:djh,:sgdh,:xh,:hh,:hm,:xqmc,:xmmc,:xmlb,:je,:nf,:yf,:drq,:czy,:sfy,:dmc,:dymc,:sfrq,:dyf,:bzsm)");
  bindLineCommon(pub, djh, t, c);
  pub.SetParam("xmmc", xmmc);
  pub.SetParam("xmlb", xmlb);
  pub.SetParam("je", je);
  pub.SetParam("bzsm", bzsm);
  pub.ExecSQL();
}

// One attempt: every statement of the save, inside the caller's transaction.
SaveResult writeDocument(QString djh, const ChargeDocumentTexts& t, const Converted& c, bool creating) {
  SaveResult r;
  bool exists = documentExists(djh);
  if (exists && creating) {
    // Another workstation stored this number since the editor drew it: take the next one.
    djh = core::NextChargeDocNo();
    exists = false;
  }
  if (exists) {
    platform::Dataset& qup = core::dbhouse->qup;
    qup.Close();
    qup.ClearSQL();
    qup.AddSQL("delete from d_mxb where djh= :djh ");
    qup.SetParam("djh", djh);
    qup.ExecSQL();
    updateHeader(djh, t, c);
  } else {
    insertHeader(djh, t, c);
  }

  if (t.propertyShown && c.wyje != 0) {
    insertPropertyLine(djh, t, c);
    ++r.lines;
  }
  if (c.sje != 0) {
    insertLine(djh, t, c, "水费", "水费", c.sje, t.sbzsm);
    ++r.lines;
  }
  if (c.dje != 0) {
    insertLine(djh, t, c, "电费", "电费", c.dje, t.dbzsm);
    ++r.lines;
  }
  for (int k = 0; k < 4; ++k) {
    if (!t.xmlb[k].isEmpty() && c.xmje[k] != 0) {
      insertLine(djh, t, c, t.xmmc[k], t.xmlb[k], c.xmje[k], t.xmbzsm[k]);
      ++r.lines;
    }
  }

  platform::Dataset& qup = core::dbhouse->qup;
  qup.Close();
  qup.ClearSQL();
  qup.AddSQL("update d_mxb set dyf= :dyf where djh= :djh ");
  qup.SetParam("dyf", t.dyf);
  qup.SetParam("djh", djh);
  qup.ExecSQL();

  r.ok = true;
  r.djh = djh;
  r.updated = exists;
  return r;
}

}  // namespace

QString MissingFieldMessage(const ChargeDocumentTexts& t) {
  if (t.nf.isEmpty()) return "年份不能为空！";
  if (t.yf.isEmpty()) return "月份不能为空！";
  if (t.drq.isEmpty()) return "日期不能为空！";
  if (t.djh.isEmpty()) return "自动单号不能为空！";
  if (t.xh.isEmpty()) return "序号不能为空！";
  if (t.hh.isEmpty()) return "户号不能为空！";
  return {};
}

QString ConversionMessage(const ChargeDocumentTexts& t) {
  Converted c;
  return convert(t, &c);
}

SaveResult SaveChargeDocument(const ChargeDocumentTexts& texts, bool creating) {
  SaveResult r;
  r.djh = texts.djh;
  r.message = MissingFieldMessage(texts);
  if (!r.message.isEmpty()) return r;
  Converted c;
  r.message = convert(texts, &c);
  if (!r.message.isEmpty()) return r;

  platform::Connection& con = core::dbhouse->adoacccon;
  QString djh = texts.djh;
  // A unique key on d_djb.djh stops two workstations storing one number: when a new
  // document loses that race, its transaction is rolled back and it is saved again, and
  // the existence test then draws the next free number.
  constexpr int kAttempts = 5;
  for (int attempt = 1;; ++attempt) {
    try {
      platform::Transaction tx(con);
      SaveResult done = writeDocument(djh, texts, c, creating);
      tx.commit();
      return done;
    } catch (const platform::DbError& e) {
      bool retry = false;
      if (creating && attempt < kAttempts) {
        try {
          retry = documentExists(djh);
        } catch (const platform::DbError&) {
          retry = false;
        }
      }
      if (!retry) {
        r.ok = false;
        r.message = e.message();
        return r;
      }
    }
  }
}

}  // namespace charging
