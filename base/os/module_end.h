#pragma once
// Tables made on first use and kept to the end of their module. At process exit they stay:
// the system ends the plug-in and its companion libraries in whatever order it likes, and a
// later end may still use a table of a module that has already ended. When the module is
// unloaded from a running process (the host lets go of the library), no other module can
// reach them any more, and they are freed, so that every load and unload gives back what it
// took. Declared here for the companion libraries as much as for the plug-in; each module has
// its own list (src/platform/<backend>/module_end.cpp is linked into each).

namespace zelko::platform {

#if defined(_WIN32)
#define ZELKO_MODULE_LOCAL
#else
// Each shared object binds to its own list, never to another module's.
#define ZELKO_MODULE_LOCAL __attribute__((visibility("hidden")))
#endif

// Runs routine(context) when this module is unloaded, after its static objects have been
// destroyed, the last registered first (so a table made later, which may use an earlier
// one, goes first). Never at process exit, never in a program's own executable.
ZELKO_MODULE_LOCAL void AtModuleUnload(void (*routine)(void*), void* context);

// For a never-destroyed table: `static T& t = KeepToModuleUnload(new T);`.
template <class T>
T& KeepToModuleUnload(T* table) {
  AtModuleUnload([](void* p) { delete static_cast<T*>(p); }, table);
  return *table;
}

}  // namespace zelko::platform
