/*
 * Builds the filter's editor window from kEditorControls and carries values between its controls
 * and the TEditorOwner behind it. Describe creates the shared menu module if there is none, then
 * the client panel and one control per table entry; FormCreate then translates the texts and files
 * the knobs, gauges and X2 switch into Controls by tag. A user's change goes out through the
 * change handlers to Owner, and MoveControl brings values in without raising them. The menu is
 * shared by all editors, so its handlers find the right editor from the control it was opened on.
 */
#include "filter/editor/synth_editor_form.h"

#include <memory>

#include "controls/quick_label.h"
#include "controls/vector_bevel.h"
#include "controls/vector_knob.h"
#include "controls/vector_slider.h"
#include "editor_host/editor_services.h"
#include "filter/editor/editor_layout.h"
#include "filter/editor/editor_looks.h"
#include "filter/editor/editor_panels.h"
#include "filter/effect/param_table.h"
#include "graphics/font_presets.h"
#include "menus/menu_look.h"
#include "services/display_metrics.h"
#include "services/translation.h"

namespace zelko::editor {

using namespace controls;
using vcl::TColor;

namespace {

// The module is created without an owner component, so this pointer alone frees it. Controls
// receive its menu as a plain pointer through SharedMenu.
std::unique_ptr<TSynthResModule> gModule;

constexpr TColor kMenuTint = 8946554;

// The editor's knobs and gauges share one menu; its popup component is the control clicked.
menus::TQuickPopupMenu* SharedMenu() { return gModule ? gModule->WheelMenu : nullptr; }

// The assignment replaces the whole set, so panning and press-and-tap are left out of the
// control's gestures.
void TouchGestures(vcl::TControl& c) {
  c.Touch.InteractiveGestures = {vcl::igZoom, vcl::igRotate, vcl::igTwoFingerTap};
}

// Like the other setters here, this works in the table's units of 96 pixels per inch; metrics are
// applied to the whole form at the end of FormCreate.
void SetBevel(TVectorBevel& b, const graphics::TRect& r) {
  b.SetBounds(r.Left, r.Top, r.Width(), r.Height());
  b.SetStyle(VB_PlainRounded);
  b.SetColor(graphics::kEditorPanelColor);
}

// The knob takes the editor's knob look through its setters, each of which keeps what the
// control derives from it.
void SetKnob(TVectorWheel& w, const graphics::TEditorControlSpec& spec) {
  const graphics::TKnobLook k = graphics::EditorKnobLook();
  w.Tag = spec.Tag;
  w.SetBounds(spec.Bounds.Left, spec.Bounds.Top, spec.Bounds.Width(), spec.Bounds.Height());
  w.SetCursor(vcl::crHandPoint);
  TouchGestures(w);
  w.SetOptions({wwSmoothing});
  w.MoveSpeed = 16;
  w.SetSlowMotionDiv(4);
  // A knob's tag is also its index into kParamTable, so the table entry must name a real
  // parameter.
  w.SetMin(kParamTable[spec.Tag].Min);
  w.SetMax(kParamTable[spec.Tag].Max);
  w.SetHotSideX(4);
  w.SetPopupMenu(SharedMenu());
  w.SetVectorOptions(k.VectorOptions);
  w.SetRulerSteps(k.RulerBigSteps, k.RulerSmallSteps, 0);
  w.SetRailColor(TColor(k.RailColor));
  w.SetRailRingColor(TColor(k.RailRingColor));
  w.SetStartAngle(k.StartAngle);
  w.SetEndAngle(k.EndAngle);
  w.SetPauseStepStyle(k.PauseStepStyle);
  w.SetCapStyle(k.CapStyle);
  w.SetPointerStyle(k.PointerStyle);
  w.SetFillColor(k.FillColor);
  w.SetFillPressedColor(k.FillPressedColor);
  w.SetGearColor(k.GearColor);
  w.SetCapColor(k.CapColor);
  w.SetGearSize(k.GearSize);
  w.SetCapSize(k.CapSize);
  w.SetGearShadowSize(k.GearShadowSize);
  w.SetCapShadowSize(k.CapShadowSize);
  w.SetDentSize(k.DentSize);
  w.FXWhen = FX_OnOver;
  w.Hint = spec.Text;
  // The default is what the menu's Reset goes back to. Describe attaches OnChange after this
  // function returns, so setting the starting value does not reach Owner as a user's change.
  w.SetDefaultValue(graphics::EditorInitialValue(spec));
  w.SetValue(graphics::EditorInitialValue(spec));
}

// The gauge shares its knob's range, found by turning the tag back into a parameter: tag -3 gives
// -1 - (-3) = 2. The look is taken at its 96 sizes, not from EditorGauge, which has already scaled
// them.
void SetGauge(TVectorSlider& s, const graphics::TEditorControlSpec& spec) {
  const graphics::TSliderLook g = graphics::EditorGaugeLook();
  const TParamSpec& param = kParamTable[graphics::GaugeParam(spec.Tag)];
  s.Tag = spec.Tag;
  s.SetBounds(spec.Bounds.Left, spec.Bounds.Top, spec.Bounds.Width(), spec.Bounds.Height());
  s.SetCursor(vcl::crHandPoint);
  TouchGestures(s);
  s.SetOptions({wwAutoSize, wwSmoothing, wwSliderIncMode});
  s.MoveSpeed = 16;
  s.SetSlowMotionDiv(4);
  s.SetMin(param.Min);
  s.SetMax(param.Max);
  // Moved to the parameter's value as the filter shows its editor.
  s.SetDefaultValue(768);
  s.SetValue(768);
  s.SetPopupMenu(SharedMenu());
  s.SetVectorOptions(g.VectorOptions);
  s.SetRulerSteps(g.RulerBigSteps, g.RulerSmallSteps, 0);
  s.SetRailColor(TColor(g.RailColor));
  s.SetRailRingColor(vcl::clBlack);  // the control's, not the painter's look
  s.SetOrientation(g.Orientation);
  s.SetFillColor(g.FillColor);
  s.SetFillPressedColor(g.FillPressedColor);
  s.SetHandleColor(g.HandleColor);
  s.SetHandlePressedColor(g.HandlePressedColor);
  s.SetRailSize(g.RailSize);
  s.SetRailPressedSize(g.RailPressedSize);
  s.SetRailOutline(g.RailOutline);
  s.SetHandleSize(g.HandleSize);
  s.SetHandleSizeAspect(g.HandleSizeAspect);
  s.SetHandlePinch(g.HandlePinch);
  s.SetHandleMiddle(g.HandleMiddle);
  s.SetHandleCornerSize(g.HandleCornerSize);
  s.SetHandleCornerAspect(g.HandleCornerAspect);
  s.SetShadowSize(g.ShadowSize);
  s.SetPauseStepStyle(g.PauseStepStyle);
  s.SetRulerStyle(g.RulerStyle);
  s.SetRailStyle(g.RailStyle);
  s.SetHandleStyle(g.HandleStyle);
  s.SetPointerStyle(g.PointerStyle);
  s.FXWhen = FX_OnOver;
}

void SetLabel(TQuickLabel& l, const graphics::TEditorControlSpec& spec) {
  // Titles all carry tag 1, so a tag alone does not mark a parameter's control; code that looks
  // controls up by tag has to check the type or kind as well.
  l.Tag = spec.Tag;
  l.SetBounds(spec.Bounds.Left, spec.Bounds.Top, spec.Bounds.Width(), spec.Bounds.Height());
  l.SetStyle(QL_RoundedSubtle);
  l.SetAlignment(taCenter);
  l.SetOptions(TQuickLabelOptions(loVCenter | loNoFlicker | loNoClicks | loNoMoveUp | loHCenter));
  graphics::TQuickFont font;
  graphics::SetEditorTitleFont(font, 96);
  l.SetQuickFont(font);
  l.SetColor(graphics::kEditorTitleColor);
  // With either of these left true, the panel's colour or font could take the place of the one
  // just set.
  l.SetParentColor(false);
  l.SetParentFont(false);
  l.SetEnabled(false);
  l.SetCaption(spec.Text);
}

void SetSwitch(TSwitchSelector& s, const graphics::TEditorControlSpec& spec) {
  const graphics::TSwitchLook look = graphics::EditorSwitchLook();
  s.Tag = spec.Tag;
  s.SetBounds(spec.Bounds.Left, spec.Bounds.Top, spec.Bounds.Width(), spec.Bounds.Height());
  s.SetCursor(vcl::crHandPoint);
  s.SetNumCols(look.NumCols);
  s.SetNumRows(look.NumRows);
  s.SetPopupMenu(SharedMenu());
  s.SetTransparent(true);
  // The preset is copied before it is recoloured, so other users of it keep their colour. If it is
  // not found, the switch keeps the font it was created with.
  if (const graphics::TQuickFont* preset = graphics::FindPreset(u"P_SmallBold")) {
    graphics::TQuickFont font = *preset;
    font.SetColor(static_cast<int32_t>(look.FontColor));
    s.SetQuickFont(font);
  }
  // An own font, as a description streams it: it scales with the form and no parent's font
  // replaces it.
  s.SetParentFont(false);
  s.SetBorderColor(TColor(look.BorderColor));
  // The captions follow the value: 0 is Off and 1 is On, which CenterSelectorChange relies on.
  // They are still untranslated here.
  s.Captions = look.Captions;
  s.Hint = spec.Text;
  s.SetDefaultValue(graphics::EditorInitialValue(spec));
  s.SetValue(graphics::EditorInitialValue(spec));
}

// The control a menu was opened on, when it is a selector.
TCustomSelector* PopupSelector(vcl::TObject* menuOrItem) {
  // Gives null when the module is gone, when the menu has no popup component or when that
  // component is not a selector, so callers must test the result.
  if (!gModule || !gModule->WheelMenu) return nullptr;
  return dynamic_cast<TCustomSelector*>(gModule->WheelMenu->PopupComponent());
}

// The user's language for every text a description gave its components: captions, switch
// captions and hints (whole, "|" and "^" codes included, since those are the messages). The
// catalogue's header hides behind the empty text, and a separator line is no text.
void TranslateTexts(vcl::TComponent& root) {
  // Each text is overwritten by its translation and is itself the lookup key, so this has to run
  // once per root: a second pass would look up text that is already translated.
  auto each = [](std::u16string& text) { text = Tr(text); };
  if (auto* form = dynamic_cast<vcl::TCustomForm*>(&root)) each(form->Caption);
  // The tests are not exclusive, since one component can hold several kinds of text: a switch gets
  // both its hint and its captions translated.
  for (vcl::TComponent* c : root.Components()) {
    if (auto* control = dynamic_cast<vcl::TControl*>(c)) each(control->Hint);
    if (auto* label = dynamic_cast<TQuickLabel*>(c)) label->SetCaption(Tr(label->Caption()));
    if (auto* cells = dynamic_cast<TNoPaintSelector*>(c))
      for (std::u16string& hint : cells->Hints) each(hint);
    if (auto* sw = dynamic_cast<TSwitchSelector*>(c))
      for (std::u16string& caption : sw->Captions) each(caption);
    if (auto* item = dynamic_cast<vcl::TMenuItem*>(c); item && !item->IsLine()) {
      each(item->Caption);
      each(item->Hint);
    }
  }
}

// The filter editor holding a control, through its owner.
TSynthEditorForm* EditorOf(vcl::TComponent* control) {
  // The lookup goes by Owner because the controls' parent is SynthPanel, not the form.
  return control ? dynamic_cast<TSynthEditorForm*>(control->Owner()) : nullptr;
}

}  // namespace

TSynthResModule* SynthResModule() { return gModule.get(); }

std::u16string ParamControlHint(int index) {
  using graphics::TEditorControlKind;
  if (index < 0 || index >= kNumParams) return {};
  // The kind test is needed as well as the tag. Panels have tag 0 and a null Text, and titles have
  // tag 1, so by tag alone they could answer for parameters 0 and 1. Gauges and the CENTER switch
  // have negative tags and cannot match a valid index.
  for (const graphics::TEditorControlSpec& spec : graphics::kEditorControls)
    if ((spec.Kind == TEditorControlKind::Knob || spec.Kind == TEditorControlKind::Switch) && spec.Tag == index)
      return Tr(spec.Text);
  return {};
}

bool QueryParamControl(const vcl::TControl* control, int32_t* value) {
  auto* form = control ? dynamic_cast<TSynthEditorForm*>(control->Owner()) : nullptr;
  if (!form) return false;
  // Only the parameter slots are searched, so a gauge is refused although it is in Controls too.
  // On false, value is left untouched; a caller that wants only the answer may pass null.
  for (int i = 0; i < kNumParams; ++i) {
    if (form->Controls[i] != control) continue;
    if (value) *value = form->Controls[i]->Value();
    return true;
  }
  return false;
}
// After this SharedMenu gives null, and the next form to be described would create a new module.
void FreeSynthResModule() { gModule.reset(); }

void TSynthResModule::Describe(vcl::TFormReader& reader) {
  OnCreate = vcl::TNotifyEvent(this, &TSynthResModule::SynthResModuleCreate);
  WheelMenu = &reader.Add<menus::TQuickPopupMenu>(u"WheelMenu", [this](menus::TQuickPopupMenu& m) {
    // With automatic handling the menu could add its own accelerator keys and drop separators it
    // finds redundant, such as N19 when nothing follows it.
    m.AutoHotkeys = vcl::maManual;
    m.AutoLineReduction = vcl::maManual;
    m.OnPopup = vcl::TNotifyEvent(this, &TSynthResModule::WheelMenuPopup);
  });
  ResetMenu = &reader.Add<menus::TQuickMenuItem>(u"ResetMenu", [this](menus::TQuickMenuItem& item) {
    item.Caption = u"&Reset";
    item.OnClick = vcl::TNotifyEvent(this, &TSynthResModule::ResetMenuClick);
  });
  N19 = &reader.Add<menus::TQuickMenuItem>(u"N19", [](menus::TQuickMenuItem& item) { item.Caption = u"-"; });
  WheelMenu->Items()->Add(ResetMenu);
  WheelMenu->Items()->Add(N19);
}

// Runs once per module, not once per editor, so the shared items are translated a single time.
void TSynthResModule::SynthResModuleCreate(vcl::TObject*) {
  TranslateTexts(*this);
  menus::Tint(menus::MenuProp(), kMenuTint);
}

// The target is worked out afresh at each popup, as the previous one may have been in another
// editor. Without an Owner no host entries are requested, and Reset still works. The tag is passed
// on unchanged, so for the CENTER switch it is -1.
void TSynthResModule::WheelMenuPopup(vcl::TObject*) {
  auto* control = dynamic_cast<vcl::TControl*>(WheelMenu->PopupComponent());
  if (!control) return;
  WheelMenu->Items()->Tag = control->Tag;
  TSynthEditorForm* form = EditorOf(control);
  if (!form || !form->Owner) return;
  AddHostParamMenu(form->Owner, WheelMenu->Items(), control->Tag,
                   vcl::TNotifyEvent(this, &TSynthResModule::EditEventsMenuClick), 2);
}

void TSynthResModule::ResetMenuClick(vcl::TObject* sender) {
  // A changed value notifies through the control's own change event, as a user change does.
  if (TCustomSelector* selector = PopupSelector(sender)) selector->ResetToDefault();
}

// Handles a chosen host entry. The item's tag tells which entry it was, while the parameter and
// the editor come from the control the menu was opened on; if one of them cannot be found, the
// choice is dropped.
void TSynthResModule::EditEventsMenuClick(vcl::TObject* sender) {
  auto* item = dynamic_cast<vcl::TMenuItem*>(sender);
  auto* control = dynamic_cast<vcl::TControl*>(WheelMenu->PopupComponent());
  if (!item || !control) return;
  TSynthEditorForm* form = EditorOf(control);
  if (form && form->Owner) form->Owner->HostMenuEntryChosen(control->Tag, item->Tag);
}

TSynthEditorForm::TSynthEditorForm(vcl::TComponent* owner) : TPluginSupportForm(owner) {}

void TSynthEditorForm::Describe(vcl::TFormReader& reader) {
  // The module comes first so the controls can take its menu as they are read.
  if (!gModule) gModule.reset(vcl::CreateForm<TSynthResModule>(nullptr));
  Caption = u"SynthForm";
  SetBorderStyle(vcl::bsNone);
  BorderIcons = {};
  SetClientSize(graphics::kEditorWidth, graphics::kEditorHeight);
  SetColor(vcl::clBlack);
  // Keeps the form from scaling itself as it is created, so the table's coordinates hold until the
  // metrics are applied in FormCreate.
  Scaled = false;
  PixelsPerInch = 96;
  OnCreate = vcl::TNotifyEvent(this, &TSynthEditorForm::FormCreate);
  // Fingers reach the knobs as raw touch; their gestures come from the touch engine then.
  Options += wpRawTouch;

  // The panel has to exist before the loop below, whose callbacks make it the parent of each
  // control.
  SynthPanel = &reader.Add<TWPControlForm>(u"SynthPanel", [this](TWPControlForm& p) {
    p.SetParent(this);
    p.SetBounds(0, 0, graphics::kEditorWidth, graphics::kEditorHeight);
    // The panel is the paint root of the editor; its background is its own.
    SetPaintRoot(&p, true);
    // A transparent panel would not paint its own background, and the colour set next would not
    // show.
    p.SetQuickFlags(p.QuickFlags() & ~qfTransparent);
    p.SetColor(graphics::kEditorBackColor);
    p.SetParentShowHint(true);
    p.Options += wpRawTouch;
  });
  using graphics::TEditorControlKind;
  // Creation order is paint order, so in the table a panel must stand before the title and
  // controls that lie on it.
  for (const graphics::TEditorControlSpec& spec : graphics::kEditorControls) {
    switch (spec.Kind) {
      case TEditorControlKind::Panel:
        reader.Add<TVectorBevel>(spec.Name, [&](TVectorBevel& b) {
          b.SetParent(SynthPanel);
          SetBevel(b, spec.Bounds);
        });
        break;
      case TEditorControlKind::Title:
        reader.Add<TQuickLabel>(spec.Name, [&](TQuickLabel& q) {
          q.SetParent(SynthPanel);
          SetLabel(q, spec);
        });
        break;
      case TEditorControlKind::Knob:
        reader.Add<TVectorWheel>(spec.Name, [&](TVectorWheel& w) {
          w.SetParent(SynthPanel);
          SetKnob(w, spec);
          // Attached after SetKnob, so that only later changes are reported.
          w.OnChange = vcl::TNotifyEvent(this, &TSynthEditorForm::ParamValueChange);
        });
        break;
      case TEditorControlKind::Gauge:
        reader.Add<TVectorSlider>(spec.Name, [&](TVectorSlider& s) {
          s.SetParent(SynthPanel);
          // A gauge gets no change handler: it only displays, and MoveControl sets it.
          SetGauge(s, spec);
        });
        break;
      case TEditorControlKind::Switch: {
        TSwitchSelector& s = reader.Add<TSwitchSelector>(spec.Name, [&](TSwitchSelector& sw) {
          sw.SetParent(SynthPanel);
          SetSwitch(sw, spec);
          // CENTER has no parameter, so its tag must not reach ParamChangedByUser; it has a
          // handler of its own.
          sw.OnChange = spec.Tag == graphics::kCenterTag
                            ? vcl::TNotifyEvent(this, &TSynthEditorForm::CenterSelectorChange)
                            : vcl::TNotifyEvent(this, &TSynthEditorForm::ParamValueChange);
        });
        (spec.Tag == graphics::kCenterTag ? CenterSelector : X2CheckBox) = &s;
        break;
      }
    }
  }
}

void TSynthEditorForm::FormCreate(vcl::TObject*) {
  TranslateTexts(*this);
  for (int i = 0; i < SynthPanel->ControlCount(); ++i) {
    vcl::TControl* c = SynthPanel->Controls(i);
    // The type has to be tested along with the sign, because CENTER's tag -1 is also the tag of
    // parameter 0's gauge. CENTER fails both branches and stays out of Controls.
    if (auto* slider = dynamic_cast<TVectorSlider*>(c); slider && c->Tag < 0) {
      // Turns a gauge's tag into its slot after the six parameters: tag -1 gives 6 and tag -5
      // gives 10. Tag -6 would give 11, which the bound below rejects.
      const int index = 6 + (-(c->Tag + 1));
      if (index < kEditorControlCount) Controls[index] = slider;
      // The gauge takes no input of its own; the value is changed at the knob.
      slider->SetEnabled(false);
    } else if (auto* selector = dynamic_cast<TCustomSelector*>(c); selector && c->Tag >= 0) {
      if (c->Tag < 6) Controls[c->Tag] = selector;
    }
  }
  // At 96 too: the main metrics carry more than the density (the physical one, line widths).
  if (MainMetrics) ApplyEditorMetrics(this, MainMetrics);
}

// Owner starts as null, and a change that comes before it is set is dropped, not kept for later.
void TSynthEditorForm::ParamValueChange(vcl::TObject* sender) {
  auto* selector = dynamic_cast<TCustomSelector*>(sender);
  if (!selector || !Owner) return;
  Owner->ParamChangedByUser(selector->Tag, selector->Value());
}

void TSynthEditorForm::CenterSelectorChange(vcl::TObject*) {
  if (Owner) Owner->CenterSwitchedByUser(CenterSelector->Value() == 1);
}

// An index outside 0..5 is ignored, and so is a slot FormCreate has not filled. Index 3 moves
// Controls[3] and its gauge Controls[9]; index 5, the X2 switch, has no gauge. Passing false keeps
// a value that came from Owner's side from being reported back to it as a user's change.
void TSynthEditorForm::MoveControl(int index, int32_t value) {
  if (index < 0 || index > 5) return;
  if (Controls[index]) Controls[index]->ChangeValue(value, false);
  if (index <= 4 && Controls[6 + index]) Controls[6 + index]->ChangeValue(value, false);
}

}  // namespace zelko::editor
