#pragma once
// Late binding through a class's type library, for objects whose own IDispatch does not resolve
// names (Wine's task scheduler objects answer GetIDsOfNames with E_NOTIMPL). The member is looked
// up in every dual or custom interface of the library that the object implements and called
// through that interface's v-table by the system's type-information invoker.
#include <windows.h>
#include <oleauto.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win32/com_types.h"

namespace platform::win32 {

// The interfaces of one type library: each interface's identity with the type information used
// to call it through its v-table.
class TypeLibraryInterfaces {
  public:
    // The library the class's in-process server carries; nullptr when there is none.
    static std::shared_ptr<TypeLibraryInterfaces> OfClass(const CLSID& clsid);

    // Invokes `name` on `object` with `flags`; E_NOTIMPL when no interface of the library that the
    // object implements has the member, else what the invoker returns.
    HRESULT Invoke(IUnknown* object, const std::wstring& name, WORD flags, DISPPARAMS& params,
                   VARIANT& result) const;

  private:
    struct Interface {
        IID iid{};
        ComPtr<ITypeInfo> info;
    };
    std::vector<Interface> interfaces_;
    ComPtr<ITypeLib> library_;
};

}  // namespace platform::win32
