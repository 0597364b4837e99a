#pragma once
// Tests only: real hardware faults that a stand-in for the host survives.

namespace zelko::platform::win32_testing {

// The stand-in: the process's last vectored handler, which lets an access to the trap page
// through and resumes the faulting code, as a host that survives plug-in faults would.
void InstallHostFaultHandler();
void RemoveHostFaultHandler();
int HostResumedFaults();
// The trap page, set to fault on its next access.
volatile int* ArmFaultTrap();

}  // namespace zelko::platform::win32_testing
