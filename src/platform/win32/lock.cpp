/*
 * Implements the lock by treating its own word as a Windows slim reader/writer lock, taken only in
 * exclusive mode.
 */
#include "platform/lock.h"

#include <windows.h>

namespace zelko::platform {

static_assert(sizeof(SRWLOCK) == sizeof(void*), "the slim lock is one word");

void TLock::lock() noexcept { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&Word)); }

void TLock::unlock() noexcept { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&Word)); }

}  // namespace zelko::platform
