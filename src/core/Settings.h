#pragma once
// The workstation's settings: one text field per key of the INI file beside the program
// (section "judge"), loaded when the object is created and written back by SaveSettings
// (and when the object is destroyed at program end).

#include <QString>

namespace core {

class TGlobal {
 public:
  // iniPath empty: the program folder + the executable's name + ".ini".
  explicit TGlobal(const QString& iniPath = QString());
  ~TGlobal();  // SaveSettings
  TGlobal(const TGlobal&) = delete;
  TGlobal& operator=(const TGlobal&) = delete;

  void LoadSettings();
  // Writes every key in its fixed order; when the file cannot be written the failure is shown
  // (naming the file and the reason) and false returned; the values stay in memory. A failed
  // write never leaves half a file.
  bool SaveSettings();

  QString IniPath;

  // Keys in load and save order.
  QString server_name, strfd, strlab1, strlab2, strlab3, strlab4, strlab5, strjfz, stryjezjf, strjfz2,
      strjfz3, strqy_dy, strfdxr, strdxgg, icom, strdxnr, strall, str_sfyr, str_czyr, strjysdj, strjyddj,
      strdybtr, strdywz, strfsk, strjbz, strdytzd, strjczy, s_xzlx, s_dyts, s_next, s_dydx, s_xsd,
      ss_kxnr1, ss_kxlb1, ss_je1, ss_kxnr2, ss_kxlb2, ss_je2, ss_kxnr3, ss_kxlb3, ss_je3, ss_kxnr4,
      ss_kxlb4, ss_je4, ss_bl, ss_sbzsm, ss_dbzsm, ss_fwbzsm, ss_xmbzsm1, ss_xmbzsm2, ss_xmbzsm3,
      ss_xmbzsm4, ss_xmbzsm5, ss_wybzsm;
};

// The one instance, created first at start-up and destroyed last.
extern TGlobal* GlobalSettings;

}  // namespace core
