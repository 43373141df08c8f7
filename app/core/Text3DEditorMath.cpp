/*
 * Converts between a 3D text state and the editor's control values (bar positions, text boxes and
 * flags) in both directions, and merges an edited state into an animation's start and end states.
 * ControlsFromState reads a state into controls. StateFromControls writes the controls back onto
 * an existing state, so fields the controls do not cover, and whole turns of rotation, are kept.
 * StoreEditorState copies shared settings to both states and the per-state settings only to the
 * one being edited, chosen with EditsEndState.
 */
#include "app/core/Text3DEditorMath.h"

#include "imaging/utils.h"
#include "platform/Graphics.h"
#include "platform/Numeric.h"
#include "platform/SysUtils.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// Size and camera Z mirror each other around this value: size 20 gives Z = 50.001, and
// SizeForCameraZ(50.001) rounds 20.0 back to 20.
constexpr double kSizeOrigin = 70.001;

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Wraps by one turn at most: -30 becomes 330, 400 becomes 40 and 360 stays 360.
double WrapAngle(double angle) {
  if (angle < 0) angle += 360;
  if (angle > 360) angle -= 360;
  return angle;
}

// A disabled light reads as off whatever its kind; kind 1 is direct and anything else is omni.
int LightType(const T3DLightState& light) {
  if (light.Enabled == 0) return ltOff;
  return light.Kind == 1 ? ltDirect : ltOmni;
}

}  // namespace

// ---- Conversions of single controls ------------------------------------------------------------

double CameraZForSize(int size) { return kSizeOrigin - size; }

int SizeForCameraZ(double cameraZ) {
  // Only Z from 0 to 70 maps back to a size; the starter presets' 5.5 gives Round(65.501) = 66.
  // Outside that range the rounded Z itself is shown, so -3 gives -3.
  if (cameraZ >= 0 && cameraZ <= 70) return Round(kSizeOrigin - cameraZ);
  return Round(cameraZ);
}

std::optional<int> ParseTextSize(std::string_view text) {
  int size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  // Only a plain decimal integer that fills the whole text is accepted. "12a", "" and a leading
  // "+" all give nullopt, and so does any value outside 0 to 70.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (size < 0 || size > 70) return std::nullopt;
  return size;
}

// The shininess bar runs backwards over 0 to 128: bar 30 gives 89.6, rounded to 90, and 90 maps
// back to 29.69, rounded to 30.
int ShininessForBar(int position) { return Round((100 - position) / 100.0 * 128); }
int ShininessBarPosition(double shininess) { return Round((128 - shininess) / 128.0 * 100); }
double TextureScaleForBar(int position) { return position / 100.0; }
int TextureScaleBarPosition(double scale) { return Round(scale * 100); }
double HundredthsForBar(int position) { return position / 100.0; }
int BarPositionForHundredths(double value) { return Round(value * 100); }
// The texture bar is offset by 180, so bar 0 stands for a rotation of 180.
double TextureRotationZForBar(int position) { return position + 180.0; }
int TextureRotationZBarPosition(double rotationZ) { return Round(rotationZ - 180); }

namespace {

constexpr int kHalfTurn = 180;

// The rotation's whole degrees beyond the bar's range, in full turns.
long long FullTurnsBeyondBar(double rotation) {
  const long long degrees = Round(rotation);
  if (degrees >= -kHalfTurn && degrees <= kHalfTurn) return 0;
  const long long turn = 2 * kHalfTurn;
  const long long wrapped = ((degrees + kHalfTurn) % turn + turn) % turn - kHalfTurn;
  return degrees - wrapped;
}

}  // namespace

// The bar always shows the rotation less its whole turns; Spin's end rotation of 360 shows as 0.
int RotationBarPosition(double rotation) {
  return static_cast<int>(static_cast<long long>(Round(rotation)) - FullTurnsBeyondBar(rotation));
}

// The old rotation supplies the whole turns, so moving the bar to 15 on a rotation of 370 stores
// 375 and a 360 rotation left at bar 0 stays 360.
double RotationForBar(double rotation, int position) {
  return static_cast<double>(FullTurnsBeyondBar(rotation) + position);
}

double ParseDepthText(std::string_view text) {
  double depth = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), depth);
  // Empty, partly numeric or non-finite text falls back to a depth of 0.1; negative numbers are
  // accepted as they are.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(depth)) return 0.1;
  return depth;
}

std::string FormatDepth(double depth) {
  // Two decimals with trailing zeros removed: 0.5 gives "0.5", 2 gives "2" and 10 gives "10",
  // since the zero loop stops at the point.
  std::string text = FormatStr("%.2f", FiniteOrZero(depth));
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

TSize TextureSizeFor(int width, int height) { return {TextureSide(width), TextureSide(height)}; }

// ---- Lights ---------------------------------------------------------------------------------------

TLightDirection LightDirectionFromBars(double rotationX, double rotationY) {
  // The 0.5 offset on Z is set before the two rotations; the result adds half of the matrix's
  // third row to its fourth row.
  TMatrix4 m;
  MatIdentity(m);
  m[3][2] = 0.5;
  MatRotateX(m, rotationX);
  MatRotateY(m, rotationY);
  return {0.5 * m[2][0] + m[3][0], 0.5 * m[2][1] + m[3][1], 0.5 * m[2][2] + m[3][2]};
}

TLightDirection DirectionalLampOffset(double rotationX, double rotationY) {
  const TLightDirection d = LightDirectionFromBars(rotationX, rotationY);
  // The view turns a point p to Rx(Rx angle) Ry(Ry angle) p; undo both turns.
  const double ax = rotationX * std::numbers::pi / 180.0, ay = rotationY * std::numbers::pi / 180.0;
  // The X turn is undone first, because it is the outer turn in the comment's formula; the Y turn
  // is undone on the result.
  const double y1 = d.Y * std::cos(ax) + d.Z * std::sin(ax);
  const double z1 = -d.Y * std::sin(ax) + d.Z * std::cos(ax);
  return {d.X * std::cos(ay) - z1 * std::sin(ay), y1, d.X * std::sin(ay) + z1 * std::cos(ay)};
}

void DirectionToLightAngles(double x, double y, double z, double& angleX, double& angleY) {
  // The 0.5 Z offset used by LightDirectionFromBars is removed before the angles are measured. For
  // the direction (0, 1, 0.5), f is 0 and h is 90, and y > 0 gives angles of 90 and 180.
  const double zs = z - 0.5;
  const double f = Degrees(std::atan2(zs, y));
  const double h = Degrees(std::atan2(std::sqrt(zs * zs + y * y), x));
  if (y > 0) {
    angleX = f + 90;
    angleY = h + 90;
  } else if (x <= 0 && zs <= 0) {
    angleX = f + 450;
    angleY = h + 90;
  } else if (x > 0 && zs <= 0) {
    angleX = f + 270;
    angleY = 90 - h;
  } else if (x <= 0) {
    angleX = f - 90;
    angleY = 450 - h;
  } else {
    angleX = f - 90;
    angleY = 90 - h;
  }
  // The branch offsets can leave either angle up to one turn out of range, which WrapAngle brings
  // back.
  angleX = WrapAngle(angleX);
  angleY = WrapAngle(angleY);
}

// ---- The seven tabs and a 3D text state ---------------------------------------------------------

T3DEditorControls ControlsFromState(const T3DTextState& state) {
  T3DEditorControls c;
  c.Text = state.Text;
  c.FontName = state.FontName;
  c.Bold = (state.FontStyle & fsBold) != 0;
  c.Italic = (state.FontStyle & fsItalic) != 0;
  c.Charset = state.Charset;
  c.DepthText = FormatDepth(state.Depth);
  c.TextRotationX = RotationBarPosition(state.TextRotationX);
  c.TextRotationY = RotationBarPosition(state.TextRotationY);
  c.TextRotationZ = RotationBarPosition(state.TextRotationZ);
  c.CameraX = BarPositionForHundredths(state.CameraPositionX);
  c.CameraY = BarPositionForHundredths(state.CameraPositionY);
  c.SizeText = IntToStr(SizeForCameraZ(state.CameraPositionZ));
  c.ViewAngle = Round(state.ViewAngle);
  // The loop runs over the controls' lights. Each light gets both its direction angles and its
  // position bars whatever its type, so switching type shows the stored values.
  for (std::size_t i = 0; i < c.Lights.size(); ++i) {
    const T3DLightState& light = state.Lights[i];
    T3DLightControls& lc = c.Lights[i];
    lc.Type = LightType(light);
    lc.Color = StateColor(light.Color);
    double angleX = 0, angleY = 0;
    DirectionToLightAngles(light.DirectionX, light.DirectionY, light.DirectionZ, angleX, angleY);
    lc.RotationX = Round(angleX);
    lc.RotationY = Round(angleY);
    lc.X = BarPositionForHundredths(light.PositionX);
    lc.Y = BarPositionForHundredths(light.PositionY);
    lc.Z = BarPositionForHundredths(light.PositionZ);
  }
  c.MaterialColor = StateColor(state.MaterialColor);
  c.ShininessBar = ShininessBarPosition(state.Shininess);
  // Any TextureOn of 1 or more counts as enabled.
  c.TextureEnabled = state.TextureOn >= 1;
  c.TextureFileName = state.TextureFileName;
  c.TextureRotationZBar = TextureRotationZBarPosition(state.TextureRotationZ);
  c.TextureScaleXBar = TextureScaleBarPosition(state.TextureScaleX);
  c.TextureScaleYBar = TextureScaleBarPosition(state.TextureScaleY);
  c.BackgroundColor = StateColor(state.BackgroundColor);
  return c;
}

void StateFromControls(const T3DEditorControls& c, T3DTextState& state) {
  state.Text = c.Text;
  state.FontName = c.FontName;
  // Only the bold and italic bits are replaced; other style bits of the state are kept.
  state.FontStyle = static_cast<std::uint8_t>((state.FontStyle & ~(fsBold | fsItalic)) | (c.Bold ? fsBold : 0) |
                                              (c.Italic ? fsItalic : 0));
  state.Charset = c.Charset;
  state.Depth = ParseDepthText(c.DepthText);
  state.TextRotationX = RotationForBar(state.TextRotationX, c.TextRotationX);
  state.TextRotationY = RotationForBar(state.TextRotationY, c.TextRotationY);
  state.TextRotationZ = RotationForBar(state.TextRotationZ, c.TextRotationZ);
  state.CameraPositionX = HundredthsForBar(c.CameraX);
  state.CameraPositionY = HundredthsForBar(c.CameraY);
  // Text that is not a valid size leaves the camera Z as it was.
  if (const std::optional<int> size = ParseTextSize(c.SizeText)) state.CameraPositionZ = CameraZForSize(*size);
  state.ViewAngle = c.ViewAngle;
  for (std::size_t i = 0; i < c.Lights.size(); ++i) {
    const T3DLightControls& lc = c.Lights[i];
    T3DLightState& light = state.Lights[i];
    light.Enabled = lc.Type == ltOff ? 0 : 1;
    // A direct light only updates its direction and an omni light only its position. An off light
    // keeps its kind, direction and position.
    if (lc.Type == ltDirect) {
      light.Kind = 1;
      const TLightDirection d = LightDirectionFromBars(lc.RotationX, lc.RotationY);
      light.DirectionX = d.X;
      light.DirectionY = d.Y;
      light.DirectionZ = d.Z;
    } else if (lc.Type == ltOmni) {
      light.Kind = 0;
      light.PositionX = HundredthsForBar(lc.X);
      light.PositionY = HundredthsForBar(lc.Y);
      light.PositionZ = HundredthsForBar(lc.Z);
    }
    light.Color = lc.Color;
  }
  // MaterialOn is always set to 1, whatever it was before.
  state.MaterialOn = 1.0;
  state.MaterialColor = c.MaterialColor;
  state.Shininess = ShininessForBar(c.ShininessBar);
  state.TextureOn = c.TextureEnabled ? 1.0 : 0.0;
  state.TextureFileName = c.TextureFileName;
  state.TextureRotationZ = TextureRotationZForBar(c.TextureRotationZBar);
  state.TextureScaleX = TextureScaleForBar(c.TextureScaleXBar);
  state.TextureScaleY = TextureScaleForBar(c.TextureScaleYBar);
  state.BackgroundColor = c.BackgroundColor;
}

void StoreEditorState(const T3DTextState& editor, T3DTextState& start, T3DTextState& end, bool editEnd) {
  // Text, font, text position, light on/off and kind, texture choice, background and image size
  // are shared, so both states get them.
  for (T3DTextState* both : {&start, &end}) {
    both->Text = editor.Text;
    both->FontName = editor.FontName;
    both->FontStyle = editor.FontStyle;
    both->Charset = editor.Charset;
    both->TextPositionX = editor.TextPositionX;
    both->TextPositionY = editor.TextPositionY;
    both->TextPositionZ = editor.TextPositionZ;
    for (std::size_t i = 0; i < both->Lights.size(); ++i) {
      both->Lights[i].Enabled = editor.Lights[i].Enabled;
      both->Lights[i].Kind = editor.Lights[i].Kind;
    }
    both->MaterialOn = 1.0;
    both->TextureOn = editor.TextureOn;
    both->TextureFileName = editor.TextureFileName;
    both->BackgroundColor = editor.BackgroundColor;
    both->ImageWidth = editor.ImageWidth;
    both->ImageHeight = editor.ImageHeight;
  }
  // The rest belongs to the state being edited and is written to that state only.
  T3DTextState& selected = editEnd ? end : start;
  selected.Depth = editor.Depth;
  selected.TextRotationX = editor.TextRotationX;
  selected.TextRotationY = editor.TextRotationY;
  selected.TextRotationZ = editor.TextRotationZ;
  selected.CameraPositionX = editor.CameraPositionX;
  selected.CameraPositionY = editor.CameraPositionY;
  selected.CameraPositionZ = editor.CameraPositionZ;
  selected.CameraRotationX = editor.CameraRotationX;
  selected.CameraRotationY = editor.CameraRotationY;
  selected.CameraRotationZ = editor.CameraRotationZ;
  selected.ViewAngle = editor.ViewAngle;
  for (std::size_t i = 0; i < selected.Lights.size(); ++i) {
    const T3DLightState& from = editor.Lights[i];
    T3DLightState& to = selected.Lights[i];
    to.Color = from.Color;
    to.DirectionX = from.DirectionX;
    to.DirectionY = from.DirectionY;
    to.DirectionZ = from.DirectionZ;
    to.CutOff = from.CutOff;
    to.PositionX = from.PositionX;
    to.PositionY = from.PositionY;
    to.PositionZ = from.PositionZ;
  }
  selected.MaterialColor = editor.MaterialColor;
  selected.Shininess = editor.Shininess;
  selected.TextureRotationX = editor.TextureRotationX;
  selected.TextureRotationY = editor.TextureRotationY;
  selected.TextureRotationZ = editor.TextureRotationZ;
  selected.TextureScaleX = editor.TextureScaleX;
  selected.TextureScaleY = editor.TextureScaleY;
}

// The end state is edited only when animation is on and the changes item is 1; anything else edits
// the start state.
bool EditsEndState(bool animationOn, int changesItem) { return animationOn && changesItem == 1; }
