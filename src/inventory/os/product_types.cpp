#include "inventory/os/product_types.h"

#include <algorithm>
#include <array>
#include <utility>

namespace inventory {
namespace {

using Entry = std::pair<std::uint32_t, std::string_view>;

// Published PRODUCT_* numbers, sorted.
constexpr std::array kProductTypes = {
    Entry{0, "An unknown product"},
    Entry{1, "Ultimate"},
    Entry{2, "Home Basic"},
    Entry{3, "Home Premium"},
    Entry{4, "Enterprise"},
    Entry{5, "Home Basic N"},
    Entry{6, "Business"},
    Entry{7, "Standard Full"},
    Entry{8, "Datacenter Full"},
    Entry{9, "Small Business"},
    Entry{10, "Enterprise Full"},
    Entry{11, "Starter"},
    Entry{12, "Datacenter Core"},
    Entry{13, "Standard Core"},
    Entry{14, "Enterprise Core"},
    Entry{15, "Enterprise for Itanium-based Systems"},
    Entry{16, "Business N"},
    Entry{17, "Web Server Full"},
    Entry{18, "HPC Edition"},
    Entry{19, "Windows Storage Server 2008 R2 Essentials"},
    Entry{20, "Storage Server Express"},
    Entry{21, "Storage Server Standard"},
    Entry{22, "Storage Server Workgroup"},
    Entry{23, "Storage Server Enterprise"},
    Entry{24, "Essential Solutions"},
    Entry{25, "Small Business Server Premium"},
    Entry{26, "Home Premium N"},
    Entry{27, "Enterprise N"},
    Entry{28, "Ultimate N"},
    Entry{29, "Web Server Core"},
    Entry{30, "Windows Essential Business Server Management Server"},
    Entry{31, "Windows Essential Business Server Security Server"},
    Entry{32, "Windows Essential Business Server Messaging Server"},
    Entry{33, "Foundation"},
    Entry{34, "Windows Home Server 2011"},
    Entry{35, "without Hyper-V for Windows Essential Server Solutions"},
    Entry{36, "Standard without Hyper-V Full"},
    Entry{37, "Datacenter without Hyper-V Full"},
    Entry{38, "Enterprise without Hyper-V Full"},
    Entry{39, "Datacenter without Hyper-V Core"},
    Entry{40, "Standard without Hyper-V Core"},
    Entry{41, "Enterprise without Hyper-V Core"},
    Entry{42, "Microsoft Hyper-V Server"},
    Entry{44, "Storage Server Standard (core installation)"},
    Entry{45, "Storage Server Workgroup (core installation)"},
    Entry{46, "Storage Server Enterprise (core installation)"},
    Entry{47, "Starter N"},
    Entry{48, "Professional"},
    Entry{49, "Professional N"},
    Entry{50, "Small Business Essentials"},
    Entry{51, "SB Solutions"},
    Entry{52, "Solutions Premium"},
    Entry{53, "Solutions Premium (core installation)"},
    Entry{54, "SB Solutions EM"},
    Entry{55, "SB Solutions EM"},
    Entry{56, "MultiPoint"},
    Entry{59, "Essential Solution Management"},
    Entry{60, "Essential Solution Additional"},
    Entry{61, "Essential Solution Management SVC"},
    Entry{62, "Essential Solution Additional SVC"},
    Entry{63, "Small Business Server Premium (core installation)"},
    Entry{64, "Server Hyper Core V"},
    Entry{66, "Starter E"},
    Entry{67, "Home Basic E"},
    Entry{68, "Home Premium E"},
    Entry{69, "Professional E"},
    Entry{70, "Enterprise E"},
    Entry{71, "Ultimate E"},
    Entry{72, "Windows 10 Enterprise Evaluation"},
    Entry{76, "Windows MultiPoint Server Standard (full installation)"},
    Entry{77, "Windows MultiPoint Server Premium (full installation)"},
    Entry{79, "Standard (evaluation installation)"},
    Entry{80, "Server Datacenter (evaluation installation)"},
    Entry{84, "Windows 10 Enterprise N Evaluation"},
    Entry{95, "Storage Server Workgroup (evaluation installation)"},
    Entry{96, "Storage Server Standard (evaluation installation)"},
    Entry{98, "Home N"},
    Entry{99, "Home China"},
    Entry{100, "Home Single Language"},
    Entry{101, "Home"},
    Entry{103, "Professional with Media Center"},
    Entry{104, "Mobile"},
    Entry{121, "Education"},
    Entry{122, "Education N"},
    Entry{123, "Windows 10 IoT Core"},
    Entry{125, "Windows 10 Enterprise 2015 LTSB"},
    Entry{126, "Windows 10 Enterprise 2015 LTSB N"},
    Entry{129, "Windows 10 Enterprise 2015 LTSB Evaluation"},
    Entry{130, "Windows 10 Enterprise 2015 LTSB N Evaluation"},
    Entry{131, "Windows 10 IoT Core Commercial"},
    Entry{133, "Mobile Enterprise"},
    Entry{145, "Server Datacenter, Semi-Annual Channel (core installation)"},
    Entry{146, "Server Standard, Semi-Annual Channel (core installation)"},
    Entry{161, "Windows 10 Pro for Workstations"},
    Entry{162, "Windows 10 Pro for Workstations N"},
    Entry{188, "Windows IoT Enterprise"},
    Entry{191, "Windows IoT Enterprise LTSC"},
};

static_assert(std::is_sorted(kProductTypes.begin(), kProductTypes.end(),
                             [](const Entry& a, const Entry& b) { return a.first < b.first; }));

}  // namespace

std::string_view ProductTypeText(std::uint32_t productType) {
    const auto it = std::lower_bound(kProductTypes.begin(), kProductTypes.end(), productType,
                                     [](const Entry& e, std::uint32_t v) { return e.first < v; });
    return (it != kProductTypes.end() && it->first == productType) ? it->second : std::string_view();
}

}  // namespace inventory
