// Stands in for the host's wrapper module, to name its frames in stack reports.
extern "C" __attribute__((visibility("default"))) int WrapperEntry() { return 7; }
// Code of the host's that faults when given a bad address.
extern "C" __attribute__((visibility("default"))) int WrapperRead(volatile int* p) { return *p; }
