/*
 * Reads a registered task, or the names of the tasks in one folder, through the Task Scheduler COM
 * interfaces, and starts or stops the Windows service behind them. Each read opens COM on the
 * calling thread, connects to the scheduler, fetches the \Quillon folder and copies what it finds
 * into plain values, so no interface outlives the call. A missing connection, folder or task ends
 * ReadTask with a text in `failure`, while a single property that cannot be read leaves a default
 * or a marker in the result. The two service functions share no state with the readers: they ask
 * the service control manager and poll until the wanted state shows.
 */
#include "task_scheduler_reader.h"

#include <objbase.h>
#include <oleauto.h>

#include <utility>

namespace monitoring::wine {
namespace {

// A COM interface pointer released at scope end.
template <typename T>
class Com {
  public:
    Com() = default;
    // A copy would release the same reference a second time.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p_) {
            p_->Release();
        }
    }
    // For out-parameters. The slot is overwritten without a Release, so it has to be empty when it
    // is handed out.
    T** Put() { return &p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T* Get() const { return p_; }

  private:
    T* p_ = nullptr;
};

// A BSTR out-parameter freed at scope end.
class Bstr {
  public:
    Bstr() = default;
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { ::SysFreeString(b_); }
    BSTR* Put() { return &b_; }
    // Takes the length from the BSTR itself, so embedded null characters survive. A null BSTR is a
    // valid empty string and gives an empty text.
    std::wstring Text() const { return b_ ? std::wstring(b_, ::SysStringLen(b_)) : std::wstring(); }

  private:
    BSTR b_ = nullptr;
};

// Holds COM open on this thread for one read. Declare it before any Com pointer: locals are
// destroyed in reverse order, and the interfaces must be released before CoUninitialize runs.
class ComThread {
  public:
    // S_FALSE, for a thread that already has COM, counts as success and needs its own
    // CoUninitialize. A failure, such as a thread already in the other apartment model, must not
    // be balanced, hence the flag.
    ComThread() : ok_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ComThread(const ComThread&) = delete;
    ComThread& operator=(const ComThread&) = delete;
    ~ComThread() {
        if (ok_) {
            ::CoUninitialize();
        }
    }

  private:
    bool ok_;
};

// The getter fills a BSTR and returns its HRESULT. A failed call gives the marker text and a
// successful one with a null string gives an empty text, so a test can tell the two apart.
template <typename Getter>
std::wstring Text(Getter getter) {
    Bstr value;
    return SUCCEEDED(getter(value.Put())) ? value.Text() : std::wstring(L"<unreadable>");
}

// A failed call counts as false whatever the value holds. Comparing with VARIANT_FALSE accepts
// every nonzero value as true, not just VARIANT_TRUE, which is -1.
bool Flag(HRESULT hr, VARIANT_BOOL value) {
    return SUCCEEDED(hr) && value != VARIANT_FALSE;
}

// Fills both pointers in order, since the folder can only be asked of a connected service. On
// false, `failure` names the step that stopped it.
bool ConnectedFolder(Com<ITaskService>& service, Com<ITaskFolder>& folder, std::string& failure) {
    CLSID clsid{};
    if (FAILED(::CLSIDFromProgID(L"Schedule.Service", &clsid)) ||
        FAILED(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskService),
                                  reinterpret_cast<void**>(service.Put())))) {
        failure = "no Schedule.Service object";
        return false;
    }
    // Four empty variants mean the local computer and the account this process runs as.
    VARIANT empty;
    ::VariantInit(&empty);
    if (FAILED(service->Connect(empty, empty, empty, empty))) {
        failure = "Connect failed";
        return false;
    }
    // The interface expects a BSTR, whose length is stored in front of the text, so a plain
    // literal will not do. It is freed before the result is checked, which covers both outcomes.
    BSTR path = ::SysAllocString(L"\\Quillon");
    const HRESULT hr = service->GetFolder(path, folder.Put());
    ::SysFreeString(path);
    if (FAILED(hr)) {
        // TaskNames compares against this exact text, so the wording has to change in both places
        // together.
        failure = "no folder \\Quillon";
        return false;
    }
    return true;
}

// The groups are independent: without registration info or a principal, their fields keep the
// defaults of TTaskValues and reading goes on. Without the settings object it returns, because
// everything after that hangs off it.
void ReadSettings(ITaskDefinition& definition, TTaskValues& v) {
    Com<IRegistrationInfo> info;
    if (SUCCEEDED(definition.get_RegistrationInfo(info.Put())) && info) {
        v.author = Text([&](BSTR* b) { return info->get_Author(b); });
        v.description = Text([&](BSTR* b) { return info->get_Description(b); });
        v.date = Text([&](BSTR* b) { return info->get_Date(b); });
    }
    Com<IPrincipal> principal;
    if (SUCCEEDED(definition.get_Principal(principal.Put())) && principal) {
        v.userId = Text([&](BSTR* b) { return principal->get_UserId(b); });
        TASK_LOGON_TYPE logon{};
        if (SUCCEEDED(principal->get_LogonType(&logon))) {
            v.logonType = static_cast<int>(logon);
        }
        TASK_RUNLEVEL_TYPE level{};
        if (SUCCEEDED(principal->get_RunLevel(&level))) {
            v.runLevel = static_cast<int>(level);
        }
    }
    Com<ITaskSettings> s;
    if (FAILED(definition.get_Settings(s.Put())) || !s) {
        return;
    }
    VARIANT_BOOL b = VARIANT_FALSE;
    v.enabled = Flag(s->get_Enabled(&b), b);
    v.startWhenAvailable = Flag(s->get_StartWhenAvailable(&b), b);
    v.hidden = Flag(s->get_Hidden(&b), b);
    v.disallowOnBatteries = Flag(s->get_DisallowStartIfOnBatteries(&b), b);
    v.stopOnBatteries = Flag(s->get_StopIfGoingOnBatteries(&b), b);
    v.allowHardTerminate = Flag(s->get_AllowHardTerminate(&b), b);
    v.allowDemandStart = Flag(s->get_AllowDemandStart(&b), b);
    v.runOnlyIfNetwork = Flag(s->get_RunOnlyIfNetworkAvailable(&b), b);
    v.runOnlyIfIdle = Flag(s->get_RunOnlyIfIdle(&b), b);
    v.wakeToRun = Flag(s->get_WakeToRun(&b), b);
    // The scheduler gives a duration as text, for example PT1H for one hour, and it is kept in
    // that form.
    v.executionTimeLimit = Text([&](BSTR* t) { return s->get_ExecutionTimeLimit(t); });
    TASK_INSTANCES_POLICY policy{};
    if (SUCCEEDED(s->get_MultipleInstances(&policy))) {
        v.multipleInstances = static_cast<int>(policy);
    }
    INT priority = -1;
    if (SUCCEEDED(s->get_Priority(&priority))) {
        v.priority = priority;
    }
    // The idle options live in an object of their own. If it cannot be had, both fields keep their
    // default of true.
    Com<IIdleSettings> idle;
    if (SUCCEEDED(s->get_IdleSettings(idle.Put())) && idle) {
        v.stopOnIdleEnd = Flag(idle->get_StopOnIdleEnd(&b), b);
        v.restartOnIdle = Flag(idle->get_RestartOnIdle(&b), b);
    }
}

// Reads the details of the first trigger and the first action only. The counts are stored as well,
// so a task with more of either still shows up in the result.
void ReadTriggerAndAction(ITaskDefinition& definition, TTaskValues& v) {
    Com<ITriggerCollection> triggers;
    if (SUCCEEDED(definition.get_Triggers(triggers.Put())) && triggers &&
        SUCCEEDED(triggers->get_Count(&v.triggerCount)) && v.triggerCount > 0) {
        Com<ITrigger> trigger;
        // Scheduler collections count from 1.
        if (SUCCEEDED(triggers->get_Item(1, trigger.Put())) && trigger) {
            TASK_TRIGGER_TYPE2 type{};
            if (SUCCEEDED(trigger->get_Type(&type))) {
                v.triggerType = static_cast<int>(type);
            }
            VARIANT_BOOL b = VARIANT_FALSE;
            v.triggerEnabled = Flag(trigger->get_Enabled(&b), b);
            v.startBoundary = Text([&](BSTR* t) { return trigger->get_StartBoundary(t); });
            Com<IDailyTrigger> daily;
            short days = -1;
            // The query doubles as a type test: a trigger of another kind refuses the interface,
            // the second call is then skipped and daysInterval stays -1.
            if (SUCCEEDED(trigger->QueryInterface(__uuidof(IDailyTrigger),
                                                  reinterpret_cast<void**>(daily.Put()))) &&
                SUCCEEDED(daily->get_DaysInterval(&days))) {
                v.daysInterval = days;
            }
        }
    }
    Com<IActionCollection> actions;
    if (SUCCEEDED(definition.get_Actions(actions.Put())) && actions &&
        SUCCEEDED(actions->get_Count(&v.actionCount)) && v.actionCount > 0) {
        Com<IAction> action;
        if (SUCCEEDED(actions->get_Item(1, action.Put())) && action) {
            TASK_ACTION_TYPE type{};
            if (SUCCEEDED(action->get_Type(&type))) {
                v.actionType = static_cast<int>(type);
            }
            Com<IExecAction> exec;
            // An action that does not run a program refuses this interface, which leaves path and
            // arguments empty.
            if (SUCCEEDED(
                    action->QueryInterface(__uuidof(IExecAction), reinterpret_cast<void**>(exec.Put())))) {
                v.path = Text([&](BSTR* t) { return exec->get_Path(t); });
                v.arguments = Text([&](BSTR* t) { return exec->get_Arguments(t); });
            }
        }
    }
}

// When the query fails the record stays zeroed. State 0 is none of the service states, which begin
// at 1, so WaitForState simply keeps polling.
SERVICE_STATUS_PROCESS Status(SC_HANDLE service) {
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    ::QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                           &needed);
    return status;
}

// Waits up to 20 s for the service to reach the state.
bool WaitForState(SC_HANDLE service, DWORD state) {
    // 400 rounds of 50 ms make the 20 s. The state is checked before the first sleep, so a service
    // already there costs no wait.
    for (int i = 0; i < 400; ++i) {
        if (Status(service).dwCurrentState == state) {
            return true;
        }
        ::Sleep(50);
    }
    return false;
}

// Service manager handles need CloseServiceHandle rather than CloseHandle, and a failed open
// yields null, which is accepted here.
class ServiceHandle {
  public:
    explicit ServiceHandle(SC_HANDLE h) : h_(h) {}
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;
    ~ServiceHandle() {
        if (h_) {
            ::CloseServiceHandle(h_);
        }
    }
    SC_HANDLE Get() const { return h_; }

  private:
    SC_HANDLE h_;
};

}  // namespace

std::optional<TTaskValues> ReadTask(const std::wstring& name, std::string& failure) {
    ComThread com;
    Com<ITaskService> service;
    Com<ITaskFolder> folder;
    if (!ConnectedFolder(service, folder, failure)) {
        return std::nullopt;
    }
    Com<IRegisteredTask> task;
    BSTR taskName = ::SysAllocString(name.c_str());
    const HRESULT hr = folder->GetTask(taskName, task.Put());
    ::SysFreeString(taskName);
    if (FAILED(hr) || !task) {
        failure = "no such task";
        return std::nullopt;
    }
    TTaskValues values;
    // Unreadable XML does not fail the read; the field then holds the marker text.
    values.xml = Text([&](BSTR* b) { return task->get_Xml(b); });
    Com<ITaskDefinition> definition;
    if (FAILED(task->get_Definition(definition.Put())) || !definition) {
        failure = "no definition";
        return std::nullopt;
    }
    ReadSettings(*definition.Get(), values);
    ReadTriggerAndAction(*definition.Get(), values);
    return values;
}

// Puts a semicolon after each name, so tasks A and B give "A;B;".
std::optional<std::wstring> TaskNames(std::string& failure) {
    ComThread com;
    Com<ITaskService> service;
    Com<ITaskFolder> folder;
    if (!ConnectedFolder(service, folder, failure)) {
        // A folder that is not there counts as having no tasks. `failure` keeps its text even so,
        // which means callers must judge by the returned optional.
        return failure == "no folder \\Quillon" ? std::optional<std::wstring>(L"") : std::nullopt;
    }
    Com<IRegisteredTaskCollection> tasks;
    LONG count = 0;
    // Without this flag the scheduler leaves hidden tasks out of the list.
    if (FAILED(folder->GetTasks(TASK_ENUM_HIDDEN, tasks.Put())) || FAILED(tasks->get_Count(&count))) {
        failure = "GetTasks failed";
        return std::nullopt;
    }
    std::wstring names;
    for (LONG i = 1; i <= count; ++i) {
        // This collection takes its index as a variant, unlike the trigger and action collections.
        // A VT_I4 owns no memory, so nothing has to be cleared.
        VARIANT index;
        ::VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = i;
        Com<IRegisteredTask> task;
        if (SUCCEEDED(tasks->get_Item(index, task.Put())) && task) {
            names += Text([&](BSTR* b) { return task->get_Name(b); });
            names += L";";
        }
    }
    return names;
}

bool StartScheduleService(std::string& failure) {
    ServiceHandle manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    // If the manager did not open, the service stays null too, so the one check below covers both
    // and reports the last error of the call that failed.
    ServiceHandle service(
        manager.Get() ? ::OpenServiceW(manager.Get(), L"Schedule", SERVICE_START | SERVICE_QUERY_STATUS)
                      : nullptr);
    if (!service.Get()) {
        failure = "no Schedule service, error " + std::to_string(::GetLastError());
        return false;
    }
    if (Status(service.Get()).dwCurrentState == SERVICE_RUNNING) {
        return true;
    }
    // The service may have been started by someone else since the check above, or still be
    // starting. That error is therefore no failure, and the wait below settles it.
    if (!::StartServiceW(service.Get(), 0, nullptr) && ::GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) {
        failure = "StartService failed, error " + std::to_string(::GetLastError());
        return false;
    }
    if (!WaitForState(service.Get(), SERVICE_RUNNING)) {
        failure = "the Schedule service did not start";
        return false;
    }
    return true;
}

bool StopScheduleService(std::string& failure) {
    ServiceHandle manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    ServiceHandle service(
        manager.Get() ? ::OpenServiceW(manager.Get(), L"Schedule", SERVICE_STOP | SERVICE_QUERY_STATUS)
                      : nullptr);
    if (!service.Get()) {
        failure = "no Schedule service, error " + std::to_string(::GetLastError());
        return false;
    }
    SERVICE_STATUS status{};
    // Taken before the stop request because the process id is needed if the request is refused. A
    // service already stopped skips the request and passes the final wait at once.
    const SERVICE_STATUS_PROCESS before = Status(service.Get());
    if (before.dwCurrentState != SERVICE_STOPPED &&
        !::ControlService(service.Get(), SERVICE_CONTROL_STOP, &status)) {
        // Wine's schedule service accepts no stop request: its process is ended instead, which
        // leaves the scheduler just as unreachable.
        const DWORD error = ::GetLastError();
        // Only a refused stop control with a known process id leads here to an open process; other
        // errors end in the failure below. SYNCHRONIZE is needed to wait for the process to end.
        HANDLE process = error == ERROR_INVALID_SERVICE_CONTROL && before.dwProcessId != 0
                             ? ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, before.dwProcessId)
                             : nullptr;
        if (!process) {
            failure = "ControlService(stop) failed, error " + std::to_string(error);
            return false;
        }
        ::TerminateProcess(process, 1);
        ::WaitForSingleObject(process, 10000);
        ::CloseHandle(process);
    }
    // Both ways of stopping end in this poll, since the service manager records the new state on
    // its own time.
    if (!WaitForState(service.Get(), SERVICE_STOPPED)) {
        failure = "the Schedule service did not stop";
        return false;
    }
    return true;
}

}  // namespace monitoring::wine
