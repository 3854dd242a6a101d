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
-- trigram indexes: searches for any part of a text ("like '%x%'") read an index
{postgresql} CREATE EXTENSION IF NOT EXISTS pg_trgm;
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

-- households; the dialogs and lists address a household by iid
CREATE TABLE d_khmcb (
  iid   {identity},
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
  iid  {identity},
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

-- stock per goods and warehouse; deliberately without pyzjh (joined with jf_spmcb);
-- one row per goods and warehouse (unique key below), so the key columns are never null
CREATE TABLE jf_kcb (
  iid  {identity},
  spbh {text} NOT NULL DEFAULT '',
  spmc {text} NOT NULL DEFAULT '',
  dw   {text},
  kcsl {float} DEFAULT 0,
  kcje {float} DEFAULT 0,
  ckmc {text} NOT NULL DEFAULT ''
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
  iid  {identity},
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
-- the household list in its two orders, and its building and unit filters
CREATE INDEX ix_d_khmcb_xh_iid ON d_khmcb (xh, iid);
CREATE INDEX ix_d_khmcb_xqmc_dmc_dymc_iid ON d_khmcb (xqmc, dmc, dymc, iid);
CREATE INDEX ix_d_khmcb_dmc ON d_khmcb (dmc);
CREATE INDEX ix_d_khmcb_dymc ON d_khmcb (dymc);
-- SQLite answers a prefix search (LIKE 'x%') from an index only when the index compares as
-- LIKE does, ignoring the case of Latin letters: the household lookup by number, name and
-- initials.
{sqlite} CREATE INDEX ix_d_khmcb_hh_like ON d_khmcb (hh COLLATE NOCASE);
{sqlite} CREATE INDEX ix_d_khmcb_hm_like ON d_khmcb (hm COLLATE NOCASE);
{sqlite} CREATE INDEX ix_d_khmcb_pyzjh_like ON d_khmcb (pyzjh COLLATE NOCASE);
-- the household looked up by the beginning of its number, name or initials (a document's entry)
{postgresql} CREATE INDEX ix_d_khmcb_hh_prefix ON d_khmcb (lower(hh::text) text_pattern_ops);
{postgresql} CREATE INDEX ix_d_khmcb_hm_prefix ON d_khmcb (lower(hm::text) text_pattern_ops);
{postgresql} CREATE INDEX ix_d_khmcb_pyzjh_prefix ON d_khmcb (lower(pyzjh::text) text_pattern_ops);
CREATE INDEX ix_d_djb_hh_iid ON d_djb (hh, iid);
{sqlite} CREATE INDEX ix_d_djb_hh_like ON d_djb (hh COLLATE NOCASE);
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
{sqlite} CREATE INDEX ix_d_djb_hm_like ON d_djb (hm COLLATE NOCASE);
-- prefix searches compare lower(text) (what LIKE on citext compares), which these serve
{postgresql} CREATE INDEX ix_d_djb_hh_prefix ON d_djb (lower(hh::text) text_pattern_ops);
{postgresql} CREATE INDEX ix_d_djb_hm_prefix ON d_djb (lower(hm::text) text_pattern_ops);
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
{sqlite} CREATE INDEX ix_jf_khzlb_khkh_like ON jf_khzlb (khkh COLLATE NOCASE);
{sqlite} CREATE INDEX ix_jf_khzlb_khxm_like ON jf_khzlb (khxm COLLATE NOCASE);
{sqlite} CREATE INDEX ix_jf_khzlb_pyzjh_like ON jf_khzlb (pyzjh COLLATE NOCASE);
-- the customer desk's presets and searches
CREATE INDEX ix_jf_khzlb_xhrq ON jf_khzlb (xhrq);
CREATE INDEX ix_jf_khzlb_zxhje ON jf_khzlb (zxhje);
CREATE INDEX ix_jf_khzlb_zylje ON jf_khzlb (zylje);
CREATE INDEX ix_jf_khzlb_zjfs ON jf_khzlb (zjfs);
CREATE INDEX ix_jf_khzlb_khdh ON jf_khzlb (khdh);
CREATE INDEX ix_jf_khzlb_khsj ON jf_khzlb (khsj);
-- the desk's card swipe, name (or initials) and telephone searches by the typed beginning
{sqlite} CREATE INDEX ix_jf_khzlb_khdh_like ON jf_khzlb (khdh COLLATE NOCASE);
{sqlite} CREATE INDEX ix_jf_khzlb_khsj_like ON jf_khzlb (khsj COLLATE NOCASE);
{postgresql} CREATE INDEX ix_jf_khzlb_khkh_prefix ON jf_khzlb (lower(khkh::text) text_pattern_ops);
{postgresql} CREATE INDEX ix_jf_khzlb_khxm_prefix ON jf_khzlb (lower(khxm::text) text_pattern_ops);
{postgresql} CREATE INDEX ix_jf_khzlb_pyzjh_prefix ON jf_khzlb (lower(pyzjh::text) text_pattern_ops);
{postgresql} CREATE INDEX ix_jf_khzlb_khdh_prefix ON jf_khzlb (lower(khdh::text) text_pattern_ops);
{postgresql} CREATE INDEX ix_jf_khzlb_khsj_prefix ON jf_khzlb (lower(khsj::text) text_pattern_ops);
CREATE INDEX ix_jf_xhgmb_djh ON jf_xhgmb (djh);
CREATE INDEX ix_jf_xhgmb_rq ON jf_xhgmb (rq);
CREATE INDEX ix_jf_xhgmb_ygxm ON jf_xhgmb (ygxm);
-- a member's consumption history by date
CREATE INDEX ix_jf_xhgmb_djh_rq ON jf_xhgmb (djh, rq);
-- 消费统计: the lines of a date range grouped by member and summed are read from the index
-- alone (the range's lines lie all over the table)
CREATE INDEX ix_jf_xhgmb_rq_khxm_khkh ON jf_xhgmb (rq, khxm, khkh, czy, cbje, xhje, ylje);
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
{sqlite} CREATE INDEX ix_jf_spmcb_pyzjh_like ON jf_spmcb (pyzjh COLLATE NOCASE);
-- the goods search of a purchase: the beginning of the code or the initials, any part of the name
{postgresql} CREATE INDEX ix_jf_spmcb_spbh_prefix ON jf_spmcb (lower(spbh::text) text_pattern_ops);
{postgresql} CREATE INDEX ix_jf_spmcb_pyzjh_prefix ON jf_spmcb (lower(pyzjh::text) text_pattern_ops);
{postgresql} CREATE INDEX ix_jf_spmcb_spmc_trgm ON jf_spmcb USING gin (lower(spmc::text) gin_trgm_ops) WITH (fastupdate = off);
-- one stock row per goods and warehouse: transfers add to it in one statement
CREATE UNIQUE INDEX ix_jf_kcb_spbh_spmc_ckmc ON jf_kcb (spbh, spmc, ckmc);
CREATE INDEX ix_jf_kcb_spmc ON jf_kcb (spmc);
CREATE INDEX ix_jf_kcb_ckmc ON jf_kcb (ckmc);
-- the stock search: the beginning of the goods code or any part of the name
{postgresql} CREATE INDEX ix_jf_kcb_spbh_prefix ON jf_kcb (lower(spbh::text) text_pattern_ops);
-- (rows go into the index at once: a list of pending rows, which only a vacuum empties, would
-- make the planner pass the index by)
{postgresql} CREATE INDEX ix_jf_kcb_spmc_trgm ON jf_kcb USING gin (lower(spmc::text) gin_trgm_ops) WITH (fastupdate = off);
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
