#pragma once
// Events are method pointers: an object and one of its methods, or (for forms described in
// code and for tests) any routine of the same signature. Firing an unassigned event does
// nothing and yields the result type's default.
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace zelko::vcl {

class TObject {
 public:
  virtual ~TObject() = default;
};

template <typename Signature>
class TEvent;

template <typename R, typename... Args>
class TEvent<R(Args...)> {
 public:
  TEvent() = default;
  TEvent(std::nullptr_t) {}
  template <typename T, typename C>
  requires std::is_base_of_v<C, T> TEvent(T* object, R (C::*method)(Args...))
      : Object(object),
        Call([object, method](Args... args) -> R { return (object->*method)(std::forward<Args>(args)...); }) {}
  template <typename F>
  requires(std::is_invocable_r_v<R, F&, Args...> && !std::is_same_v<std::decay_t<F>, TEvent> &&
           !std::is_same_v<std::decay_t<F>, std::nullptr_t>) TEvent(F routine)
      : Call(std::move(routine)) {}

  explicit operator bool() const { return static_cast<bool>(Call); }
  friend bool operator==(const TEvent& e, std::nullptr_t) { return !e.Call; }

  R operator()(Args... args) const {
    if (!Call) {
      if constexpr (std::is_void_v<R>)
        return;
      else
        return R{};
    }
    return Call(std::forward<Args>(args)...);
  }

  // The object whose method is assigned (null for a plain routine), so that code about to
  // free an object can tell which events point at it.
  const void* Target() const { return Object; }

 private:
  const void* Object = nullptr;
  std::function<R(Args...)> Call;
};

using TNotifyEvent = TEvent<void(TObject* Sender)>;

}  // namespace zelko::vcl
