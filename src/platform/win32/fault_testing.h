#pragma once
// Tests only: real hardware faults that a stand-in for the host survives, and what the
// process has left of its thread-local storage.

namespace zelko::platform::win32_testing {

// The stand-in: the process's last vectored handler, which lets an access to the trap page
// through and resumes the faulting code, as a host that survives plug-in faults would.
void InstallHostFaultHandler();
void RemoveHostFaultHandler();
int HostResumedFaults();
// The trap page, set to fault on its next access.
volatile int* ArmFaultTrap();

// How many thread-local storage indices the process could still take.
int FreeTlsIndices();

}  // namespace zelko::platform::win32_testing
