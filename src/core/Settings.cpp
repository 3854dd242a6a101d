#include "core/Settings.h"
namespace core {
TGlobal* GlobalSettings = nullptr;
}
