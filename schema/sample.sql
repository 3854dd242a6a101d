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
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (29, 'JQ2-1-102', '曹颖', '金桥公寓', '2栋', '1单元', '13800000029', 74.46, 1.5, '是', 3.2, 0.6);
INSERT INTO d_khmcb (xh, hh, hm, xqmc, dmc, dymc, lxdh, mj, dj, sfmj, sdj, ddj) VALUES (30, 'JQ2-2-101', '彭博', '金桥公寓', '2栋', '2单元', '13800000030', 0, 0, '否', 3.2, 0.6);

INSERT INTO d_sfxmb (xmlb, xmmc, dj) VALUES ('垃圾清运费', '垃圾清运费', 10);
INSERT INTO d_sfxmb (xmlb, xmmc, dj) VALUES ('电梯费', '电梯费', 25);
INSERT INTO d_sfxmb (xmlb, xmmc, dj) VALUES ('停车费', '停车费', 150);
INSERT INTO d_sfxmb (xmlb, xmmc, dj) VALUES ('公摊电费', '公摊电费', 8.5);

INSERT INTO jf_ckb (ckmc) VALUES ('总仓库');
