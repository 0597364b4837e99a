#pragma once
// The process-wide touch engine: turns each raw touch message a form receives into one record
// per contact, keeps the records of one control together, and asks every control whose
// contacts changed to handle them (its DoTouch). User-interface thread only.
#include <cstdint>
#include <vector>

#include "vcl/component.h"
#include "vcl/control.h"

namespace zelko {

namespace vcl {
class TWinControl;
}
namespace platform {
struct TouchInput;
}

// Contact flags: the platform's touch event bits of the latest input in bits 0..28, and the
// engine's own three above them.
inline constexpr uint32_t tfMove = 0x01, tfDown = 0x02, tfUp = 0x04, tfInRange = 0x08, tfPrimary = 0x10,
                          tfNoCoalesce = 0x20, tfPen = 0x40, tfPalm = 0x80;
inline constexpr uint32_t tfPlatformMask = 0x1FFFFFFF;
inline constexpr uint32_t tfNewContact = 1u << 29;  // the control was not tracked yet at touch-down
inline constexpr uint32_t tfDelivered = 1u << 30;   // handed to its control at least once
inline constexpr uint32_t tfUnchanged = 1u << 31;   // flags, position and size as in the previous input

struct TTouchContact {
  vcl::TControl* Control = nullptr;  // none when the control was destroyed or takes no touch
  float StartX = 0, StartY = 0;      // at touch-down, client coordinates of Control
  uint32_t StartTime = 0, LastTime = 0;
  uint32_t Id = 0;    // the platform's contact identifier
  uint32_t Time = 0;  // of the latest input
  uint32_t Flags = 0;
  float X = 0, Y = 0;  // latest position, client coordinates of Control, sub-pixel fraction kept
  float ContactWidth = -1, ContactHeight = -1;  // pixels; -1 when the input has no size
  int32_t User[4] = {-1, -1, -1, -1};           // the control's own, -1 in a new record

  bool IsNewContact() const { return (Flags & tfNewContact) != 0; }
  bool IsDown() const { return (Flags & tfDown) != 0; }
  bool IsUp() const { return (Flags & tfUp) != 0; }
  // Makes the current position and time the start (a control calls it at touch-down).
  void StartFromCurrent();
  // The way from the start in 96-per-inch units; false when the input is neither a move, a
  // down nor an up.
  bool Movement(float& dx, float& dy) const;
};

class TTouchEngine : public vcl::TComponent {
 public:
  TTouchEngine() : vcl::TComponent(nullptr) {}
  ~TTouchEngine() override;

  // For every raw touch message of a form, before its default handling. Closes the message's
  // input handle in any case; nothing thrown inside gets out.
  void HandleTouchMessage(vcl::TWinControl* window, const vcl::TMessage& message);

  // Inside a control's DoTouch: its records.
  int ContactCount() const { return RunCount; }
  TTouchContact& Contact(int index) { return Records[static_cast<size_t>(RunStart + index)]; }

  const std::vector<TTouchContact>& Contacts() const { return Records; }
  vcl::TWinControl* ReceivingWindow() const { return Window; }

 protected:
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

 private:
  void SetWindow(vcl::TWinControl* window);
  void Apply(const platform::TouchInput& input);
  void Deliver();
  // Where a new record of the control goes: after its last record, else at the end.
  size_t InsertPosition(const vcl::TControl* control) const;
  void Track(vcl::TControl* control);
  // Drops the destruction notice of a control no record and no window needs any more.
  void Untrack(vcl::TComponent* control);
  bool Refers(const vcl::TComponent* control) const;

  std::vector<TTouchContact> Records;
  vcl::TWinControl* Window = nullptr;
  int RunStart = 0;
  int RunCount = 0;
};

// Detects the capabilities and creates the engine; a second call does nothing.
void InitTouchEngine();
void FinalizeTouchEngine();
// The engine between InitTouchEngine and FinalizeTouchEngine, else none.
TTouchEngine* TouchEngine();

}  // namespace zelko
