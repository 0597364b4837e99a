#pragma once
// The binary contract with the host. Every structure that crosses the boundary is declared
// here once; the Win32 build checks the offsets the host reads. All calls use the standard
// call convention with the object first.
#include <cstddef>
#include <cstdint>

#include "base/abi.h"
#include "plugin_abi/stream_abi.h"

namespace zelko {

struct TZelkoPlug;
class TZelkoPlugBase;

// Flag bits of ApplyParam (combinable).
enum : int32_t {
  PF_Store = 0x01,        // store the value and apply it to the sound
  PF_Fetch = 0x02,        // without PF_Store: return the stored value
  PF_Hint = 0x04,         // show name and value text in the host's hint bar
  PF_MoveControl = 0x10,  // move the editor's control and gauge, without notifying
  PF_Normalized = 0x20,   // value is a position in 0 .. 2^30 of the control's range
};

// The plug-in's operation table, 20 slots. Called by the host on its interface thread,
// except RenderEffect, which its audio thread calls.
struct TPlugOps {
  void(ZELKO_STDCALL* ReleaseInstance)(TZelkoPlug* self);  // destroys and frees the object
  int32_t(ZELKO_STDCALL* HandleRequest)(TZelkoPlug* self, int32_t id, HostInt index, HostInt value);
  void(ZELKO_STDCALL* IdleTick)(TZelkoPlug* self);
  // Stream is borrowed for the call; Save non-zero writes the state, zero restores it.
  void(ZELKO_STDCALL* TransferState)(TZelkoPlug* self, IStreamShape* stream, int32_t save);
  // Writes the zero-terminated UTF-8 name into the host's buffer (section 0 only).
  void(ZELKO_STDCALL* QueryName)(TZelkoPlug* self, int32_t section, int32_t index, int32_t value, char* name);
  int32_t(ZELKO_STDCALL* HandleEvent)(TZelkoPlug* self, int32_t eventId, int32_t eventValue, int32_t flags);
  int32_t(ZELKO_STDCALL* ApplyParam)(TZelkoPlug* self, int32_t index, int32_t value, int32_t recFlags);
  // Length frames of interleaved stereo float; src and dst may be the same buffer.
  void(ZELKO_STDCALL* RenderEffect)(TZelkoPlug* self, const float* src, float* dst, int32_t length);
  void* Unnamed[12];  // slots 8 to 19: harmless stubs
};

// The static info record the host reads: 152 bytes in the Win32 build.
struct TPlugInfo {
  int32_t InterfaceVersion;  // 1
  const char* LongName;      // UTF-8
  const char* ShortName;     // UTF-8
  int32_t Flags;             // 0x400000
  int32_t NumParams;         // 6
  int32_t Reserved[33];      // 0
};

struct THostObject;

// The host's operations (host object first). Called on the interface thread only.
struct THostOps {
  // Requests with pointer-sized arguments and result; pointers returned stay the host's.
  HostInt(ZELKO_STDCALL* HostRequest)(THostObject* host, int32_t tag, int32_t id, HostInt index, HostInt value);
  void(ZELKO_STDCALL* NotifyParamChange)(THostObject* host, int32_t tag, int32_t index, int32_t value);
  // Text is UTF-8, borrowed for the call.
  void(ZELKO_STDCALL* ShowHostHint)(THostObject* host, int32_t tag, const char* text);
};

// The host object; owned by the host and alive while any instance is.
struct THostObject {
  const THostOps* Ops;
  int32_t HostReserved[2];
  WindowHandle HostAppWindow;  // offset 12: the host application's window
};

// The plug-in interface object the host holds. Fields up to 152 are read and written by the
// host; Owner is our extension behind them.
struct TZelkoPlug {
  const TPlugOps* Ops;          // 0
  int32_t InstanceTag;          // 4: passed back in every host call
  const TPlugInfo* InfoRecord;  // 8
  WindowHandle EditorWindow;    // 12: the editor panel's window after PR_Editor
  uint8_t Unused[132];          // 16 to 147: zero
  THostObject* HostObject;      // 148
  TZelkoPlugBase* Owner;        // 152: the C++ object behind this record
};

// Parameter menu entry, answered by HR_ParamMenuEntry.
struct THostParamMenuEntry {
  const char* Name;  // UTF-8
  int32_t Flags;     // bit 0 disabled, bit 1 checked
};

// The host's image that PR_EditorImage draws the editor into. The host owns Bits; it holds
// rows of exactly 3 x Width bytes (blue, green, red), the bottom row first.
struct TEditorImageRequest {
  uint8_t* Bits;
  int32_t MaxWidth, MaxHeight;  // the most the buffer takes
  int32_t Reserved;             // not used
  int32_t Width, Height;        // written: what was drawn; Width must be 0 on the way in
};

// The host's path manager: operation 6 answers folder queries.
struct THostPathManager;
struct THostPathManagerOps {
  void* Other[6];
  // (id, text, 0, 4, buffer of 1024 bytes): non-zero when the buffer holds a UTF-8 path.
  int32_t(ZELKO_STDCALL* QueryPath)(THostPathManager* self, int32_t id, const char* text, int32_t a, int32_t b,
                                    char* buffer);
};
struct THostPathManager {
  const THostPathManagerOps* Ops;
};

// The host's translator: operation 0 writes the translation of msgId, zero-terminated UTF-8,
// into buffer within capacity bytes.
struct THostTranslator;
struct THostTranslatorOps {
  void(ZELKO_STDCALL* Translate)(THostTranslator* self, const char* msgId, char* buffer, int32_t capacity);
};
struct THostTranslator {
  const THostTranslatorOps* Ops;
};

using CreatePlugInstanceFn = TZelkoPlug*(ZELKO_STDCALL*)(THostObject* host, int32_t tag);

// Requests the host sends to the plug-in (HandleRequest, interface thread). Unknown requests
// are answered with 0, and so are these unless stated.
enum PlugRequestId : int32_t {
  // Value: the host window to show the editor in, or 0 to take it back. Afterwards
  // EditorWindow holds the editor panel's window.
  PR_Editor = 0,
  // Value: the sample rate in Hz; the filter sets up its rate-dependent parts.
  PR_SampleRate = 4,
  // Index: a rectangle of four int32, Value: a pair of int32. With an editor window the
  // rectangle gets (width, height, width, height) of its client area and the pair (1, 1).
  PR_EditorSize = 5,
  // Index: a command number, Value: a direction, both for the open popup menu; answers the
  // menu's result, 0 when none is open.
  PR_NavigateMenu = 23,
  // Value: flag bits; SIO_Reannounce asks for the side inputs and outputs again.
  PR_SideIO = 25,
  // Value: an image request; the editor is drawn into the host's 24-bit image.
  PR_EditorImage = 35,
  // The host's meaning is not known; answered 0.
  PR_Unnamed47 = 47,
  // The host's meaning is not known; answered 1.
  PR_Unnamed50 = 50,
};

// Flag bits of PR_SideIO's value.
enum : HostInt {
  SIO_Reannounce = 0x02,  // announce every registered side input and output again
};

// Requests the plug-in sends to the host (HostRequest, interface thread). Pointers the host
// answers stay the host's.
enum HostRequestId : int32_t {
  HR_ChooseParamEntry = 0,   // Index: parameter index, Value: the host menu entry chosen
  HR_Hello = 13,             // sent once by each instance's construction
  HR_ParamMenuEntry = 18,    // Index: parameter index, Value: entry number from 0; answers a
                             // THostParamMenuEntry pointer, or 0 after the last entry
  HR_Progress = 22,          // Value: progress text, UTF-8, borrowed for the call
  HR_HostString = 29,        // answers a UTF-8 text that the plug-in copies
  HR_ConstructionDone = 33,  // Value 1: the filter's construction is complete
  HR_MainWindow = 46,        // answers the window used as the application's main window
  HR_AppIdle = 59,           // the application is idle; sent through the first live instance
  HR_PathManager = 71,       // answers the host's THostPathManager
  HR_SideInput = 72,         // Index: a registered side input's id, Value 1: announce it again
  HR_SideOutput = 73,        // Index: a registered side output's id, Value 1: announce it again
  HR_Exception = 85,         // Index: exception message, Value: stack report, both UTF-16
  HR_Translator = 86,        // answers the object handed to the translation domain
};

#if defined(_WIN32)
static_assert(sizeof(void*) == 4, "the host interface is 32-bit");
static_assert(offsetof(TZelkoPlug, Ops) == 0);
static_assert(offsetof(TZelkoPlug, InstanceTag) == 4);
static_assert(offsetof(TZelkoPlug, InfoRecord) == 8);
static_assert(offsetof(TZelkoPlug, EditorWindow) == 12);
static_assert(offsetof(TZelkoPlug, HostObject) == 148);
static_assert(offsetof(TZelkoPlug, Owner) == 152);
static_assert(sizeof(TPlugInfo) == 152);
static_assert(offsetof(TPlugInfo, NumParams) == 16);
static_assert(offsetof(THostObject, HostAppWindow) == 12);
static_assert(sizeof(TPlugOps) == 20 * 4);
static_assert(offsetof(THostPathManagerOps, QueryPath) == 6 * 4);
static_assert(offsetof(THostParamMenuEntry, Flags) == 4);
static_assert(offsetof(TEditorImageRequest, Width) == 16);
static_assert(sizeof(TEditorImageRequest) == 24);
#endif

}  // namespace zelko
