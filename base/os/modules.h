#pragma once
// Module loading, files and the debugger output. Declared here for the companion libraries
// as much as for the plug-in; the backends in src/platform implement them.
#include <string>

namespace zelko::platform {

using ModuleHandle = void*;

// Loads a library by full path. Its own dependencies are searched in its folder and the
// system folders only, never the current directory.
ModuleHandle LoadModule(const std::u16string& path);
// A module already loaded into the process by that name, or null.
ModuleHandle FindLoadedModule(const std::u16string& name);
void* ModuleSymbol(ModuleHandle module, const char* name);
void UnloadModule(ModuleHandle module);
// Full file name of the module that contains the address.
std::u16string ModulePathOf(const void* address);
std::u16string ExecutablePath();
bool FileExists(const std::u16string& path);

// The platform's native file name of a library ("x.dll" or "x.so").
std::u16string LibraryFileName(const std::u16string& baseName);
// "\" on Windows, "/" elsewhere; both are accepted when splitting paths.
char16_t PathSeparator();
std::u16string FolderOf(const std::u16string& path);  // with trailing separator
std::u16string FileNameOf(const std::u16string& path);

// Text for an attached debugger; the headless backend keeps the lines for tests.
void DebugOutput(const std::u16string& text);

}  // namespace zelko::platform
