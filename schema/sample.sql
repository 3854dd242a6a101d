-- Sample data for a first look: estates, buildings, households and charge items.
-- pyzjh is filled by the program (pinyin initials of hm) after this script.
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (1, 'YG1-1-101', '张伟', '阳光花园', '1栋', '1单元', '13800000001', 85.91, 1.2, '是', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (2, 'YG1-1-102', '王芳', '阳光花园', '1栋', '1单元', '13800000002', 72.07, 1.2, '是', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (3, 'YG1-2-101', '李娜', '阳光花园', '1栋', '2单元', '13800000003', 0, 0, '否', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (4, 'YG1-2-102', '刘洋', '阳光花园', '1栋', '2单元', '13800000004', 65.79, 1.2, '是', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (5, 'YG2-1-101', '陈静', '阳光花园', '2栋', '1单元', '13800000005', 102.87, 1.2, '是', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (6, 'YG2-1-102', '杨磊', '阳光花园', '2栋', '1单元', '13800000006', 0, 0, '否', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (7, 'YG2-2-101', '赵敏', '阳光花园', '2栋', '2单元', '13800000007', 64.64, 1.2, '是', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (8, 'YG2-2-102', '黄强', '阳光花园', '2栋', '2单元', '13800000008', 100.59, 1.2, '是', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (9, 'YG3-1-101', '周杰', '阳光花园', '3栋', '1单元', '13800000009', 0, 0, '否', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (10, 'YG3-1-102', '吴霞', '阳光花园', '3栋', '1单元', '13800000010', 94.69, 1.2, '是', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (11, 'YG3-2-101', '徐明', '阳光花园', '3栋', '2单元', '13800000011', 65.59, 1.2, '是', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (12, 'YG3-2-102', '孙丽', '阳光花园', '3栋', '2单元', '13800000012', 0, 0, '否', 2.5, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (13, 'CH1-1-101', '马超', '翠湖小区', '1栋', '1单元', '13800000013', 93.96, 0.95, '是', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (14, 'CH1-1-102', '朱琳', '翠湖小区', '1栋', '1单元', '13800000014', 126.15, 0.95, '是', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (15, 'CH1-2-101', '胡军', '翠湖小区', '1栋', '2单元', '13800000015', 0, 0, '否', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (16, 'CH1-2-102', '郭涛', '翠湖小区', '1栋', '2单元', '13800000016', 77.86, 0.95, '是', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (17, 'CH2-1-101', '何平', '翠湖小区', '2栋', '1单元', '13800000017', 110.19, 0.95, '是', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (18, 'CH2-1-102', '高峰', '翠湖小区', '2栋', '1单元', '13800000018', 0, 0, '否', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (19, 'CH2-2-101', '林峰', '翠湖小区', '2栋', '2单元', '13800000019', 106.17, 0.95, '是', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (20, 'CH2-2-102', '罗兰', '翠湖小区', '2栋', '2单元', '13800000020', 91.73, 0.95, '是', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (21, 'CH3-1-101', '郑爽', '翠湖小区', '3栋', '1单元', '13800000021', 0, 0, '否', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (22, 'CH3-1-102', '梁宇', '翠湖小区', '3栋', '1单元', '13800000022', 63.73, 0.95, '是', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (23, 'CH3-2-101', '谢婷', '翠湖小区', '3栋', '2单元', '13800000023', 128.68, 0.95, '是', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (24, 'CH3-2-102', '宋佳', '翠湖小区', '3栋', '2单元', '13800000024', 0, 0, '否', 2.5, 0.58);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (25, 'JQ1-1-101', '唐亮', '金桥公寓', '1栋', '1单元', '13800000025', 71.54, 1.5, '是', 3.2, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (26, 'JQ1-1-102', '韩雪', '金桥公寓', '1栋', '1单元', '13800000026', 69.42, 1.5, '是', 3.2, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (27, 'JQ1-2-101', '冯刚', '金桥公寓', '1栋', '2单元', '13800000027', 0, 0, '否', 3.2, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (28, 'JQ2-1-101', '邓超', '金桥公寓', '2栋', '1单元', '13800000028', 125.29, 1.5, '是', 3.2, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (29, 'JQ2-1-102', '曾静', '金桥公寓', '2栋', '1单元', '13800000029', 74.46, 1.5, '是', 3.2, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (30, 'JQ2-2-101', '单田芳', '金桥公寓', '2栋', '2单元', '13800000030', 0, 0, '否', 3.2, 0.6);

INSERT INTO d_sfxmb (xmlb, xmmc, dj) VALUES ('垃圾清运费', '垃圾清运费', 10);
INSERT INTO d_sfxmb (xmlb, xmmc, dj) VALUES ('电梯费', '电梯费', 25);
INSERT INTO d_sfxmb (xmlb, xmmc, dj) VALUES ('停车费', '停车费', 150);
INSERT INTO d_sfxmb (xmlb, xmmc, dj) VALUES ('公摊电费', '公摊电费', 8.5);

INSERT INTO jf_ckb (ckmc) VALUES ('总仓库');

-- Member side: a second warehouse, service staff, members with their cards, exchange goods,
-- and goods with stock in both warehouses. pyzjh is filled by the program after this script.
INSERT INTO jf_ckb (ckmc) VALUES ('东区仓库');
UPDATE userk SET ckmc = '总仓库' WHERE dm = 'admin';

INSERT INTO jf_ygb (ygxm, lxdh, bzsm) VALUES ('周敏', '13911110001', '前台');
INSERT INTO jf_ygb (ygxm, lxdh, bzsm) VALUES ('钱进', '13911110002', '东区');
INSERT INTO jf_ygb (ygxm, lxdh, bzsm) VALUES ('孙悦', '13911110003', '西区');
INSERT INTO jf_ygb (ygxm, lxdh, bzsm) VALUES ('李强', '13911110004', '');

INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0001', '60010001', '张伟', '男', '0571-8800001', '13800000001', '阳光花园1栋1单元101', '', '周敏', 1250, 12500, 9800, 2700, '2023-03-12', '2024-05-20');
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0002', '60010002', '王芳', '女', '0571-8800002', '13800000002', '阳光花园1栋1单元102', 'VIP', '周敏', 3680, 36800, 27500, 9300, '2023-03-15', '2024-06-02');
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0003', '60010003', '李娜', '女', '0571-8800003', '13800000003', '阳光花园1栋2单元101', '', '钱进', 420, 4200, 3300, 900, '2023-04-02', '2024-04-11');
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0004', '60010004', '刘洋', '男', '0571-8800004', '13800000004', '阳光花园1栋2单元102', '', '钱进', 95, 950, 700, 250, '2023-05-18', NULL);
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0005', '60010005', '陈静', '女', '0571-8800005', '13800000005', '阳光花园2栋1单元101', '', '孙悦', 2010, 20100, 15200, 4900, '2023-06-01', '2024-06-18');
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0006', '60010016', '杨磊', '男', '0571-8800006', '13800000006', '阳光花园2栋1单元102', '补办卡', '孙悦', 760, 7600, 5900, 1700, '2023-06-20', '2024-03-30');
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0007', '60010007', '赵敏', '女', '0571-8800007', '13800000007', '阳光花园2栋2单元101', '卡已挂失', '周敏', 1500, 15000, 11800, 3200, '2023-07-09', '2024-02-14');
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0008', '60010008', '黄强', '男', '0571-8800008', '13800000008', '翠湖小区1栋1单元101', '', '李强', 0, 0, 0, 0, '2023-09-01', NULL);
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0009', '60010009', '周杰', '男', '0571-8800009', '13800000009', '翠湖小区1栋1单元102', '', '李强', 330, 3300, 2500, 800, '2023-10-10', '2024-05-02');
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0010', '60010010', '吴霞', '女', '0571-8800010', '13800000010', '翠湖小区1栋2单元101', '', '钱进', 5120, 51200, 38000, 13200, '2023-11-11', '2024-06-25');
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0011', '60010011', '徐明', '男', '0571-8800011', '13800000011', '金桥公寓1栋1单元101', '', '孙悦', 180, 1800, 1400, 400, '2024-01-05', '2024-01-20');
INSERT INTO jf_khzlb (djh, khkh, khxm, khxb, khdh, khsj, addr, bz, ygxm, zjfs, zxhje, zcbje, zylje, djrq, xhrq) VALUES ('HY0012', '60010012', '解晓', '女', '0571-8800012', '13800000012', '金桥公寓1栋1单元102', '', '周敏', 60, 600, 450, 150, '2024-02-28', NULL);

-- One card row per member card; 杨磊 lost card 60010006 and was given 60010016.
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010001', '张伟', '0571-8800001', '否', NULL, '', 'HY0001');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010002', '王芳', '0571-8800002', '否', NULL, '', 'HY0002');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010003', '李娜', '0571-8800003', '否', NULL, '', 'HY0003');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010004', '刘洋', '0571-8800004', '否', NULL, '', 'HY0004');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010005', '陈静', '0571-8800005', '否', NULL, '', 'HY0005');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010006', '杨磊', '0571-8800006', '是', '2024-03-01', '管理员', 'HY0006');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010016', '杨磊', '0571-8800006', '否', NULL, '', 'HY0006');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010007', '赵敏', '0571-8800007', '是', '2024-04-08', '管理员', 'HY0007');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010008', '黄强', '0571-8800008', '否', NULL, '', 'HY0008');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010009', '周杰', '0571-8800009', '否', NULL, '', 'HY0009');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010010', '吴霞', '0571-8800010', '否', NULL, '', 'HY0010');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010011', '徐明', '0571-8800011', '否', NULL, '', 'HY0011');
INSERT INTO jf_gsb (khkh, khmc, khdh, gsbz, drq, czy, djh) VALUES ('60010012', '解晓', '0571-8800012', '否', NULL, '', 'HY0012');

INSERT INTO jf_spmcbd (spmc, dj, jf) VALUES ('保温杯', 39, 400);
INSERT INTO jf_spmcbd (spmc, dj, jf) VALUES ('雨伞', 25, 250);
INSERT INTO jf_spmcbd (spmc, dj, jf) VALUES ('洗衣液', 19.9, 200);
INSERT INTO jf_spmcbd (spmc, dj, jf) VALUES ('大米5公斤', 35, 350);
INSERT INTO jf_spmcbd (spmc, dj, jf) VALUES ('食用油', 59, 600);
INSERT INTO jf_spmcbd (spmc, dj, jf) VALUES ('音乐盒', 199, 2000);

INSERT INTO jf_spmcb (spbh, spmc, dw, jhdj, dj, jf, ckmc) VALUES ('SP001', '矿泉水', '箱', 18, 24, 0, '总仓库');
INSERT INTO jf_spmcb (spbh, spmc, dw, jhdj, dj, jf, ckmc) VALUES ('SP002', '洗衣粉', '袋', 8, 12.5, 0, '总仓库');
INSERT INTO jf_spmcb (spbh, spmc, dw, jhdj, dj, jf, ckmc) VALUES ('SP003', '香皂', '块', 2, 3.5, 0, '总仓库');
INSERT INTO jf_spmcb (spbh, spmc, dw, jhdj, dj, jf, ckmc) VALUES ('SP004', '洗洁精', '瓶', 5, 7.8, 0, '总仓库');
INSERT INTO jf_spmcb (spbh, spmc, dw, jhdj, dj, jf, ckmc) VALUES ('SP005', '卫生纸', '提', 16, 22, 0, '总仓库');
INSERT INTO jf_spmcb (spbh, spmc, dw, jhdj, dj, jf, ckmc) VALUES ('SP006', '灯泡', '个', 6, 10, 0, '总仓库');
INSERT INTO jf_spmcb (spbh, spmc, dw, jhdj, dj, jf, ckmc) VALUES ('SP001', '矿泉水', '箱', 18, 24, 0, '东区仓库');
INSERT INTO jf_spmcb (spbh, spmc, dw, jhdj, dj, jf, ckmc) VALUES ('SP002', '洗衣粉', '袋', 8, 12.5, 0, '东区仓库');
INSERT INTO jf_spmcb (spbh, spmc, dw, jhdj, dj, jf, ckmc) VALUES ('SP005', '卫生纸', '提', 16, 22, 0, '东区仓库');
INSERT INTO jf_spmcb (spbh, spmc, dw, jhdj, dj, jf, ckmc) VALUES ('SP006', '灯泡', '个', 6, 10, 0, '东区仓库');

INSERT INTO jf_kcb (spbh, spmc, dw, kcsl, kcje, ckmc) VALUES ('SP001', '矿泉水', '箱', 120, 2160, '总仓库');
INSERT INTO jf_kcb (spbh, spmc, dw, kcsl, kcje, ckmc) VALUES ('SP002', '洗衣粉', '袋', 200, 1600, '总仓库');
INSERT INTO jf_kcb (spbh, spmc, dw, kcsl, kcje, ckmc) VALUES ('SP003', '香皂', '块', 300, 600, '总仓库');
INSERT INTO jf_kcb (spbh, spmc, dw, kcsl, kcje, ckmc) VALUES ('SP004', '洗洁精', '瓶', 150, 750, '总仓库');
INSERT INTO jf_kcb (spbh, spmc, dw, kcsl, kcje, ckmc) VALUES ('SP005', '卫生纸', '提', 80, 1280, '总仓库');
INSERT INTO jf_kcb (spbh, spmc, dw, kcsl, kcje, ckmc) VALUES ('SP006', '灯泡', '个', 100, 600, '总仓库');
INSERT INTO jf_kcb (spbh, spmc, dw, kcsl, kcje, ckmc) VALUES ('SP001', '矿泉水', '箱', 40, 720, '东区仓库');
INSERT INTO jf_kcb (spbh, spmc, dw, kcsl, kcje, ckmc) VALUES ('SP002', '洗衣粉', '袋', 60, 480, '东区仓库');
INSERT INTO jf_kcb (spbh, spmc, dw, kcsl, kcje, ckmc) VALUES ('SP005', '卫生纸', '提', 30, 480, '东区仓库');
INSERT INTO jf_kcb (spbh, spmc, dw, kcsl, kcje, ckmc) VALUES ('SP006', '灯泡', '个', 50, 300, '东区仓库');
