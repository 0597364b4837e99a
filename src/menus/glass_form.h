#pragma once
// TBaseGlassForm: a borderless child-capable vector form with one opacity for its whole
// surface. It paints into a 32-bit surface (the vector form's back colour, then OnPaint) and
// gives every pixel the glass opacity; translucent windows show that opacity on screen.
#include <cstdint>
#include <memory>

#include "forms/vector_form.h"
#include "graphics/dib.h"

namespace zelko::menus {

class TBaseGlassForm : public editor::TChildVectorForm {
 public:
  explicit TBaseGlassForm(vcl::TComponent* owner);
  ~TBaseGlassForm() override;

  uint8_t GlassOpacity() const { return Opacity; }
  float GlassOpacityF() const { return Opacity / 255.0f; }
  // Stores it and repaints.
  void SetGlassOpacity(uint8_t opacity);
  // Shows the window above the others without taking the activation from whoever has it.
  void ShowAbove();
  // The whole client area painted into a surface of the client's size (also without a window).
  void PaintTo(graphics::TDIB& surface);

  vcl::TEvent<void(TBaseGlassForm* Sender, graphics::TDIB& Surface)> OnPaintSurface;

 protected:
  void CreateParams(vcl::TCreateParams& params) override;
  void WndProc(vcl::TMessage& message) override;
  void PaintWindow(void* dc) override;
  // Draws over the back colour; the glass opacity is applied after it.
  virtual void PaintSurface(graphics::TDIB& surface);
  // Layered (translucent on screen) windows.
  bool Layered = false;

 private:
  uint8_t Opacity = 255;
  std::unique_ptr<graphics::TDIB> Surface;
};

}  // namespace zelko::menus
