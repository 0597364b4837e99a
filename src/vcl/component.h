#pragma once
// The component library's base: components own their children and free them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelko::platform {

class TComponent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  virtual ~TComponent();
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return OwnerRef; }
  const std::vector<TComponent*>& Components() const { return Owned; }

  std::u16string Name;
  int32_t Tag = 0;

 private:
  TComponent* OwnerRef;
  std::vector<TComponent*> Owned;
};

}  // namespace zelko::platform
