// A library without the plug-in export, for the host's error path.
extern "C" int NotAPlugin() { return 1; }
