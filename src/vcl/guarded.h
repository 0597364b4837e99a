#pragma once
// Every entry from outside (a window procedure, a timer or idle routine, a host call) runs its
// work through Guarded: an exception reaches the application's exception event once and goes
// no further, never into the platform's dispatch.
#include <exception>
#include <stdexcept>
#include <type_traits>

#include "vcl/application.h"

namespace zelko::vcl {

// Runs work(); on an exception reports it and returns fallback.
template <typename F, typename R = std::invoke_result_t<F&>>
R Guarded(F&& work, R fallback = R()) noexcept requires(!std::is_void_v<R>) {
  try {
    return work();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  } catch (...) {
    Application().HandleException(std::runtime_error("Unknown exception"));
  }
  return fallback;
}

template <typename F>
requires std::is_void_v<std::invoke_result_t<F&>>
void Guarded(F&& work) noexcept {
  try {
    work();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  } catch (...) {
    Application().HandleException(std::runtime_error("Unknown exception"));
  }
}

}  // namespace zelko::vcl
