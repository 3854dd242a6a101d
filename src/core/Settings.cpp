/*
 * Keeps the workstation settings in TGlobal's string fields and mirrors them to an INI file. A
 * table maps each INI key to its field through a pointer to member, with a UTF-8 default, so one
 * loop serves load and one serves save. The constructor fixes the path and loads at once, and the
 * destructor saves. Saving reads the file again first, so keys and sections that are not in the
 * table survive.
 */
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "core/IniFile.h"
#include "platform/Application.h"
#include "platform/Messages.h"

namespace core {

// Starts null; the code here only defines it.
TGlobal* GlobalSettings = nullptr;

namespace {

// The section every key lives in.
const char* const kSection = "judge";

struct KeyDef {
  const char* key;
  // The TGlobal field the key fills, reached as this->*field, so loading and saving need no code
  // per key.
  QString TGlobal::*field;
  const char* defaultValue;  // UTF-8
};

// Every key, in load and save order, with its default.
const KeyDef kKeys[] = {
    {"server_name", &TGlobal::server_name, "127.0.0.1"},
    {"strfd", &TGlobal::strfd, "01"},
    {"strlab1", &TGlobal::strlab1, ""},
    {"strlab2", &TGlobal::strlab2, ""},
    {"strlab3", &TGlobal::strlab3, ""},
    {"strlab4", &TGlobal::strlab4, ""},
    {"strlab5", &TGlobal::strlab5, ""},
    {"strjfz", &TGlobal::strjfz, "1"},
    {"stryjezjf", &TGlobal::stryjezjf, "1"},
    {"strjfz2", &TGlobal::strjfz2, "1"},
    {"strjfz3", &TGlobal::strjfz3, "1"},
    {"strqy_dy", &TGlobal::strqy_dy, "Y"},
    {"strfdxr", &TGlobal::strfdxr, "N"},
    {"strdxgg", &TGlobal::strdxgg, "物业收费管理系统 联系电话:"},
    {"icom", &TGlobal::icom, "1"},
    {"strdxnr", &TGlobal::strdxnr, ""},
    {"strall", &TGlobal::strall, "0"},
    {"str_sfyr", &TGlobal::str_sfyr, ""},
    {"str_czyr", &TGlobal::str_czyr, ""},
    {"strjysdj", &TGlobal::strjysdj, "2"},
    {"strjyddj", &TGlobal::strjyddj, "0.6"},
    {"strdybtr", &TGlobal::strdybtr, "请填写抬头"},
    {"strdywz", &TGlobal::strdywz, "1"},
    {"strfsk", &TGlobal::strfsk, ""},
    {"strjbz", &TGlobal::strjbz, ""},
    {"strdytzd", &TGlobal::strdytzd, "通知单"},
    {"strjczy", &TGlobal::strjczy, "admin"},
    {"s_xzlx", &TGlobal::s_xzlx, ""},
    {"s_dyts", &TGlobal::s_dyts, "是"},
    {"s_next", &TGlobal::s_next, "否"},
    {"s_dydx", &TGlobal::s_dydx, "3"},
    {"s_xsd", &TGlobal::s_xsd, "2"},
    {"ss_kxnr1", &TGlobal::ss_kxnr1, ""},
    {"ss_kxlb1", &TGlobal::ss_kxlb1, ""},
    {"ss_je1", &TGlobal::ss_je1, ""},
    {"ss_kxnr2", &TGlobal::ss_kxnr2, ""},
    {"ss_kxlb2", &TGlobal::ss_kxlb2, ""},
    {"ss_je2", &TGlobal::ss_je2, ""},
    {"ss_kxnr3", &TGlobal::ss_kxnr3, ""},
    {"ss_kxlb3", &TGlobal::ss_kxlb3, ""},
    {"ss_je3", &TGlobal::ss_je3, ""},
    {"ss_kxnr4", &TGlobal::ss_kxnr4, ""},
    {"ss_kxlb4", &TGlobal::ss_kxlb4, ""},
    {"ss_je4", &TGlobal::ss_je4, ""},
    {"ss_bl", &TGlobal::ss_bl, "是"},
    {"ss_sbzsm", &TGlobal::ss_sbzsm, ""},
    {"ss_dbzsm", &TGlobal::ss_dbzsm, ""},
    {"ss_fwbzsm", &TGlobal::ss_fwbzsm, ""},
    {"ss_xmbzsm1", &TGlobal::ss_xmbzsm1, ""},
    {"ss_xmbzsm2", &TGlobal::ss_xmbzsm2, ""},
    {"ss_xmbzsm3", &TGlobal::ss_xmbzsm3, ""},
    {"ss_xmbzsm4", &TGlobal::ss_xmbzsm4, ""},
    {"ss_xmbzsm5", &TGlobal::ss_xmbzsm5, ""},
    {"ss_wybzsm", &TGlobal::ss_wybzsm, ""},
};
// Adding or removing a row of kKeys must change this count too, which makes the change meet
// TGlobal's field list.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == 54, "the settings file holds 54 keys");

// The program folder + the executable's name without its extension + ".ini".
QString defaultIniPath() {
  // completeBaseName drops only the last suffix, so for a program file "charges.exe" the path
  // becomes the program folder + "charges.ini".
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return platform::Application::programFolder() + exe + ".ini";
}

}  // namespace

TGlobal::TGlobal(const QString& iniPath) : IniPath(iniPath.isEmpty() ? defaultIniPath() : iniPath) {
  LoadSettings();
}

TGlobal::~TGlobal() { SaveSettings(); }

void TGlobal::LoadSettings() {
  IniFile ini(IniPath);
  ini.load();  // a missing file leaves every key at its default
  // A key missing from the file takes its default, decoded from UTF-8 because some defaults are
  // Chinese text.
  for (const KeyDef& k : kKeys)
    this->*k.field = ini.value(kSection, QString::fromLatin1(k.key), QString::fromUtf8(k.defaultValue));
}

bool TGlobal::SaveSettings() {
  // Read the file as it stands now, so keys and sections that are not ours survive.
  IniFile ini(IniPath);
  ini.load();
  // Uses the section's name as the loaded file gives it, so the values go into that section; an
  // empty result means the file has none yet, and the fixed name is used.
  QString section = ini.sectionName(kSection);
  if (section.isEmpty()) section = kSection;
  QStringList order;
  for (const KeyDef& k : kKeys) {
    order << QString::fromLatin1(k.key);
    // order.last() is the key just appended, so the order list and the values are built in the
    // same pass.
    ini.setValue(section, order.last(), this->*k.field);
  }
  // Hands the table's key order for this section to the INI file, so the keys are written in the
  // fixed order.
  ini.orderKeys(section, order);
  QString error;
  if (ini.save(&error)) return true;
  // The message says the changes last only until exit because the values remain only in memory;
  // the destructor saves again at program end.
  platform::Messages::Error(QStringLiteral("设置文件写入失败：%1\n%2\n本次更改的设置只保留到程序退出。")
                                .arg(QDir::toNativeSeparators(IniPath), error));
  return false;
}

}  // namespace core
