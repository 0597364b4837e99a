#pragma once
// TDataModule: a container of non-visual components (menus, timers) described in code like a
// form, with its own OnCreate and OnDestroy; made by CreateForm as a form is.
#include "vcl/form_reader.h"
#include "vcl/guarded.h"

namespace zelko::vcl {

class TDataModule : public TComponent {
 public:
  explicit TDataModule(TComponent* owner) : TComponent(owner) {}
  ~TDataModule() override {
    MarkDestroying();
    Guarded([this] { OnDestroy(this); });
  }

  TNotifyEvent OnCreate, OnDestroy;

  // The module's description: the components it owns and their published properties.
  virtual void Describe(TFormReader& reader) {}
  // Fires OnCreate; an exception there is reported and the module goes on being made.
  virtual void DoCreate() {
    Guarded([this] { OnCreate(this); });
  }
};

}  // namespace zelko::vcl
