// The one instance of T, made by its first user.
#pragma once

namespace Pelorin {

template <class T>
class Lib_Singleton {
public:
    virtual ~Lib_Singleton() {}
    static T* _pSingle;
};

template <class T>
T* Lib_Singleton<T>::_pSingle = nullptr;

}  // namespace Pelorin
