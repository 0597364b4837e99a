#include "vcl/form_reader.h"

namespace zelko::vcl {

TFormReader::TFormReader(TComponent& root) : RootRef(root) {
  root.State += TComponentState{csLoading, csReading};
  Read.push_back(&root);
}

TFormReader::~TFormReader() {
  if (Finished) return;
  for (TComponent* c : Read) EndLoading(*c);
}

void TFormReader::Begin(TComponent& component, const std::u16string& name) {
  component.State += TComponentState{csLoading, csReading};
  Read.push_back(&component);
  component.SetName(name);
}

void TFormReader::EndLoading(TComponent& component) { component.State -= TComponentState{csLoading, csReading}; }

void TFormReader::Finish() {
  if (Finished) return;
  Finished = true;
  size_t i = 0;
  try {
    for (; i < Read.size(); ++i) Read[i]->Loaded();
  } catch (...) {
    // The ones after a failing Loaded are not left in the loading state for ever.
    for (++i; i < Read.size(); ++i) EndLoading(*Read[i]);
    throw;
  }
}

}  // namespace zelko::vcl
