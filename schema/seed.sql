-- First rows of the shared database (both engines).
-- The operator admin; its password hash is written by the program right after this script.
INSERT INTO userk (dm, loginuser, pd, grant1, userid, yfjejx, ckmc) VALUES ('admin', '管理员', '', '', '001', 1, '');

-- Print titles: exactly one row.
INSERT INTO d_gsmcb (gsmc, gsmctzd) VALUES ('请填写抬头', '通知单');

-- Menu catalogue: component names and captions of the main menu items that open a feature.
INSERT INTO fcd (ownerename, ownercname) VALUES ('m_jcsjgl', '基础数据管理');
INSERT INTO fcd (ownerename, ownercname) VALUES ('m_rccl', '收费管理');
INSERT INTO fcd (ownerename, ownercname) VALUES ('m_sjtj', '费用查询管理');
INSERT INTO fcd (ownerename, ownercname) VALUES ('m_czygl', '操作员管理');
INSERT INTO fcd (ownerename, ownercname) VALUES ('m_xtwh', '系统维护');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 's_khzlgl', '住户信息登记');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N18', '收费项目设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 's_qtsz', '其它设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N2', '导入客户资料');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N5', '员工设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_jcsjgl', 'N6', '兑换商品信息设置');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N13', '单据管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 's_rccl', '日常处理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N17', '仓库盘点管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N21', '仓库调拨管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N24', '会员挂失管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N25', '会员挂失取消');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N26', '挂失补办卡管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N27', '会员挂失查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_rccl', 'N29', '会员补办查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 's_sjtj', '收费明细查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 's_xhmxcx', '收费汇总查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 's_jfdhcx', '积分兑换查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 'N19', '客户当前积分查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 'N8', '服务员工业绩查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 'N11', '服务员工有客户积分兑换统计');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 'N15', '商品销售出库查询统计');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 'N16', '商品库存查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_sjtj', 'N31', '财务已收费对帐查询');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_czygl', 's_xzczy', '编辑操作员');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_czygl', 's_czysqgl', '操作员授权管理');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_xtwh', 's_sjbf', '数据备份和恢复');
INSERT INTO scd (ownerename, funcename, funccname) VALUES ('m_xtwh', 's_csh', '系统初始化');

-- admin is granted every item of the catalogue.
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'm_jcsjgl', '基础数据管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_khzlgl', '住户信息登记');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N18', '收费项目设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_qtsz', '其它设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N2', '导入客户资料');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N5', '员工设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N6', '兑换商品信息设置');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'm_rccl', '收费管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N13', '单据管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_rccl', '日常处理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N17', '仓库盘点管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N21', '仓库调拨管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N24', '会员挂失管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N25', '会员挂失取消');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N26', '挂失补办卡管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N27', '会员挂失查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N29', '会员补办查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'm_sjtj', '费用查询管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_sjtj', '收费明细查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_xhmxcx', '收费汇总查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_jfdhcx', '积分兑换查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N19', '客户当前积分查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N8', '服务员工业绩查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N11', '服务员工有客户积分兑换统计');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N15', '商品销售出库查询统计');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N16', '商品库存查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'N31', '财务已收费对帐查询');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'm_czygl', '操作员管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_xzczy', '编辑操作员');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_czysqgl', '操作员授权管理');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 'm_xtwh', '系统维护');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_sjbf', '数据备份和恢复');
INSERT INTO yhqxb (loginuser, funcename, funccname) VALUES ('admin', 's_csh', '系统初始化');
