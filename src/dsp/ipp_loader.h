#pragma once
// The signal-processing companion library, found and loaded like every companion library, and
// the process-wide table of the routines looked up in it. The table is filled once at library
// start, before any instance exists, and read afterwards without locks from every thread.
#include <functional>
#include <string>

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
