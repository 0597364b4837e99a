#pragma once
// Forms are described in code, not read from a resource: a description creates the root's
// components and sets their published properties while every one of them (and the root) is
// in the loading state, so setters can tell "while a form is read" apart; then each one's
// Loaded runs once, the root first and the others in the order they were read.
#include <string>
#include <utility>
#include <vector>

#include "vcl/component.h"

namespace zelko::vcl {

class TFormReader {
 public:
  explicit TFormReader(TComponent& root);
  // A reader that was not finished (its description threw) ends the loading state of
  // everything it read without calling Loaded.
  ~TFormReader();
  TFormReader(const TFormReader&) = delete;
  TFormReader& operator=(const TFormReader&) = delete;

  TComponent& Root() const { return RootRef; }

  // Creates a T owned by the root with that name, in the loading state, and lets setup set
  // its published properties.
  template <typename T, typename Setup>
  T& Add(const std::u16string& name, Setup&& setup) {
    T* component = new T(&RootRef);
    Begin(*component, name);
    std::forward<Setup>(setup)(*component);
    return *component;
  }
  template <typename T>
  T& Add(const std::u16string& name) {
    return Add<T>(name, [](T&) {});
  }

  // Calls Loaded of every component read. Further calls do nothing.
  void Finish();

 private:
  void Begin(TComponent& component, const std::u16string& name);
  static void EndLoading(TComponent& component);

  TComponent& RootRef;
  std::vector<TComponent*> Read;
  bool Finished = false;
};

// Reads a whole description: describe(reader) sets everything, then Loaded runs.
template <typename Describe>
void ReadComponents(TComponent& root, Describe&& describe) {
  TFormReader reader(root);
  std::forward<Describe>(describe)(reader);
  reader.Finish();
}

}  // namespace zelko::vcl
