#pragma once
// Called by the entry point of each of our DLLs (module_runtime.cpp) at its process detach: true
// when the DLL is freed from a running process, false when the process ends.
namespace zelko::platform {
void NoteModuleDetach(bool unloading);
}
