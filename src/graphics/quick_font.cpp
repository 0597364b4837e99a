/*
 * Holds a font as a resolved file name plus a parameter block, and obtains a font object of the
 * font-cache library from them only when text is measured or drawn. Setters store values and raise
 * a changed flag; the next metric, measuring or drawing call goes through Font(), which drops an
 * outdated object and acquires another. Measuring and drawing both fill a layout record and hand
 * it to that object. Drawing works relative to the corner of the clip, so rectangles are shifted
 * before the call and measured extents shifted back after it.
 */
#include "graphics/quick_font.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "graphics/font_cache_library.h"
#include "graphics/font_presets.h"

namespace zelko::graphics {
namespace {

// Far enough that a rectangle side placed this far away never limits the text.
constexpr float kFar = float(1 << 20);

// Folds A to Z only; every other character has to match exactly.
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool SameText(const std::u16string& a, const std::u16string& b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char16_t x, char16_t y) { return LowerAscii(x) == LowerAscii(y); });
}

// Nearest integer, halves to even, as the rest of the drawing code rounds.
// Far-off or undefined coordinates are held to a range every later sum can take.
int RoundInt(double v) {
  constexpr double kLimit = double(1 << 30);
  // NaN fails the first comparison and becomes -kLimit, so lrint never sees it. In the default
  // rounding mode 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::lrint(v >= -kLimit ? std::min(v, kLimit) : -kLimit));
}

// The static empty string gives the returned reference something that outlives the call when there
// are no folders; the default file is then just "arial.ttf".
const std::u16string& FirstFontFolder() {
  static const std::u16string none;
  return FontFolders().empty() ? none : FontFolders().front();
}

}  // namespace

TQuickFont::TQuickFont() { ResetToDefaults(); }

// The object pointer is deliberately not taken over: two fonts holding it would each release it.
TQuickFont::TQuickFont(const TQuickFont& source) { CopyFrom(source, true); }

TQuickFont::~TQuickFont() { ReleaseFont(); }

void TQuickFont::ResetToDefaults() {
  Name_ = u"arial";
  File_ = FirstFontFolder() + u"arial.ttf";
  Params_ = fontcache::FontParams{};
  Params_.Height = 16;  // 12 points
  Params_.Aspect = 1;
  Params_.Sharpness = 1;
  Params_.Filter = QFF_Default;
  Params_.Hinting = QFH_Default;
  XSpacing_ = 0, YSpacing_ = 1, MaxXSpacing_ = 8, YOffset_ = 0;
  Color_ = kNoFontColor;
  Changed_ = true;
}

// Copies values only: Font_, its generation and OnChange stay the target's own. The old object is
// kept until Font() sees Changed_. Nobody is notified here, so callers follow up with MarkChanged
// once everything is in place.
void TQuickFont::CopyFrom(const TQuickFont& source, bool withColor) {
  Name_ = source.Name_;
  File_ = source.File_;
  Params_ = source.Params_;
  XSpacing_ = source.XSpacing_, YSpacing_ = source.YSpacing_;
  MaxXSpacing_ = source.MaxXSpacing_, YOffset_ = source.YOffset_;
  if (withColor) Color_ = source.Color_;
  Changed_ = true;
}

// The flag is raised before the handler runs, so a handler that measures or draws with the sender
// already gets the new font.
void TQuickFont::MarkChanged() {
  Changed_ = true;
  if (OnChange) OnChange(*this);
}

// Storing an equal value does nothing, which keeps the font object and spares the handler a call.
template <class T>
void TQuickFont::Store(T& field, T value) {
  if (field == value) return;
  field = value;
  MarkChanged();
}

void TQuickFont::Assign(const TQuickFont& source) {
  if (&source == this) return;
  CopyFrom(source, true);
  MarkChanged();
}

void TQuickFont::AssignWithoutColor(const TQuickFont& source) {
  if (&source == this) return;
  CopyFrom(source, false);
  MarkChanged();
}

// Setting the current name again does not reload a preset's values. A preset replaces file,
// parameters and spacing, and Name_ takes the preset's own spelling; the colour stays. A face or
// file name changes only the file and the name, so height and weight survive. The test against
// this lets a preset that finds itself take the second path.
void TQuickFont::SetName(const std::u16string& value) {
  if (value == Name_) return;
  if (const TQuickFont* preset = FindPreset(value); preset && preset != this) {
    CopyFrom(*preset, false);
  } else {
    SetFile(value);
    Name_ = value;
  }
  MarkChanged();
}

// Compares resolved files, so two names for the same file do not force a new font object. It
// raises Changed_ without calling OnChange; SetName and AssignVCLFont notify afterwards, a direct
// caller gets no notification.
void TQuickFont::SetFile(const std::u16string& faceOrFile) {
  std::u16string file = ResolveFontFile(faceOrFile);
  if (file == File_) return;
  File_ = std::move(file);
  Changed_ = true;
}

// Changed_ stays as it is because the font object is acquired from File_ and Params_ alone.
void TQuickFont::Rename(const std::u16string& value) { Name_ = value; }

bool TQuickFont::HeightStored() const { return FindPreset(Name_) == nullptr; }

void TQuickFont::SetHeight(float value) {
  float h = std::fabs(value);
  h = h >= 1 ? std::min(h, 1000.0f) : 1.0f;  // NaN lands on 1 as well
  Store(Params_.Height, h);
}

// 96 pixels per inch over 72 points gives the factor 4/3: 9 points become 12 pixels.
void TQuickFont::SetSize(float value) { SetHeight(value * 4.0f / 3.0f); }
void TQuickFont::SetAspect(float value) { Store(Params_.Aspect, value); }
void TQuickFont::SetWeight(float value) { Store(Params_.Weight, value); }
// Written as value > 0 so that NaN is stored as 0 too.
void TQuickFont::SetWeightAspect(float value) { Store(Params_.WeightAspect, value > 0 ? value : 0.0f); }
void TQuickFont::SetItalic(float value) { Store(Params_.Italic, value); }
void TQuickFont::SetSharpness(float value) { Store(Params_.Sharpness, value); }
void TQuickFont::SetFilter(TQFFilter value) { Store(Params_.Filter, static_cast<uint16_t>(value)); }
void TQuickFont::SetHinting(TQFHinting value) { Store(Params_.Hinting, static_cast<uint16_t>(value)); }
void TQuickFont::SetOptions(uint32_t value) { Store(Params_.Options, value); }
void TQuickFont::SetXSpacing(double value) { Store(XSpacing_, value); }
void TQuickFont::SetYSpacing(double value) { Store(YSpacing_, value); }
void TQuickFont::SetMaxXSpacing(double value) { Store(MaxXSpacing_, value); }
void TQuickFont::SetYOffset(double value) { Store(YOffset_, value); }

void TQuickFont::SetColor(int32_t value) {
  if (value == Color_) return;
  Color_ = value;
  // The colour goes with every text request; the font object does not depend on it.
  if (OnChange) OnChange(*this);
}

// The conversion runs on a temporary font that starts from the defaults and has no OnChange.
// Nothing of this font's earlier settings remains, and listeners hear of the finished result once
// instead of every step.
void TQuickFont::AssignVCLFont(const vcl::TFont& font) {
  TQuickFont f;
  // The name comes first: if it is a preset's, SetName copies a whole parameter block, which would
  // overwrite a height or weight set earlier.
  f.SetName(font.Name);
  f.SetSize(static_cast<float>(font.Size));
  f.SetHeight(static_cast<float>(font.Height));
  if (font.Bold)
    f.SetWeight(1.0f / 3.0f);
  else
    f.SetAspect(0.96f);
  if (font.Italic) f.SetItalic(0.5f);
  // Taken once, before any preset or adjustment, so all the tests below see the converted height.
  // A height of -11 arrives here as 11.
  const float h = f.Height();
  // The component library's usual faces become the presets drawn best at those sizes.
  const char16_t* preset = nullptr;
  // For Tahoma, height 9 bold gives P_SmallBold, 9 plain or 10 gives P_Small, 11 or 12 gives
  // P_Normal, and 13 keeps the converted font.
  if (SameText(font.Name, u"Tahoma")) {
    if (h == 9 && font.Bold)
      preset = u"P_SmallBold";
    else if (h <= 10)
      preset = u"P_Small";
    else if (h <= 12)
      preset = u"P_Normal";
  } else if (SameText(font.Name, u"MS Sans Serif")) {
    preset = u"P_Normal";
  } else if (SameText(font.Name, u"Arial") && h <= 12 && font.Bold) {
    preset = u"P_NormalBold";
  }
  // Taking the preset replaces the height, weight and italic set above. When a preset was chosen
  // but does not exist, the converted values stay and the adjustments below are skipped as well.
  if (preset && FindPreset(preset)) {
    f.SetName(preset);
  } else if (!preset) {
    // SetFile changes the file alone, so the name still reads Segoe UI.
    if (SameText(font.Name, u"Segoe UI")) f.SetFile(u"segoeui");
    if (h == 10) f.SetHeight(9);
    if (h == 12) f.SetHeight(13);
  }
  f.Color_ = font.Color;
  CopyFrom(f, true);
  MarkChanged();
}

void TQuickFont::AssignVCLFontColor(const vcl::TFont* font) {
  if (!font) return;
  if (font->Name.empty()) return AssignVCLFont(*font);
  if (Color_ == kNoFontColor) SetColor(font->Color);
}

// The pointer is cleared in either case, so an object of an earlier library is forgotten without a
// call and a repeated release does nothing.
void TQuickFont::ReleaseFont() {
  // A font object of a library that has been released since cannot be called any more.
  if (Font_ && FontGeneration_ == FontCacheGeneration()) Font_->Ops->Release(Font_);
  Font_ = nullptr;
}

// The object is reused while neither the settings nor the library generation has changed. On
// failure Font_ stays null, so the next call tries again. The result belongs to this font and may
// be released by the next call after a change; callers fetch it anew each time.
fontcache::FontObject* TQuickFont::Font() {
  if (Font_ && (Changed_ || FontGeneration_ != FontCacheGeneration())) ReleaseFont();
  if (Font_) return Font_;
  const auto acquire = FontCache().AcquireFont;
  if (!acquire) return nullptr;
  const std::string file = Utf16ToUtf8(File_);
  Font_ = acquire(file.c_str(), &Params_);
  FontGeneration_ = FontCacheGeneration();
  Changed_ = false;
  return Font_;
}

float TQuickFont::FontHeightMetric() { return FontMetric(fontcache::FM_LineHeight); }

float TQuickFont::FontMetric(int index) {
  // Checked before Font() so that a bad index neither acquires an object nor reads outside the
  // array.
  if (index < 0 || index >= fontcache::FM_Count) return 0;
  fontcache::FontObject* font = Font();
  float metrics[fontcache::FM_Count] = {};
  if (!font || !font->Ops->GetMetrics(font, metrics)) return 0;
  return metrics[index];
}

// OR with 1 makes an even difference odd. With a metric of 12 and factor 1, a is 12 and b is 30;
// the difference 18 becomes 19 and the step 31. Without a font object the result is 1, not 0.
int TQuickFont::LineHeight(double factor) {
  const double m = FontHeightMetric();
  const int a = RoundInt(m);
  const int b = RoundInt(m * 2.5 * factor);
  return a + ((b - a) | 1);
}

TTextSize TQuickFont::MeasureText(const std::u16string& text, uint32_t flags) {
  fontcache::FontObject* font = Font();
  if (!font || text.empty()) return {};
  if (!(flags & QTF_MeasureMask)) flags |= QTF_MeasureBox;
  fontcache::FontTextRecord r{};
  r.Text = text.c_str();
  r.Opacity = 256;
  // There is no surface to clip against, and the rectangle set below is too large to limit the
  // text.
  r.Flags = flags & ~uint32_t(QTF_ClipToRect);
  r.XSpacing = XSpacing_, r.YSpacing = YSpacing_, r.MaxXSpacing = MaxXSpacing_, r.YOffset = YOffset_;
  r.Left = 0, r.Top = 0, r.Right = kFar, r.Bottom = kFar;
  if (!font->Ops->LayOutText(font, &r)) return {};
  return {r.ExtentRight - r.ExtentLeft, r.ExtentBottom - r.ExtentTop};
}

// RoundInt is not used because it would take 10.5 to 10; floor(10.5 + 0.5) gives 11.
TTextSizeInt TQuickFont::MeasureTextInt(const std::u16string& text, uint32_t flags) {
  const TTextSize s = MeasureText(text, flags);
  // Halves round up, so a box never comes out narrower than the text.
  return {static_cast<int>(std::floor(s.Width + 0.5f)), static_cast<int>(std::floor(s.Height + 0.5f))};
}

void TQuickFont::DrawText(TDIB& surface, const std::u16string& text, int opacity, uint32_t color, uint32_t flags,
                          TTextRect& rect) {
  const uint32_t measure = flags & QTF_MeasureMask;
  if (opacity < 1 && !measure) return;
  // The clip, kept inside the image whatever it was set to.
  TRect clip =
      Intersect(surface.GetClipRect(), {-surface.OriginX(), -surface.OriginY(), surface.Width() - surface.OriginX(),
                                        surface.Height() - surface.OriginY()});
  if (flags & QTF_ClipToRect)
    clip = Intersect(clip, {RoundInt(rect.Left), RoundInt(rect.Top), RoundInt(rect.Right), RoundInt(rect.Bottom)});
  fontcache::FontObject* font = nullptr;
  const bool drawable = !clip.IsEmpty() && surface.BitCount() == 32 && !surface.GetEmpty();
  // Acquires the font only if it will be used: for measuring unless clipping to the rectangle
  // leaves nothing, for drawing only when there are pixels to write.
  if (measure ? (!(flags & QTF_ClipToRect) || !clip.IsEmpty()) : drawable) font = Font();
  if (!font || text.empty()) {
    if (measure) rect = {};
    return;
  }
  const float yOffset = static_cast<float>(YOffset_);
  fontcache::FontTextRecord r{};
  r.Text = text.c_str();
  r.Color = color;
  r.Opacity = opacity;
  r.Flags = flags;
  r.XSpacing = XSpacing_, r.YSpacing = YSpacing_, r.MaxXSpacing = MaxXSpacing_, r.YOffset = YOffset_;
  // The record counts from the clip's corner, which is also where Pixels points. With clip.Left
  // 10, a rectangle starting at 25 is passed as 15.
  r.Left = rect.Left - float(clip.Left);
  r.Right = rect.Right - float(clip.Left);
  r.Top = rect.Top - float(clip.Top) - yOffset;
  r.Bottom = rect.Bottom - float(clip.Top) - yOffset;
  // A measuring call leaves Pixels null. When drawing, the clip is known to be non-empty here, so
  // its corner is a real pixel.
  if (!measure) {
    r.Pixels = surface.PixelPtr(clip.Left, clip.Top);
    r.Width = clip.Width(), r.Height = clip.Height(), r.Stride = surface.WidthBytes();
  }
  if (!font->Ops->LayOutText(font, &r)) {
    if (measure) rect = {};
    return;
  }
  if (!measure) return;
  // The box mode counts from the clip's top; the others undo the vertical offset as well.
  const float top = float(clip.Top) + (measure == QTF_MeasureBox ? 0.0f : yOffset);
  rect = {r.ExtentLeft + float(clip.Left), r.ExtentTop + top, r.ExtentRight + float(clip.Left), r.ExtentBottom + top};
}

// Lays out from a local copy, so a measured extent does not reach the caller.
void TQuickFont::DrawTextRect(TDIB& surface, const std::u16string& text, int opacity, uint32_t color, uint32_t flags,
                              const TRect& rect) {
  TTextRect r{float(rect.Left), float(rect.Top), float(rect.Right), float(rect.Bottom)};
  DrawText(surface, text, opacity, color, flags, r);
}

namespace {

// The text range on one axis for a point: it extends kFar away on the free side(s) only.
enum class TAnchor { Start, End, Middle };
// Middle extends equally both ways, which keeps the point at the centre of the range.
void ExtendFrom(float at, TAnchor anchor, float& low, float& high) {
  low = anchor == TAnchor::Start ? at : at - kFar;
  high = anchor == TAnchor::End ? at : at + kFar;
}

}  // namespace

// Note the order of the last two arguments: y comes before x.
void TQuickFont::DrawTextAt(TDIB& surface, const std::u16string& text, int opacity, uint32_t color, uint32_t flags,
                            int y, int x) {
  TTextRect r;
  // Horizontal values 2 and 3 both centre on x. Vertical values 0 and 8 start at y, 16 ends at y,
  // and all others centre on it.
  const uint32_t horz = flags & 0x3, vert = flags & 0x38;
  ExtendFrom(float(x), horz == 0 ? TAnchor::Start : horz == 1 ? TAnchor::End : TAnchor::Middle, r.Left, r.Right);
  ExtendFrom(float(y), vert <= 8 ? TAnchor::Start : vert == 16 ? TAnchor::End : TAnchor::Middle, r.Top, r.Bottom);
  DrawText(surface, text, opacity, color, flags, r);
}

}  // namespace zelko::graphics
