// Menus: the knob menu, a two-level menu with a titled separator and its submenu open, every
// gutter glyph in two columns, and a menu too wide for its screen scrolled sideways, tinted as
// the editor tints them. The sheet stands for the screen; the level windows are laid out and
// painted without platform windows.
#include <cmath>
#include <memory>
#include <vector>

#include "gallery.h"
#include "graphics/primitives.h"
#include "menus/menu_glyphs.h"
#include "menus/menu_window.h"

namespace gallery {
namespace {

using namespace zelko;
using namespace zelko::menus;

constexpr vcl::TColor kEditorTint = 0x88837A;

struct MenuPicture {
  TQuickPopupMenu Menu{nullptr};
  std::vector<std::unique_ptr<TQuickPopupMenuWindow>> Levels;

  TQuickMenuItem* Add(const std::u16string& caption, vcl::TMenuItem* parent = nullptr) {
    auto* item = new TQuickMenuItem(nullptr);
    item->Caption = caption;
    (parent ? parent : Menu.Items())->Add(item);
    return item;
  }
  TQuickPopupMenuWindow& Open(vcl::TMenuItem* shown, const TQuickMenuProp& prop, const vcl::TRect& screen, int x,
                              int y) {
    Levels.push_back(std::make_unique<TQuickPopupMenuWindow>(&Menu, shown, static_cast<int>(Levels.size())));
    TQuickPopupMenuWindow& w = *Levels.back();
    w.Prop.Assign(prop);
    w.GlyphSlide = 0;
    w.WorkAreaOverride = screen;
    w.Layout(x, y, vcl::paLeft);
    return w;
  }
  // A submenu at its parent item's right edge, as the menu opens it.
  TQuickPopupMenuWindow& OpenSub(TQuickPopupMenuWindow& parent, vcl::TMenuItem* item, const vcl::TRect& screen) {
    parent.SelectItem(item);
    parent.SetOpenItem(item);
    const vcl::TRect r = parent.ItemScreenRect(item);
    return Open(item, parent.Prop, screen, r.Right + parent.Prop.MarginRight,
                r.Top - parent.Prop.BorderWidth - parent.Prop.MarginTop);
  }
  void PaintOnto(graphics::TDIB& sheet) {
    for (auto& w : Levels) {
      graphics::TDIB s;
      w->PaintTo(s);
      s.CopyTo(sheet, w->Left(), w->Top(), s.FullRect());
    }
  }
};

void Draw(graphics::TDIB& dib, double scale) {
  EnsureFonts();
  auto s = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
  Clear(dib, 0xFF5E6470);  // the editor's panel colour
  TQuickMenuProp prop;
  SetupAppearanceAt(prop, static_cast<float>(scale));
  Tint(prop, kEditorTint);
  const vcl::TRect screen{0, 0, dib.Width(), dib.Height()};

  MenuPicture knob;
  knob.Add(u"&Reset");
  knob.Add(u"-");
  // The host's entries as zelkohost answers them.
  auto* automate = knob.Add(u"Automate");
  knob.Add(u"MIDI learn")->Checked = true;
  knob.Add(u"Unlink")->Enabled = false;
  knob.Open(knob.Menu.Items(), prop, screen, s(12), s(12)).SelectItem(automate);
  knob.PaintOnto(dib);

  MenuPicture two;
  two.Add(u"-Filter");
  two.Add(u"&Low pass");
  auto* band = two.Add(u"&Band pass");
  band->RadioItem = true;
  band->Checked = true;
  two.Add(u"&High pass");
  two.Add(u"-");
  auto* options = two.Add(u"&Options");
  auto* x2 = two.Add(u"&X 2", options);
  x2->AutoCheck = true;
  x2->Checked = true;
  two.Add(u"&Center", options);
  two.Add(u"-Clipboard", options);
  two.Add(u"&Copy settings", options)->ShortCut = 0x4000 | 'C';
  two.Add(u"&Paste settings", options)->ShortCut = 0x4000 | 'V';
  TQuickPopupMenuWindow& root = two.Open(two.Menu.Items(), prop, screen, s(280), s(12));
  two.OpenSub(root, options, screen);
  two.PaintOnto(dib);

  // The glyphs by number, then a draggable item and one with an image, which show theirs.
  MenuPicture glyphs;
  const char16_t* glyphCaptions[] = {u"Check", u"Remove", u"Grip",   u"Forward", u"Back", u"Up",
                                     u"Down",  u"Marked", u"Choice", u"Option",  u"Add",  u"Image"};
  for (int g = 1; g <= kLastMenuGlyph; ++g) {
    TQuickMenuItem* item = glyphs.Add(glyphCaptions[g - 1]);
    item->GlyphIndex = g;
    if (g == 8) item->Break = mbBarBreak;
  }
  glyphs.Add(u"Drag me")->Flags += qmfDraggable;
  glyphs.Add(u"With an image")->ImageIndex = 0;
  glyphs.Open(glyphs.Menu.Items(), prop, screen, s(560), s(12)).SelectItem(glyphs.Menu.Items()->Items(3));
  glyphs.PaintOnto(dib);

  // A small screen of its own, so that the columns do not fit.
  MenuPicture wide;
  for (int i = 0; i < 60; ++i) {
    std::u16string caption = u"Parameter ";
    if (i >= 9) caption += static_cast<char16_t>(u'0' + (i + 1) / 10);
    caption += static_cast<char16_t>(u'0' + (i + 1) % 10);
    wide.Add(caption);
  }
  const vcl::TRect narrow{s(10), s(230), s(610), dib.Height() - s(6)};
  graphics::FrameRectAlpha(dib, {narrow.Left - 1, narrow.Top - 1, narrow.Right + 1, narrow.Bottom + 1}, 0xFF9AA0AA, 1,
                           256);
  TQuickPopupMenuWindow& w = wide.Open(wide.Menu.Items(), prop, narrow, narrow.Left, narrow.Top);
  w.Scroll(w.ScrollBar.Max / 2);
  w.SelectItem(wide.Menu.Items()->Items(20));
  wide.PaintOnto(dib);
}

const RegisterSheet kSheet({"menus", 840, 420, Draw});

}  // namespace
}  // namespace gallery
