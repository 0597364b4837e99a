#pragma once
// Hardware faults inside our own modules (the plug-in and its companion libraries) reach the
// host as exception reports, with the faulting thread's stack, before the process's own
// handling goes on. They are reported, never recovered from (fault_report.cpp says why).
#include <initializer_list>

#include "platform/faults.h"
#include "plugin/deferred_reports.h"

namespace zelko {

// Watches the modules that hold the given addresses (null ones are skipped). Called on the
// interface thread, whose faults are reported at once; faults on other threads, such as the
// audio thread, are kept and reported from the interface thread later.
void StartFaultReporting(std::initializer_list<const void*> moduleAddresses);
void StopFaultReporting();

// "Access violation at address 0040123F: read of address 00000000" and the like, without
// allocation.
void FaultMessage(const platform::TFault& fault, char (&text)[kDeferredMessageBytes]);

}  // namespace zelko
