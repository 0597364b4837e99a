/*
 * Passes reports from threads that must not wait to the interface thread through a fixed array of
 * slots. A slot goes from free to writing, ready, reading and back to free; whoever wins the
 * compare-exchange owns its plain fields until the next store of the state. Delivery takes the
 * ready slot with the lowest sequence number and calls the handler, until no slot is ready.
 */
#include "plugin/deferred_reports.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "vcl/application.h"

namespace zelko {
namespace {

enum : uint32_t { kFree, kWriting, kReady, kReading };

struct TSlot {
  std::atomic<uint32_t> State{kFree};
  uint32_t Sequence = 0;
  char Message[kDeferredMessageBytes] = {};
  TStackBuffer Stack{};
};

TSlot gSlots[kDeferredReportSlots];
std::atomic<uint32_t> gSequence{0};

TSlot* Claim() {
  for (TSlot& s : gSlots) {
    uint32_t expected = kFree;
    if (s.State.compare_exchange_strong(expected, kWriting, std::memory_order_acquire)) {
      s.Sequence = gSequence.fetch_add(1, std::memory_order_relaxed);
      return &s;
    }
  }
  return nullptr;
}

// Copies at most the slot's size less one byte, never ending inside a UTF-8 sequence.
void CopyMessage(char (&to)[kDeferredMessageBytes], const char* from) {
  size_t n = from ? std::strlen(from) : 0;
  if (n >= kDeferredMessageBytes) {
    // Steps back while the first byte left out is a continuation byte (10xxxxxx), so a character
    // that would be cut in two is dropped whole.
    n = kDeferredMessageBytes - 1;
    while (n > 0 && (static_cast<unsigned char>(from[n]) & 0xC0) == 0x80) --n;
  }
  if (n) std::memcpy(to, from, n);
  to[n] = 0;
}

}  // namespace

void DeferReport(const std::exception* error) noexcept {
  TSlot* s = Claim();
  if (!s) return;
  // what() of the standard exceptions only reads a stored text.
  const char* message = "unknown exception";
  try {
    if (error) message = error->what();
  } catch (...) {
  }
  CopyMessage(s->Message, message);
  StackOfCaught(error, s->Stack);
  // Release makes the message and stack written above visible to the thread whose acquire load
  // sees kReady.
  s->State.store(kReady, std::memory_order_release);
}

void DeferReport(const char* message, void* const* frames, int count) noexcept {
  TSlot* s = Claim();
  if (!s) return;
  CopyMessage(s->Message, message);
  s->Stack.Count = static_cast<uint16_t>(std::clamp(count, 0, kMaxStackFrames));
  std::copy(frames, frames + s->Stack.Count, s->Stack.Frames);
  s->State.store(kReady, std::memory_order_release);
}

void DeliverDeferredReports() noexcept {
  for (;;) {
    TSlot* oldest = nullptr;
    // The signed difference keeps the order when the counter wraps: 0xFFFFFFFF counts as older
    // than 0, their difference being -1.
    for (TSlot& s : gSlots)
      if (s.State.load(std::memory_order_acquire) == kReady &&
          (!oldest || static_cast<int32_t>(s.Sequence - oldest->Sequence) < 0))
        oldest = &s;
    if (!oldest) return;
    uint32_t expected = kReady;
    if (!oldest->State.compare_exchange_strong(expected, kReading, std::memory_order_acquire)) continue;
    bool taken = false;
    try {
      const EStackReport report(oldest->Message, oldest->Stack);
      // The report holds its own copies, so the slot can take a new report while the handler runs.
      oldest->State.store(kFree, std::memory_order_release);
      taken = true;
      vcl::Application().HandleException(report);
    } catch (...) {
      // Without memory for the report it is dropped, not kept to fail again.
      if (!taken) oldest->State.store(kFree, std::memory_order_release);
    }
  }
}

}  // namespace zelko
