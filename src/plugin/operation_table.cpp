// The host-facing operation table: converts the boundary's types and calls the C++ object.
#include "plugin/operation_table.h"

#include <stdexcept>

#include "plugin/exception_report.h"
#include "plugin/plug_base.h"
#include "vcl/application.h"

namespace zelko {

void ReportCaught(const std::exception* error) {
  try {
    // Taken here, before anything else can throw on this thread.
    TStackBuffer stack;
    StackOfCaught(error, stack);
    vcl::Application().HandleException(EStackReport(error ? error->what() : "unknown exception", stack));
  } catch (...) {
  }
}

namespace {

TZelkoPlugBase* Obj(TZelkoPlug* self) { return TZelkoPlugBase::FromInterface(self); }

void ZELKO_STDCALL ReleaseInstance(TZelkoPlug* self) {
  Guarded(0, [&] {
    delete Obj(self);
    return 0;
  });
}

int32_t ZELKO_STDCALL HandleRequest(TZelkoPlug* self, int32_t id, HostInt index, HostInt value) {
  return Guarded<int32_t>(0, [&] { return Obj(self)->HandleRequest(id, index, value); });
}

void ZELKO_STDCALL IdleTick(TZelkoPlug* self) {
  Guarded(0, [&] {
    Obj(self)->IdleTick();
    return 0;
  });
}

void ZELKO_STDCALL TransferState(TZelkoPlug* self, IStreamShape* stream, int32_t save) {
  Guarded(0, [&] {
    if (stream) Obj(self)->TransferState(stream, save != 0);
    return 0;
  });
}

void ZELKO_STDCALL QueryName(TZelkoPlug* self, int32_t section, int32_t index, int32_t value, char* name) {
  Guarded(0, [&] {
    if (name) Obj(self)->QueryName(section, index, value, name);
    return 0;
  });
}

int32_t ZELKO_STDCALL HandleEvent(TZelkoPlug* self, int32_t eventId, int32_t eventValue, int32_t flags) {
  return Guarded<int32_t>(0, [&] { return Obj(self)->HandleEvent(eventId, eventValue, flags); });
}

int32_t ZELKO_STDCALL ApplyParam(TZelkoPlug* self, int32_t index, int32_t value, int32_t recFlags) {
  return Guarded<int32_t>(value, [&] { return Obj(self)->ApplyParam(index, value, recFlags); });
}

void ZELKO_STDCALL RenderEffect(TZelkoPlug* self, const float* src, float* dst, int32_t length) {
  GuardedRender([&] {
    if (length > 0 && src && dst) Obj(self)->RenderEffect(src, dst, length);
  });
}

// Slots 8 to 19: the host passes at least the object; a stub that takes just that and answers
// 0 keeps the stack balanced for the calls this system knows of.
int32_t ZELKO_STDCALL Unused(TZelkoPlug*) { return 0; }
void* const kUnused = reinterpret_cast<void*>(&Unused);

const TPlugOps kOps = {
    ReleaseInstance,
    HandleRequest,
    IdleTick,
    TransferState,
    QueryName,
    HandleEvent,
    ApplyParam,
    RenderEffect,
    {kUnused, kUnused, kUnused, kUnused, kUnused, kUnused, kUnused, kUnused, kUnused, kUnused, kUnused, kUnused}};

}  // namespace

const TPlugOps* PlugOperations() { return &kOps; }

}  // namespace zelko
