// Every number of messages.h is the system's own: checked here against <windows.h> at compile
// time, so a wrong value cannot reach the headless backend or the layers above.
#include <windows.h>

#define ZELKO_MESSAGE_LISTS_ONLY
#include "platform/messages.h"

#define ZELKO_CHECK(name, value) static_assert(static_cast<long long>(name) == static_cast<long long>(value), #name);
ZELKO_WINDOW_MESSAGES(ZELKO_CHECK)
ZELKO_HIT_TEST_CODES(ZELKO_CHECK)
ZELKO_VIRTUAL_KEYS(ZELKO_CHECK)
ZELKO_WINDOW_FLAGS(ZELKO_CHECK)
#undef ZELKO_CHECK

// The cursor identifiers are resource pointers in the headers.
#define ZELKO_CHECK_CURSOR(name, value) static_assert(reinterpret_cast<ULONG_PTR>(name) == (value), #name);
#undef ZELKO_CHECK_CURSOR
