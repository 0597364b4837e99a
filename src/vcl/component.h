#pragma once
// The component library's base: components own the components created with them as owner
// and free them, know whether they are being read or destroyed, and tell the components that
// asked for it when they go.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/events.h"
#include "vcl/set.h"

namespace zelko::vcl {

enum TComponentStateFlag { csLoading, csReading, csDestroying };
using TComponentState = TSet<TComponentStateFlag>;

enum TOperation { opInsert, opRemove };

class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFormReader;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return OwnerRef; }
  const std::vector<TComponent*>& Components() const { return Owned; }
  int ComponentCount() const { return static_cast<int>(Owned.size()); }
  // The owned component of that name (letter case ignored), or null.
  TComponent* FindComponent(const std::u16string& name) const;

  const std::u16string& Name() const { return NameValue; }
  // Names are unique among the components of one owner (letter case ignored); an empty name
  // is always allowed.
  void SetName(const std::u16string& name);
  int32_t Tag = 0;

  TComponentState ComponentState() const { return State; }
  bool Loading() const { return State.Has(csLoading); }
  bool Destroying() const { return State.Has(csDestroying); }

  // Asks for a Notification(this component, opRemove) when `other` is freed, and the other
  // way round; both sides forget each other when either goes.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

  // Moves an owned component in or out (Notification with opInsert or opRemove follows).
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  // Called once for each component read from a form description, after all of them have
  // their properties (TFormReader); ends the loading state.
  virtual void Loaded();

 protected:
  // A component was inserted into or removed from the owner, or a component that this one
  // asked about is being freed. The owner passes it on to all its components.
  virtual void Notification(TComponent* component, TOperation operation);
  // Destruction has begun: the state says so before any owned component is freed.
  void MarkDestroying() { State += csDestroying; }

 private:
  friend class TFormReader;
  TComponent* OwnerRef = nullptr;
  std::vector<TComponent*> Owned;
  std::vector<TComponent*> FreeNotifies;
  std::u16string NameValue;
  TComponentState State;
};

}  // namespace zelko::vcl
