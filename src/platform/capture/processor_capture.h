#pragma once
// The processor part of a captured machine:
//   cpuid.txt                       CPUID register dump, one block per logical processor
//   processor/relationships_ex.bin  raw GetLogicalProcessorInformationEx(RelationAll) buffer
//   processor/relationships.bin     raw GetLogicalProcessorInformation buffer
// A missing file answers as "call unavailable".
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_processor.h"
#include "platform/processor.h"

namespace platform::capture {

inline constexpr const char* kCpuidDumpFile = "cpuid.txt";
inline constexpr const char* kRelationshipsExFile = "processor/relationships_ex.bin";
inline constexpr const char* kRelationshipsFile = "processor/relationships.bin";

// Loads what the folder holds into the fake processor; true when it held a CPUID dump.
bool LoadCapturedProcessor(fake::FakeProcessor& processor, const std::string& folder);

// The files of a capture of the live processor (path relative to the machine folder, bytes):
// CPUID of logical processors 0 .. logicalProcessors-1 and the two relationship buffers.
std::vector<std::pair<std::string, std::string>> CaptureProcessor(IProcessor& processor,
                                                                  std::uint32_t logicalProcessors);

}  // namespace platform::capture
