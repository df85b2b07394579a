#pragma once
// The failures the test hook (QUILLON_CRASH_TEST) provokes. Each is a real failure of its kind,
// reached the way a bug would reach it.
#include "crash/test_trigger.h"

namespace crash::win32 {

// Provokes the failure on the calling thread (Terminate: on a worker thread). Returns only for
// a handler exception the reporter let continue... which it never does, as it throws.
void ProvokeCrash(TCrashTest kind);

}  // namespace crash::win32
