-- The shared database khjfdb, one source for both engines. The loader (src/core/Schema.cpp)
-- fills in each engine's type for the markers below before it runs a statement:
--   {text}      text that compares ignoring letter case and sorts by pinyin
--               (SQLite: TEXT COLLATE PINYIN; PostgreSQL: citext COLLATE pinyin)
--   {integer}   32-bit whole number            {bigint}  64-bit whole number
--   {float}     double-precision number        {boolean} true/false
--   {date}      a day; SQLite keeps it as 'yyyy-MM-dd' text and checks that form
--   {identity}  iid: entry order, never reused, the key of single-row updates
--   {pinyin_locale}  the ICU locale of the pinyin collation
-- A statement that starts with {sqlite} or {postgresql} runs on that engine only.
-- Statements end with ";" at the line end.

-- PostgreSQL: case-insensitive text (citext) and the pinyin order of the ICU library.
{postgresql} CREATE EXTENSION IF NOT EXISTS citext;
{postgresql} CREATE COLLATION IF NOT EXISTS pinyin (provider = icu, locale = '{pinyin_locale}');

-- operators; dm is the login key (unique ignoring case), pd holds a password hash
CREATE TABLE userk (
  dm        {text} UNIQUE NOT NULL,
  loginuser {text},
  pd        text,
  grant1    {text},
  userid    {text},
  yfjejx    {float} DEFAULT 0,
  ckmc      {text} DEFAULT ''
);

-- menu grants: operator CODE and the component name of a menu item
CREATE TABLE yhqxb (
  iid       {identity},
  loginuser {text},
  funcename {text},
  funccname {text}
);

-- catalogue of top-level menu items
CREATE TABLE fcd (
  ownerename {text},
  ownercname {text}
);

-- catalogue of menu sub-items
CREATE TABLE scd (
  ownerename {text},
  funcename  {text},
  funccname  {text}
);

-- print titles, exactly one row
CREATE TABLE d_gsmcb (
  gsmc    {text},
  gsmctzd {text}
);

-- households
CREATE TABLE d_khmcb (
  xh    {integer},
  hh    {text},
  hm    {text},
  xqmc  {text},
  dmc   {text},
  dymc  {text},
  lxdh  {text},
  mj    {float},
  dj    {float},
  sfmj  {text},
  sdj   {float} DEFAULT 0,
  ddj   {float} DEFAULT 0,
  pyzjh {text} DEFAULT ''
);

-- charge items
CREATE TABLE d_sfxmb (
  iid  {identity},
  xmlb {text},
  xmmc {text},
  dj   {float} DEFAULT 0
);

-- charge documents (header); the list window updates rows by iid
CREATE TABLE d_djb (
  iid     {identity},
  djh     {text} UNIQUE NOT NULL,
  nf      {integer},
  yf      {integer},
  sgdh    {text},
  drq     {date},
  xh      {integer},
  hh      {text},
  hm      {text},
  xqmc    {text},
  dmc     {text},
  dymc    {text},
  lxdh    {text},
  sds1    {float},
  sds2    {float},
  sdl     {float},
  ssh     {float},
  shjsl   {float},
  sdj     {float},
  sje     {float},
  sbzsm   {text},
  dds1    {float},
  dds2    {float},
  ddl     {float},
  dsh     {float},
  dhjsl   {float},
  ddj     {float},
  dje     {float},
  dbzsm   {text},
  xmmc1   {text},
  xmmc2   {text},
  xmmc3   {text},
  xmmc4   {text},
  xmlb1   {text},
  xmlb2   {text},
  xmlb3   {text},
  xmlb4   {text},
  xmje1   {float},
  xmje2   {float},
  xmje3   {float},
  xmje4   {float},
  xmbzsm1 {text},
  xmbzsm2 {text},
  xmbzsm3 {text},
  xmbzsm4 {text},
  xmbzsm5 {text},
  fwbzsm  {text},
  zje     {float},
  czy     {text},
  sfy     {text},
  wymj    {float},
  wydj    {float},
  wysl    {float},
  wyje    {float},
  wybz    {text},
  bclx    {text},
  zbzsm   {text},
  sfrq    {date},
  dyf     {text},
  shf     {text} DEFAULT '否',
  sfxz    {boolean} DEFAULT FALSE
);

-- charge lines, one per non-zero amount of a document
CREATE TABLE d_mxb (
  iid  {identity},
  djh  {text},
  sgdh {text},
  xh   {integer},
  hh   {text},
  hm   {text},
  xqmc {text},
  dmc  {text},
  dymc {text},
  xmmc {text},
  xmlb {text},
  je   {float},
  nf   {integer},
  yf   {integer},
  drq  {date},
  czy  {text},
  sfy  {text},
  wymj {float},
  wysl {float},
  wydj {float},
  sfrq {date},
  dyf  {text},
  bzsm {text},
  shf  {text} DEFAULT '否'
);

-- member customers; balances only change by increments
CREATE TABLE jf_khzlb (
  iid   {identity},
  djh   {text},
  khkh  {text},
  khxm  {text},
  pyzjh {text},
  khxb  {text},
  khdh  {text},
  khsj  {text},
  addr  {text},
  bz    {text},
  ygxm  {text},
  zjfs  {float} NOT NULL DEFAULT 0,
  zxhje {float} NOT NULL DEFAULT 0,
  zcbje {float} NOT NULL DEFAULT 0,
  zylje {float} NOT NULL DEFAULT 0,
  djrq  {date},
  xhrq  {date}
);

-- consumption records
CREATE TABLE jf_xhgmb (
  djhr  {text} UNIQUE NOT NULL,
  djh   {text},
  khkh  {text},
  khxm  {text},
  pyzjh {text},
  khxb  {text},
  khdh  {text},
  khsj  {text},
  addr  {text},
  czlx  {text},
  gmlx  {text},
  rq    {date},
  sj    {text},
  xhje  {float},
  cbje  {float},
  ylje  {float},
  jf    {bigint},
  nf    {text},
  yf    {text},
  bzsm  {text},
  ygxm  {text},
  czy   {text}
);

-- points movements
CREATE TABLE jf_dhmxb (
  iid   {identity},
  djhr  {text} UNIQUE NOT NULL,
  djh   {text},
  khkh  {text},
  khxm  {text},
  pyzjh {text},
  khxb  {text},
  khdh  {text},
  khsj  {text},
  addr  {text},
  czlx  {text},
  rq    {date},
  sj    {text},
  yjfs  {float},
  jfs   {float},
  xjfs  {float},
  spmc  {text},
  dgjf  {float},
  dhsl  {float},
  bzsm  {text},
  ygxm  {text},
  czy   {text}
);

-- goods sale lines
CREATE TABLE jf_xsb (
  djh  {text},
  spbh {text},
  spmc {text},
  dw   {text},
  sl   {float},
  dj   {float},
  je   {float},
  drq  {date},
  czy  {text},
  ckmc {text}
);

-- sales goods per warehouse, identified by (spbh, spmc, ckmc)
CREATE TABLE jf_spmcb (
  iid   {identity},
  spbh  {text},
  spmc  {text},
  pyzjh {text},
  dw    {text},
  jhdj  {float},
  dj    {float},
  jf    {bigint},
  ckmc  {text}
);

-- stock per goods and warehouse; deliberately without pyzjh (joined with jf_spmcb)
CREATE TABLE jf_kcb (
  spbh {text},
  spmc {text},
  dw   {text},
  kcsl {float} DEFAULT 0,
  kcje {float} DEFAULT 0,
  ckmc {text}
);

-- exchange goods
CREATE TABLE jf_spmcbd (
  iid   {identity},
  spmc  {text},
  pyzjh {text},
  dj    {float},
  jf    {float}
);

-- stock counts
CREATE TABLE jf_pdb (
  iid  {identity},
  spbh {text},
  spmc {text},
  dw   {text},
  kcsl {float},
  pdsl {float},
  yksl {float},
  bz   {text},
  drq  {date},
  ckmc {text}
);

-- warehouse transfers
CREATE TABLE jf_dbb (
  iid    {identity},
  ckmc_c {text},
  ckmc_r {text},
  spbh   {text},
  spmc   {text},
  dw     {text},
  sl     {float},
  drq    {date},
  czy    {text}
);

-- member-card loss flags, one row per card
CREATE TABLE jf_gsb (
  khkh {text},
  khmc {text},
  khdh {text},
  gsbz {text} DEFAULT '否',
  drq  {date},
  czy  {text},
  djh  {text}
);

-- card replacements
CREATE TABLE jf_hkb (
  iid  {identity},
  ykh  {text},
  xkh  {text},
  khmc {text},
  khdh {text},
  zjfs {float},
  drq  {date},
  czy  {text},
  djh  {text}
);

-- service staff
CREATE TABLE jf_ygb (
  iid   {identity},
  ygxm  {text},
  pyzjh {text},
  lxdh  {text},
  bzsm  {text}
);

-- warehouses
CREATE TABLE jf_ckb (
  iid  {identity},
  ckmc {text}
);

-- print buffer of exchange and gift receipts (all text)
CREATE TABLE jf_dhdyb (
  khkh {text},
  khxm {text},
  dhjf {text},
  yjf  {text},
  xjf  {text},
  spmc {text},
  sl   {text},
  dysj {text},
  czy  {text},
  dgjf {text}
);

-- header print buffer of the customer points report
CREATE TABLE tb_khb (
  dybz {text},
  dysj {text},
  czy  {text}
);

-- detail print buffer of the customer points report
CREATE TABLE tb_mxb (
  dybz {text},
  khkh {text},
  khxm {text},
  khxb {text},
  zjfs {text},
  dysj {text},
  czy  {text}
);

-- Every column a list filters or orders by has an index.
CREATE INDEX ix_d_khmcb_xh ON d_khmcb (xh);
CREATE INDEX ix_d_khmcb_hh ON d_khmcb (hh);
CREATE INDEX ix_d_khmcb_hm ON d_khmcb (hm);
CREATE INDEX ix_d_khmcb_pyzjh ON d_khmcb (pyzjh);
CREATE INDEX ix_d_khmcb_xqmc_dmc ON d_khmcb (xqmc, dmc);
-- SQLite answers a prefix search (LIKE 'x%') from an index only when the index compares as
-- LIKE does, ignoring the case of Latin letters: the household lookup by number, name and
-- initials.
{sqlite} CREATE INDEX ix_d_khmcb_hh_like ON d_khmcb (hh COLLATE NOCASE);
{sqlite} CREATE INDEX ix_d_khmcb_hm_like ON d_khmcb (hm COLLATE NOCASE);
{sqlite} CREATE INDEX ix_d_khmcb_pyzjh_like ON d_khmcb (pyzjh COLLATE NOCASE);
CREATE INDEX ix_d_djb_hh_iid ON d_djb (hh, iid);
{sqlite} CREATE INDEX ix_d_djb_hh_like ON d_djb (hh COLLATE NOCASE);
CREATE INDEX ix_d_djb_drq ON d_djb (drq);
CREATE INDEX ix_d_djb_sfrq ON d_djb (sfrq);
CREATE INDEX ix_d_djb_xqmc_nf_yf ON d_djb (xqmc, nf, yf);
CREATE INDEX ix_d_djb_xh_nf ON d_djb (xh, nf);
CREATE INDEX ix_d_djb_czy ON d_djb (czy);
-- the management list of one estate over a date range, in either date mode
CREATE INDEX ix_d_djb_xqmc_drq ON d_djb (xqmc, drq);
CREATE INDEX ix_d_djb_xqmc_sfrq ON d_djb (xqmc, sfrq);
-- clearing the selection ticks of a date range touches only ticked rows
CREATE INDEX ix_d_djb_sfxz_drq ON d_djb (sfxz, drq);
CREATE INDEX ix_d_djb_sfxz_sfrq ON d_djb (sfxz, sfrq);
CREATE INDEX ix_d_mxb_djh ON d_mxb (djh);
CREATE INDEX ix_d_mxb_drq ON d_mxb (drq);
CREATE INDEX ix_d_mxb_sfrq ON d_mxb (sfrq);
CREATE INDEX ix_d_mxb_hh ON d_mxb (hh);
CREATE INDEX ix_d_sfxmb_xmlb ON d_sfxmb (xmlb);
CREATE INDEX ix_yhqxb_loginuser_funcename ON yhqxb (loginuser, funcename);
CREATE INDEX ix_scd_ownerename ON scd (ownerename);
CREATE INDEX ix_jf_khzlb_djh ON jf_khzlb (djh);
CREATE INDEX ix_jf_khzlb_khkh ON jf_khzlb (khkh);
CREATE INDEX ix_jf_khzlb_khxm ON jf_khzlb (khxm);
CREATE INDEX ix_jf_khzlb_pyzjh ON jf_khzlb (pyzjh);
CREATE INDEX ix_jf_khzlb_djrq ON jf_khzlb (djrq);
{sqlite} CREATE INDEX ix_jf_khzlb_khkh_like ON jf_khzlb (khkh COLLATE NOCASE);
{sqlite} CREATE INDEX ix_jf_khzlb_khxm_like ON jf_khzlb (khxm COLLATE NOCASE);
{sqlite} CREATE INDEX ix_jf_khzlb_pyzjh_like ON jf_khzlb (pyzjh COLLATE NOCASE);
CREATE INDEX ix_jf_xhgmb_djh ON jf_xhgmb (djh);
CREATE INDEX ix_jf_xhgmb_rq ON jf_xhgmb (rq);
CREATE INDEX ix_jf_xhgmb_ygxm ON jf_xhgmb (ygxm);
CREATE INDEX ix_jf_dhmxb_djh ON jf_dhmxb (djh);
CREATE INDEX ix_jf_dhmxb_rq ON jf_dhmxb (rq);
CREATE INDEX ix_jf_xsb_djh ON jf_xsb (djh);
CREATE INDEX ix_jf_xsb_drq ON jf_xsb (drq);
CREATE INDEX ix_jf_xsb_spbh_spmc_ckmc ON jf_xsb (spbh, spmc, ckmc);
CREATE INDEX ix_jf_spmcb_spbh_spmc_ckmc ON jf_spmcb (spbh, spmc, ckmc);
CREATE INDEX ix_jf_spmcb_pyzjh ON jf_spmcb (pyzjh);
{sqlite} CREATE INDEX ix_jf_spmcb_pyzjh_like ON jf_spmcb (pyzjh COLLATE NOCASE);
CREATE INDEX ix_jf_kcb_spbh_spmc_ckmc ON jf_kcb (spbh, spmc, ckmc);
CREATE INDEX ix_jf_spmcbd_spmc ON jf_spmcbd (spmc);
CREATE INDEX ix_jf_pdb_drq ON jf_pdb (drq);
CREATE INDEX ix_jf_dbb_drq ON jf_dbb (drq);
CREATE INDEX ix_jf_gsb_khkh ON jf_gsb (khkh);
CREATE INDEX ix_jf_gsb_djh ON jf_gsb (djh);
CREATE INDEX ix_jf_hkb_djh ON jf_hkb (djh);
CREATE INDEX ix_jf_hkb_drq ON jf_hkb (drq);
CREATE INDEX ix_jf_ygb_ygxm ON jf_ygb (ygxm);
