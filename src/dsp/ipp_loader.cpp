#include "dsp/ipp_loader.h"

#include <mutex>
#include <string>

#include "base/os/module_end.h"
#include "base/os/modules.h"
#include "base/text.h"
#include "platform/lock.h"
#include "services/companion_library.h"

namespace zelko::dsp {
namespace {

// Created on first use and never destroyed at process exit: the library may start while the
// plug-in's globals are still being built, and it is unloaded by the module's end after they
// are gone. An unload of the plug-in frees it.
struct TLoaderState {
  platform::TLock Lock;
  bool Attempted = false;
  TCompanionLibrary Library;
  IppRoutines Routines;
};

TLoaderState& State() {
  static TLoaderState& state = platform::KeepToModuleUnload(new TLoaderState);
  return state;
}

}  // namespace

void* LookUpRoutine(const TSymbolLookup& lookup, const char* name) {
  if (void* p = lookup(name)) return p;
  // Older builds of the library carry some routines only under this prefix.
  if (void* p = lookup((std::string("legacy90") + name).c_str())) return p;
  platform::DebugOutput(u"IPP function not found: " + Utf8ToUtf16(name));
  return nullptr;
}

IppRoutines LookUpRoutines(const TSymbolLookup& lookup) {
  IppRoutines r;
#define ZELKO_IPP_LOOK_UP(name) r.name = reinterpret_cast<decltype(r.name)>(LookUpRoutine(lookup, #name));
  DSP_IPPV2_ROW_ROUTINES(ZELKO_IPP_LOOK_UP)
  DSP_IPPV2_IMAGE_ROUTINES(ZELKO_IPP_LOOK_UP)
#undef ZELKO_IPP_LOOK_UP
  r.A = LookUpRoutine(lookup, "A");
  return r;
}

void LoadSignalLibrary() {
  TLoaderState& s = State();
  std::lock_guard<platform::TLock> g(s.Lock);
  if (s.Attempted) return;
  s.Attempted = true;
  // The plug-in's own folder comes from an address inside it: this function.
  const auto folders = ReadCompanionFolders(reinterpret_cast<const void*>(&LoadSignalLibrary));
  if (!s.Library.Load(CompanionCandidates(folders, kSignalLibraryName))) return;
  const TCompanionLibrary& library = s.Library;
  s.Routines = LookUpRoutines([&library](const char* name) { return library.Symbol(name); });
}

void UnloadSignalLibrary() {
  TLoaderState& s = State();
  std::lock_guard<platform::TLock> g(s.Lock);
  s.Routines = IppRoutines{};
  s.Library.Unload();
  s.Attempted = false;
}

const IppRoutines& Ipp() { return State().Routines; }
const std::u16string& SignalLibraryPath() { return State().Library.Path(); }

}  // namespace zelko::dsp
