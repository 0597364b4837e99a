#include "filter/editor/synth_editor_form.h"

#include <memory>

#include "controls/quick_label.h"
#include "controls/vector_bevel.h"
#include "controls/vector_knob.h"
#include "controls/vector_slider.h"
#include "filter/editor/editor_panels.h"
#include "filter/filter_plugin.h"
#include "graphics/font_presets.h"
#include "menus/menu_look.h"
#include "plugin/editor_services.h"
#include "plugin/translation.h"
#include "services/display_metrics.h"

namespace zelko::editor {

using namespace controls;
using vcl::TColor;

namespace {

std::unique_ptr<TSynthResModule> gModule;

constexpr TColor kBevelColor = 4604732;
constexpr TColor kKnobFill = 11789751;
constexpr TColor kSwitchFontColor = 12828601;
constexpr TColor kMenuTint = 8946554;

// The editor's knobs and gauges share one menu; its popup component is the control clicked.
menus::TQuickPopupMenu* SharedMenu() { return gModule ? gModule->WheelMenu : nullptr; }

void TouchGestures(vcl::TControl& c) {
  c.Touch.InteractiveGestures = {vcl::igZoom, vcl::igRotate, vcl::igTwoFingerTap};
}

void SetBevel(TVectorBevel& b, int left, int top, int width, int height) {
  b.SetBounds(left, top, width, height);
  b.SetStyle(VB_PlainRounded);
  b.SetColor(kBevelColor);
}

void SetKnob(TVectorWheel& w, int tag, int left, int top, const char16_t* hint, int32_t value) {
  w.Tag = tag;
  w.SetBounds(left, top, 46, 40);
  w.SetCursor(vcl::crHandPoint);
  TouchGestures(w);
  w.SetOptions({wwSmoothing});
  w.MoveSpeed = 16;
  w.SetSlowMotionDiv(4);
  w.SetMin(0);
  w.SetMax(1024);
  w.SetHotSideX(4);
  w.SetPopupMenu(SharedMenu());
  w.SetVectorOptions(graphics::vwReflection | graphics::vwSnapRuler | graphics::vwSnapHandle | graphics::vwFillRail);
  w.SetRulerSteps(2, 9, 0);
  w.SetRailColor(5328454);
  w.SetRailRingColor(vcl::clNone);
  w.SetStartAngle(4.263589859008789f);
  w.SetEndAngle(5.161188125610352f);
  w.SetPauseStepStyle(graphics::VWPS_None);
  w.SetCapStyle(graphics::VWC_Bevelled);
  w.SetPointerStyle(graphics::VWP_LongLine);
  w.SetFillColor(kKnobFill);
  w.SetFillPressedColor(kKnobFill);
  w.SetGearColor(static_cast<uint32_t>(-11712449));
  w.SetCapColor(5064767);
  w.SetGearSize(0.8f);
  w.SetCapSize(1.0f);
  w.SetGearShadowSize(0.1f);
  w.SetCapShadowSize(0.2f);
  w.SetDentSize(0.1f);
  w.FXWhen = FX_OnOver;
  w.Hint = hint;
  w.SetDefaultValue(value);
  w.SetValue(value);
}

void SetGauge(TVectorSlider& s, int tag, int left, int top) {
  s.Tag = tag;
  s.SetBounds(left, top, 108, 14);
  s.SetCursor(vcl::crHandPoint);
  TouchGestures(s);
  s.SetOptions({wwAutoSize, wwSmoothing, wwSliderIncMode});
  s.MoveSpeed = 16;
  s.SetSlowMotionDiv(4);
  s.SetMin(0);
  s.SetMax(1024);
  s.SetDefaultValue(768);
  s.SetValue(768);
  s.SetPopupMenu(SharedMenu());
  s.SetVectorOptions(graphics::vwFillRail);
  s.SetRulerSteps(0, 1, 0);
  s.SetRailColor(4143925);
  s.SetRailRingColor(vcl::clBlack);
  s.SetOrientation(graphics::trHorizontal);
  s.SetFillColor(kKnobFill);
  s.SetFillPressedColor(kKnobFill);
  s.SetHandleColor(3815216);
  s.SetHandlePressedColor(4867904);
  s.SetRailSize(4);
  s.SetRailPressedSize(4);
  s.SetRailOutline(1.0f);
  s.SetHandleSize(15);
  s.SetHandleSizeAspect(2.0f);
  s.SetHandlePinch(0.3f);
  s.SetHandleMiddle(0.7f);
  s.SetHandleCornerSize(0.1f);
  s.SetHandleCornerAspect(1.0f);
  s.SetShadowSize(0.2f);
  s.SetPauseStepStyle(graphics::VSPS_Ruler);
  s.SetRulerStyle(graphics::VSRU_None);
  s.SetRailStyle(graphics::VSR_AltGauge);
  s.SetHandleStyle(graphics::VSH_None);
  s.SetPointerStyle(graphics::VSP_None);
  s.FXWhen = FX_OnOver;
}

void SetLabel(TQuickLabel& l, int left, int top, int width, const char16_t* caption) {
  l.Tag = 1;
  l.SetBounds(left, top, width, 16);
  l.SetStyle(QL_RoundedSubtle);
  l.SetAlignment(taCenter);
  l.SetOptions(TQuickLabelOptions(loVCenter | loNoFlicker | loNoClicks | loNoMoveUp | loHCenter));
  graphics::TQuickFont font;
  graphics::SetEditorTitleFont(font, 96);
  l.SetQuickFont(font);
  l.SetColor(graphics::kEditorTitleColor);
  l.SetParentColor(false);
  l.SetParentFont(false);
  l.SetEnabled(false);
  l.SetCaption(caption);
}

void SetSwitch(TSwitchSelector& s, int tag, int left, int top, const char16_t* hint, int32_t value) {
  s.Tag = tag;
  s.SetBounds(left, top, 41, 26);
  s.SetCursor(vcl::crHandPoint);
  s.SetNumCols(1);
  s.SetNumRows(2);
  s.SetPopupMenu(SharedMenu());
  s.SetTransparent(true);
  if (const graphics::TQuickFont* preset = graphics::FindPreset(u"P_SmallBold")) {
    graphics::TQuickFont font = *preset;
    font.SetColor(static_cast<int32_t>(kSwitchFontColor));
    s.SetQuickFont(font);
  }
  // An own font, as a description streams it: it scales with the form and no parent's font
  // replaces it.
  s.SetParentFont(false);
  s.SetBorderColor(1447446);
  s.Captions = {u"Off", u"On"};
  s.Hint = hint;
  s.SetDefaultValue(value);
  s.SetValue(value);
}

// The control a menu was opened on, when it is a selector.
TCustomSelector* PopupSelector(vcl::TObject* menuOrItem) {
  if (!gModule || !gModule->WheelMenu) return nullptr;
  return dynamic_cast<TCustomSelector*>(gModule->WheelMenu->PopupComponent());
}

// The user's language for every text a description gave its components: captions, switch
// captions and hints (whole, "|" and "^" codes included, since those are the messages). The
// catalogue's header hides behind the empty text, and a separator line is no text.
void TranslateTexts(vcl::TComponent& root) {
  auto each = [](std::u16string& text) { text = Tr(text); };
  if (auto* form = dynamic_cast<vcl::TCustomForm*>(&root)) each(form->Caption);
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
  return control ? dynamic_cast<TSynthEditorForm*>(control->Owner()) : nullptr;
}

}  // namespace

TSynthResModule* SynthResModule() { return gModule.get(); }
void FreeSynthResModule() { gModule.reset(); }

void TSynthResModule::Describe(vcl::TFormReader& reader) {
  OnCreate = vcl::TNotifyEvent(this, &TSynthResModule::SynthResModuleCreate);
  WheelMenu = &reader.Add<menus::TQuickPopupMenu>(u"WheelMenu", [this](menus::TQuickPopupMenu& m) {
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

void TSynthResModule::SynthResModuleCreate(vcl::TObject*) {
  TranslateTexts(*this);
  menus::Tint(menus::MenuProp(), kMenuTint);
}

void TSynthResModule::WheelMenuPopup(vcl::TObject*) {
  auto* control = dynamic_cast<vcl::TControl*>(WheelMenu->PopupComponent());
  if (!control) return;
  WheelMenu->Items()->Tag = control->Tag;
  TSynthEditorForm* form = EditorOf(control);
  if (!form || !form->Plug) return;
  AddHostParamMenu(form->Plug, WheelMenu->Items(), control->Tag,
                   vcl::TNotifyEvent(this, &TSynthResModule::EditEventsMenuClick), 2);
}

void TSynthResModule::ResetMenuClick(vcl::TObject* sender) {
  // A changed value notifies through the control's own change event, as a user change does.
  if (TCustomSelector* selector = PopupSelector(sender)) selector->ResetToDefault();
}

void TSynthResModule::EditEventsMenuClick(vcl::TObject* sender) {
  auto* item = dynamic_cast<vcl::TMenuItem*>(sender);
  auto* control = dynamic_cast<vcl::TControl*>(WheelMenu->PopupComponent());
  if (!item || !control) return;
  TSynthEditorForm* form = EditorOf(control);
  if (form && form->Plug) form->Plug->HostRequest(HR_ChooseParamEntry, control->Tag, item->Tag);
}

TSynthEditorForm::TSynthEditorForm(vcl::TComponent* owner) : TPluginSupportForm(owner) {}

void TSynthEditorForm::Describe(vcl::TFormReader& reader) {
  // The module comes first so the controls can take its menu as they are read.
  if (!gModule) gModule.reset(vcl::CreateForm<TSynthResModule>(nullptr));
  Caption = u"SynthForm";
  SetBorderStyle(vcl::bsNone);
  BorderIcons = {};
  SetClientSize(500, 105);
  SetColor(vcl::clBlack);
  Scaled = false;
  PixelsPerInch = 96;
  OnCreate = vcl::TNotifyEvent(this, &TSynthEditorForm::FormCreate);
  // Fingers reach the knobs as raw touch; their gestures come from the touch engine then.
  Options += wpRawTouch;

  SynthPanel = &reader.Add<TWPControlForm>(u"SynthPanel", [this](TWPControlForm& p) {
    p.SetParent(this);
    p.SetBounds(0, 0, 500, 105);
    // The panel is the paint root of the editor; its background is its own.
    SetPaintRoot(&p, true);
    p.SetQuickFlags(p.QuickFlags() & ~qfTransparent);
    p.SetColor(graphics::kEditorBackColor);
    p.SetParentShowHint(true);
    p.Options += wpRawTouch;
  });
  auto bevel = [&](const char16_t* name, int l, int t, int w, int h) {
    reader.Add<TVectorBevel>(name, [&](TVectorBevel& b) {
      b.SetParent(SynthPanel);
      SetBevel(b, l, t, w, h);
    });
  };
  auto knob = [&](const char16_t* name, int tag, int l, int t, const char16_t* hint, int32_t v) {
    reader.Add<TVectorWheel>(name, [&](TVectorWheel& w) {
      w.SetParent(SynthPanel);
      SetKnob(w, tag, l, t, hint, v);
      w.OnChange = vcl::TNotifyEvent(this, &TSynthEditorForm::ParamValueChange);
    });
  };
  auto label = [&](const char16_t* name, int l, int t, int w, const char16_t* caption) {
    reader.Add<TQuickLabel>(name, [&](TQuickLabel& q) {
      q.SetParent(SynthPanel);
      SetLabel(q, l, t, w, caption);
    });
  };
  auto gauge = [&](const char16_t* name, int tag, int l, int t) {
    reader.Add<TVectorSlider>(name, [&](TVectorSlider& s) {
      s.SetParent(SynthPanel);
      SetGauge(s, tag, l, t);
    });
  };
  bevel(u"CutoffFreqBevel", 5, 5, 160, 45);
  bevel(u"ResoBevel", 170, 5, 160, 45);
  bevel(u"X2Bevel", 335, 55, 77, 45);
  bevel(u"HighPassBevel", 170, 55, 160, 45);
  bevel(u"BandPassBevel", 5, 55, 160, 45);
  bevel(u"LowPassBevel", 335, 5, 160, 45);
  knob(u"ResoWheel", 1, 172, 8, u"|^b^aResonance", 205);
  label(u"ResoLabel", 224, 5, 106, u"RESONANCE");
  gauge(u"ResoValueSlider", -2, 221, 34);
  knob(u"HighPassWheel", 4, 172, 58, u"|^b^aHigh pass", 512);
  label(u"HighPassLabel", 224, 55, 106, u"HIGH PASS");
  gauge(u"HighPassValueSlider", -5, 221, 84);
  knob(u"CutoffFreqWheel", 0, 7, 8, u"|^b^aCutoff frequency", 1024);
  label(u"CutoffFreqLabel", 59, 5, 106, u"CUTOFF FREQ");
  gauge(u"CutoffFreqValueSlider", -1, 56, 34);
  knob(u"BandPassWheel", 3, 7, 58, u"|^b^aBand pass", 0);
  label(u"BandPassLabel", 59, 55, 106, u"BAND PASS");
  gauge(u"BandPassValueSlider", -4, 56, 84);
  knob(u"LowPassWheel", 2, 337, 8, u"|^b^aLow pass", 1024);
  label(u"LowPassLabel", 389, 5, 106, u"LOW PASS");
  gauge(u"LowPassValueSlider", -3, 386, 34);
  label(u"X2Label", 352, 55, 60, u"X 2");
  X2CheckBox = &reader.Add<TSwitchSelector>(u"X2CheckBox", [this](TSwitchSelector& s) {
    s.SetParent(SynthPanel);
    SetSwitch(s, 5, 339, 73, u"|^b^aX 2", 0);
    s.OnChange = vcl::TNotifyEvent(this, &TSynthEditorForm::ParamValueChange);
  });
  bevel(u"CenterBevel", 417, 55, 77, 45);
  label(u"CenterLabel", 434, 55, 60, u"CENTER");
  CenterSelector = &reader.Add<TSwitchSelector>(u"CenterSelector", [this](TSwitchSelector& s) {
    s.SetParent(SynthPanel);
    SetSwitch(s, -1, 421, 73, u"|^aRemove DC offset", 1);
    s.OnChange = vcl::TNotifyEvent(this, &TSynthEditorForm::CenterSelectorChange);
  });
}

void TSynthEditorForm::FormCreate(vcl::TObject*) {
  TranslateTexts(*this);
  for (int i = 0; i < SynthPanel->ControlCount(); ++i) {
    vcl::TControl* c = SynthPanel->Controls(i);
    if (auto* slider = dynamic_cast<TVectorSlider*>(c); slider && c->Tag < 0) {
      const int index = 6 + (-(c->Tag + 1));
      if (index < kEditorControlCount) Controls[index] = slider;
      slider->SetEnabled(false);
    } else if (auto* selector = dynamic_cast<TCustomSelector*>(c); selector && c->Tag >= 0) {
      if (c->Tag < 6) Controls[c->Tag] = selector;
    }
  }
  // At 96 too: the main metrics carry more than the density (the physical one, line widths).
  if (MainMetrics) ApplyEditorMetrics(this, MainMetrics);
}

void TSynthEditorForm::ParamValueChange(vcl::TObject* sender) {
  auto* selector = dynamic_cast<TCustomSelector*>(sender);
  if (!selector || !Plug) return;
  // The host hears of a user's change before the plug-in acts on it.
  Plug->NotifyParamChange(selector->Tag, selector->Value());
  Plug->ApplyParam(selector->Tag, selector->Value(), PF_Store | PF_Hint | PF_MoveControl);
}

void TSynthEditorForm::CenterSelectorChange(vcl::TObject*) {
  if (Plug) Plug->Center.store(CenterSelector->Value() == 1, std::memory_order_relaxed);
}

void TSynthEditorForm::MoveControl(int index, int32_t value) {
  if (index < 0 || index > 5) return;
  if (Controls[index]) Controls[index]->ChangeValue(value, false);
  if (index <= 4 && Controls[6 + index]) Controls[6 + index]->ChangeValue(value, false);
}

}  // namespace zelko::editor
