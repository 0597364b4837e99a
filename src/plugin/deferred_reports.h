#pragma once
// Reports of exceptions caught where the host must not be called, such as the audio thread:
// kept in a few preallocated slots, without allocation, lock or wait, and handed to the
// application's exception handler later on the interface thread.
#include <exception>

#include "plugin/exception_report.h"

namespace zelko {

constexpr int kDeferredReportSlots = 8;
constexpr int kDeferredMessageBytes = 256;

// Keeps a report of the exception being handled now (error null: one of another type than
// std::exception) with the stack where it was thrown. Any thread; when every slot is taken,
// the report is dropped.
void DeferReport(const std::exception* error) noexcept;
// Keeps a report with its own message (UTF-8, cut to fit) and stack.
void DeferReport(const char* message, void* const* frames, int count) noexcept;

// Hands every kept report, oldest first, to the application's exception handler. Interface
// thread only.
void DeliverDeferredReports() noexcept;

}  // namespace zelko
