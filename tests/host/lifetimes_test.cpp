// What a long host session does to the process: the editor shown and hidden many times, the
// plug-in loaded, used and unloaded many times. Memory (the allocator's bytes in use exactly,
// the resident pages roughly), windows and (where the system counts them) graphics and window
// objects stay flat; the figures are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "base/os/modules.h"
#include "base/os/timer_queue.h"
#include "commands.h"
#include "platform/messages.h"
#include "platform/process_memory.h"
#include "platform/window.h"

namespace zelkohost {
namespace {

namespace p = zelko::platform;

std::u16string Staged(const std::u16string& library) {
  return p::FolderOf(p::ExecutablePath()) + u".." + p::PathSeparator() + u"stage" + p::PathSeparator() +
         p::LibraryFileName(library);
}

std::u16string StagedPlugin() { return Staged(u"ZelkoPlug"); }

int CountWindows(const std::vector<zelko::WindowHandle>& windows) {
  int n = 0;
  for (zelko::WindowHandle w : windows) n += 1 + CountWindows(p::ChildWindows(w));
  return n;
}

struct Figures {
  uint64_t Resident = 0, Heap = 0;
  int Windows = 0;
  uint32_t Gdi = 0, User = 0;
  bool Counted = false;
  static Figures Now() {
    Figures f;
    f.Resident = p::ResidentBytes();
    f.Heap = p::HeapBytesInUse();
    f.Windows = CountWindows(p::ThreadTopLevelWindows());
    f.Counted = p::GuiObjectCounts(f.Gdi, f.User);
    return f;
  }
};

void Print(const char* what, const Figures& first, const Figures& last) {
  std::printf("%s: heap in use %.1f -> %.1f KiB, resident %.1f -> %.1f MiB, windows %d -> %d", what,
              first.Heap / 1024.0, last.Heap / 1024.0, first.Resident / 1048576.0, last.Resident / 1048576.0,
              first.Windows, last.Windows);
  if (first.Counted && last.Counted)
    std::printf(", GDI objects %u -> %u, USER objects %u -> %u", first.Gdi, last.Gdi, first.User, last.User);
  else
    std::printf(", GDI and USER objects not counted by this system");
  std::printf("\n");
  std::fflush(stdout);
}

// The bytes in use may grow by allowedHeap over the rounds, a fixed total whatever the number
// of rounds. Resident memory moves by pages the allocator keeps, so it gets a wider allowance.
void ExpectFlat(const Figures& first, const Figures& last, uint64_t allowedHeap) {
  EXPECT_EQ(last.Windows, first.Windows);
  if (first.Heap && last.Heap) {
    EXPECT_LT(last.Heap, first.Heap + allowedHeap);
  }
  EXPECT_LT(last.Resident, first.Resident + 4 * 1048576);
  if (first.Counted && last.Counted) {
    EXPECT_LE(last.Gdi, first.Gdi + 2);
    EXPECT_LE(last.User, first.User + 2);
  }
}

// For the editor's 500 rounds: a leak of 64 bytes a round exceeds it.
constexpr uint64_t kHeapMargin = 32 * 1024;
// For the plug-in's 100 loads: a leak of 160 bytes a load exceeds it.
constexpr uint64_t kLoadHeapMargin = 16 * 1024;

constexpr char16_t kClass[] = u"ZelkoLifetimesHost";

intptr_t HostProc(void*, zelko::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
  return p::DefaultWindowProc(w, m, wp, lp);
}

struct HostWindow {
  zelko::WindowHandle Handle = nullptr;
  HostWindow() {
    p::WindowClass wc;
    wc.Name = kClass;
    wc.Proc = HostProc;
    p::RegisterWindowClass(wc);
    p::WindowCreation c;
    c.ClassName = kClass;
    c.Style = p::WS_POPUP | p::WS_VISIBLE;
    c.X = 50;
    c.Y = 50;
    c.Width = 500;
    c.Height = 105;
    Handle = p::CreateWindowOfClass(c);
  }
  ~HostWindow() {
    p::DestroyWindowHandle(Handle);
    p::UnregisterWindowClass(kClass);
  }
};

// The headless desktop keeps the emptied records of the last 256 destroyed windows, so that
// their handle values do not come back at once; the warm-up fills that store first.
constexpr int kRetiredWindowsKept = 256;

void RetireManyWindows() {
  for (int i = 0; i < kRetiredWindowsKept + 44; ++i) {
    p::WindowCreation c;
    c.ClassName = kClass;
    c.Style = p::WS_POPUP;
    p::DestroyWindowHandle(p::CreateWindowOfClass(c));
  }
}

// Shows the editor in the window, lets it paint and tick, and hides it again.
void ShowAndHide(const Instance& plug, zelko::WindowHandle window) {
  plug.Request(zelko::PR_Editor, 0, reinterpret_cast<zelko::HostInt>(window));
  p::RunMessagesUntil([] { return false; }, 20);
  plug.Request(zelko::PR_Editor, 0, 0);
  p::RunMessagesUntil([] { return false; }, 5);
}

TEST(Lifetimes, editor_shown_and_hidden_500_times_stays_flat) {
  HostWindow host;
  ASSERT_NE(host.Handle, nullptr);
  Context ctx;
  ctx.PluginPath = StagedPlugin();
  ctx.Host.Quiet = true;
  ctx.Host.KeepLog = false;
  Instance plug(ctx.Library(), ctx.Host, 1);
  for (int i = 0; i < 20; ++i) ShowAndHide(plug, host.Handle);  // caches and pools fill first
  RetireManyWindows();
  const Figures first = Figures::Now();
  for (int i = 0; i < 500; ++i) ShowAndHide(plug, host.Handle);
  const Figures last = Figures::Now();
  Print("editor shown and hidden 500 times", first, last);
  ExpectFlat(first, last, kHeapMargin);
}

// Every load gives back all it took, whatever unloads last: every other round the host holds
// the companion libraries itself, so they end after the plug-in instead of with it.
TEST(Lifetimes, plug_in_loaded_used_and_unloaded_100_times_stays_flat) {
  HostWindow host;
  ASSERT_NE(host.Handle, nullptr);
  std::vector<float> in(2 * 512, 0.25f), out(in.size());
  int count = 0;
  auto round = [&] {
    const bool hostHoldsCompanions = ++count % 2 == 0;
    std::vector<p::ModuleHandle> companions;
    if (hostHoldsCompanions)
      for (const char16_t* name : {u"dsp_ippv2", u"RizazAdivAzore"}) companions.push_back(p::LoadModule(Staged(name)));
    {
      Context ctx;  // its own load of the library, unloaded at the end
      ctx.PluginPath = StagedPlugin();
      ctx.Host.Quiet = true;
      ctx.Host.KeepLog = false;
      Instance plug(ctx.Library(), ctx.Host, 1);
      plug.Render(in.data(), out.data(), 512);
      ShowAndHide(plug, host.Handle);
    }
    for (p::ModuleHandle m : companions) {
      EXPECT_NE(m, nullptr);
      if (m) p::UnloadModule(m);
    }
  };
#if defined(_WIN32)
  constexpr int kWarmUp = 6;
#else
  // The headless desktop's store of retired windows first fills with the plug-in's own, which
  // are larger than the warm-up's: two a round.
  constexpr int kWarmUp = 6 + kRetiredWindowsKept / 2;
#endif
  for (int i = 0; i < kWarmUp; ++i) round();
  const Figures first = Figures::Now();
  for (int i = 0; i < 100; ++i) round();
  const Figures last = Figures::Now();
  Print("plug-in loaded, used and unloaded 100 times", first, last);
  ExpectFlat(first, last, kLoadHeapMargin);
}

}  // namespace
}  // namespace zelkohost
