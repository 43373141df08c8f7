/*
 * Checks the pure conversions behind the 3D text editor: text size and camera Z, shininess,
 * texture scale and rotation bars, depth text, texture sizes, and light angles and directions. It
 * also checks the round trip between a stored T3DTextState and the editor's T3DEditorControls.
 * ControlsFromState fills the controls from a state, and StateFromControls writes them back,
 * touching only the fields that have a control. StoreEditorState then spreads an edited state over
 * the start and end states of an animation. The expected values are worked numbers, so a changed
 * formula shows up as a specific mismatch.
 */
#include "app/core/Text3DEditorMath.h"

#include "app/core/FrameDefaults.h"

#include <gtest/gtest.h>

namespace {

// ---- Conversions ---------------------------------------------------------------------------------------

TEST(Text3DConversions, TheSizeBoxMovesTheCameraFrom70Point001) {
  // Size and camera Z add up to 70.001: size 70 leaves Z at 0.001, size 40 at 30.001 and size 0 at
  // 70.001.
  EXPECT_DOUBLE_EQ(CameraZForSize(70), 70.001 - 70);
  // 70.001 has no exact binary value, so the 0.001 result is also checked with a tolerance.
  EXPECT_NEAR(CameraZForSize(70), 0.001, 1e-12);
  EXPECT_DOUBLE_EQ(CameraZForSize(40), 30.001);
  EXPECT_DOUBLE_EQ(CameraZForSize(0), 70.001);
  // Z 3.0 gives 70.001 - 3 = 67.001, rounded to 67; the default state's camera Z of 3.0 is why a
  // new frame shows 67.
  EXPECT_EQ(SizeForCameraZ(3.0), 67) << "a new frame shows 67";
  EXPECT_EQ(SizeForCameraZ(CameraZForSize(40)), 40);
  // Outside 0 to 70 no conversion is applied; the Z is only rounded, so 75.4 gives 75.
  EXPECT_EQ(SizeForCameraZ(-40), -40) << "outside 0 to 70 the value itself";
  EXPECT_EQ(SizeForCameraZ(75.4), 75);
}

// Any text that is not a whole number from 0 to 70 gives an empty result, including a number too
// large for an int, so callers must test the result before using it.
TEST(Text3DConversions, OnlyWholeSizesFrom0To70AreAccepted) {
  EXPECT_EQ(ParseTextSize("70"), 70);
  EXPECT_EQ(ParseTextSize("0"), 0);
  EXPECT_FALSE(ParseTextSize("71"));
  EXPECT_FALSE(ParseTextSize("-1"));
  EXPECT_FALSE(ParseTextSize("4.5"));
  EXPECT_FALSE(ParseTextSize("12x"));
  EXPECT_FALSE(ParseTextSize(""));
  EXPECT_FALSE(ParseTextSize("99999999999999999999"));
}

TEST(Text3DConversions, ShininessScaleCameraAndTextureRotation) {
  // The bar runs against shininess: bar 0 is 128 and bar 100 is 0, so shininess = round(128 * (100
  // - bar) / 100), and bar 80 gives 25.6, stored as 26.
  EXPECT_EQ(ShininessForBar(0), 128);
  EXPECT_EQ(ShininessForBar(100), 0);
  EXPECT_EQ(ShininessForBar(80), 26);   // 25.6
  EXPECT_EQ(ShininessForBar(50), 64);
  // The inverse rounds too: 100 - 25 * 100 / 128 = 80.47 shows at bar 80.
  EXPECT_EQ(ShininessBarPosition(25), 80);  // 80.47
  EXPECT_EQ(ShininessBarPosition(128), 0);
  // Scale, camera and position bars are in hundredths: bar 150 is 1.5, and -0.5 shows at bar -50.
  EXPECT_DOUBLE_EQ(TextureScaleForBar(150), 1.5);
  EXPECT_EQ(TextureScaleBarPosition(1.0), 100);
  EXPECT_DOUBLE_EQ(HundredthsForBar(-1200), -12.0);
  EXPECT_EQ(BarPositionForHundredths(-0.5), -50);
  // The texture Z rotation bar is offset by 180: bar 0 is 180 degrees, and 10 degrees shows at 10
  // - 180 = -170.
  EXPECT_DOUBLE_EQ(TextureRotationZForBar(0), 180.0);
  EXPECT_EQ(TextureRotationZBarPosition(180.0), 0);
  EXPECT_EQ(TextureRotationZBarPosition(10.0), -170);
}

TEST(Text3DConversions, TheDepthParsesStrictlyAndShowsTwoDecimalsWithoutTrailingZeros) {
  // Text that is not a plain finite number falls back to a depth of 0.1 instead of failing; this
  // covers a leading space, nan, the infinities and an overflowing exponent.
  EXPECT_DOUBLE_EQ(ParseDepthText("1.5"), 1.5);
  EXPECT_DOUBLE_EQ(ParseDepthText("0.01"), 0.01);
  for (const char* bad : {"", "abc", "1.5x", "nan", "inf", "-inf", "1e999", " 1"})
    EXPECT_DOUBLE_EQ(ParseDepthText(bad), 0.1) << bad;
  // FormatDepth keeps at most two decimals and drops trailing zeros, down to a bare integer such
  // as 3 or 0.
  EXPECT_EQ(FormatDepth(1.5), "1.5");
  EXPECT_EQ(FormatDepth(0.2), "0.2");
  EXPECT_EQ(FormatDepth(0.05), "0.05");
  EXPECT_EQ(FormatDepth(3.0), "3");
  EXPECT_EQ(FormatDepth(0.0), "0");
}

TEST(Text3DConversions, ATexturePictureOf300By100Becomes256By64) {
  // Each side is rounded down to a power of two: 300 becomes 256, 100 becomes 64, 511 becomes 256
  // and 3 becomes 2.
  EXPECT_EQ(TextureSizeFor(300, 100), (TSize{256, 64}));
  EXPECT_EQ(TextureSizeFor(256, 64), (TSize{256, 64}));
  EXPECT_EQ(TextureSizeFor(2, 1), (TSize{2, 1}));
  EXPECT_EQ(TextureSizeFor(3, 511), (TSize{2, 256}));
}

// ---- Lights ---------------------------------------------------------------------------------------

void ExpectDirection(TLightDirection d, double x, double y, double z) {
  // A tolerance of 1e-9 absorbs rounding in the trigonometry.
  EXPECT_NEAR(d.X, x, 1e-9);
  EXPECT_NEAR(d.Y, y, 1e-9);
  EXPECT_NEAR(d.Z, z, 1e-9);
}

TEST(LightMaths, TheAngleBarsGiveTheDirection) {
  // The results are not unit vectors: (90, 0) gives (0, -0.5, 0.5), (0, 90) gives (0.5, 0, 0.5),
  // and 180 on the first bar gives the zero vector.
  ExpectDirection(LightDirectionFromBars(0, 0), 0, 0, 1);
  ExpectDirection(LightDirectionFromBars(90, 0), 0, -0.5, 0.5);
  ExpectDirection(LightDirectionFromBars(0, 90), 0.5, 0, 0.5);
  ExpectDirection(LightDirectionFromBars(180, 0), 0, 0, 0);
}

TEST(LightMaths, DirectionToLightAnglesOfTheDefaultLight) {
  double ax = 0, ay = 0;
  // (0.2, 0.2, 1) is the default light's direction; its angles round to 158 and 160, the light
  // rotations that the default controls show below.
  DirectionToLightAngles(0.2, 0.2, 1.0, ax, ay);
  EXPECT_NEAR(ax, 158.1986, 1e-4);
  EXPECT_NEAR(ay, 159.6255, 1e-4);
}

// The sweep crosses negative, zero and positive values on every axis, so every sign branch of the
// angle calculation must land in 0 to 360.
TEST(LightMaths, TheAnglesAlwaysLieFrom0To360) {
  for (double x : {-1.0, -0.2, 0.0, 0.3, 1.0})
    for (double y : {-1.0, 0.0, 0.4})
      for (double z : {-1.0, 0.5, 0.6, 2.0}) {
        double ax = 0, ay = 0;
        DirectionToLightAngles(x, y, z, ax, ay);
        EXPECT_GE(ax, 0) << x << " " << y << " " << z;
        EXPECT_LE(ax, 360);
        EXPECT_GE(ay, 0);
        EXPECT_LE(ay, 360);
      }
}

TEST(LightMaths, EachSignRowOfTheTableHasItsOffsets) {
  // With x = y = -0.5: h = atan2(0.7071, -0.5) = 125.2644; with x = 0.5: h = 54.7356.
  constexpr double hNegative = 125.26438968275465, hPositive = 54.735610317245346;
  // Each call below takes another sign case; the expected values show which offset that case adds
  // to f for ax and to h for ay.
  double ax = 0, ay = 0;
  DirectionToLightAngles(-0.5, -0.5, 0.0, ax, ay);  // x, y, z' not positive; f = -135
  EXPECT_NEAR(ax, -135 + 450, 1e-9);
  EXPECT_NEAR(ay, hNegative + 90, 1e-9);
  DirectionToLightAngles(0.5, -0.5, 0.0, ax, ay);  // x positive; f = -135
  EXPECT_NEAR(ax, -135 + 270, 1e-9);
  EXPECT_NEAR(ay, 90 - hPositive, 1e-9);
  DirectionToLightAngles(-0.5, -0.5, 1.0, ax, ay);  // z' positive; f = 135
  EXPECT_NEAR(ax, 135 - 90, 1e-9);
  EXPECT_NEAR(ay, 450 - hNegative, 1e-9);
  DirectionToLightAngles(0.5, -0.5, 1.0, ax, ay);  // x and z' positive
  EXPECT_NEAR(ax, 135 - 90, 1e-9);
  EXPECT_NEAR(ay, 90 - hPositive, 1e-9);
  DirectionToLightAngles(0.5, 0.5, 1.0, ax, ay);  // y positive; f = 45
  EXPECT_NEAR(ax, 45 + 90, 1e-9);
  EXPECT_NEAR(ay, hPositive + 90, 1e-9);
}

// ---- Controls and states --------------------------------------------------------------------------

TEST(EditorControls, TheDefaultStateShowsAsTheEditorLoadsIt) {
  // These are the values the editor starts from: RotationX 158 and RotationY 160 come from the
  // direction traced above, and SizeText 67 comes from the camera Z of 3.0.
  const T3DEditorControls c = ControlsFromState(Default3DTextState());
  EXPECT_EQ(c.Text, "Text");
  EXPECT_EQ(c.FontName, "Arial");
  EXPECT_EQ(c.DepthText, "0.2");
  EXPECT_EQ(c.SizeText, "67");
  EXPECT_EQ(c.ViewAngle, 20);
  EXPECT_EQ(c.ShininessBar, 80);
  EXPECT_EQ(c.Lights[0].Type, ltDirect);
  EXPECT_EQ(c.Lights[0].RotationX, 158);
  EXPECT_EQ(c.Lights[0].RotationY, 160);
  EXPECT_EQ(c.Lights[0].Z, -50);
  EXPECT_EQ(c.Lights[1].Type, ltOff);
  EXPECT_EQ(c.MaterialColor, 0x00CE6700u);
  EXPECT_FALSE(c.TextureEnabled);
  EXPECT_EQ(c.TextureRotationZBar, 0);
  EXPECT_EQ(c.TextureScaleXBar, 100);
}

TEST(EditorControls, TheControlsWriteTheirFieldsAndLeaveTheOthers) {
  T3DTextState state = Default3DTextState();
  // Fields without a control get values other than the defaults, so the checks at the end can show
  // that StateFromControls leaves them as they were.
  state.TextPositionX = -1.25;
  state.CameraRotationY = 7;
  state.Lights[0].CutOff = 45;
  T3DEditorControls c = ControlsFromState(state);
  c.Text = "Hello";
  c.Bold = true;
  // An unparsable depth is stored as the fallback 0.1.
  c.DepthText = "oops";
  c.TextRotationZ = -30;
  // CameraX is in hundredths, so 150 is stored as 1.5.
  c.CameraX = 150;
  // Size 70 moves the camera to Z 0.001.
  c.SizeText = "70";
  c.ShininessBar = 50;
  c.TextureEnabled = true;
  // The texture bar's 180 offset stores bar 10 as 190 degrees.
  c.TextureRotationZBar = 10;
  c.TextureScaleYBar = 250;
  c.Lights[1].Type = ltOmni;
  // Light position bars are hundredths too: X 20 is 0.2 and Z -100 is -1.0.
  c.Lights[1].X = 20;
  c.Lights[1].Z = -100;
  // Bars (90, 0) give a direction Y of -0.5, as traced in TheAngleBarsGiveTheDirection.
  c.Lights[0].RotationX = 90;
  c.Lights[0].RotationY = 0;
  StateFromControls(c, state);
  EXPECT_EQ(state.Text, "Hello");
  EXPECT_EQ(state.FontStyle, fsBold);
  EXPECT_DOUBLE_EQ(state.Depth, 0.1);
  EXPECT_EQ(state.TextRotationZ, -30);
  EXPECT_DOUBLE_EQ(state.CameraPositionX, 1.5);
  EXPECT_NEAR(state.CameraPositionZ, 0.001, 1e-12);
  EXPECT_EQ(state.Shininess, 64);
  EXPECT_EQ(state.TextureOn, 1.0);
  EXPECT_EQ(state.TextureRotationZ, 190);
  EXPECT_DOUBLE_EQ(state.TextureScaleY, 2.5);
  EXPECT_EQ(state.Lights[1].Enabled, 1);
  EXPECT_EQ(state.Lights[1].Kind, 0);
  EXPECT_DOUBLE_EQ(state.Lights[1].PositionX, 0.2);
  EXPECT_DOUBLE_EQ(state.Lights[1].PositionZ, -1.0);
  EXPECT_NEAR(state.Lights[0].DirectionY, -0.5, 1e-9);
  EXPECT_EQ(state.TextPositionX, -1.25) << "no control";
  EXPECT_EQ(state.CameraRotationY, 7) << "no control";
  EXPECT_EQ(state.Lights[0].CutOff, 45) << "no control";
}

// The rotation bars run from -180 to 180; a rotation beyond shows at the
// bar of its direction and keeps its full turns when the bar moves.
TEST(Text3DConversions, RotationsBeyondTheBarsKeepTheirTurns) {
  struct Case {
    double rotation;
    int bar;          // shown
    int moved;        // the bar moved to
    double turnedTo;  // the rotation then
  };
  // A rotation beyond the bar range shows at its direction's bar and keeps its full turns when the
  // bar moves: 360 shows at 0 and moving to 10 gives 370, while 181 shows at -179 and moving to
  // -178 gives 182.
  const Case cases[] = {
      {0, 0, 10, 10},           {180, 180, 170, 170},     {-180, -180, -170, -170}, {12.4, 12, 20, 20},
      {360, 0, 10, 370},        {360, 0, -10, 350},       {181, -179, -178, 182},   {-181, 179, 178, -182},
      {540, -180, -170, 550},   {-540, -180, -170, -530}, {720, 0, 90, 810},        {-360, 0, 0, -360},
      {1e12, RotationBarPosition(1e12), RotationBarPosition(1e12), RotationForBar(1e12, RotationBarPosition(1e12))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    EXPECT_EQ(RotationBarPosition(c.rotation), c.bar);
    EXPECT_GE(RotationBarPosition(c.rotation), -180);
    EXPECT_LE(RotationBarPosition(c.rotation), 180);
    EXPECT_EQ(RotationForBar(c.rotation, c.moved), c.turnedTo);
  }
  // Filling the controls from a state and reading them back changes nothing.
  T3DTextState state = Default3DTextState();
  // -540 shows at bar -180, 360 at 0 and 725 at 5; reading the unchanged bars back must restore
  // the exact rotations, full turns included.
  state.TextRotationX = -540;
  state.TextRotationY = 360;
  state.TextRotationZ = 725;
  const T3DTextState before = state;
  const T3DEditorControls c = ControlsFromState(state);
  EXPECT_EQ(c.TextRotationY, 0);
  EXPECT_EQ(c.TextRotationZ, 5);
  StateFromControls(c, state);
  EXPECT_EQ(state.TextRotationX, before.TextRotationX);
  EXPECT_EQ(state.TextRotationY, before.TextRotationY);
  EXPECT_EQ(state.TextRotationZ, before.TextRotationZ);
}

// An out-of-range size such as 71 leaves the camera Z at its default 3.0. Switching a light off
// clears Enabled but keeps its Kind of 1, so setting it back to Direct stores it enabled again.
TEST(EditorControls, ASizeThatIsNoSizeKeepsTheCameraAndOffKeepsTheKind) {
  T3DTextState state = Default3DTextState();
  T3DEditorControls c = ControlsFromState(state);
  c.SizeText = "71";
  c.Lights[0].Type = ltOff;
  StateFromControls(c, state);
  EXPECT_DOUBLE_EQ(state.CameraPositionZ, 3.0);
  EXPECT_EQ(state.Lights[0].Enabled, 0);
  EXPECT_EQ(state.Lights[0].Kind, 1);
  c.Lights[0].Type = ltDirect;
  StateFromControls(c, state);
  EXPECT_EQ(state.Lights[0].Enabled, 1) << "an Off light switched back to Direct is stored enabled";
}

// Fields such as the text and light enabling go into both states, while animated ones such as
// rotations and light colour go only into the state chosen by the last argument (true means the
// end state).
TEST(EditorControls, StoringWritesSharedFieldsIntoBothAndAnimatedOnesIntoTheSelected) {
  const T3DTextState original = Default3DTextState();
  T3DTextState start = original, end = original;
  T3DTextState editor = original;
  editor.Text = "New";
  editor.TextRotationX = 45;
  editor.Lights[0].Enabled = 0;
  editor.Lights[0].Color = 0x123456;
  editor.MaterialOn = 0;
  StoreEditorState(editor, start, end, true);
  EXPECT_EQ(start.Text, "New");
  EXPECT_EQ(end.Text, "New");
  EXPECT_EQ(start.TextRotationX, 0) << "the rotation belongs to the selected end state";
  EXPECT_EQ(end.TextRotationX, 45);
  EXPECT_EQ(start.Lights[0].Enabled, 0);
  EXPECT_EQ(start.Lights[0].Color, original.Lights[0].Color);
  EXPECT_EQ(end.Lights[0].Color, 0x123456);
  // The start state's material is on here even though the editor state had it off.
  EXPECT_EQ(start.MaterialOn, 1.0) << "material is always on";
  // With false, the rotation lands in the start state instead.
  StoreEditorState(editor, start, end, false);
  EXPECT_EQ(start.TextRotationX, 45);
}

TEST(EditorControls, TheEndStateIsEditedOnlyForLastPositionWithAnimationOn) {
  // The end state is edited only with the animation on and the position at 1; position 0 or the
  // animation off edit the start state.
  EXPECT_TRUE(EditsEndState(true, 1));
  EXPECT_FALSE(EditsEndState(false, 1));
  EXPECT_FALSE(EditsEndState(true, 0));
}

}  // namespace
