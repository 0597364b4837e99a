/*
 * Keeps the ownership tree of components and the links through which they learn of each other's
 * end. An owner holds its components in creation or insertion order and deletes them in its
 * destructor, while free notifications are stored on both sides so that either one can go first.
 * Insertions and removals both pass through Notification, which spreads removals down the tree.
 * Names are checked against the owner's list only.
 */
#include "vcl/component.h"

#include <algorithm>

namespace zelko::vcl {
namespace {

bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  // Folds only the letters A to Z; other letters must match exactly.
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

void Erase(std::vector<TComponent*>& list, TComponent* c) {
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

}  // namespace

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  MarkDestroying();
  // Whoever holds a reference to this component drops it now, while it is still whole.
  while (!FreeNotifies.empty()) {
    TComponent* other = FreeNotifies.back();
    FreeNotifies.pop_back();
    // The link exists on both sides. This end is taken out of the other's list before the call, or
    // the other would later notify a component that is gone.
    Erase(other->FreeNotifies, this);
    other->Notification(this, opRemove);
  }
  // Owned components go first, last created first; each leaves this list as it is destroyed.
  while (!Owned.empty()) delete Owned.back();
  if (OwnerRef) OwnerRef->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(const std::u16string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : Owned)
    if (SameName(c->NameValue, name)) return c;
  return nullptr;
}

void TComponent::SetName(const std::u16string& name) {
  if (name == NameValue) return;
  if (OwnerRef && !name.empty()) {
    TComponent* other = OwnerRef->FindComponent(name);
    // Finding itself is no clash, so changing only the letter case, as from edit1 to Edit1, is
    // allowed.
    if (other && other != this)
      throw EComponentError("A component named \"" + std::string(name.begin(), name.end()) + "\" already exists");
  }
  NameValue = name;
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(FreeNotifies.begin(), FreeNotifies.end(), other) == FreeNotifies.end()) FreeNotifies.push_back(other);
  if (std::find(other->FreeNotifies.begin(), other->FreeNotifies.end(), this) == other->FreeNotifies.end())
    other->FreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  Erase(FreeNotifies, other);
  Erase(other->FreeNotifies, this);
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->OwnerRef == this) return;
  if (component->OwnerRef) component->OwnerRef->RemoveComponent(component);
  // A newcomer whose name is taken loses the name instead of being refused. The check must come
  // before the push, or the component would find itself.
  if (!component->NameValue.empty() && FindComponent(component->NameValue)) component->NameValue.clear();
  Owned.push_back(component);
  component->OwnerRef = this;
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->OwnerRef != this) return;
  // Sent while the component is still in the list and still knows its owner.
  Notification(component, opRemove);
  Erase(Owned, component);
  component->OwnerRef = nullptr;
}

void TComponent::Loaded() { State -= TComponentState{csLoading, csReading}; }

// Only removals are passed down; the base does nothing on an insertion. The loop runs over a copy,
// because a handler that changes Owned would invalidate its iterators.
void TComponent::Notification(TComponent* component, TOperation operation) {
  // Siblings may point at each other (a control at its owner's popup menu): they all hear it.
  if (operation == opRemove && component != this)
    for (TComponent* c : std::vector<TComponent*>(Owned))
      if (c != component) c->Notification(component, operation);
}

}  // namespace zelko::vcl
