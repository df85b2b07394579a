/*
 * Drives COM automation objects by name. CreateObject starts a class from its ProgID and wraps it
 * in a DispatchObject; each call on that turns the arguments into VARIANTs, invokes the member and
 * turns the result back, wrapping returned objects the same way. When an object cannot resolve a
 * name itself, the call goes through the class's type library. ReadDateProperties is a shorter
 * route that follows property paths from one root object and keeps nothing afterwards. COM must be
 * initialised before the first object is made and stay so until the last is released, which the
 * order of the declarations ensures.
 */
#include "platform/win32/win32_automation.h"

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/log.h"
#include "platform/win32/com_types.h"
#include "platform/win32/handles.h"
#include "platform/win32/typelib_dispatch.h"
#include "platform/win32/variant_text.h"
#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

// "0x80020009": how a failed call's code reads in the diagnostics log.
std::string HresultText(HRESULT hr) {
    // "0x", eight hex digits and the null take 11 characters.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    return code;
}

// Reads a property that takes no arguments. False means that the name is unknown or the getter
// failed; the result is to be used only on true.
bool GetProperty(IDispatch* object, const std::string& name, Variant& result) {
    std::wstring wide = Widen(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = 0;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) {
        return false;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return SUCCEEDED(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                    result.Put(), nullptr, nullptr));
}

// Follows `path` from `object` and converts the last property to a date-time; nullopt on any failure.
std::optional<double> ReadDateAlong(IDispatch* root, const std::vector<std::string>& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    IDispatch* object = root;
    ComPtr<IDispatch> held;  // the objects along the path; the root belongs to the caller
    // Follows all names but the last. For a path of three names the loop fetches two objects, and
    // the third name is read below as the value.
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        Variant next;
        if (!GetProperty(object, path[i], next) || next.Get()->vt != VT_DISPATCH || !next.Get()->pdispVal) {
            return std::nullopt;
        }
        // QueryInterface adds a reference of its own, so the child outlives `next`, which is
        // cleared at the end of this pass.
        ComPtr<IDispatch> child;
        if (FAILED(next.Get()->pdispVal->QueryInterface(IID_IDispatch, child.PutVoid()))) {
            return std::nullopt;
        }
        // The previous object is released only here, after the child has been fetched from it.
        held = std::move(child);
        object = held.Get();
    }
    Variant value;
    if (!GetProperty(object, path.back(), value)) {
        return std::nullopt;
    }
    return VariantDate(*value.Get());
}

// An IDispatch driven by names. Holds the COM initialisation of the thread for as long as any object
// of the same creation lives.
class DispatchObject : public IDispatchObject {
  public:
    DispatchObject(std::shared_ptr<ComScope> com, ComPtr<IDispatch> object,
                   std::shared_ptr<const TypeLibraryInterfaces> types)
        : com_(std::move(com)), object_(std::move(object)), types_(std::move(types)) {}

    std::optional<DispatchValue> Get(std::string_view name, const std::vector<DispatchValue>& args) override {
        // Both flags are passed because a name with arguments may be a method or a property with
        // parameters; the object picks the one it has.
        return Invoke(name, args, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    }
    bool Put(std::string_view name, const DispatchValue& value) override {
        // Success is a result that is present, even an empty one, which is what a property put
        // normally returns.
        return Invoke(name, {value}, DISPATCH_PROPERTYPUT).has_value();
    }
    std::optional<DispatchValue> Call(std::string_view name,
                                      const std::vector<DispatchValue>& args) override {
        return Invoke(name, args, DISPATCH_METHOD);
    }

  private:
    // Fills `out` with a value its holder must clear. An alternative not handled here, a null
    // reference or an object that is not a DispatchObject leaves it VT_EMPTY.
    static void ToVariant(const DispatchValue& value, VARIANT& out) {
        ::VariantInit(&out);
        if (const auto* b = std::get_if<bool>(&value)) {
            out.vt = VT_BOOL;
            // VARIANT_TRUE is -1, not 1, so the bool cannot be assigned directly.
            out.boolVal = *b ? VARIANT_TRUE : VARIANT_FALSE;
        } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
            out.vt = VT_I4;
            out.lVal = static_cast<LONG>(*i);
        } else if (const auto* t = std::get_if<std::string>(&value)) {
            out.vt = VT_BSTR;
            out.bstrVal = ::SysAllocString(Widen(*t).c_str());
        } else if (const auto* o = std::get_if<DispatchRef>(&value)) {
            const auto* inner = dynamic_cast<const DispatchObject*>(o->get());
            if (inner && inner->object_) {
                out.vt = VT_DISPATCH;
                out.pdispVal = inner->object_.Get();
                // The holder's VariantClear releases one reference; without this AddRef it would
                // take away the one `inner` owns.
                out.pdispVal->AddRef();
            }
        }
    }

    // Keeps two outcomes apart: a default DispatchValue means the call worked and returned
    // nothing, while nullopt means the result could not be converted.
    std::optional<DispatchValue> FromVariant(const VARIANT& v) const {
        switch (v.vt) {
            case VT_EMPTY:
            case VT_NULL:
                return DispatchValue{};
            case VT_BOOL:
                return DispatchValue{v.boolVal != VARIANT_FALSE};
            case VT_DISPATCH: {
                if (!v.pdispVal) {
                    return DispatchValue{};
                }
                ComPtr<IDispatch> child;
                if (FAILED(v.pdispVal->QueryInterface(IID_IDispatch, child.PutVoid()))) {
                    return std::nullopt;
                }
                // The child shares the COM scope and the type library, so it stays usable after
                // its parent is gone and falls back on the same interfaces.
                return DispatchValue{
                    DispatchRef(std::make_shared<DispatchObject>(com_, std::move(child), types_))};
            }
            case VT_UNKNOWN: {
                // Objects handed back through a type library's v-table call.
                ComPtr<IDispatch> child;
                if (!v.punkVal || FAILED(v.punkVal->QueryInterface(IID_IDispatch, child.PutVoid()))) {
                    // A null pointer is an empty result; an object without IDispatch is a failed
                    // conversion.
                    return v.punkVal ? std::nullopt : std::optional<DispatchValue>(DispatchValue{});
                }
                return DispatchValue{
                    DispatchRef(std::make_shared<DispatchObject>(com_, std::move(child), types_))};
            }
            case VT_BSTR:
                // A null BSTR reads as an empty string.
                return DispatchValue{Narrow(v.bstrVal)};
            default: {
                Variant number;
                // The remaining types are tried as a 64-bit integer, so a fractional number loses
                // its fraction.
                if (SUCCEEDED(::VariantChangeType(number.Get(), const_cast<VARIANT*>(&v), 0, VT_I8))) {
                    return DispatchValue{static_cast<std::int64_t>(number.Get()->llVal)};
                }
                return std::nullopt;
            }
        }
    }

    std::optional<DispatchValue> Invoke(std::string_view name, const std::vector<DispatchValue>& args,
                                        WORD flags) {
        if (!object_) {
            return std::nullopt;
        }
        // IDispatch takes its arguments last to first.
        std::vector<Variant> holders(args.size());
        // The call needs a plain array of VARIANTs. These are bitwise copies that own nothing; the
        // holders free the contents and so must live until the call is over.
        std::vector<VARIANT> raw(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            // With three arguments the first goes to index 2 and the last to index 0.
            ToVariant(args[i], *holders[args.size() - 1 - i].Put());
            raw[args.size() - 1 - i] = *holders[args.size() - 1 - i].Get();
        }
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{raw.data(), nullptr, static_cast<UINT>(raw.size()), 0};
        // A property put must pass its new value as an argument named DISPID_PROPERTYPUT. The
        // comparison is exact, so gets and method calls keep their arguments unnamed.
        if (flags == DISPATCH_PROPERTYPUT) {
            params.rgdispidNamedArgs = &named;
            params.cNamedArgs = 1;
        }
        Variant result;
        std::wstring wide = Widen(name);
        LPOLESTR names[] = {wide.data()};
        DISPID id = 0;
        // The type library is tried only when this lookup fails. An error from the object's own
        // Invoke is final, so a method is not run twice.
        HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (SUCCEEDED(hr)) {
            hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result.Put(), nullptr,
                                 nullptr);
        } else if (types_) {
            // The object cannot resolve names itself: call through its class's type library.
            hr = types_->Invoke(object_.Get(), wide, flags, params, *result.Put());
        }
        if (FAILED(hr)) {
            // Callers decide whether the failure matters (a missing task is often expected); the
            // code is kept for the diagnostics log.
            std::string what(name);
            what.append(" failed, ").append(HresultText(hr));
            core::log::Debug("automation", what);
            return std::nullopt;
        }
        return FromVariant(*result.Get());
    }

    // Declared first and so destroyed last: the object and the type library are released while COM
    // is still initialised.
    std::shared_ptr<ComScope> com_;
    ComPtr<IDispatch> object_;
    std::shared_ptr<const TypeLibraryInterfaces> types_;  // nullptr: the object's own IDispatch only
};

}  // namespace

DispatchRef Win32Automation::CreateObject(std::string_view progId) {
    // Set up before any other COM call and then handed to the new object. On the early returns it
    // is destroyed after `object`, which is declared later.
    auto com = std::make_shared<ComScope>();
    CLSID clsid{};
    if (FAILED(::CLSIDFromProgID(Widen(progId).c_str(), &clsid))) {
        core::log::Warning("automation", "no class registered as " + std::string(progId));
        return nullptr;
    }
    ComPtr<IDispatch> object;
    // Accepts a server that runs inside this process as well as one in a process of its own on
    // this machine.
    const HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                          IID_IDispatch, object.PutVoid());
    if (FAILED(hr)) {
        std::string what(progId);
        what.append(" could not be created, ").append(HresultText(hr));
        core::log::Warning("automation", what);
        return nullptr;
    }
    // OfClass may return nullptr; the object then works through its own IDispatch alone.
    return std::make_shared<DispatchObject>(std::move(com), std::move(object),
                                            TypeLibraryInterfaces::OfClass(clsid));
}

std::optional<double> Win32Automation::ReadDateProperty(std::string_view progId,
                                                        const std::vector<std::string>& path) {
    // One path gives exactly one entry, even on failure, so front() is valid.
    return ReadDateProperties(progId, {path}).front();
}

std::vector<std::optional<double>> Win32Automation::ReadDateProperties(
    std::string_view progId, const std::vector<std::vector<std::string>>& paths) {
    // Starts with nullopt for each path, so an early return still gives the caller one entry per
    // path, in order.
    std::vector<std::optional<double>> values(paths.size());
    // Stands before `root` so that the object is released before COM is shut down.
    ComScope com;
    CLSID clsid{};
    if (FAILED(::CLSIDFromProgID(Widen(progId).c_str(), &clsid))) {
        return values;
    }
    ComPtr<IDispatch> root;
    if (FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                  root.PutVoid()))) {
        return values;
    }
    for (std::size_t p = 0; p < paths.size(); ++p) {
        // Each path starts again from the root, so one that fails leaves the others unaffected.
        values[p] = ReadDateAlong(root.Get(), paths[p]);
    }
    return values;
}

}  // namespace platform::win32
