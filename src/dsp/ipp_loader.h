#pragma once
// The signal-processing companion library: where it is looked for, and the process-wide table
// of the routines looked up in it. The table is filled once at library start, before any
// instance exists, and read afterwards without locks from every thread.
#include <functional>
#include <string>
#include <vector>

#include "dsp_ippv2/ipp_images.h"
#include "dsp_ippv2/ipp_rows.h"

namespace zelko::dsp {

// One slot per routine, null when the library or the name is missing.
struct IppRoutines {
#define ZELKO_IPP_SLOT(name) decltype(&::name) name = nullptr;
  DSP_IPPV2_ROW_ROUTINES(ZELKO_IPP_SLOT)
  DSP_IPPV2_IMAGE_ROUTINES(ZELKO_IPP_SLOT)
#undef ZELKO_IPP_SLOT
  // Export "A", the vector renderer factory; the renderer interface gives it its type.
  void* A = nullptr;
};

// Base name of the library; the platform's extension is added.
inline constexpr char16_t kSignalLibraryName[] = u"dsp_ippv2";
// Holds "Shared DLLs" and "Varnhost engine", under the current user first, then the machine.
inline constexpr char16_t kSharedPathsKey[] = u"Software\\Orbanic\\Shared\\Paths";

// Where the library may lie; each folder ends in a separator, or is empty when unknown.
struct TSignalLibraryFolders {
  std::u16string Shared;      // the shared-libraries folder
  std::u16string Engine;      // the folder of the host engine's file
  std::u16string Executable;  // the folder of the host's executable
  std::u16string Module;      // the folder of the plug-in's own file
};

// Reads the registry and the process; moduleAddress is any address inside the plug-in.
TSignalLibraryFolders ReadSignalLibraryFolders(const void* moduleAddress);
std::u16string WithTrailingSeparator(const std::u16string& folder);
// "x" becomes the platform's library file name; a name with an extension stays.
std::u16string WithLibraryExtension(const std::u16string& name);
// Full file names in the order they are tried: shared (the engine folder when there is no
// shared folder), engine, executable, then the plug-in's own folder. Never a bare name, so
// nothing is ever picked up from the current directory or the search path.
std::vector<std::u16string> SignalLibraryCandidates(const TSignalLibraryFolders& folders,
                                                    const std::u16string& name);
// The first candidate that exists as a file, or empty.
std::u16string FirstExistingFile(const std::vector<std::u16string>& candidates);

// Finds an export by name, null when missing.
using TSymbolLookup = std::function<void*(const char* name)>;
// The exact name, then "legacy90" + name; when both are missing, a debugger line says so.
void* LookUpRoutine(const TSymbolLookup& lookup, const char* name);
IppRoutines LookUpRoutines(const TSymbolLookup& lookup);

// Finds, loads and looks up once; later calls do nothing until UnloadSignalLibrary.
void LoadSignalLibrary();
// Empties the table and unloads the library (module shutdown).
void UnloadSignalLibrary();
const IppRoutines& Ipp();
// The file that was loaded, empty when none.
const std::u16string& SignalLibraryPath();

}  // namespace zelko::dsp
