/*
 * Moves a processor's answers between a machine folder and memory, in both directions over the
 * same three file names. CaptureProcessor asks an IProcessor and returns pairs of path and bytes
 * without writing them; LoadCapturedProcessor reads such files back into a FakeProcessor. An
 * unavailable answer yields no file, and a missing file is read back as no answer.
 */
#include "platform/capture/processor_capture.h"

#include <filesystem>
#include <fstream>

#include "platform/cpuid_reader.h"

namespace platform::capture {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadFileBytes(const fs::path& path) {
    std::error_code ec;
    // The error_code overload reports a bad path as false instead of throwing. An empty file still
    // gives an engaged, empty string, so it differs from a missing one.
    if (!fs::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::vector<std::uint8_t>> ReadBuffer(const fs::path& path) {
    const auto bytes = ReadFileBytes(path);
    if (!bytes) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

bool LoadCapturedProcessor(fake::FakeProcessor& processor, const std::string& folder) {
    const fs::path root(folder);
    processor.relationshipsEx = ReadBuffer(root / kRelationshipsExFile);
    processor.relationships = ReadBuffer(root / kRelationshipsFile);
    const auto dump = ReadFileBytes(root / kCpuidDumpFile);
    processor.dump = dump ? ParseCpuidDump(*dump) : CpuidDump{};
    // Support follows from the dump: a missing cpuid.txt, or one that parses to no processor
    // block, makes CPUID unsupported.
    processor.cpuidSupported = !processor.dump.processors.empty();
    // A capture holds no clock: the measurement finds no performance counter.
    processor.performanceFrequency = 0;
    return processor.cpuidSupported;
}

std::vector<std::pair<std::string, std::string>> CaptureProcessor(IProcessor& processor,
                                                                  std::uint32_t logicalProcessors) {
    std::vector<std::pair<std::string, std::string>> files;
    if (processor.CpuidSupported()) {
        files.emplace_back(kCpuidDumpFile, FormatCpuidDump(ReadAllProcessors(processor, logicalProcessors)));
    }
    if (const auto ex = processor.LogicalProcessorInformationEx()) {
        files.emplace_back(kRelationshipsExFile, AsText(*ex));
    }
    if (const auto old = processor.LogicalProcessorInformation()) {
        files.emplace_back(kRelationshipsFile, AsText(*old));
    }
    return files;
}

}  // namespace platform::capture
