#pragma once
#include "core/json_writer.h"
#include "platform/platform.h"

namespace qinfo {

// The System, Processor and Memory pages of the main window, filled as the window fills them from
// `platform`: each page an object of its value labels in window order, each label with its title
// (the built-in captions) and the value exactly as shown, line breaks included.
void WritePages(core::JsonWriter& json, const platform::Platform& platform);

}  // namespace qinfo
