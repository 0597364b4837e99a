// editor-image, editor and show: the plug-in's editor in a window of this host, drawn through
// the image request, driven by a script of input like a person would drive it, or left to a
// person. Every call the plug-in makes to the host is printed as one JSON line.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "anim_ticker/anim_ticker_abi.h"
#include "base/os/modules.h"
#include "base/os/timer_queue.h"
#include "base/text.h"
#include "commands.h"
#include "files.h"
#include "platform/messages.h"
#include "platform/presenter.h"
#include "platform/window.h"
#if !defined(_WIN32)
#include "platform/headless/window_testing.h"
#endif

namespace zelkohost {

using namespace zelko;
namespace p = zelko::platform;

namespace {

constexpr char16_t kHostWindowClass[] = u"ZelkohostEditorWindow";
constexpr uintptr_t kScriptTimer = 1;
constexpr uint32_t kScriptTickMs = 10;

// ---- PNG ------------------------------------------------------------------------------------

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The host's 24-bit image (blue, green, red; bottom row first) as an RGB PNG file.
void WritePng(const std::string& path, const std::vector<uint8_t>& bgr, int width, int height) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(3 * width + 1) * height);
  for (int y = height - 1; y >= 0; --y) {
    raw.push_back(0);  // no filter
    const uint8_t* row = bgr.data() + static_cast<size_t>(y) * 3 * width;
    for (int x = 0; x < width; ++x) raw.insert(raw.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw HostError("cannot compress the image");
  packed.resize(size);
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBE32(header, static_cast<uint32_t>(width));
  PutBE32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});
  WriteFileBytes(path, file);
}

// ---- The host window ------------------------------------------------------------------------

class ScriptPlayer;

struct WindowState {
  bool Closed = false;
  WindowHandle Editor = nullptr;  // the plug-in's editor window inside the host's
  ScriptPlayer* Player = nullptr;
};

void TickPlayer(ScriptPlayer* player);

intptr_t HostWindowProc(void* context, WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  auto* state = static_cast<WindowState*>(context);
  switch (message) {
    case p::WM_TIMER:
      if (wParam == kScriptTimer && state->Player) TickPlayer(state->Player);
      return 0;
    case p::WM_CLOSE:
      state->Closed = true;
      p::DestroyWindowHandle(w);
      return 0;
    case p::WM_DESTROY:
      state->Closed = true;
      break;
    case p::WM_MOUSEWHEEL:
      // Like hosts do, the wheel goes on to the plug-in's editor, which finds the control under
      // the mouse.
      if (state->Editor && state->Editor != w) return p::SendWindowMessage(state->Editor, message, wParam, lParam);
      break;
  }
  return p::DefaultWindowProc(w, message, wParam, lParam);
}

// Sets the display's density before the plug-in starts and reads it: the headless screen
// takes any; a real display keeps its own.
void UseDensity(const std::vector<std::string>& ppis) {
  if (ppis.empty()) return;
  const int32_t ppi = ParseInt(ppis.back(), "pixels per inch");
  if (ppi < 48 || ppi > 480) throw UsageError("--ppi takes 48 to 480");
#if defined(_WIN32)
  p::MonitorInfo info;
  const auto monitors = p::Monitors();
  if (!monitors.empty() && p::ReadMonitorInfo(monitors.front(), info) && static_cast<int32_t>(info.DpiX) != ppi)
    throw HostError("the display runs at " + std::to_string(info.DpiX) + " pixels per inch; set Wine's LogPixels to " +
                    std::to_string(ppi) + " for --ppi " + std::to_string(ppi));
#else
  // All of them, as a display under Wine answers: the plug-in takes its editor density from
  // the screen's and the renderer's curve tolerance from the monitor's raw density.
  p::headless::SetUniformDensity(static_cast<uint32_t>(ppi));
#endif
}

// Events name their instance only when a session shows more than one editor; the calls of an
// editor made for a check are not the session's and stay unprinted.
bool gEventsNameInstance = false;
bool gPrintEvents = true;

void PrintEvent(const HostCall& c) {
  if (!gPrintEvents) return;
  JsonWriter j;
  if (c.What == "notify") {
    j.BeginObject().Key("event").String("param_change").Key("index").Int(c.Index).Key("value").Int(c.Value);
  } else if (c.What == "hint") {
    j.BeginObject().Key("event").String("hint").Key("text").String(c.Text);
  } else {
    // The idle request comes whenever the queue runs empty: it says nothing about the editor.
    if (c.Id == HR_AppIdle) return;
    j.BeginObject().Key("event").String("request").Key("code").Int(c.Id).Key("index").Int(c.Index).Key("value").Int(
        c.Value);
  }
  if (gEventsNameInstance) j.Key("instance").Int(c.Tag);
  j.EndObject();
  std::printf("%s\n", j.Text().c_str());
  std::fflush(stdout);
}

// What an editor session starts from.
struct SessionSetup {
  std::vector<std::string> Ppis;
  std::vector<IndexValue> Values;
  std::vector<uint8_t> State;
  bool HasState = false;
  bool Events = false;
  bool Framed = false;  // a window with a title bar that a person can move and close
  int32_t Tag = 1;
  int32_t Top = 100;  // of the host window, on the screen

  // Takes --ppi, --set and --state from args.
  static SessionSetup From(std::vector<std::string>& args, bool events, bool framed = false) {
    SessionSetup s;
    s.Ppis = TakeOption(args, "--ppi");
    for (const auto& v : TakeOption(args, "--set")) s.Values.push_back(ParseIndexValue(v));
    const auto states = TakeOption(args, "--state");
    if (!states.empty()) {
      s.State = ReadStateFile(states.back());
      const std::string problem = StateBlockProblem(s.State);
      if (!problem.empty()) throw HostError(states.back() + ": " + problem + ", which the plug-in ignores");
      s.HasState = true;
    }
    s.Events = events;
    s.Framed = framed;
    return s;
  }
};

// The plug-in with its editor shown in a window of this host.
class EditorSession {
 public:
  EditorSession(Context& ctx, std::vector<std::string>& args, bool events, bool framed = false)
      : EditorSession(ctx, SessionSetup::From(args, events, framed)) {}
  EditorSession(Context& ctx, const SessionSetup& setup) {
    UseDensity(setup.Ppis);
    if (setup.Events) ctx.Host.OnCall = PrintEvent;
    ctx.Host.KeepLog = ctx.Trace != nullptr;
    Plug = std::make_unique<Instance>(ctx.Library(), ctx.Host, setup.Tag);
    if (setup.HasState) Plug->LoadState(setup.State);
    for (const auto& v : setup.Values) Plug->Apply(v.Index, v.Value, PF_Store | PF_MoveControl);

    p::WindowClass wc;
    wc.Name = kHostWindowClass;
    wc.Proc = HostWindowProc;
    p::RegisterWindowClass(wc);  // once for all sessions of the process
    p::WindowCreation c;
    c.ClassName = kHostWindowClass;
    c.Title = u"Zelko Filter";
    c.Style = (setup.Framed ? p::WS_OVERLAPPEDWINDOW : p::WS_POPUP) | p::WS_VISIBLE;
    c.X = 100;
    c.Y = setup.Top;
    c.Width = 500;
    c.Height = 105;
    c.Context = &State;
    Window = p::CreateWindowOfClass(c);
    if (!Window) throw HostError("cannot open a window (is there a display?)");
    Plug->Request(PR_Editor, 0, reinterpret_cast<HostInt>(Window));
    State.Editor = Plug->Raw()->EditorWindow;
    // The window takes the editor's size.
    int32_t rect[4] = {0, 0, 0, 0}, pair[2] = {0, 0};
    Plug->Request(PR_EditorSize, reinterpret_cast<HostInt>(rect), reinterpret_cast<HostInt>(pair));
    if (rect[0] > 0 && rect[1] > 0) {
      // The client area takes the editor's size; a frame adds its own.
      const p::Rect outer = p::WindowRect(Window), inner = p::ClientRect(Window);
      p::SetWindowPosition(Window, nullptr, outer.Left, outer.Top, rect[0] + outer.Width() - inner.Width(),
                           rect[1] + outer.Height() - inner.Height(), p::SWP_NOZORDER);
    }
    Settle(100);
  }
  ~EditorSession() {
    if (Plug && !State.Closed) Plug->Request(PR_Editor, 0, 0);
    if (!State.Closed) p::DestroyWindowHandle(Window);
    Plug.reset();
    p::UnregisterWindowClass(kHostWindowClass);  // refused while another session's window is open
  }

  void Settle(uint32_t ms) {
    p::RunMessagesUntil([] { return false; }, ms);
  }

  // The editor through request 35; false when the plug-in drew nothing.
  bool Image(std::vector<uint8_t>& bits, int& width, int& height) {
    bits.assign(static_cast<size_t>(3 * kMaxImage * kMaxImage), 0);
    TEditorImageRequest r{bits.data(), kMaxImage, kMaxImage, 0, 0, 0};
    Plug->Request(PR_EditorImage, 0, reinterpret_cast<HostInt>(&r));
    width = r.Width;
    height = r.Height;
    bits.resize(static_cast<size_t>(3 * width * height));
    return width > 0 && height > 0;
  }
  void Shot(const std::string& path) {
    std::vector<uint8_t> bits;
    int w = 0, h = 0;
    if (!Image(bits, w, h)) throw HostError("the plug-in drew no editor image");
    WritePng(path, bits, w, h);
  }

  static constexpr int kMaxImage = 4096;
  std::unique_ptr<Instance> Plug;
  WindowHandle Window = nullptr;
  WindowState State;
};

// ---- Script ---------------------------------------------------------------------------------

struct ScriptLine {
  int Number;
  std::vector<std::string> Words;
  bool Optional = false;  // a "try" line: what cannot be done is skipped
};

p::MouseButton ButtonNamed(const ScriptLine& l) {
  const std::string& b = l.Words.size() > 1 ? l.Words[1] : "";
  if (b == "left") return p::MouseButton::Left;
  if (b == "right") return p::MouseButton::Right;
  if (b == "middle") return p::MouseButton::Middle;
  throw UsageError("line " + std::to_string(l.Number) + ": left, right or middle expected");
}

uint32_t KeyNamed(const ScriptLine& l) {
  const std::string k = l.Words.size() > 1 ? l.Words[1] : "";
  if (k.size() == 1 && std::isalpha(static_cast<unsigned char>(k[0])))
    return static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(k[0])));
  static const std::pair<const char*, uint32_t> names[] = {{"Enter", p::VK_RETURN}, {"Escape", p::VK_ESCAPE},
                                                           {"Up", p::VK_UP},        {"Down", p::VK_DOWN},
                                                           {"Left", p::VK_LEFT},    {"Right", p::VK_RIGHT}};
  for (const auto& n : names)
    if (k == n.first) return n.second;
  throw UsageError("line " + std::to_string(l.Number) + ": unknown key '" + k + "'");
}

int32_t Number(const ScriptLine& l, size_t i) {
  if (l.Words.size() <= i) throw UsageError("line " + std::to_string(l.Number) + ": a number is missing");
  return ParseInt(l.Words[i], "script number");
}

std::vector<ScriptLine> ReadScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw HostError("cannot read the script " + path);
  std::vector<ScriptLine> lines;
  std::string text;
  for (int n = 1; std::getline(in, text); ++n) {
    std::istringstream words(text);
    ScriptLine l{n, {}};
    for (std::string w; words >> w;) l.Words.push_back(w);
    if (l.Words.empty() || l.Words[0][0] == '#') continue;
    // "try move menu X Y": the same, but no menu to move in (after the wait) is no error.
    if (l.Words.size() > 1 && l.Words[0] == "try") {
      l.Words.erase(l.Words.begin());
      l.Optional = true;
    }
    static const char* known[] = {"move",  "down", "up",   "click", "drag",  "mods",
                                  "wheel", "key",  "wait", "shot",  "touch", "settle"};
    if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return l.Words[0] == k; }) ==
        std::end(known))
      throw UsageError("line " + std::to_string(n) + ": unknown command '" + l.Words[0] + "'");
    if (l.Words[0] == "touch" && !p::TouchInjectionPresent())
      throw HostError("line " + std::to_string(n) +
                      ": this system cannot inject touch input (InjectTouchInput is missing)");
    lines.push_back(std::move(l));
  }
  return lines;
}

// Plays the script one step per timer message of the host window, so it goes on while a
// popup menu of the plug-in runs its own loop.
class ScriptPlayer {
 public:
  ScriptPlayer(EditorSession& session, std::vector<ScriptLine> lines) : Session(session), Lines(std::move(lines)) {
    // The animation ticker that takes the editor's hints lives in the plug-in's font-cache
    // library, loaded by now; without the export a settle is a plain wait.
    if (p::ModuleHandle fonts = p::FindLoadedModule(p::LibraryFileName(u"RizazAdivAzore")))
      TickerProgress = reinterpret_cast<anim::TAnimTickerProgress>(p::ModuleSymbol(fonts, "AnimTickerProgress"));
  }
  bool Done() const { return Finished; }
  std::string Error;

  void Tick() {
    if (Finished) {
      // Still ticking after the end: the script left a menu of the plug-in open, whose own
      // loop holds the host's. Escape closes it, as a person would; when the keys go to another
      // program (a press outside every window made that one active), a click outside the menu
      // does, every tenth tick, until the menu has gone.
      ++EscapesAfterEnd;
      if (EscapesAfterEnd % kMaxEscapesAfterEnd == 0) {
        MoveTo(-40, -40);
        p::SendMouseButton(p::MouseButton::Left, true);
        p::SendMouseButton(p::MouseButton::Left, false);
      } else if (EscapesAfterEnd < kMaxEscapesAfterEnd) {
        p::SendKey(p::VK_ESCAPE, true);
        p::SendKey(p::VK_ESCAPE, false);
      }
      return;
    }
    try {
      Step();
    } catch (const std::exception& e) {
      Error = e.what();
      Finished = true;
    }
  }

 private:
  void Step() {
    if (Settling) {
      NoteInputTaken();
      if (WaitTicks > 0) {
        --WaitTicks;
        return;
      }
      if (!TickerCaughtUp()) {
        if (--SettleTicksLeft > 0) return;
        throw HostError("line " + std::to_string(SettleLine) +
                        ": the editor's animation ticker, which takes the hint, did not run within " +
                        std::to_string(kSettleMaxMs) + " ms after the input");
      }
      Settling = false;
    }
    if (WaitTicks > 0) {
      --WaitTicks;
      return;
    }
    if (DragLeft > 0) {
      --DragLeft;
      // Each step of the drag reads the modifiers again, and Wine may have taken them from the
      // X server meanwhile (the pointer crossing into one of its windows): held, it repeats.
      if (Mod) p::SendKey(Mod, true);
      // A hand moves on from where the pointer is: a knob that took it round to the other side
      // of the screen has it go on from there, whatever the screen's size.
      const int32_t k = DragSteps - DragLeft;
      const p::Point step{DragBy.X * k / DragSteps - DragBy.X * (k - 1) / DragSteps,
                          DragBy.Y * k / DragSteps - DragBy.Y * (k - 1) / DragSteps};
      p::Point screen{0, 0};
      if (p::CursorPosition(screen)) Cursor = p::ScreenToClient(Session.Window, screen);
      MoveTo(Cursor.X + step.X, Cursor.Y + step.Y);
      if (DragLeft == 0) p::SendMouseButton(p::MouseButton::Left, false);
      Sent();
      return;
    }
    if (Next >= Lines.size()) {
      SetMods(0);
      // Fingers still down leave the glass, as keys still held are let go.
      for (const auto& [id, at] : Fingers) p::SendTouchContacts({{id, at, p::TouchAction::Up}});
      Fingers.clear();
      Finished = true;
      return;
    }
    // The plug-in may have moved the pointer itself (a knob puts it back where its drag began):
    // every command starts from where the system has it.
    p::Point screen{0, 0};
    if (p::CursorPosition(screen)) Cursor = p::ScreenToClient(Session.Window, screen);
    const ScriptLine& line = Lines[Next++];
    Run(line);
    if (line.Words[0] != "wait" && line.Words[0] != "settle" && line.Words[0] != "shot") Sent();
  }

  // ---- Settling: a wait that also waits for the editor to have caught up with the input ----

  uint32_t TicksRun() const {
    uint32_t n = 0;
    if (TickerProgress) TickerProgress(&n);
    return n;
  }
  // After every piece of input: the ticks so far.
  void Sent() {
    TicksAtSend = TicksRun();
    InputTaken = false;
  }
  // Once none of it waits in the queue any more, the editor has handled it all.
  void NoteInputTaken() {
    if (InputTaken || p::InputWaiting()) return;
    InputTaken = true;
    TicksAtTaken = TicksRun();
  }
  // A tick has run since the input was handled, and one that began after it was sent (one tick
  // message at most waits at a time: the second after the send). A ticker asleep has every
  // step quiet and takes no hint before the next input.
  bool TickerCaughtUp() {
    if (!TickerProgress) return true;
    if (!InputTaken) return false;
    uint32_t run = 0;
    if (TickerProgress(&run) == 0) return true;
    return run - TicksAtSend >= 2 && run - TicksAtTaken >= 1;
  }

  void MoveTo(int32_t x, int32_t y) {
    Cursor = {x, y};
    p::SendMouseMove(p::ClientToScreen(Session.Window, {x, y}));
  }

  // A popup menu opens as a window of its own beside the mouse, where the plug-in puts it:
  // `move menu X Y` counts from the top-left corner of the window that is not the host's and
  // lies under the mouse or just beside it, so a script can reach a menu's items.
  bool MoveInMenu(int32_t x, int32_t y) {
    p::Point mouse{0, 0};
    p::CursorPosition(mouse);
    for (const p::Point d : {p::Point{0, 0}, p::Point{4, 4}, p::Point{-4, 4}, p::Point{4, -4}, p::Point{-4, -4}}) {
      const WindowHandle w = p::WindowAtPoint({mouse.X + d.X, mouse.Y + d.Y});
      if (!w || p::WindowClassName(p::RootWindow(w)) == kHostWindowClass) continue;
      const p::Rect menu = p::WindowRect(p::RootWindow(w));
      const p::Point screen{menu.Left + x, menu.Top + y};
      Cursor = p::ScreenToClient(Session.Window, screen);
      p::SendMouseMove(screen);
      return true;
    }
    return false;
  }

  void SetMods(uint32_t key) {
    if (Mod) p::SendKey(Mod, false);
    Mod = key;
    if (Mod) p::SendKey(Mod, true);
  }

  void Run(const ScriptLine& l) {
    const std::string& c = l.Words[0];
    // Wine takes the modifiers from the X server when the pointer enters one of its windows,
    // and the server never saw an injected key: before a move, a button or the wheel, a held
    // modifier is pressed again (a repeat), as a hand holding it down keeps it.
    if (Mod && (c == "move" || c == "down" || c == "up" || c == "click" || c == "drag" || c == "wheel"))
      p::SendKey(Mod, true);
    if (c == "move" && l.Words.size() > 1 && l.Words[1] == "menu") {
      // A menu may take a moment to show: the line is tried again on the next ticks.
      if (MoveInMenu(Number(l, 2), Number(l, 3))) {
        MenuWaitTicks = 0;
      } else if (++MenuWaitTicks < (l.Optional ? kTryMenuWaitTicks : kMenuWaitTicks)) {
        --Next;
      } else if (l.Optional) {
        MenuWaitTicks = 0;
      } else {
        throw HostError("line " + std::to_string(l.Number) + ": no menu is open at the mouse");
      }
    } else if (c == "move") {
      MoveTo(Number(l, 1), Number(l, 2));
    } else if (c == "down" || c == "up") {
      p::SendMouseButton(ButtonNamed(l), c == "down");
    } else if (c == "click") {
      const p::MouseButton b = ButtonNamed(l);
      p::SendMouseButton(b, true);
      p::SendMouseButton(b, false);
    } else if (c == "drag") {
      DragBy = {Number(l, 1), Number(l, 2)};
      // Two pixels a step, as a hand moves.
      DragSteps = std::max(1, (std::max(std::abs(DragBy.X), std::abs(DragBy.Y)) + 1) / 2);
      DragLeft = DragSteps;
      p::SendMouseButton(p::MouseButton::Left, true);
    } else if (c == "mods") {
      const std::string m = l.Words.size() > 1 ? l.Words[1] : "";
      if (m == "none")
        SetMods(0);
      else if (m == "ctrl")
        SetMods(p::VK_CONTROL);
      else if (m == "shift")
        SetMods(p::VK_SHIFT);
      else if (m == "alt")
        SetMods(p::VK_MENU);
      else
        throw UsageError("line " + std::to_string(l.Number) + ": none, ctrl, shift or alt expected");
    } else if (c == "wheel") {
      p::SendMouseWheel(Number(l, 1) * 120);
    } else if (c == "key") {
      const uint32_t key = KeyNamed(l);
      p::SendKey(key, true);
      p::SendKey(key, false);
    } else if (c == "wait" || c == "settle") {
      WaitTicks = std::max(0, Number(l, 1)) / static_cast<int32_t>(kScriptTickMs);
      if (c == "settle") {
        Settling = true;
        SettleLine = l.Number;
        SettleTicksLeft = kSettleMaxMs / static_cast<int32_t>(kScriptTickMs);
        NoteInputTaken();
      }
    } else if (c == "touch") {
      Touch(l);
    } else if (c == "shot") {
      if (l.Words.size() < 2) throw UsageError("line " + std::to_string(l.Number) + ": shot needs a file");
      Session.Shot(l.Words[1]);
    }
  }

  // `touch down X Y [ID]`, `touch move X Y [ID]`, `touch up [ID]`: one finger (1 unless
  // named) of the touch screen; up lifts it where it is.
  void Touch(const ScriptLine& l) {
    const std::string what = l.Words.size() > 1 ? l.Words[1] : "";
    const std::string line = "line " + std::to_string(l.Number) + ": ";
    p::TouchContactInput t;
    size_t idAt = 4;
    if (what == "down" || what == "move") {
      t.Action = what == "down" ? p::TouchAction::Down : p::TouchAction::Move;
      t.Screen = p::ClientToScreen(Session.Window, {Number(l, 2), Number(l, 3)});
    } else if (what == "up") {
      t.Action = p::TouchAction::Up;
      idAt = 2;
    } else {
      throw UsageError(line + "touch down, move or up expected");
    }
    const int32_t id = l.Words.size() > idAt ? Number(l, idAt) : 1;
    if (id < 0) throw UsageError(line + "a finger number is 0 or more");
    t.Id = static_cast<uint32_t>(id);
    const auto finger = Fingers.find(t.Id);
    if ((t.Action == p::TouchAction::Down) != (finger == Fingers.end()))
      throw HostError(line + "finger " + std::to_string(id) +
                      (finger == Fingers.end() ? " is not down" : " is down already"));
    if (t.Action == p::TouchAction::Up) t.Screen = finger->second;
    if (!p::SendTouchContacts({t})) throw HostError(line + "the system refused the touch input");
    if (t.Action == p::TouchAction::Up)
      Fingers.erase(t.Id);
    else
      Fingers[t.Id] = t.Screen;
  }

  static constexpr int kMaxEscapesAfterEnd = 10;
  static constexpr int kMenuWaitTicks = 2000 / static_cast<int>(kScriptTickMs);
  // Long enough for a menu that fades in under a real display, where it shows a little later.
  static constexpr int kTryMenuWaitTicks = 1000 / static_cast<int>(kScriptTickMs);
  int MenuWaitTicks = 0;
  // How long a settle waits for the ticker beyond its time.
  static constexpr int32_t kSettleMaxMs = 2000;
  anim::TAnimTickerProgress TickerProgress = nullptr;
  bool Settling = false, InputTaken = true;
  int32_t SettleLine = 0, SettleTicksLeft = 0;
  uint32_t TicksAtSend = 0, TicksAtTaken = 0;
  EditorSession& Session;
  std::vector<ScriptLine> Lines;
  int EscapesAfterEnd = 0;
  size_t Next = 0;
  bool Finished = false;
  int32_t WaitTicks = 0;
  p::Point Cursor{0, 0}, DragBy{0, 0};
  int32_t DragSteps = 0, DragLeft = 0;
  uint32_t Mod = 0;
  std::map<uint32_t, p::Point> Fingers;  // down, by number: where each is
};

void TickPlayer(ScriptPlayer* player) { player->Tick(); }

void PrintDone(const Instance& plug, bool nameInstance) {
  JsonWriter j;
  j.BeginObject().Key("event").String("done");
  if (nameInstance) j.Key("instance").Int(plug.Raw()->InstanceTag);
  j.Key("params").BeginArray();
  for (int32_t i = 0; i < 6; ++i) j.Int(plug.Apply(i, 0, PF_Fetch));
  j.EndArray();
  const std::vector<uint8_t> state = plug.SaveState();
  j.Key("center").Int(state.size() >= 29 ? state[28] & 1 : 0).EndObject();
  std::printf("%s\n", j.Text().c_str());
}

// Visible top-level windows of this thread that are not a host window: menus left open.
int OpenForeignWindows() {
  int n = 0;
  for (WindowHandle w : p::ThreadTopLevelWindows())
    if (p::WindowVisible(w) && p::WindowClassName(w) != kHostWindowClass) ++n;
  return n;
}

// After a session: no window of the plug-in is left open, and each editor looks as a new
// editor of the same state looks, so every gauge shows its knob's value. The pointer rests
// outside the editors, long enough for gauges and highlights to settle.
void PrintCheck(Context& ctx, std::vector<std::unique_ptr<EditorSession>>& sessions, const SessionSetup& base,
                const std::string& imagesDir) {
  // The slowest fade, a knob's highlight going out, takes about 1.5 s from full.
  constexpr uint32_t kSettleMs = 2500;
  p::SendMouseMove(p::ClientToScreen(sessions.front()->Window, {-40, -40}));
  sessions.front()->Settle(kSettleMs);
  JsonWriter j;
  j.BeginObject().Key("event").String("check").Key("open_windows").Int(OpenForeignWindows());
  j.Key("gauges_match").BeginArray();
  gPrintEvents = false;
  for (auto& s : sessions) {
    std::vector<uint8_t> shown, fresh;
    int w = 0, h = 0, fw = 0, fh = 0;
    s->Image(shown, w, h);
    SessionSetup again = base;
    again.State = s->Plug->SaveState();
    again.HasState = true;
    again.Values.clear();
    again.Events = false;
    again.Tag = 100 + s->Plug->Raw()->InstanceTag;
    again.Top = 400;
    EditorSession check(ctx, again);
    check.Settle(kSettleMs);
    check.Image(fresh, fw, fh);
    const bool same = w > 0 && w == fw && h == fh && shown == fresh;
    j.Bool(same);
    if (!same && !imagesDir.empty()) {
      const std::string stem = imagesDir + "/check-" + std::to_string(s->Plug->Raw()->InstanceTag);
      if (w > 0) WritePng(stem + "-shown.png", shown, w, h);
      if (fw > 0) WritePng(stem + "-fresh.png", fresh, fw, fh);
    }
  }
  gPrintEvents = true;
  j.EndArray().EndObject();
  std::printf("%s\n", j.Text().c_str());
}

// The native build's desktop shows on the X display when asked; the Win32 build is on one.
void TakeDisplay(const char* command) {
#if !defined(_WIN32)
  if (!p::StartPresenter())
    throw HostError(std::string(command) +
                    " needs a display, and there is none ($DISPLAY unset, unreachable or not a 24-bit screen, or "
                    "ZELKO_HEADLESS=1)");
#else
  (void)command;
#endif
}

int RunEditorImage(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  EditorSession session(ctx, args, false);
  RejectUnknownOptions(args);
  if (args.size() != 1) throw UsageError("editor-image needs OUT.png");
  session.Shot(args[0]);
  return 0;
}

int RunEditor(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  const auto scripts = TakeOption(args, "--script");
  const auto shots = TakeOption(args, "--shot");
  const auto instanceCounts = TakeOption(args, "--instances");
  const bool check = TakeFlag(args, "--check");
  const bool display = TakeFlag(args, "--display");
  const auto checkImages = TakeOption(args, "--check-images");
  if (scripts.empty()) throw UsageError("editor needs --script FILE");
  const int32_t instances = instanceCounts.empty() ? 1 : ParseInt(instanceCounts.back(), "instances");
  if (instances < 1 || instances > 2) throw UsageError("--instances takes 1 or 2");
  if (display) TakeDisplay("editor --display");
  std::vector<ScriptLine> lines = ReadScript(scripts.back());
  const SessionSetup setup = SessionSetup::From(args, true);
  RejectUnknownOptions(args);
  RejectLeftovers(args);
  gEventsNameInstance = instances > 1;
  std::vector<std::unique_ptr<EditorSession>> sessions;
  for (int32_t i = 0; i < instances; ++i) {
    // Further editors sit below the first, 20 pixels apart; script coordinates stay the first's.
    SessionSetup s = setup;
    s.Tag = i + 1;
    if (i > 0) s.Top = p::WindowRect(sessions.back()->Window).Bottom + 20;
    sessions.push_back(std::make_unique<EditorSession>(ctx, s));
  }
  EditorSession& session = *sessions.front();
  ScriptPlayer player(session, std::move(lines));
  session.State.Player = &player;
  p::SetWindowTimer(session.Window, kScriptTimer, kScriptTickMs);
  while (!player.Done() && !session.State.Closed) p::RunMessagesUntil([&] { return player.Done(); }, 1000);
  if (!session.State.Closed) p::KillWindowTimer(session.Window, kScriptTimer);
  session.State.Player = nullptr;
  if (!player.Error.empty()) throw HostError(player.Error);
  session.Settle(50);
  if (!shots.empty()) session.Shot(shots.back());
  for (auto& s : sessions) PrintDone(*s->Plug, instances > 1);
  if (check) PrintCheck(ctx, sessions, setup, checkImages.empty() ? "" : checkImages.back());
  gEventsNameInstance = false;
  // The last session made goes first: the window class goes with the first.
  while (!sessions.empty()) sessions.pop_back();
  p::StopPresenter();
  return 0;
}

int RunShow(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  // The headless screen shows nobody anything, and a loop that waits for a person to close
  // it would wait for ever: show needs the display.
  TakeDisplay("show");
  {
    EditorSession session(ctx, args, true, true);
    RejectUnknownOptions(args);
    RejectLeftovers(args);
    while (!session.State.Closed) p::RunMessagesUntil([&] { return session.State.Closed; }, 1000);
  }
  p::StopPresenter();
  return 0;
}

}  // namespace

extern const Command kEditorImageCommand = {
    "editor-image", "editor-image OUT.png [--ppi N] [--set I=V]... [--state FILE]", RunEditorImage};
extern const Command kEditorCommand = {
    "editor",
    "editor --script FILE [--ppi N] [--set I=V]... [--state FILE] [--shot OUT.png] [--instances 1|2]\n"
    "    [--check [--check-images DIR]] [--display]\n"
    "    --display (native build): the editor shows on the X display and the script's input goes\n"
    "    through the X server, as a person's would; without it the native desktop stays headless\n"
    "    --instances 2: a second editor below the first, in the same process, coordinates\n"
    "    still the first's (events then name their instance); --check: after the script, a\n"
    "    line saying how many windows of the plug-in are left open and, per editor, whether\n"
    "    it looks as a new editor of its state does (every gauge at its knob's value) once\n"
    "    the pointer has rested outside for 2.5 s; the two images of one that does not go to DIR\n"
    "    script lines, coordinates in editor pixels: move X Y | move menu X Y (from the top-left\n"
    "    corner of the menu open at the mouse) | down|up|click left|right|middle | drag DX DY |\n"
    "    mods none|ctrl|shift|alt | wheel N | key NAME | wait MS | settle MS | shot FILE |\n"
    "    touch down|move X Y [ID] | touch up [ID] (finger ID, 1 by default) | # comment;\n"
    "    try move menu X Y: the same, skipped when no menu shows within 1 s\n"
    "    settle MS: waits MS, then on until the editor has taken the input sent so far and its\n"
    "    animation ticker, which takes the hint, has run after it (a hint never comes late,\n"
    "    however busy the machine); a ticker that does not run within 2 s more fails the script\n"
    "    a drag's steps go on from where the pointer is (a knob may take it round the screen);\n"
    "    every command starts where the system has the pointer: after a drag that is where the\n"
    "    plug-in left it (a knob puts it back where the drag began), else at the drag's end",
    RunEditor};
extern const Command kShowCommand = {"show", "show [--ppi N]", RunShow};

}  // namespace zelkohost
