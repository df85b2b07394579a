// A tiny library the module-loader tests load from the test program's folder.
extern "C" __declspec(dllexport) int PlatformProbeAnswer() {
    return 42;
}
