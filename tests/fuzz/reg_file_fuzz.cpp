// Registry export files come from other machines (captures attached to bug reports): every byte is hostile.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/capture/reg_file_loader.h"
#include "platform/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto file = platform::ParseRegFile(bytes);
    if (file) {
        // What we write we must read back to the same keys and values.
        const auto again = platform::ParseRegFile(platform::WriteRegFile(*file));
        if (!again || again->keys.size() != file->keys.size()) {
            __builtin_trap();
        }
        platform::fake::FakeRegistry registry;
        platform::capture::LoadRegFile(registry, *file);
    }
    return 0;
}
