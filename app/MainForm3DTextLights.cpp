// The 3D text editor's three lights and their markers, dragging in the
// editor view, the preview of a frame's own 3D animation and the commands
// that add 3D text.
#include "app/MainForm3DTextParts.h"
#include "app/MainFormActions.h"
#include "app/MainFormShapes.h"
#include "app/MainFormGalleries.h"
#include "app/MainFormIcons.h"
#include "app/MainFormPages.h"
#include "app/MainFormTree.h"

#include "app/AnimationWindowU.h"
#include "app/core/AddCommands.h"
#include "app/core/Text3DEditorMath.h"
#include "controls/ColorPicker.h"
#include "controls/PopupWindow.h"
#include "controls/MyCntrlDigitalDisplay.h"
#include "controls/My_SpinEdit.h"
#include "controls/QelViewHost.h"
#include "controls/RadioGroup.h"
#include "platform/CodePages.h"
#include "platform/qtui/QtHints.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"
#include "scene/Undo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace {

// Creates a control of type T with the parent as its owner, gives it the object name and appends
// it to the parent's layout. The parent must already have a layout, because its layout() result is
// used without a check.
template <typename T>
T* Make(QWidget& parent, const char* name) {
  auto* control = new T(&parent);
  control->setObjectName(name);
  parent.layout()->addWidget(control);
  return control;
}

// Adds a page with its own vertical layout to a stacked widget, so that Make can add controls to
// it. The pages take indices in the order they are added; the setCurrentIndex calls on the light
// and animation notebooks rely on that order.
QWidget* MakePage(QStackedWidget& book, const char* name) {
  auto* page = new QWidget(&book);
  page->setObjectName(name);
  new QVBoxLayout(page);
  book.addWidget(page);
  return page;
}

// The sub-frame position as the display shows it: three digits.
std::string ThreeDigits(int value) {
  // Pads with zeros to a minimum width of three: 7 gives "007" and 15 gives "015". A value of 1000
  // or more keeps all its digits, because setw only sets a minimum.
  std::ostringstream text;
  text << std::setw(3) << std::setfill('0') << value;
  return text.str();
}

}  // namespace

// ---- Building the Lights and 3D Animation tabs ------------------------------------------------------

void TText3DArea::CreateText3DLightsTab(QWidget& tab) {
  T3DTextParts& p = *text3D_;
  p.PageControl_Lights = Make<QTabBar>(tab, "PageControl_Lights");
  p.PageControl_Lights->addTab("1-st");
  p.PageControl_Lights->addTab("2-nd");
  p.PageControl_Lights->addTab("3-rd");
  // The light tab is switched only when the page is not being filled, so filling the controls from
  // a state does not run the switch.
  ConnectEntry(p.PageControl_Lights, &QTabBar::currentChanged, [this] {
    if (!text3D_->Filling) PageControl_LightsChange();
  });
  p.LightType = Make<TRadioGroup>(tab, "LightType");
  p.LightType->SetCaption(" Type: ");
  p.LightType->SetItems({"&Direct", "&Omni", "&Off"});
  // Direct is preselected until a frame's lights are loaded.
  p.LightType->SetItemIndex(ltDirect);
  p.LightType->OnClick = Entry([this](QObject*) { LightTypeClick(); });
  p.Notebook_LightPos = Make<QStackedWidget>(tab, "Notebook_LightPos");
  // The page order fixes the notebook indices: 0 holds the angle bars of a direct light, 1 the
  // position bars of an omni light and 2 the empty page of a light that is off.
  QWidget* angles = MakePage(*p.Notebook_LightPos, "Page_LightAngles");
  QWidget* position = MakePage(*p.Notebook_LightPos, "Page_LightPosition");
  MakePage(*p.Notebook_LightPos, "Page_LightOff");
  TBarRows angleRows(*angles);
  TBarRows positionRows(*position);
  // One bar with its edit, hint and handler. Every light bar ends in LightPosChange, which turns
  // the bar values into the current light's state.
  const auto row = [this](TBarRows& rows, const char* caption, const char* barName, const char* editName, int min,
                          int max, const char* hint, QScrollBar*& bar, QLineEdit*& edit) {
    bar = rows.Add(caption, barName, editName, min, max, edit);
    bar->setToolTip(hint);
    ConnectBar(bar, edit, [this] { LightPosChange(); });
  };
  row(angleRows, "X:", "Light_Rot_X", "LightRotEditX", 0, 360, "Light Angle", p.Light_Rot_X, p.LightRotEditX);
  row(angleRows, "Y:", "Light_Rot_Y", "LightRotEditY", 0, 360, "Light Angle", p.Light_Rot_Y, p.LightRotEditY);
  // Position bars run from -1000 to 1000. LightPosChange turns them into stored values with
  // HundredthsForBar and back with BarPositionForHundredths.
  row(positionRows, "X:", "LightX", "LightEditX", -1000, 1000, "Light Position", p.LightX, p.LightEditX);
  row(positionRows, "Y:", "LightY", "LightEditY", -1000, 1000, "Light Position", p.LightY, p.LightEditY);
  row(positionRows, "Z:", "LightZ", "LightEditZ", -1000, 1000, "Light Position", p.LightZ, p.LightEditZ);
  p.LightColorButton = Make<QPushButton>(tab, "LightColorButton");
  p.LightColorButton->setText("Light Color...");
  // A starting colour only; ShowCurrentLightPage repaints the button with the current light's
  // stored colour.
  SetButtonColor(*p.LightColorButton, 0x00808000);
  ConnectEntry(p.LightColorButton, &QPushButton::clicked, [this] { LightColorButtonClick(); });
  p.LightMaterialColorButton = Make<QPushButton>(tab, "LightMaterialColorButton");
  p.LightMaterialColorButton->setText("Text Color...");
  SetButtonColor(*p.LightMaterialColorButton, 0x00CE6700);
  ConnectEntry(p.LightMaterialColorButton, &QPushButton::clicked, [this] { LightMaterialColorButtonClick(); });
}

void TText3DArea::CreateText3DAnimationTab(QWidget& tab) {
  T3DTextParts& p = *text3D_;
  p.CheckBoxAnimation = Make<QCheckBox>(tab, "CheckBoxAnimation");
  p.CheckBoxAnimation->setText("&Animation Enabled");
  ConnectEntry(p.CheckBoxAnimation, &QCheckBox::clicked, [this] { CheckBoxAnimationClick(); });
  // Page 0 holds the choice of state to edit and page 1 is empty. ShowText3DAnimationControls
  // shows page 0 only while animation is on.
  p.Notebook_3DAnimationChanges = Make<QStackedWidget>(tab, "Notebook_3DAnimationChanges");
  QWidget* changes = MakePage(*p.Notebook_3DAnimationChanges, "Page_Changes");
  MakePage(*p.Notebook_3DAnimationChanges, "Page_NoChanges");
  p.RadioGroup_3D_Animation_Changes = Make<TRadioGroup>(*changes, "RadioGroup_3D_Animation_Changes");
  p.RadioGroup_3D_Animation_Changes->SetCaption(" Changes for animation: ");
  p.RadioGroup_3D_Animation_Changes->SetItems({"&First Position", "La&st Position"});
  // Item 0 edits the frame's start state and item 1 its end state (see
  // RadioGroup_3D_Animation_ChangesClick).
  p.RadioGroup_3D_Animation_Changes->SetItemIndex(0);
  p.RadioGroup_3D_Animation_Changes->OnClick = Entry([this](QObject*) { RadioGroup_3D_Animation_ChangesClick(); });
  p.Label_NumberOf3DFrames = Make<QLabel>(tab, "Label_NumberOf3DFrames");
  p.Label_NumberOf3DFrames->setText("Number of frames:");
  p.SpinEdit_3D_NumbOfFrames = Make<TSpinEdit>(tab, "SpinEdit_3D_NumbOfFrames");
  // A frame's sub-frame count ranges from 1 to 10000, and 15 is shown until a frame is loaded.
  p.SpinEdit_3D_NumbOfFrames->SetMinValue(1);
  p.SpinEdit_3D_NumbOfFrames->SetMaxValue(10000);
  p.SpinEdit_3D_NumbOfFrames->SetValue(15);
  // textChanged also fires while the text is set from a frame. The handler ignores it while
  // loading or filling.
  ConnectEntry(p.SpinEdit_3D_NumbOfFrames, &QLineEdit::textChanged, [this] { SpinEdit_3D_NumbOfFramesChange(); });
  p.CheckBox_3D_Looping = Make<QCheckBox>(tab, "CheckBox_3D_Looping");
  p.CheckBox_3D_Looping->setText("&Looping");
  ConnectEntry(p.CheckBox_3D_Looping, &QCheckBox::clicked, [this] { CheckBox_3D_LoopingClick(); });
  p.ToolBar_3DAnimation_Controls = Make<QToolBar>(tab, "ToolBar_3DAnimation_Controls");
  // Pictures, as on the playback tool bar, so that all six fit the page's width.
  p.ToolBar_3DAnimation_Controls->setIconSize(QSize(kToolIconSize, kToolIconSize));
  p.ToolBar_3DAnimation_Controls->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (QAction* action : {Commands().Text3D_Animation_First, Commands().Text3D_Animation_Prev, Commands().Text3D_Animation_Play, Commands().Text3D_Animation_Stop,
                          Commands().Text3D_Animation_Next, Commands().Text3D_Animation_Last}) {
    p.ToolBar_3DAnimation_Controls->addAction(action);
  }
  p.Panel_3DAnimation_Frame = Make<QWidget>(tab, "Panel_3DAnimation_Frame");
  new QVBoxLayout(p.Panel_3DAnimation_Frame);
  p.DigitalDisplay_3D_Animation_Frame = Make<TDigitalDisplay>(*p.Panel_3DAnimation_Frame,
                                                              "DigitalDisplay_3D_Animation_Frame");
  // Matches ThreeDigits(0): nothing is shown yet.
  p.DigitalDisplay_3D_Animation_Frame->SetCaption("000");
  auto* gallery = Make<QWidget>(tab, "Panel_AnimationGallery");
  new QHBoxLayout(gallery);
  gallery->layout()->setContentsMargins(0, 0, 0, 0);
  p.AnimationGalleryLabel = Make<QLabel>(*gallery, "AnimationGalleryLabel");
  p.AnimationGalleryLabel->setText("Preset animations:");
  p.AnimationGalleryToolButton = Make<QToolButton>(*gallery, "AnimationGalleryToolButton");
  p.AnimationGalleryToolButton->setText("Gallery...");
  ApplyHint(*p.AnimationGalleryToolButton, "Select a preset animation|Click to select a 3D animation from gallery");
  ConnectEntry(p.AnimationGalleryToolButton, &QToolButton::clicked,
          [this] { Galleries().AnimationGalleryToolButtonClick(text3D_->AnimationGalleryToolButton); });
  static_cast<QHBoxLayout*>(gallery->layout())->addStretch();
  // The tab starts as it is for a frame without its own animation: controls disabled, tool bar and
  // counter hidden.
  ShowText3DAnimationControls(false);
}

// ---- Lights -------------------------------------------------------------------------------------------

void TText3DArea::LoadText3DLights(const T3DEditorControls& controls) {
  // For every light, places both its point markers, from the stored position, and its direction
  // markers, from the controls' angles, and colours its lamp. The bars then show the first light's
  // values. This relies on controls.Lights and p.Lamps having at least as many entries as
  // p.State.Lights.
  T3DTextParts& p = *text3D_;
  for (std::size_t i = 0; i < p.State.Lights.size(); ++i) {
    const T3DLightState& light = p.State.Lights[i];
    const T3DLightControls& lc = controls.Lights[i];
    const int number = static_cast<int>(i) + 1;
    PlaceLightMarkers(number, 0, light.PositionX, light.PositionY, light.PositionZ);
    PlaceLightMarkers(number, 1, lc.RotationX, lc.RotationY, 0);
    p.Lamps[i].SetColor(StateColor(light.Color));
  }
  const T3DLightControls& first = controls.Lights[0];
  p.LightX->setValue(first.X);
  p.LightY->setValue(first.Y);
  p.LightZ->setValue(first.Z);
  p.Light_Rot_X->setValue(first.RotationX);
  p.Light_Rot_Y->setValue(first.RotationY);
  // CurrentLight is set here as well, so the first light is current whatever the tab bar's signal
  // does.
  p.PageControl_Lights->setCurrentIndex(0);
  p.CurrentLight = 1;
  ShowCurrentLightPage();
}

// The controls of the current light: its type, its page of bars and its colour.
void TText3DArea::ShowCurrentLightPage() {
  // Maps the stored light to a type. Enabled 0 is Off whatever its kind, Kind 0 is Omni and any
  // other kind is Direct. For example, Enabled 1 with Kind 1 gives Direct and notebook page 0
  // (angles). The colour button is repainted even while it is hidden for an Off light.
  T3DTextParts& p = *text3D_;
  const T3DLightState& light = p.State.Lights[static_cast<std::size_t>(p.CurrentLight - 1)];
  const int item = light.Enabled == 0 ? ltOff : (light.Kind == 0 ? ltOmni : ltDirect);
  p.LightType->SetItemIndex(item);
  p.Notebook_LightPos->setCurrentIndex(item == ltOmni ? 1 : item == ltDirect ? 0 : 2);
  p.LightColorButton->setVisible(item != ltOff);
  SetButtonColor(*p.LightColorButton, StateColor(light.Color));
}

// Lights outside 1 to 3 are ignored. Kind 0 sets the three points of the bulb lamp: the bulb at
// the point, the socket 0.1 below it and the socket tip 0.14 below it. For example, a light at (0,
// 1, 0) gives (0, 0.9, 0) and (0, 0.86, 0). Kind 1 only stores the angles. Either way the whole
// lamp is placed again, and the other kind's parts keep their last position.
void TText3DArea::PlaceLightMarkers(int light, int kind, double x, double y, double z) {
  if (light < 1 || light > 3) return;
  const std::size_t index = static_cast<std::size_t>(light - 1);
  T3DLightMarkers& markers = text3D_->Markers[index];
  if (kind == 0) {
    markers.Positions[0] = {x, y, z};
    markers.Positions[1] = {x, y - 0.1, z};
    markers.Positions[2] = {x, y - 0.14, z};
  } else {
    markers.Rotation = {x, y, z};
  }
  text3D_->Lamps[index].Place(markers);
}

// Clears both shown flags of every light and places each lamp again, so all their parts are
// disabled.
void TText3DArea::HideLightMarkers() {
  T3DTextParts& p = *text3D_;
  for (std::size_t i = 0; i < p.Markers.size(); ++i) {
    p.Markers[i].PointShown = p.Markers[i].DirectionShown = false;
    p.Lamps[i].Place(p.Markers[i]);
  }
}

// Everything is hidden first, so after a switch of light or type only the current light's lamp
// remains. It is shown only on the Lights tab (index 1): a bulb for Omni, a spot lamp for Direct
// and nothing for Off.
void TText3DArea::ShowCurrentLightMarkers() {
  T3DTextParts& p = *text3D_;
  HideLightMarkers();
  if (p.PageControl_3DText->currentIndex() != 1) return;
  const std::size_t index = static_cast<std::size_t>(p.CurrentLight - 1);
  T3DLightMarkers& markers = p.Markers[index];
  const int item = p.LightType->ItemIndex();
  markers.PointShown = item == ltOmni;
  markers.DirectionShown = item == ltDirect;
  p.Lamps[index].Place(markers);
}

// ---- The lamps ---------------------------------------------------------------------------------------

namespace {

// Sizes of the lamps' parts in scene units (the text is about one unit
// high at the default camera distance).
constexpr float kBulbRadius = 0.045f;
constexpr float kSocketRadius = 0.025f;
constexpr float kSocketHeight = 0.06f;
constexpr float kSocketTipHeight = 0.04f;
constexpr float kBodyRadius = 0.045f;
constexpr float kBodyLength = 0.1f;
constexpr float kNeckRadius = 0.018f;
constexpr float kNeckLength = 0.06f;
// Wider than the body, so the reflector flares from the body's radius out to this radius.
constexpr float kReflectorRadius = 0.09f;
constexpr float kReflectorDepth = 0.07f;

// A cylinder or cone with 16 slices and one stack, created disabled; Place enables the parts as
// the markers are shown.
void MakeCylinder(TQelCylinder& part, float baseRadius, float topRadius, float height, bool closed) {
  part.SetTransform(true);
  part.SetSlices(16);
  part.SetStacks(1);
  part.SetBaseRadius(baseRadius);
  part.SetTopRadius(topRadius);
  part.SetHeight(height);
  part.SetClosed(closed);
  part.SetEnabled(false);
}

// An upright part (the view's cylinders run along Z): turned by -90 degrees
// about X, its bottom at a point.
void StandAt(TQelCylinder& part, const TMarkerPoint& bottom) {
  // The translation is (X, -Z, Y). Turned by the same -90 degrees about X, it is (X, Y, Z), so the
  // part's bottom lands on the marker point. For example, the point (0, 0.9, 0.2) gives the
  // translation (0, -0.2, 0.9).
  part.Rotation().SetXYZ(-90.0f, 0.0f, 0.0f);
  part.Translation().SetXYZ(static_cast<float>(bottom.X), static_cast<float>(-bottom.Z), static_cast<float>(bottom.Y));
}

// A part of a spot lamp: turned by the lamp's angles, then along the lamp's
// axis (away from the text) from where the light comes.
void AlongLampAxis(TQelCylinder& part, const TMarkerPoint& rotation, const TLightDirection& offset, double along) {
  // The offset from DirectionalLampOffset places the lamp, and along shifts each part on Z. Place
  // stacks the parts: reflector at -0.07, body at 0, neck at 0.1 and back cap at 0.16.
  part.Rotation().SetXYZ(static_cast<float>(rotation.X), static_cast<float>(rotation.Y),
                         static_cast<float>(rotation.Z));
  part.Translation().SetXYZ(static_cast<float>(offset.X), static_cast<float>(offset.Y),
                            static_cast<float>(offset.Z + along));
}

}  // namespace

T3DLamp::T3DLamp() {
  // Both materials get the same settings here; only the selected one's diffuse colour differs
  // below.
  for (TQelMaterial* material : {&Material_Sel, &Material_Not_Sel}) {
    material->SetFace(mfFrontBack);
    material->ColorAmbient().SetColor(clBlack);
    material->ColorDiffuse().SetColor(0x404040);
    material->ColorSpecular().SetColor(clWhite);
    material->SetShininess(40);
  }
  // The lamp of the light being edited is lit brighter than the others.
  Material_Sel.ColorDiffuse().SetColor(0x808080);
  // A sphere of 16 slices and 12 stacks, disabled until a point marker is shown.
  Bulb.SetTransform(true);
  Bulb.SetSlices(16);
  Bulb.SetStacks(12);
  Bulb.SetRadius(kBulbRadius);
  Bulb.SetEnabled(false);
  MakeCylinder(Socket, kSocketRadius, kSocketRadius, kSocketHeight, true);
  // A base radius of 0 makes a cone whose top meets the socket's radius. The back cap is likewise
  // a cone, narrowing from the neck to a point over half the neck's length.
  MakeCylinder(SocketTip, 0.0f, kSocketRadius, kSocketTipHeight, false);
  MakeCylinder(Body, kBodyRadius, kBodyRadius, kBodyLength, true);
  MakeCylinder(Neck, kNeckRadius, kNeckRadius, kNeckLength, true);
  MakeCylinder(Reflector, kReflectorRadius, kBodyRadius, kReflectorDepth, false);
  MakeCylinder(BackCap, kNeckRadius, 0.0f, kNeckLength / 2, false);
}

void T3DLamp::Place(const T3DLightMarkers& markers) {
  // The bulb takes the point as it is, with no rotation; only the cylinders need StandAt's axis
  // swap.
  Bulb.Translation().SetXYZ(static_cast<float>(markers.Positions[0].X), static_cast<float>(markers.Positions[0].Y),
                            static_cast<float>(markers.Positions[0].Z));
  StandAt(Socket, markers.Positions[1]);
  StandAt(SocketTip, markers.Positions[2]);
  for (TQelRender* part : std::initializer_list<TQelRender*>{&Bulb, &Socket, &SocketTip}) {
    part->SetEnabled(markers.PointShown);
  }
  // The spot lamp's parts are placed from the stored angles whether or not they are shown, so
  // showing them later needs no new placement.
  const TLightDirection offset = DirectionalLampOffset(markers.Rotation.X, markers.Rotation.Y);
  AlongLampAxis(Reflector, markers.Rotation, offset, -kReflectorDepth);
  AlongLampAxis(Body, markers.Rotation, offset, 0.0);
  AlongLampAxis(Neck, markers.Rotation, offset, kBodyLength);
  AlongLampAxis(BackCap, markers.Rotation, offset, kBodyLength + kNeckLength);
  for (TQelRender* part : std::initializer_list<TQelRender*>{&Body, &Neck, &Reflector}) {
    part->SetEnabled(markers.DirectionShown);
  }
  BackCap.SetEnabled(false);
}

// The emission is set on both materials, so the lamp glows in its light's colour whether or not it
// is selected.
void T3DLamp::SetColor(TColor color) {
  Material_Sel.ColorEmission().SetColor(color);
  Material_Not_Sel.ColorEmission().SetColor(color);
}

void TText3DArea::LightPosChange() {
  T3DTextParts& p = *text3D_;
  // Ignored while the bars are being set from the state or the page is being filled, and before
  // any 3D text frame filled the page.
  if (p.LightEditGuard || p.Filling || !text3DEditorReady_) return;
  T3DLightState& light = p.State.Lights[static_cast<std::size_t>(p.CurrentLight - 1)];
  bool changed = false;
  // Kind 0 (omni) reads the three position bars. Only a bar whose position differs from the stored
  // value's bar position writes a new value, so rounding to bar steps never drifts an untouched
  // coordinate. For example, if PositionX shows as bar 250 and the bar now reads 260, PositionX
  // becomes HundredthsForBar(260).
  if (light.Kind == 0) {
    const int x = p.LightX->value(), y = p.LightY->value(), z = p.LightZ->value();
    // A bar that shows the stored value leaves it as it is.
    if (x != BarPositionForHundredths(light.PositionX)) light.PositionX = HundredthsForBar(x), changed = true;
    if (y != BarPositionForHundredths(light.PositionY)) light.PositionY = HundredthsForBar(y), changed = true;
    if (z != BarPositionForHundredths(light.PositionZ)) light.PositionZ = HundredthsForBar(z), changed = true;
    // MarkerGuard is set when the markers drove the bars (TimerLightsRedrawTimer); the markers
    // then keep their exact dragged place instead of snapping to bar steps.
    if (!p.MarkerGuard) PlaceLightMarkers(p.CurrentLight, 0, light.PositionX, light.PositionY, light.PositionZ);
  } else {
    const int rx = p.Light_Rot_X->value(), ry = p.Light_Rot_Y->value();
    double shownX = 0, shownY = 0;
    // The stored direction is turned into angles and rounded as the bars would show it. Only when
    // either bar differs is the direction rebuilt from both bars. The markers always follow the
    // bar values.
    DirectionToLightAngles(light.DirectionX, light.DirectionY, light.DirectionZ, shownX, shownY);
    if (rx != Round(shownX) || ry != Round(shownY)) {
      const TLightDirection d = LightDirectionFromBars(rx, ry);
      light.DirectionX = d.X;
      light.DirectionY = d.Y;
      light.DirectionZ = d.Z;
      changed = true;
    }
    if (!p.MarkerGuard) PlaceLightMarkers(p.CurrentLight, 1, rx, ry, 0);
  }
  // The view is applied and redrawn on every call; the state is stored and the pause restarted
  // only when a value changed.
  ApplyText3DState();
  RedrawText3DView();
  if (changed) StoreText3DAndRestart();
}

// The page, the colour button and the markers follow the selected type even while guarded, which
// is all that happens when PageControl_LightsChange calls this with LightEditGuard set.
void TText3DArea::LightTypeClick() {
  T3DTextParts& p = *text3D_;
  const int item = p.LightType->ItemIndex();
  p.LightColorButton->setVisible(item != ltOff);
  p.Notebook_LightPos->setCurrentIndex(item == ltOmni ? 1 : item == ltDirect ? 0 : 2);
  ShowCurrentLightMarkers();
  if (p.LightEditGuard || !text3DEditorReady_) return;
  T3DLightState& light = p.State.Lights[static_cast<std::size_t>(p.CurrentLight - 1)];
  bool changed = false;
  if (item == ltDirect || item == ltOmni) {
    const int kind = item == ltDirect ? 1 : 0;
    // Switching an Off light back on stores it on, whatever its kind was.
    changed = light.Enabled == 0 || light.Kind != kind;
    light.Enabled = 1;
    light.Kind = kind;
  } else if (item == ltOff) {
    // Switching to Off keeps the light's kind, so turning it back on with the same type shows the
    // same position or angles.
    changed = light.Enabled != 0;
    light.Enabled = 0;
  }
  ApplyText3DState();
  RedrawText3DView();
  if (changed) StoreText3DAndRestart();
}

void TText3DArea::PageControl_LightsChange() {
  T3DTextParts& p = *text3D_;
  // Both guards keep the bar changes below and the LightTypeClick call from writing the state or
  // moving markers while the controls are refilled.
  p.LightEditGuard = true;
  p.MarkerGuard = true;
  // A tab index of -1 (no tab) gives light 1.
  p.CurrentLight = std::clamp(p.PageControl_Lights->currentIndex() + 1, 1, 3);
  const T3DLightState& light = p.State.Lights[static_cast<std::size_t>(p.CurrentLight - 1)];
  // Only the bars of the light's own kind are refilled; the other kind's bars keep the previous
  // light's values.
  if (light.Kind == 0) {
    p.LightX->setValue(BarPositionForHundredths(light.PositionX));
    p.LightY->setValue(BarPositionForHundredths(light.PositionY));
    p.LightZ->setValue(BarPositionForHundredths(light.PositionZ));
  } else {
    double angleX = 0, angleY = 0;
    DirectionToLightAngles(light.DirectionX, light.DirectionY, light.DirectionZ, angleX, angleY);
    p.Light_Rot_X->setValue(Round(angleX));
    p.Light_Rot_Y->setValue(Round(angleY));
  }
  ShowCurrentLightPage();
  LightTypeClick();
  p.LightEditGuard = false;
  p.MarkerGuard = false;
  // One unguarded pass places the markers and applies the state. Because LightPosChange compares
  // the bars with the state, a bar still showing its stored value changes nothing.
  LightPosChange();
}

void TText3DArea::LightColorButtonClick() {
  T3DTextParts& p = *text3D_;
  PickText3DColor(p.LightColorButton, [this](TColor color) { LightColorChange(color); });
}

void TText3DArea::LightColorChange(TColor color) {
  T3DTextParts& p = *text3D_;
  SetButtonColor(*p.LightColorButton, color);
  if (!text3DEditorReady_) return;
  // The light is taken from the tab bar, clamped to 0..2, rather than from CurrentLight. The
  // colour goes to the state, to the scene light's specular and diffuse colours, and to the lamp's
  // glow. Any chosen colour is stored, even an unchanged one.
  const std::size_t lamp = static_cast<std::size_t>(std::clamp(p.PageControl_Lights->currentIndex(), 0, 2));
  p.State.Lights[lamp].Color = color;
  p.Lights[lamp].ColorSpecular().SetColor(color);
  p.Lights[lamp].ColorDiffuse().SetColor(color);
  p.Lamps[lamp].SetColor(color);
  RedrawText3DView();
  StoreText3DAndRestart();
}

// ---- Dragging in the editor view -------------------------------------------------------------------

void TText3DArea::SelectionBox_3DSceneMouseDown(TMouseButton button, TShiftState, int x, int y) {
  T3DTextParts& p = *text3D_;
  // With the pick-up tool on, a left press picks the transparent colour and
  // neither zooms nor drags.
  if (button == mbLeft && FramePages().PickUpToolOn()) {
    FramePages().NativeImageMouseDown(true, x, y);
    return;
  }
  // The buttons are tracked separately, so releasing one while the other is still held does not
  // end the drag.
  if (button == mbLeft) p.LeftDown = true;
  if (button == mbRight) p.RightDown = true;
  p.LastX = x;
  p.LastY = y;
  // Only on the Text tab (index 0) does a held button start the repeating zoom timer.
  if (p.PageControl_3DText->currentIndex() == 0 && text3DEditorReady_) zoomTimer_.SetEnabled(true);
}

void TText3DArea::QelView1MouseUp(TMouseButton button, TShiftState, int, int) {
  T3DTextParts& p = *text3D_;
  if (button == mbLeft) p.LeftDown = false;
  if (button == mbRight) p.RightDown = false;
  // The zoom timer stops on any release; the store waits until both buttons are up.
  zoomTimer_.SetEnabled(false);
  if (!text3DEditorReady_ || p.LeftDown || p.RightDown) return;
  // What the drag changed is stored now, and its picture follows after the pause.
  StoreText3DAndRestart();
}

void TText3DArea::SelectionBox_3DSceneMouseMove(TShiftState shift, int x, int y) {
  T3DTextParts& p = *text3D_;
  // The deltas and the last point are updated before the readiness check, so the first move after
  // the editor becomes ready does not jump by a stale distance.
  const int dX = x - p.LastX;
  const int dY = y - p.LastY;
  p.LastX = x;
  p.LastY = y;
  if (!text3DEditorReady_) return;
  // Only the modifier and button keys are kept. A drag counts only with exactly one button and no
  // modifier: left plus Shift gives neither left nor right, so it does nothing.
  const TShiftState keys = shift * TShiftState{ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle};
  const bool left = keys == TShiftState{ssLeft};
  const bool right = keys == TShiftState{ssRight};
  // A height of at least 1 keeps the pixel-to-scene divisions below from dividing by zero.
  const int height = std::max(1, p.QelView1Host->height());
  const bool inside = x > 0 && y > 0 && x < p.QelView1Host->width() && y < height;
  // Tab 1 drags the current light, 2 turns the text, 3 moves the camera, and 4 to 6 only clear the
  // view's hint.
  switch (p.PageControl_3DText->currentIndex()) {
    case 1: {
      if (!left && !right) return;
      T3DLightState& light = p.State.Lights[static_cast<std::size_t>(p.CurrentLight - 1)];
      if (light.Enabled == 0) return;
      // The drag moves the direction by 6 view heights per unit. The side of the turn is chosen by
      // d = DirectionZ - 0.5: while d > 0, dragging right adds to X, otherwise it subtracts. Close
      // to 0.5, d is flipped and z2 pushed by 3d. For example, with a height of 300, dX 30 and
      // DirectionZ 0.51: d becomes -0.01, z2 0.48, and X drops by 0.6.
      if (left && light.Kind == 1) {
        double d = light.DirectionZ - 0.5;
        double z2 = light.DirectionZ;
        if (std::fabs(d) < 0.03) {
          d = -d;
          z2 = 3 * d + light.DirectionZ;
        }
        const double x2 = d > 0 ? light.DirectionX + dX / double(height) * 6 : light.DirectionX - dX / double(height) * 6;
        const double y2 = d > 0 ? light.DirectionY - dY / double(height) * 6 : light.DirectionY + dY / double(height) * 6;
        double angleX = 0, angleY = 0;
        DirectionToLightAngles(x2, y2, z2, angleX, angleY);
        // Only the angle bars are set here, guarded so that their handlers do not store; the light
        // redraw timer then reads them into the state.
        p.LightEditGuard = true;
        p.Light_Rot_X->setValue(Round(angleX));
        p.Light_Rot_Y->setValue(Round(angleY));
        p.LightEditGuard = false;
        timerLightsRedraw_.SetEnabled(true);
      } else if (light.Kind == 0 && inside) {
        const TMarkerPoint& at = p.Markers[static_cast<std::size_t>(p.CurrentLight - 1)].Positions[0];
        if (left) {
          PlaceLightMarkers(p.CurrentLight, 0, at.X + dX / double(height) * 1.7, at.Y - dY / double(height) * 1.7,
                            at.Z);
        } else {
          PlaceLightMarkers(p.CurrentLight, 0, at.X, at.Y, at.Z + dY / double(height) * 1.7);
        }
        timerLightsRedraw_.SetEnabled(true);
      }
      // Every move on the Lights tab with one button held on an enabled light stores and restarts
      // the pause, whether or not a branch above ran.
      StoreText3DAndRestart();
      break;
    }
    case 2:
      if (left) {
        // One pixel is one bar step. Vertical drag turns about X and horizontal about Y; a right
        // drag turns about Z. The bars' own handlers apply each change.
        p.ScrollBarTextRotX->setValue(p.ScrollBarTextRotX->value() + dY);
        p.ScrollBarTextRotY->setValue(p.ScrollBarTextRotY->value() + dX);
      } else if (right) {
        p.ScrollBarTextRotZ->setValue(p.ScrollBarTextRotZ->value() + dY);
      }
      break;
    case 3:
      if (left) {
        {
          // Both camera bars are set inside a filling scope so that their handlers skip. One
          // Text3DParameterChange then reads all the controls at once, and a horizontal drag moves
          // X the opposite way.
          const TFillingScope filling(p);
          p.ScrollBarCameraX->setValue(p.ScrollBarCameraX->value() - dX);
          p.ScrollBarCameraY->setValue(p.ScrollBarCameraY->value() + dY);
        }
        Text3DParameterChange();
      }
      break;
    case 4:
    case 5:
    case 6:
      p.QelView1Host->setToolTip(QString());
      break;
    default:
      break;
  }
}

void TText3DArea::TimerLightsRedrawTimer() {
  T3DTextParts& p = *text3D_;
  // The timer fires once per restart. LightsRedrawRunning stops a nested tick from running the
  // copy twice.
  timerLightsRedraw_.SetEnabled(false);
  if (p.LightsRedrawRunning) return;
  p.LightsRedrawRunning = true;
  const int item = p.LightType->ItemIndex();
  if (item == ltDirect) {
    // For a direct light, the bars set by the drag go into the state without moving the markers,
    // and then the lamp is turned to the bars' angles.
    p.MarkerGuard = true;
    LightPosChange();
    p.MarkerGuard = false;
    PlaceLightMarkers(p.CurrentLight, 1, p.Light_Rot_X->value(), p.Light_Rot_Y->value(), 0);
  } else if (item == ltOmni) {
    p.MarkerGuard = true;
    p.LightEditGuard = true;
    // For an omni light, the dragged bulb point is copied to the bars with their handlers guarded.
    // LightPosChange then stores the values under MarkerGuard, so the bulb is not snapped back to
    // the rounded bar position.
    const TMarkerPoint& at = p.Markers[static_cast<std::size_t>(p.CurrentLight - 1)].Positions[0];
    p.LightX->setValue(BarPositionForHundredths(at.X));
    p.LightY->setValue(BarPositionForHundredths(at.Y));
    p.LightZ->setValue(BarPositionForHundredths(at.Z));
    p.LightEditGuard = false;
    LightPosChange();
    p.MarkerGuard = false;
  }
  p.LightsRedrawRunning = false;
}

// ---- The 3D animation preview -----------------------------------------------------------------------

void TText3DArea::ShowText3DAnimationControls(bool on) {
  T3DTextParts& p = *text3D_;
  for (QWidget* control : std::initializer_list<QWidget*>{p.RadioGroup_3D_Animation_Changes, p.SpinEdit_3D_NumbOfFrames,
                                                          p.Label_NumberOf3DFrames, p.CheckBox_3D_Looping,
                                                          p.AnimationGalleryLabel, p.AnimationGalleryToolButton}) {
    control->setEnabled(on);
  }
  // The six choice controls are only disabled, while the tool bar and counter are hidden and the
  // choice page is swapped for the empty one.
  p.ToolBar_3DAnimation_Controls->setVisible(on);
  p.Panel_3DAnimation_Frame->setVisible(on);
  p.Notebook_3DAnimationChanges->setCurrentIndex(on ? 0 : 1);
}

void TText3DArea::StopText3DPreview() {
  // Stops only a running preview, since stopping also reloads the editor with the selected state.
  if (timer3DAnimation_.Enabled()) Text3D_Animation_StopExecute();
}

void TText3DArea::Text3D_Animation_PlayExecute() {
  timer3DAnimation_.SetEnabled(true);
  // The timer enables Stop; the first tick comes after the timer's own interval.
  Commands().EnableCommand(Commands().Text3D_Animation_Stop, true);
}

void TText3DArea::Text3D_Animation_StopExecute() {
  timer3DAnimation_.SetEnabled(false);
  Commands().EnableCommand(Commands().Text3D_Animation_Stop, false);
  // Stopping reloads the editor with the state selected for editing, so the view leaves the
  // preview's in-between picture.
  RadioGroup_3D_Animation_ChangesClick();
}

void TText3DArea::Timer3DAnimationTimer() {
  T3DTextParts& p = *text3D_;
  TFrame* frame = Text3DFrame();
  if (frame == nullptr) {
    timer3DAnimation_.SetEnabled(false);
    return;
  }
  // A count below 1 is treated as 1, and the position is clamped into the frame's sub-frames.
  const int n = std::max(1, frame->SubFrameCount);
  const int position = std::clamp(p.PreviewPosition, 0, n - 1);
  // t runs from 0 at the first sub-frame to exactly 1 at the last one.
  const double t = n >= 2 ? std::min(1.0, double(position) / double(n - 1)) : 0.0;
  TFrame::Render3D(frame->StartState, frame->EndState, t, p.QelText1, p.QelCamera1, p.Lights[0], p.Lights[1],
                   p.Lights[2], p.QelMaterial1, p.QelTexture1);
  p.QelText1.ClearLists();
  // The background always comes from the start state, whatever t is.
  p.QelView1.SetBackgroundColor(ColorToRGB(StateColor(frame->StartState.BackgroundColor)));
  // PreviewPosition ends one past the sub-frame just shown, so the counter shows it 1-based:
  // position 0 shows as "001".
  p.PreviewPosition = position + 1;
  p.DigitalDisplay_3D_Animation_Frame->SetCaption(ThreeDigits(p.PreviewPosition));
  RedrawText3DView();
  if (p.PreviewPosition >= n) {
    if (p.CheckBox_3D_Looping->isChecked()) {
      p.PreviewPosition = 0;  // the next tick shows the first sub-frame again
    } else if (timer3DAnimation_.Enabled()) {
      p.RadioGroup_3D_Animation_Changes->SetItemIndex(1);
      Text3D_Animation_StopExecute();
    }
  }
}

void TText3DArea::Text3D_Animation_FirstExecute() {
  // The tick shows the first sub-frame and leaves PreviewPosition at 1.
  text3D_->PreviewPosition = 0;
  Timer3DAnimationTimer();
}

void TText3DArea::Text3D_Animation_LastExecute() {
  TFrame* frame = Text3DFrame();
  if (frame == nullptr) return;
  // Shows the last sub-frame, n - 1, and the counter shows n.
  text3D_->PreviewPosition = std::max(1, frame->SubFrameCount) - 1;
  Timer3DAnimationTimer();
}

void TText3DArea::Text3D_Animation_NextExecute() {
  TFrame* frame = Text3DFrame();
  // PreviewPosition already names the sub-frame after the one shown; past the last one nothing
  // happens.
  if (frame == nullptr || text3D_->PreviewPosition >= std::max(1, frame->SubFrameCount)) return;
  Timer3DAnimationTimer();
}

void TText3DArea::Text3D_Animation_PrevExecute() {
  T3DTextParts& p = *text3D_;
  // Going back two from one past the shown sub-frame shows the one before it. For example, showing
  // sub-frame 5 (PreviewPosition 5) moves to position 3, which is shown as 4. At the first
  // sub-frame the value stays 0.
  const int back = std::max(p.PreviewPosition - 2, 0);
  p.PreviewPosition = back;
  Timer3DAnimationTimer();
}

// Undo gives back the frame as it was before a change of its animation.
void TText3DArea::RecordText3DFrameSnapshot() {
  TSprite* sprite = Text3DSprite();
  TFrame* frame = Text3DFrame();
  if (sprite == nullptr || frame == nullptr) return;
  // The frame as it stands is saved into the record, which is why callers record before they
  // change it.
  RecordUndo(urkSpriteEdit, "Change 3D Text", true, frame->Index(), sprite->Id, uokFrame,
             [frame](TStream& stream) { frame->SaveToStream(stream); });
}

void TText3DArea::CheckBoxAnimationClick() {
  T3DTextParts& p = *text3D_;
  // The controls follow the box on every call; the frame changes only on a real click with a frame
  // loaded.
  const bool on = p.CheckBoxAnimation->isChecked();
  ShowText3DAnimationControls(on);
  TFrame* frame = Text3DFrame();
  if (frame == nullptr || text3DLoading_ || p.Filling) return;
  // A waiting edit is stored first, so the snapshot holds it and Undo does not take it back with
  // the animation change.
  FlushText3DChange();
  // Clicking to the frame's current setting records nothing.
  if ((frame->Animation3D != 0) == on) return;
  RecordText3DFrameSnapshot();
  frame->Animation3D = on ? 1 : 0;
}

void TText3DArea::SpinEdit_3D_NumbOfFramesChange() {
  T3DTextParts& p = *text3D_;
  if (text3DLoading_ || p.Filling) return;
  ChangeText3DAnimation();
}

void TText3DArea::CheckBox_3D_LoopingClick() {
  T3DTextParts& p = *text3D_;
  if (text3DLoading_ || p.Filling) return;
  ChangeText3DAnimation();
}

void TText3DArea::ChangeText3DAnimation() {
  T3DTextParts& p = *text3D_;
  TSprite* sprite = Text3DSprite();
  TFrame* frame = Text3DFrame();
  if (sprite == nullptr || frame == nullptr) return;
  FlushText3DChange();
  const std::int32_t count = p.SpinEdit_3D_NumbOfFrames->Value();
  const std::uint8_t loop = p.CheckBox_3D_Looping->isChecked() ? 1 : 0;
  // Nothing is done when the count and looping already match and animation is already on.
  // Otherwise the frame's current states are passed on with the new count and looping.
  if (frame->SubFrameCount == count && frame->Loop == loop && frame->Animation3D != 0) return;
  sprite->Set3DTextAnimation(frame->Index(), frame->StartState, frame->EndState, count, loop);
  {
    // Changing the count or looping also turns animation on, so the box is checked to match while
    // the page counts as being filled.
    const TFillingScope filling(p);
    p.CheckBoxAnimation->setChecked(true);
  }
  ShowText3DAnimationControls(true);
}

void TText3DArea::RadioGroup_3D_Animation_ChangesClick() {
  T3DTextParts& p = *text3D_;
  TFrame* frame = Text3DFrame();
  // No Filling check: choosing the other state works during a fill as long as no load is running.
  if (frame == nullptr || text3DLoading_) return;
  // Edits of the other state go to their frame before the switch.
  FlushText3DChange();
  const bool end = p.RadioGroup_3D_Animation_Changes->ItemIndex() == 1;
  // text3DLoading_ keeps the controls' handlers from storing while the chosen state fills them,
  // and LightEditGuard does the same for the light bars.
  text3DLoading_ = true;
  p.LightEditGuard = true;
  LoadText3DEditor(end ? frame->EndState : frame->StartState);
  p.QelText1.ClearLists();
  p.LightEditGuard = false;
  // t is exactly 0 or 1, so the view shows the chosen state itself rather than a mix.
  TFrame::Render3D(frame->StartState, frame->EndState, end ? 1.0 : 0.0, p.QelText1, p.QelCamera1, p.Lights[0],
                   p.Lights[1], p.Lights[2], p.QelMaterial1, p.QelTexture1);
  p.QelView1.SetBackgroundColor(ColorToRGB(StateColor(frame->StartState.BackgroundColor)));
  text3DLoading_ = false;
  // The page is refreshed for the newly loaded state.
  PageControl_3DTextChange();
}

// ---- Adding 3D text -------------------------------------------------------------------------------------

namespace {

// Stops the document's playback and sets the add-in-progress flag for the
// time of an add; an add that fails clears the flag again. Playback resumes
// in any case.
// The skip-next-render flag of a shape add is cleared on every way out.
class T3DTextAddScope {
 public:
  // Playback stops before the flag is set, so nothing plays while the add is made.
  T3DTextAddScope(TAnimationWindow& window, bool& addInProgress, bool& skipNextRender)
      : window_(window), flag_(addInProgress), skip_(skipNextRender) {
    window_.StopPlayback();
    flag_ = true;
  }
  // The flag is cleared unless Done was called, and the skip flag is always cleared. Both happen
  // even when the add leaves by an exception or an early return.
  ~T3DTextAddScope() {
    if (!done_) flag_ = false;
    skip_ = false;
    window_.ResumePlayback();
  }
  T3DTextAddScope(const T3DTextAddScope&) = delete;
  T3DTextAddScope& operator=(const T3DTextAddScope&) = delete;
  // The add succeeded: message 1003 clears the flag.
  void Done() { done_ = true; }

 private:
  TAnimationWindow& window_;
  bool& flag_;
  bool& skip_;
  bool done_ = false;
};

}  // namespace

void TText3DArea::Scene_Add_3DTextExecute() {
  TAnimationWindow* window = ActiveAnimationWindow();
  // Only adds to the scene that the active animation window shows. Pending frame edits are stored
  // before the add starts.
  if (window == nullptr || CurrentScene() == nullptr || CurrentScene() != window->Scene()) return;
  Shapes().FlushPendingFrameEdits();
  T3DTextAddScope scope(*window, Shapes().AddInProgress(), skipNext3DRender_);
  TAddedItem added;
  try {
    added = AddSpriteWithDefaultFrame(*CurrentScene(), nfkText3D);
  } catch (const std::exception& error) {
    // The command states are refreshed before the message, and returning lets the scope clear the
    // flag and resume playback.
    RefreshCommandStates();
    Ui().MessageBox(Handle(), error.what(), "Error", MB_ICONERROR);
    return;
  }
  // A result that Finish3DTextAdd rejects leaves Done uncalled, so the scope clears the flag.
  if (Finish3DTextAdd(added)) scope.Done();
}

void TText3DArea::Sprite_Add_3DTextExecute() {
  if (ActiveAnimationWindow() == nullptr || CurrentScene() == nullptr) return;
  // Nothing is added when no sprite is current.
  if (TSprite* sprite = CurrentSprite()) Add3DTextFrameTo(*sprite);
}

int TText3DArea::Add3DTextFrameTo(TSprite& sprite) {
  TAnimationWindow* window = ActiveAnimationWindow();
  // The sprite must belong to the current scene; -1 otherwise.
  if (window == nullptr || CurrentScene() == nullptr || sprite.Scene() != CurrentScene()) return -1;
  Shapes().FlushPendingFrameEdits();
  T3DTextAddScope scope(*window, Shapes().AddInProgress(), skipNext3DRender_);
  TAddedItem added;
  try {
    added = AddDefaultFrame(sprite, nfkText3D);
  } catch (const std::exception& error) {
    RefreshCommandStates();
    Ui().MessageBox(Handle(), error.what(), "Error", MB_ICONERROR);
    return -1;
  }
  // -1 also when the added frame cannot be found; the scope then clears the flag.
  if (!Finish3DTextAdd(added)) return -1;
  scope.Done();
  return added.FrameIndex;
}

// The new frame's first picture is rendered with recording paused, so that
// one Undo takes back the whole add; then the tree shows it and the editor
// edits it. A picture that cannot be made leaves the frame blank: it is
// shown and selected all the same.
bool TText3DArea::Finish3DTextAdd(const TAddedItem& added) {
  // The command states are refreshed before the result is checked, so they are right even for a
  // rejected add.
  RefreshCommandStates();
  if (added.Sprite == nullptr || added.FrameIndex < 0 || added.FrameIndex >= added.Sprite->FrameCount()) return false;
  TSprite& sprite = *added.Sprite;
  TFrame& frame = sprite.Frame(added.FrameIndex);
  std::string failure;
  try {
    // Recording stays paused for the try block, so the renders and the picture change add nothing
    // to Undo.
    const TUndoRecordingPause pause;
    // The text's size is known once its glyphs are built by a first render:
    // the new text stands centred in its picture from the start.
    RenderText3DFramePictureSafely(frame, false);
    float width = 0, height = 0;
    // For example, an extent of 2.4 by 0.8 places the text at (-1.2, -0.4) with Z at half its
    // depth, in both states, so the animation starts and ends centred.
    text3D_->Output.text.GetTextExtent(width, height);
    for (T3DTextState* state : {&frame.StartState, &frame.EndState}) {
      state->TextPositionX = -(width / 2.0);
      state->TextPositionY = -(height / 2.0);
      state->TextPositionZ = state->Depth / 2.0;
    }
    // The second render uses the centred position, and its picture becomes the frame's stored
    // picture.
    RenderText3DFramePictureSafely(frame, false);
    sprite.Change3DText(added.FrameIndex, frame.StartState, 2, text3D_->Image_3DText, frame.Transparent(),
                        frame.TransparentColor());
  } catch (const std::exception& error) {
    // A failure is kept until the end, so the frame is still shown and loaded before the message
    // appears.
    failure = error.what();
  }
  skipNext3DRender_ = false;
  Tree().RebuildAnimationTree();
  // The new sprite is selected in the tree only when the add created one.
  if (added.SpriteCreated) Tree().SelectTreeNode(added.SpriteIndex, 2);
  // The editor edits the new frame from now on.
  Load3DTextFrame(sprite, added.FrameIndex);
  RequestSceneRecompute();
  PostMessage(Handle(), WM_ITEMADDED, 3, added.FrameIndex);
  if (!failure.empty()) Ui().MessageBox(Handle(), failure, "Error", MB_ICONERROR);
  return true;
}
