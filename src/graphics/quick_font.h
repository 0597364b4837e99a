#pragma once
// TQuickFont: an anti-aliased font given by a font file and shaping parameters. The glyphs
// come from a font object of the font-cache library, acquired on first use and again after
// any change of the file or the parameters. User-interface thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "fontcache/fontcache_abi.h"
#include "graphics/dib.h"
#include "vcl/font.h"

namespace zelko::graphics {

enum TQFFilter : uint16_t {
  QFF_None = fontcache::QFF_None,
  QFF_Default = fontcache::QFF_Default,
  QFF_Sharper = fontcache::QFF_Sharper,
  QFF_Smoother = fontcache::QFF_Smoother,
  QFF_Greyscale = fontcache::QFF_Greyscale,
  QFF_Blur = fontcache::QFF_Blur,
  QFF_LightShadow = fontcache::QFF_LightShadow,
  QFF_StrongShadow = fontcache::QFF_StrongShadow,
  QFF_Glow = fontcache::QFF_Glow,
  QFF_OutGlow = fontcache::QFF_OutGlow,
};

enum TQFHinting : uint16_t {
  QFH_None = fontcache::QFH_None,
  QFH_Default = fontcache::QFH_Default,
  QFH_Light = fontcache::QFH_Light,
  QFH_Internal = fontcache::QFH_Internal,
  QFH_LCD = fontcache::QFH_LCD,
};

// Text flags (the font cache's layout flags).
enum : uint32_t {
  QTF_Right = fontcache::FTF_Right,
  QTF_HCenter = fontcache::FTF_HCenter,
  QTF_Bottom = fontcache::FTF_Bottom,
  QTF_VCenter = fontcache::FTF_VCenter,
  QTF_ClipToRect = fontcache::FTF_ClipToRect,
  QTF_MeasureMask = fontcache::FTF_MeasureMask,
  QTF_MeasureInk = fontcache::FTF_MeasureInk,
  QTF_MeasureBox = fontcache::FTF_MeasureBox,
};

// "None" for Color: the owner's font colour is used.
inline constexpr int32_t kNoFontColor = -1;

// A text rectangle in drawing coordinates.
struct TTextRect {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TTextRect&) const = default;
};

struct TTextSize {
  float Width = 0, Height = 0;
};
struct TTextSizeInt {
  int Width = 0, Height = 0;
};

class TQuickFont {
 public:
  using TNotifyEvent = std::function<void(TQuickFont& sender)>;

  TQuickFont();
  ~TQuickFont();
  // A copy has no font object of its own yet and no OnChange.
  TQuickFont(const TQuickFont& source);
  TQuickFont& operator=(const TQuickFont&) = delete;

  // Name, file, parameter block, spacing and Color; the font is re-acquired before next use.
  void Assign(const TQuickFont& source);
  void AssignWithoutColor(const TQuickFont& source);
  void AssignVCLFont(const vcl::TFont& font);
  // Null is ignored; a font without a name is converted; otherwise only its colour is taken,
  // and only while this font has none.
  void AssignVCLFontColor(const vcl::TFont* font);

  // A preset name (any letter case) copies the preset; anything else is a face or file name.
  void SetName(const std::u16string& value);
  const std::u16string& Name() const { return Name_; }
  // The resolved font file.
  const std::u16string& FileName() const { return File_; }
  // Resolves a face or file name into the file without touching Name.
  void SetFile(const std::u16string& faceOrFile);
  // Stores Name as given, without looking it up (presets name themselves this way).
  void Rename(const std::u16string& value);
  // The height is part of the saved form only when Name is not a preset's.
  bool HeightStored() const;

  float Height() const { return Params_.Height; }
  void SetHeight(float value);  // |value| clamped to 1..1000
  float Size() const { return Params_.Height * 3.0f / 4.0f; }
  void SetSize(float value);  // points at 96 pixels per inch
  float Aspect() const { return Params_.Aspect; }
  void SetAspect(float value);
  float Weight() const { return Params_.Weight; }
  void SetWeight(float value);
  float WeightAspect() const { return Params_.WeightAspect; }
  void SetWeightAspect(float value);  // below 0 is stored as 0
  float Italic() const { return Params_.Italic; }
  void SetItalic(float value);
  float Sharpness() const { return Params_.Sharpness; }
  void SetSharpness(float value);
  TQFFilter Filter() const { return static_cast<TQFFilter>(Params_.Filter); }
  void SetFilter(TQFFilter value);
  TQFHinting Hinting() const { return static_cast<TQFHinting>(Params_.Hinting); }
  void SetHinting(TQFHinting value);
  uint32_t Options() const { return Params_.Options; }
  void SetOptions(uint32_t value);
  double XSpacing() const { return XSpacing_; }
  void SetXSpacing(double value);
  double YSpacing() const { return YSpacing_; }
  void SetYSpacing(double value);
  double MaxXSpacing() const { return MaxXSpacing_; }
  void SetMaxXSpacing(double value);
  double YOffset() const { return YOffset_; }
  void SetYOffset(double value);
  int32_t Color() const { return Color_; }
  void SetColor(int32_t value);  // fires OnChange; the font object stays

  const fontcache::FontParams& Params() const { return Params_; }
  bool Changed() const { return Changed_; }

  // Line height metric of the font cache, unrounded; 0 without a font object.
  float FontHeightMetric();
  // One of the font cache's metrics (fontcache::FM_*), in pixels; 0 without a font object.
  float FontMetric(int index);
  // Step between lines: the rounded metric plus an odd number of pixels growing with Factor.
  int LineHeight(double factor);

  // Extent of Text laid out without drawing. Flags may choose the measuring mode (the box
  // mode when none is given).
  TTextSize MeasureText(const std::u16string& text, uint32_t flags);
  TTextSizeInt MeasureTextInt(const std::u16string& text, uint32_t flags);

  // Lays Text into the surface's clip. Opacity in 1/256; color 0x00BBGGRR. With a measuring
  // flag nothing is drawn and rect receives the extent in drawing coordinates. Only 32-bit
  // surfaces are drawn into.
  void DrawText(TDIB& surface, const std::u16string& text, int opacity, uint32_t color, uint32_t flags,
                TTextRect& rect);
  void DrawTextRect(TDIB& surface, const std::u16string& text, int opacity, uint32_t color, uint32_t flags,
                    const TRect& rect);
  // Places text at a point: flags bits 0-1 align horizontally (left, right, centre), bits 3-5
  // vertically (top, bottom, middle) to it.
  void DrawTextAt(TDIB& surface, const std::u16string& text, int opacity, uint32_t color, uint32_t flags, int y, int x);

  TNotifyEvent OnChange;

 private:
  void MarkChanged();
  template <class T>
  void Store(T& field, T value);
  void CopyFrom(const TQuickFont& source, bool withColor);
  void ResetToDefaults();
  // The font object, acquired again when the font changed; null without the library.
  fontcache::FontObject* Font();
  void ReleaseFont();

  fontcache::FontObject* Font_ = nullptr;
  unsigned FontGeneration_ = 0;  // of the library that made Font_
  std::u16string Name_;
  std::u16string File_;
  fontcache::FontParams Params_{};
  double XSpacing_ = 0, YSpacing_ = 1, MaxXSpacing_ = 8, YOffset_ = 0;
  int32_t Color_ = kNoFontColor;
  bool Changed_ = true;
};

}  // namespace zelko::graphics
