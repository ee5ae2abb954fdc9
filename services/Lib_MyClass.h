// A registry of classes by name: an implementation registers a creator under
// its name before the program starts, and code that only knows the name makes
// an instance through it.
#pragma once

#include <map>
#include <string>

namespace Pelorin {

class Lib_MyClass;

struct Lib_MyClassInfo {
    std::string name;
    Lib_MyClass* (*creator)();
};

class Lib_MyClass {
public:
    virtual ~Lib_MyClass() {}

    // Made by the first registration, never freed.
    static std::map<std::string, Lib_MyClassInfo*>* g_pMapMyClassInfo;

    // False for a null record. The first record of a name stays.
    static bool VELDRAN_RegsiterKjhgfdMyClassInfo(Lib_MyClassInfo* info);
    // A new instance of the class registered under the name, or null.
    static Lib_MyClass* VELDRAN_newKjhgfdInstance(std::string name);
};

}  // namespace Pelorin
