// Stands in for the host's wrapper module, to name its frames in stack reports.
extern "C" __attribute__((visibility("default"))) int WrapperEntry() { return 7; }
