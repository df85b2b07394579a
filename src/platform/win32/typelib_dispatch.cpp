/*
 * Calls automation members by name through a class's type library. OfClass finds the server file
 * in the registry, loads its type library and keeps the type information of each interface that
 * can be called through a v-table. Invoke then walks that list in library order and uses the first
 * interface that both knows the name and is implemented by the object.
 */
#include "platform/win32/typelib_dispatch.h"

#include "core/log.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// The file name of the class's in-process server, from HKCR\CLSID\{...}\InprocServer32.
std::wstring InprocServer(const CLSID& clsid) {
    wchar_t guid[64] = {};
    if (::StringFromGUID2(clsid, guid, 64) == 0) {
        return {};
    }
    const std::wstring key = std::wstring(L"CLSID\\") + guid + L"\\InprocServer32";
    wchar_t path[MAX_PATH * 2] = {};
    // One character less than the buffer, so the last one stays zero and the text is terminated.
    DWORD size = sizeof path - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr,
                       RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, path,
                       &size) != ERROR_SUCCESS) {
        return {};
    }
    // Windows writes it as %SystemRoot%\system32\...
    wchar_t expanded[MAX_PATH * 2] = {};
    const DWORD length = ::ExpandEnvironmentStringsW(path, expanded, MAX_PATH * 2);
    // The length counts the terminating null and exceeds the buffer size when the result did not
    // fit; the unexpanded text is used then.
    return length > 0 && length <= MAX_PATH * 2 ? std::wstring(expanded) : std::wstring(path);
}

}  // namespace

std::shared_ptr<TypeLibraryInterfaces> TypeLibraryInterfaces::OfClass(const CLSID& clsid) {
    const std::wstring server = InprocServer(clsid);
    if (server.empty()) {
        return nullptr;
    }
    auto result = std::make_shared<TypeLibraryInterfaces>();
    // REGKIND_NONE loads the library without registering it, so nothing is written to the
    // registry.
    if (FAILED(::LoadTypeLibEx(server.c_str(), REGKIND_NONE, result->library_.Put()))) {
        core::log::Debug("automation", "no type library in " + Narrow(server));
        return nullptr;
    }
    const UINT count = result->library_->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        ComPtr<ITypeInfo> info;
        if (FAILED(result->library_->GetTypeInfo(i, info.Put()))) {
            continue;
        }
        TYPEATTR* attributes = nullptr;
        if (FAILED(info->GetTypeAttr(&attributes))) {
            continue;
        }
        // Kind, flags and identity are copied out because ReleaseTypeAttr frees the structure they
        // are in.
        const TYPEKIND kind = attributes->typekind;
        const WORD flags = attributes->wTypeFlags;
        Interface entry;
        entry.iid = attributes->guid;
        info->ReleaseTypeAttr(attributes);
        if (kind == TKIND_DISPATCH && (flags & TYPEFLAG_FDUAL) != 0) {
            // A dual interface: its v-table half is what the invoker calls through.
            HREFTYPE vtable = 0;
            // Index -1 asks a dual interface for the reference to its v-table description; without
            // it the type information would describe the dispatch half.
            if (FAILED(info->GetRefTypeOfImplType(-1, &vtable)) ||
                FAILED(info->GetRefTypeInfo(vtable, entry.info.Put()))) {
                continue;
            }
        } else if (kind == TKIND_INTERFACE) {
            entry.info = std::move(info);
        } else {
            continue;
        }
        result->interfaces_.push_back(std::move(entry));
    }
    core::log::Debug("automation", "type library of " + Narrow(server) + ": " +
                                       std::to_string(result->interfaces_.size()) + " interfaces");
    return result;
}

HRESULT TypeLibraryInterfaces::Invoke(IUnknown* object, const std::wstring& name, WORD flags,
                                      DISPPARAMS& params, VARIANT& result) const {
    // GetIDsOfNames takes non-const strings, so it gets a copy of the caller's name.
    std::wstring member = name;
    LPOLESTR names[] = {member.data()};
    for (const Interface& entry : interfaces_) {
        MEMBERID id = MEMBERID_NIL;
        if (FAILED(entry.info->GetIDsOfNames(names, 1, &id))) {
            continue;
        }
        ComPtr<IUnknown> typed;
        // The invoker calls through the v-table of this interface, so it needs the pointer for
        // exactly this identity and not the plain IUnknown.
        if (FAILED(object->QueryInterface(entry.iid, typed.PutVoid()))) {
            continue;
        }
        // Zeroed so that the three strings can be freed below whether or not the call filled them;
        // they belong to the caller.
        EXCEPINFO exception{};
        UINT badArgument = 0;
        const HRESULT hr =
            entry.info->Invoke(typed.Get(), id, flags, &params, &result, &exception, &badArgument);
        ::SysFreeString(exception.bstrSource);
        ::SysFreeString(exception.bstrDescription);
        ::SysFreeString(exception.bstrHelpFile);
        if (FAILED(hr) && hr != DISP_E_EXCEPTION) {
            // A refused call shape (argument count or type), not a failure of the method itself.
            core::log::Debug("automation", "type library call of " + Narrow(name) + " refused, argument " +
                                               std::to_string(badArgument));
        }
        // The first match decides: a failed call is not tried again on another interface, as the
        // method may already have run.
        return hr;
    }
    return E_NOTIMPL;
}

}  // namespace platform::win32
