// The library's cursors as X cursors: the system's shapes from the cursor font, the pixel
// cursors through the render extension, a hidden cursor as a blank one.
#include <vector>

#include "platform/headless/x11_display.h"
#include "platform/messages.h"

namespace zelko::platform::headless::x11 {

using namespace world;

namespace {

xcb_cursor_t GlyphCursor(Connection& d, uint16_t glyph) {
  if (!d.CursorFont) {
    d.CursorFont = xcb_generate_id(d.C);
    xcb_open_font(d.C, d.CursorFont, 6, "cursor");
  }
  const xcb_cursor_t id = xcb_generate_id(d.C);
  xcb_create_glyph_cursor(d.C, id, d.CursorFont, d.CursorFont, glyph, static_cast<uint16_t>(glyph + 1), 0, 0, 0, 0xFFFF,
                          0xFFFF, 0xFFFF);
  return id;
}

// The cursor font's glyphs closest to the system's shapes.
uint16_t GlyphOfSystemCursor(int32_t id) {
  switch (id) {
    case IDC_IBEAM:
      return 152;  // xterm
    case IDC_WAIT:
      return 150;  // watch
    case IDC_CROSS:
      return 34;  // crosshair
    case IDC_SIZENWSE:
      return 134;  // top_left_corner
    case IDC_SIZENESW:
      return 136;  // top_right_corner
    case IDC_SIZEWE:
      return 108;  // sb_h_double_arrow
    case IDC_SIZENS:
      return 116;  // sb_v_double_arrow
    case IDC_SIZEALL:
      return 52;  // fleur
    case IDC_NO:
      return 0;  // X_cursor
    case IDC_HAND:
      return 60;  // hand2
    default:
      return 68;  // left_ptr
  }
}

xcb_cursor_t PixelCursor(Connection& d, const CursorImage& image) {
  if (!d.Argb32 || image.Width <= 0 || image.Height <= 0 || image.Width > 256 || image.Height > 256) return 0;
  const xcb_pixmap_t pixmap = xcb_generate_id(d.C);
  xcb_create_pixmap(d.C, 32, pixmap, d.Root, static_cast<uint16_t>(image.Width), static_cast<uint16_t>(image.Height));
  const xcb_gcontext_t gc = xcb_generate_id(d.C);
  xcb_create_gc(d.C, gc, pixmap, 0, nullptr);
  // Premultiplied 0xAARRGGBB is the render extension's ARGB32 as it stands.
  xcb_put_image(d.C, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(image.Width),
                static_cast<uint16_t>(image.Height), 0, 0, 0, 32, static_cast<uint32_t>(image.Pixels.size() * 4),
                reinterpret_cast<const uint8_t*>(image.Pixels.data()));
  const xcb_render_picture_t picture = xcb_generate_id(d.C);
  xcb_render_create_picture(d.C, picture, pixmap, d.Argb32, 0, nullptr);
  const xcb_cursor_t id = xcb_generate_id(d.C);
  xcb_render_create_cursor(d.C, id, picture, static_cast<uint16_t>(image.HotX), static_cast<uint16_t>(image.HotY));
  xcb_render_free_picture(d.C, picture);
  xcb_free_gc(d.C, gc);
  xcb_free_pixmap(d.C, pixmap);
  return id;
}

xcb_cursor_t BlankCursor(Connection& d) {
  if (d.Blank) return d.Blank;
  const xcb_pixmap_t pixmap = xcb_generate_id(d.C);
  xcb_create_pixmap(d.C, 1, pixmap, d.Root, 1, 1);
  const xcb_gcontext_t gc = xcb_generate_id(d.C);
  const uint32_t zero = 0;
  xcb_create_gc(d.C, gc, pixmap, XCB_GC_FOREGROUND, &zero);
  const xcb_rectangle_t r{0, 0, 1, 1};
  xcb_poly_fill_rectangle(d.C, pixmap, gc, 1, &r);
  d.Blank = xcb_generate_id(d.C);
  xcb_create_cursor(d.C, d.Blank, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
  xcb_free_gc(d.C, gc);
  xcb_free_pixmap(d.C, pixmap);
  return d.Blank;
}

}  // namespace

// The X cursor for the desktop's current shape; made once per shape and kept.
xcb_cursor_t CursorFor(Connection& d) {
  auto& desk = TheDesktop();
  if (desk.CursorCount < 0) return BlankCursor(d);
  if (!desk.CurrentCursor) return 0;
  // Only a shape the desktop made counts; anything else shows as the arrow.
  CursorImage image;
  int32_t systemId = IDC_ARROW;
  if (!ReadCursorImage(desk.CurrentCursor, image)) {
    for (const uint32_t id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,
                              IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND})
      if (SystemCursor(id) == desk.CurrentCursor) systemId = static_cast<int32_t>(id);
  } else {
    systemId = 0;
  }
  for (const Cached& k : d.Cursors)
    if (k.SystemId == systemId &&
        (systemId || (k.Image.Width == image.Width && k.Image.Height == image.Height && k.Image.HotX == image.HotX &&
                      k.Image.HotY == image.HotY && k.Image.Pixels == image.Pixels)))
      return k.Id;
  Cached k;
  k.SystemId = systemId;
  k.Id = systemId ? GlyphCursor(d, GlyphOfSystemCursor(systemId)) : PixelCursor(d, image);
  if (!k.Id) k.Id = GlyphCursor(d, GlyphOfSystemCursor(IDC_ARROW));
  k.Image = std::move(image);
  // A few dozen shapes at most; the oldest go when a session makes many.
  if (d.Cursors.size() >= 64) {
    xcb_free_cursor(d.C, d.Cursors.front().Id);
    d.Cursors.erase(d.Cursors.begin());
  }
  d.Cursors.push_back(std::move(k));
  return d.Cursors.back().Id;
}

}  // namespace zelko::platform::headless::x11
