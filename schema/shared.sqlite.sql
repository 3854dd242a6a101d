-- Shared database khjfdb on SQLite.
-- Text compares and LIKE ignore letter case (COLLATE NOCASE); dates are 'yyyy-MM-dd' text;
-- iid never reuses a number (AUTOINCREMENT). Statements end with ";" at the line end.

-- operators; dm is the login key (unique ignoring case), pd holds a password hash
CREATE TABLE userk (
  dm        TEXT COLLATE NOCASE UNIQUE NOT NULL,
  loginuser TEXT COLLATE NOCASE,
  pd        TEXT,
  grant1    TEXT COLLATE NOCASE,
  userid    TEXT COLLATE NOCASE,
  yfjejx    REAL DEFAULT 0,
  ckmc      TEXT COLLATE NOCASE DEFAULT ''
);

-- menu grants: operator CODE and the component name of a menu item
CREATE TABLE yhqxb (
  iid       INTEGER PRIMARY KEY AUTOINCREMENT,
  loginuser TEXT COLLATE NOCASE,
  funcename TEXT COLLATE NOCASE,
  funccname TEXT COLLATE NOCASE
);

-- catalogue of top-level menu items
CREATE TABLE fcd (
  ownerename TEXT COLLATE NOCASE,
  ownercname TEXT COLLATE NOCASE
);

-- catalogue of menu sub-items
CREATE TABLE scd (
  ownerename TEXT COLLATE NOCASE,
  funcename  TEXT COLLATE NOCASE,
  funccname  TEXT COLLATE NOCASE
);

-- print titles, exactly one row
CREATE TABLE d_gsmcb (
  gsmc    TEXT COLLATE NOCASE,
  gsmctzd TEXT COLLATE NOCASE
);

-- households; the dialogs and lists address a household by iid
CREATE TABLE d_khmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  xh    INTEGER,
  hh    TEXT COLLATE NOCASE,
  hm    TEXT COLLATE NOCASE,
  xqmc  TEXT COLLATE NOCASE,
  dmc   TEXT COLLATE NOCASE,
  dymc  TEXT COLLATE NOCASE,
  lxdh  TEXT COLLATE NOCASE,
  mj    REAL,
  dj    REAL,
  sfmj  TEXT COLLATE NOCASE,
  sdj   REAL DEFAULT 0,
  ddj   REAL DEFAULT 0,
  pyzjh TEXT COLLATE NOCASE DEFAULT ''
);

-- charge items
CREATE TABLE d_sfxmb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  xmlb TEXT COLLATE NOCASE,
  xmmc TEXT COLLATE NOCASE,
  dj   REAL DEFAULT 0
);

-- charge documents (header); the list window updates rows by iid
CREATE TABLE d_djb (
  iid     INTEGER PRIMARY KEY AUTOINCREMENT,
  djh     TEXT COLLATE NOCASE UNIQUE NOT NULL,
  nf      INTEGER,
  yf      INTEGER,
  sgdh    TEXT COLLATE NOCASE,
  drq     DATE CHECK (drq IS NULL OR (drq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND drq NOT GLOB '*T*')),
  xh      INTEGER,
  hh      TEXT COLLATE NOCASE,
  hm      TEXT COLLATE NOCASE,
  xqmc    TEXT COLLATE NOCASE,
  dmc     TEXT COLLATE NOCASE,
  dymc    TEXT COLLATE NOCASE,
  lxdh    TEXT COLLATE NOCASE,
  sds1    REAL,
  sds2    REAL,
  sdl     REAL,
  ssh     REAL,
  shjsl   REAL,
  sdj     REAL,
  sje     REAL,
  sbzsm   TEXT COLLATE NOCASE,
  dds1    REAL,
  dds2    REAL,
  ddl     REAL,
  dsh     REAL,
  dhjsl   REAL,
  ddj     REAL,
  dje     REAL,
  dbzsm   TEXT COLLATE NOCASE,
  xmmc1   TEXT COLLATE NOCASE,
  xmmc2   TEXT COLLATE NOCASE,
  xmmc3   TEXT COLLATE NOCASE,
  xmmc4   TEXT COLLATE NOCASE,
  xmlb1   TEXT COLLATE NOCASE,
  xmlb2   TEXT COLLATE NOCASE,
  xmlb3   TEXT COLLATE NOCASE,
  xmlb4   TEXT COLLATE NOCASE,
  xmje1   REAL,
  xmje2   REAL,
  xmje3   REAL,
  xmje4   REAL,
  xmbzsm1 TEXT COLLATE NOCASE,
  xmbzsm2 TEXT COLLATE NOCASE,
  xmbzsm3 TEXT COLLATE NOCASE,
  xmbzsm4 TEXT COLLATE NOCASE,
  xmbzsm5 TEXT COLLATE NOCASE,
  fwbzsm  TEXT COLLATE NOCASE,
  zje     REAL,
  czy     TEXT COLLATE NOCASE,
  sfy     TEXT COLLATE NOCASE,
  wymj    REAL,
  wydj    REAL,
  wysl    REAL,
  wyje    REAL,
  wybz    TEXT COLLATE NOCASE,
  bclx    TEXT COLLATE NOCASE,
  zbzsm   TEXT COLLATE NOCASE,
  sfrq    DATE CHECK (sfrq IS NULL OR (sfrq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND sfrq NOT GLOB '*T*')),
  dyf     TEXT COLLATE NOCASE,
  shf     TEXT COLLATE NOCASE DEFAULT '否',
  sfxz    BOOLEAN DEFAULT 0 CHECK (sfxz IS NULL OR sfxz IN (0, 1))
);

-- charge lines, one per non-zero amount of a document
CREATE TABLE d_mxb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  djh  TEXT COLLATE NOCASE,
  sgdh TEXT COLLATE NOCASE,
  xh   INTEGER,
  hh   TEXT COLLATE NOCASE,
  hm   TEXT COLLATE NOCASE,
  xqmc TEXT COLLATE NOCASE,
  dmc  TEXT COLLATE NOCASE,
  dymc TEXT COLLATE NOCASE,
  xmmc TEXT COLLATE NOCASE,
  xmlb TEXT COLLATE NOCASE,
  je   REAL,
  nf   INTEGER,
  yf   INTEGER,
  drq  DATE CHECK (drq IS NULL OR (drq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND drq NOT GLOB '*T*')),
  czy  TEXT COLLATE NOCASE,
  sfy  TEXT COLLATE NOCASE,
  wymj REAL,
  wysl REAL,
  wydj REAL,
  sfrq DATE CHECK (sfrq IS NULL OR (sfrq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND sfrq NOT GLOB '*T*')),
  dyf  TEXT COLLATE NOCASE,
  bzsm TEXT COLLATE NOCASE,
  shf  TEXT COLLATE NOCASE DEFAULT '否'
);

-- member customers; balances only change by increments
CREATE TABLE jf_khzlb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  djh   TEXT COLLATE NOCASE,
  khkh  TEXT COLLATE NOCASE,
  khxm  TEXT COLLATE NOCASE,
  pyzjh TEXT COLLATE NOCASE,
  khxb  TEXT COLLATE NOCASE,
  khdh  TEXT COLLATE NOCASE,
  khsj  TEXT COLLATE NOCASE,
  addr  TEXT COLLATE NOCASE,
  bz    TEXT COLLATE NOCASE,
  ygxm  TEXT COLLATE NOCASE,
  zjfs  REAL NOT NULL DEFAULT 0,
  zxhje REAL NOT NULL DEFAULT 0,
  zcbje REAL NOT NULL DEFAULT 0,
  zylje REAL NOT NULL DEFAULT 0,
  djrq  DATE CHECK (djrq IS NULL OR (djrq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND djrq NOT GLOB '*T*')),
  xhrq  DATE CHECK (xhrq IS NULL OR (xhrq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND xhrq NOT GLOB '*T*'))
);

-- consumption records
CREATE TABLE jf_xhgmb (
  djhr  TEXT COLLATE NOCASE UNIQUE NOT NULL,
  djh   TEXT COLLATE NOCASE,
  khkh  TEXT COLLATE NOCASE,
  khxm  TEXT COLLATE NOCASE,
  pyzjh TEXT COLLATE NOCASE,
  khxb  TEXT COLLATE NOCASE,
  khdh  TEXT COLLATE NOCASE,
  khsj  TEXT COLLATE NOCASE,
  addr  TEXT COLLATE NOCASE,
  czlx  TEXT COLLATE NOCASE,
  gmlx  TEXT COLLATE NOCASE,
  rq    DATE CHECK (rq IS NULL OR (rq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND rq NOT GLOB '*T*')),
  sj    TEXT COLLATE NOCASE,
  xhje  REAL,
  cbje  REAL,
  ylje  REAL,
  jf    INTEGER,
  nf    TEXT COLLATE NOCASE,
  yf    TEXT COLLATE NOCASE,
  bzsm  TEXT COLLATE NOCASE,
  ygxm  TEXT COLLATE NOCASE,
  czy   TEXT COLLATE NOCASE
);

-- points movements
CREATE TABLE jf_dhmxb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  djhr  TEXT COLLATE NOCASE UNIQUE NOT NULL,
  djh   TEXT COLLATE NOCASE,
  khkh  TEXT COLLATE NOCASE,
  khxm  TEXT COLLATE NOCASE,
  pyzjh TEXT COLLATE NOCASE,
  khxb  TEXT COLLATE NOCASE,
  khdh  TEXT COLLATE NOCASE,
  khsj  TEXT COLLATE NOCASE,
  addr  TEXT COLLATE NOCASE,
  czlx  TEXT COLLATE NOCASE,
  rq    DATE CHECK (rq IS NULL OR (rq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND rq NOT GLOB '*T*')),
  sj    TEXT COLLATE NOCASE,
  yjfs  REAL,
  jfs   REAL,
  xjfs  REAL,
  spmc  TEXT COLLATE NOCASE,
  dgjf  REAL,
  dhsl  REAL,
  bzsm  TEXT COLLATE NOCASE,
  ygxm  TEXT COLLATE NOCASE,
  czy   TEXT COLLATE NOCASE
);

-- goods sale lines
CREATE TABLE jf_xsb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  djh  TEXT COLLATE NOCASE,
  spbh TEXT COLLATE NOCASE,
  spmc TEXT COLLATE NOCASE,
  dw   TEXT COLLATE NOCASE,
  sl   REAL,
  dj   REAL,
  je   REAL,
  drq  DATE CHECK (drq IS NULL OR (drq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND drq NOT GLOB '*T*')),
  czy  TEXT COLLATE NOCASE,
  ckmc TEXT COLLATE NOCASE
);

-- sales goods per warehouse, identified by (spbh, spmc, ckmc)
CREATE TABLE jf_spmcb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  spbh  TEXT COLLATE NOCASE,
  spmc  TEXT COLLATE NOCASE,
  pyzjh TEXT COLLATE NOCASE,
  dw    TEXT COLLATE NOCASE,
  jhdj  REAL,
  dj    REAL,
  jf    INTEGER,
  ckmc  TEXT COLLATE NOCASE
);

-- stock per goods and warehouse; deliberately without pyzjh (joined with jf_spmcb);
-- one row per goods and warehouse (unique key below), so the key columns are never null
CREATE TABLE jf_kcb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  spbh TEXT COLLATE NOCASE NOT NULL DEFAULT '',
  spmc TEXT COLLATE NOCASE NOT NULL DEFAULT '',
  dw   TEXT COLLATE NOCASE,
  kcsl REAL DEFAULT 0,
  kcje REAL DEFAULT 0,
  ckmc TEXT COLLATE NOCASE NOT NULL DEFAULT ''
);

-- exchange goods
CREATE TABLE jf_spmcbd (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  spmc  TEXT COLLATE NOCASE,
  pyzjh TEXT COLLATE NOCASE,
  dj    REAL,
  jf    REAL
);

-- stock counts
CREATE TABLE jf_pdb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  spbh TEXT COLLATE NOCASE,
  spmc TEXT COLLATE NOCASE,
  dw   TEXT COLLATE NOCASE,
  kcsl REAL,
  pdsl REAL,
  yksl REAL,
  bz   TEXT COLLATE NOCASE,
  drq  DATE CHECK (drq IS NULL OR (drq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND drq NOT GLOB '*T*')),
  ckmc TEXT COLLATE NOCASE
);

-- warehouse transfers
CREATE TABLE jf_dbb (
  iid    INTEGER PRIMARY KEY AUTOINCREMENT,
  ckmc_c TEXT COLLATE NOCASE,
  ckmc_r TEXT COLLATE NOCASE,
  spbh   TEXT COLLATE NOCASE,
  spmc   TEXT COLLATE NOCASE,
  dw     TEXT COLLATE NOCASE,
  sl     REAL,
  drq    DATE CHECK (drq IS NULL OR (drq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND drq NOT GLOB '*T*')),
  czy    TEXT COLLATE NOCASE
);

-- member-card loss flags, one row per card
CREATE TABLE jf_gsb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  khkh TEXT COLLATE NOCASE,
  khmc TEXT COLLATE NOCASE,
  khdh TEXT COLLATE NOCASE,
  gsbz TEXT COLLATE NOCASE DEFAULT '否',
  drq  DATE CHECK (drq IS NULL OR (drq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND drq NOT GLOB '*T*')),
  czy  TEXT COLLATE NOCASE,
  djh  TEXT COLLATE NOCASE
);

-- card replacements
CREATE TABLE jf_hkb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  ykh  TEXT COLLATE NOCASE,
  xkh  TEXT COLLATE NOCASE,
  khmc TEXT COLLATE NOCASE,
  khdh TEXT COLLATE NOCASE,
  zjfs REAL,
  drq  DATE CHECK (drq IS NULL OR (drq GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND drq NOT GLOB '*T*')),
  czy  TEXT COLLATE NOCASE,
  djh  TEXT COLLATE NOCASE
);

-- service staff
CREATE TABLE jf_ygb (
  iid   INTEGER PRIMARY KEY AUTOINCREMENT,
  ygxm  TEXT COLLATE NOCASE,
  pyzjh TEXT COLLATE NOCASE,
  lxdh  TEXT COLLATE NOCASE,
  bzsm  TEXT COLLATE NOCASE
);

-- warehouses
CREATE TABLE jf_ckb (
  iid  INTEGER PRIMARY KEY AUTOINCREMENT,
  ckmc TEXT COLLATE NOCASE
);

-- print buffer of exchange and gift receipts (all text)
CREATE TABLE jf_dhdyb (
  khkh TEXT COLLATE NOCASE,
  khxm TEXT COLLATE NOCASE,
  dhjf TEXT COLLATE NOCASE,
  yjf  TEXT COLLATE NOCASE,
  xjf  TEXT COLLATE NOCASE,
  spmc TEXT COLLATE NOCASE,
  sl   TEXT COLLATE NOCASE,
  dysj TEXT COLLATE NOCASE,
  czy  TEXT COLLATE NOCASE,
  dgjf TEXT COLLATE NOCASE
);

-- header print buffer of the customer points report
CREATE TABLE tb_khb (
  dybz TEXT COLLATE NOCASE,
  dysj TEXT COLLATE NOCASE,
  czy  TEXT COLLATE NOCASE
);

-- detail print buffer of the customer points report
CREATE TABLE tb_mxb (
  dybz TEXT COLLATE NOCASE,
  khkh TEXT COLLATE NOCASE,
  khxm TEXT COLLATE NOCASE,
  khxb TEXT COLLATE NOCASE,
  zjfs TEXT COLLATE NOCASE,
  dysj TEXT COLLATE NOCASE,
  czy  TEXT COLLATE NOCASE
);

-- Every column a list filters or orders by has an index.
CREATE INDEX ix_d_khmcb_xh ON d_khmcb (xh);
CREATE INDEX ix_d_khmcb_hh ON d_khmcb (hh);
CREATE INDEX ix_d_khmcb_hm ON d_khmcb (hm);
CREATE INDEX ix_d_khmcb_pyzjh ON d_khmcb (pyzjh);
CREATE INDEX ix_d_khmcb_xqmc_dmc ON d_khmcb (xqmc, dmc);
-- the household list in its two orders, and its building and unit filters
CREATE INDEX ix_d_khmcb_xh_iid ON d_khmcb (xh, iid);
CREATE INDEX ix_d_khmcb_xqmc_dmc_dymc_iid ON d_khmcb (xqmc, dmc, dymc, iid);
CREATE INDEX ix_d_khmcb_dmc ON d_khmcb (dmc);
CREATE INDEX ix_d_khmcb_dymc ON d_khmcb (dymc);
CREATE INDEX ix_d_djb_hh_iid ON d_djb (hh, iid);
-- the date ranges carry the amount and the audit state: the sum over a range and the list's
-- documents kept for the bulk actions are read from the index alone
CREATE INDEX ix_d_djb_drq ON d_djb (drq, zje, shf);
CREATE INDEX ix_d_djb_sfrq ON d_djb (sfrq, zje, shf);
CREATE INDEX ix_d_djb_xqmc_nf_yf ON d_djb (xqmc, nf, yf);
CREATE INDEX ix_d_djb_xh_nf ON d_djb (xh, nf, iid);
CREATE INDEX ix_d_djb_czy ON d_djb (czy);
-- the management list of one estate over a date range, in either date mode
CREATE INDEX ix_d_djb_xqmc_drq ON d_djb (xqmc, drq);
CREATE INDEX ix_d_djb_xqmc_sfrq ON d_djb (xqmc, sfrq);
-- clearing the selection ticks of a date range touches only ticked rows
CREATE INDEX ix_d_djb_sfxz_drq ON d_djb (sfxz, drq);
CREATE INDEX ix_d_djb_sfxz_sfrq ON d_djb (sfxz, sfrq);
-- every filter of the management list: the household box (number or name prefix), building,
-- unit, year and month, charge type, charged and audited
CREATE INDEX ix_d_djb_hm ON d_djb (hm);
CREATE INDEX ix_d_djb_dmc ON d_djb (dmc);
CREATE INDEX ix_d_djb_dymc ON d_djb (dymc);
CREATE INDEX ix_d_djb_nf_yf ON d_djb (nf, yf);
CREATE INDEX ix_d_djb_yf ON d_djb (yf);
CREATE INDEX ix_d_djb_bclx ON d_djb (bclx);
CREATE INDEX ix_d_djb_dyf ON d_djb (dyf);
CREATE INDEX ix_d_djb_shf ON d_djb (shf);
CREATE INDEX ix_d_mxb_djh ON d_mxb (djh);
CREATE INDEX ix_d_mxb_drq ON d_mxb (drq);
CREATE INDEX ix_d_mxb_sfrq ON d_mxb (sfrq);
CREATE INDEX ix_d_mxb_hh ON d_mxb (hh);
-- the fee queries: the detail list's order (also its year and month filters), its other
-- filters, and the paid lines of a charge-date range grouped by day and item
CREATE INDEX ix_d_mxb_nf_yf_djh_xh_iid ON d_mxb (nf, yf, djh, xh, iid);
CREATE INDEX ix_d_mxb_hm ON d_mxb (hm);
CREATE INDEX ix_d_mxb_xqmc ON d_mxb (xqmc);
CREATE INDEX ix_d_mxb_dmc ON d_mxb (dmc);
CREATE INDEX ix_d_mxb_dymc ON d_mxb (dymc);
CREATE INDEX ix_d_mxb_czy ON d_mxb (czy);
CREATE INDEX ix_d_mxb_xmlb ON d_mxb (xmlb);
CREATE INDEX ix_d_mxb_dyf_sfrq_xmlb_je ON d_mxb (dyf, sfrq, xmlb, je);
CREATE INDEX ix_d_sfxmb_xmlb ON d_sfxmb (xmlb);
-- document numbers embed the operator's user id: no two operators share one
CREATE UNIQUE INDEX ix_userk_userid ON userk (userid);
CREATE INDEX ix_yhqxb_loginuser_funcename ON yhqxb (loginuser, funcename);
CREATE INDEX ix_scd_ownerename ON scd (ownerename);
-- a menu item is in the catalogue once (the rights editor lists the catalogue in name order)
CREATE UNIQUE INDEX ix_fcd_ownerename ON fcd (ownerename);
CREATE UNIQUE INDEX ix_scd_funcename ON scd (funcename);
CREATE INDEX ix_jf_khzlb_djh ON jf_khzlb (djh);
CREATE INDEX ix_jf_khzlb_khkh ON jf_khzlb (khkh);
CREATE INDEX ix_jf_khzlb_khxm ON jf_khzlb (khxm);
CREATE INDEX ix_jf_khzlb_pyzjh ON jf_khzlb (pyzjh);
CREATE INDEX ix_jf_khzlb_djrq ON jf_khzlb (djrq);
-- the customer desk's presets and searches
CREATE INDEX ix_jf_khzlb_xhrq ON jf_khzlb (xhrq);
CREATE INDEX ix_jf_khzlb_zxhje ON jf_khzlb (zxhje);
CREATE INDEX ix_jf_khzlb_zylje ON jf_khzlb (zylje);
CREATE INDEX ix_jf_khzlb_zjfs ON jf_khzlb (zjfs);
CREATE INDEX ix_jf_khzlb_khdh ON jf_khzlb (khdh);
CREATE INDEX ix_jf_khzlb_khsj ON jf_khzlb (khsj);
CREATE INDEX ix_jf_xhgmb_djh ON jf_xhgmb (djh);
CREATE INDEX ix_jf_xhgmb_rq ON jf_xhgmb (rq);
CREATE INDEX ix_jf_xhgmb_ygxm ON jf_xhgmb (ygxm);
-- a member's consumption history by date
CREATE INDEX ix_jf_xhgmb_djh_rq ON jf_xhgmb (djh, rq);
CREATE INDEX ix_jf_dhmxb_djh ON jf_dhmxb (djh);
CREATE INDEX ix_jf_dhmxb_rq ON jf_dhmxb (rq);
-- a member's points history by date
CREATE INDEX ix_jf_dhmxb_djh_rq ON jf_dhmxb (djh, rq);
CREATE INDEX ix_jf_xhgmb_khkh ON jf_xhgmb (khkh);
CREATE INDEX ix_jf_xhgmb_khxm ON jf_xhgmb (khxm);
CREATE INDEX ix_jf_xhgmb_czy ON jf_xhgmb (czy);
CREATE INDEX ix_jf_dhmxb_khxm ON jf_dhmxb (khxm);
CREATE INDEX ix_jf_dhmxb_khkh ON jf_dhmxb (khkh);
CREATE INDEX ix_jf_dhmxb_ygxm ON jf_dhmxb (ygxm);
CREATE INDEX ix_jf_dhmxb_czy ON jf_dhmxb (czy);
CREATE INDEX ix_jf_xsb_djh ON jf_xsb (djh);
CREATE INDEX ix_jf_xsb_drq ON jf_xsb (drq);
CREATE INDEX ix_jf_xsb_spbh_spmc_ckmc ON jf_xsb (spbh, spmc, ckmc);
CREATE INDEX ix_jf_xsb_spmc ON jf_xsb (spmc);
CREATE INDEX ix_jf_xsb_ckmc ON jf_xsb (ckmc);
CREATE INDEX ix_jf_spmcb_spbh_spmc_ckmc ON jf_spmcb (spbh, spmc, ckmc);
CREATE INDEX ix_jf_spmcb_pyzjh ON jf_spmcb (pyzjh);
-- one stock row per goods and warehouse: transfers add to it in one statement
CREATE UNIQUE INDEX ix_jf_kcb_spbh_spmc_ckmc ON jf_kcb (spbh, spmc, ckmc);
CREATE INDEX ix_jf_kcb_spmc ON jf_kcb (spmc);
CREATE INDEX ix_jf_kcb_ckmc ON jf_kcb (ckmc);
CREATE INDEX ix_jf_spmcbd_spmc ON jf_spmcbd (spmc);
CREATE INDEX ix_jf_spmcbd_pyzjh ON jf_spmcbd (pyzjh);
CREATE INDEX ix_jf_pdb_drq ON jf_pdb (drq);
CREATE INDEX ix_jf_pdb_spmc ON jf_pdb (spmc);
CREATE INDEX ix_jf_pdb_spbh ON jf_pdb (spbh);
CREATE INDEX ix_jf_pdb_ckmc ON jf_pdb (ckmc);
CREATE INDEX ix_jf_dbb_drq ON jf_dbb (drq);
CREATE INDEX ix_jf_dbb_spbh ON jf_dbb (spbh);
CREATE INDEX ix_jf_dbb_spmc ON jf_dbb (spmc);
CREATE INDEX ix_jf_gsb_khkh ON jf_gsb (khkh);
CREATE INDEX ix_jf_gsb_djh ON jf_gsb (djh);
CREATE INDEX ix_jf_gsb_khmc ON jf_gsb (khmc);
CREATE INDEX ix_jf_gsb_gsbz ON jf_gsb (gsbz);
CREATE INDEX ix_jf_hkb_djh ON jf_hkb (djh);
CREATE INDEX ix_jf_hkb_drq ON jf_hkb (drq);
CREATE INDEX ix_jf_hkb_khmc ON jf_hkb (khmc);
CREATE INDEX ix_jf_hkb_czy ON jf_hkb (czy);
CREATE INDEX ix_jf_ygb_ygxm ON jf_ygb (ygxm);
CREATE INDEX ix_jf_ckb_ckmc ON jf_ckb (ckmc);
CREATE INDEX ix_jf_ygb_pyzjh ON jf_ygb (pyzjh);
CREATE INDEX ix_jf_ygb_lxdh ON jf_ygb (lxdh);
