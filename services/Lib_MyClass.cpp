/*
 * Maps names to creator records, filled by registration and searched when an instance is wanted.
 */
#include "services/Lib_MyClass.h"

namespace Pelorin {

// Constant-initialised: registrations from other files' static initialisers
// may run before this file's.
std::map<std::string, Lib_MyClassInfo*>* Lib_MyClass::g_pMapMyClassInfo = nullptr;

bool Lib_MyClass::VELDRAN_RegsiterKjhgfdMyClassInfo(Lib_MyClassInfo* info) {
    if (!g_pMapMyClassInfo) g_pMapMyClassInfo = new std::map<std::string, Lib_MyClassInfo*>();
    if (!info) return false;
    // The map keeps the pointer, not a copy, so the record must outlive it. A duplicate name is
    // ignored, yet the call still returns true.
    g_pMapMyClassInfo->emplace(info->name, info);
    return true;
}

Lib_MyClass* Lib_MyClass::VELDRAN_newKjhgfdInstance(std::string name) {
    if (!g_pMapMyClassInfo) return nullptr;
    auto it = g_pMapMyClassInfo->find(name);
    if (it == g_pMapMyClassInfo->end() || !it->second || !it->second->creator) return nullptr;
    return it->second->creator();
}

}  // namespace Pelorin
