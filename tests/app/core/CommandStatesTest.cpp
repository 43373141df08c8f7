// The command rules: which commands are enabled for what is open and selected.
#include "app/core/CommandStates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using Names = std::set<std::string>;

// Commands the rows and the loop below expect whenever the current sprite's FrameCount is above
// zero; the frameless rows, whose CurrentFrame is set, expect none of them.
const Names kFrame{"Frame_Up",        "Frame_Down",   "Frame_CopyAsBMP_To", "Frame_CopyAsBMP", "Sprite_Delete_Frame",
                   "Sprite_SetTransparencyToAllFrames", "Sprite_SetDurationToAllFrames"};
// Commands expected with a current sprite that has a motion step: the frameless sprite's motion
// row gets them with one step, while its row with no step and the stale-counts row, which has a
// step but no sprite, do not.
const Names kMotion{"Motion_Linear", "Motion_Fixed", "Motion_Delete",        "Motion_Edit",
                    "Motion_Up",     "Motion_Down",  "Motion_AddFromGallery"};
// Commands expected whenever a document is open, with or without a sprite; every row that sets
// Document expects all of them.
const Names kDocument{"Scene_Add_Image",    "File_Export",          "File_Save_As",          "Movie_NextFrame",
                      "Movie_Play",         "Movie_Play_Command",   "Movie_LastStep",        "Movie_BackOneStep",
                      "Movie_FirstStep",    "View_Set_Step",        "Scene_Open_Background", "Scene_Paste_Background",
                      "Scene_Add_3DText",   "Scene_Add_Rectangle",  "Scene_Add_Ellipse",     "Scene_Add_Line",
                      "Scene_SceneImageCopy", "Scene_SceneImageCopyTo", "Scene_BackgroundCopy",
                      "Scene_BackgroundCopyTo", "Veiw_400x40", "View_400x50", "View_468x60", "View_Custom",
                      "View_88x31",         "CurrentStep",          "StepsTrackBar"};
// Commands expected once a sprite is current, even one with no frame, interval or motion step.
const Names kSprite{"Sprite_Delete",       "Scene_Delete_Something",   "Motion_Add",
                    "Motion_AddLinear",    "Motion_AddFixed",          "Scene_Up_Something",
                    "Scene_Down_Something", "Scene_MovetoFrontOfAllSprites", "Scene_MoveToBackOfAllSprites",
                    "Appearance_Add",      "Sprite_Add_Image",         "Sprite_Add_3DText",
                    "Sprite_Add_Rectangle", "Sprite_Add_Ellipse",      "Sprite_Add_Line",
                    "Sprite_Move_Up",      "Sprite_Move_Down",         "Sprite_Flip_Hor",
                    "Sprite_Flip_Vert",    "Effects_CustomRotation",   "Effects_90Clockwise",
                    "Effects_90CounterClockwise", "Effects_180Rotation", "Effects_Resize"};
// Effects follow the frame count just like the frame group; the loop below checks
// Scene_Blur_Effect against it.
const Names kEffects{"Scene_Apperture_Effect", "Scene_Blend_Effect",      "Scene_Blind_Effect",
                     "Scene_Cross_Effect",     "Scene_Dissolve_Effect",   "Scene_Fade_Effect",
                     "Scene_Fingers_Effect",   "Scene_Grow_Effect",       "Scene_Rotation_Effect",
                     "Scene_Sweep_Effect",     "Scene_Wipe_Effect",       "Scene_Blur_Effect",
                     "Scene_Sharpen_Effect",   "Scene_Dilate_Effect",     "Scene_Erode_Effect",
                     "Scene_Invert_Effect",    "Scene_Brightness_Effect", "Scene_Contrast_Effect",
                     "Scene_Emboss_Effect",    "Scene_GammaCorr_Effect"};

// Unites the groups and the loose names into one set; duplicates collapse, so Join({kDocument},
// {"File_Save"}) is kDocument plus that one name.
Names Join(std::initializer_list<Names> groups, std::initializer_list<const char*> more = {}) {
  Names all(more.begin(), more.end());
  for (const Names& group : groups) all.insert(group.begin(), group.end());
  return all;
}

// A document with sprite "B" current: two frames, an interval, a motion step.
TCommandFacts SpriteB(int node, int preview) {
  TCommandFacts facts;
  facts.Document = true;
  facts.Sprite = true;
  facts.FrameCount = 2;
  facts.IntervalCount = 1;
  facts.MotionStepCount = 1;
  facts.CurrentFrame = true;
  // The node kind decides Edit_Copy and Edit_Cut, and the preview page decides
  // Sprite_PickTransparentColor: the rows expect it on pages 0 and 1 but not on 2 or 3.
  facts.NodeKind = node;
  facts.PreviewPage = preview;
  return facts;
}

// One situation of the table: the label printed on failure, the facts handed to EnabledCommandsOf
// and the exact set it must return.
struct TStateRow {
  const char* situation;
  TCommandFacts facts;
  Names enabled;
};

// Sets only the node and preview page, so Document stays at its default; the row expects just
// Sprite_PickTransparentColor, which the rows tie to pages 0 and 1.
TCommandFacts NoDocument() {
  TCommandFacts facts;
  facts.NodeKind = nkScene;
  facts.PreviewPage = 0;
  return facts;
}

// Page 2 keeps Sprite_PickTransparentColor off; modified adds File_Save, as the background and
// stale-counts rows expect.
TCommandFacts Document(int node, bool modified) {
  TCommandFacts facts;
  facts.Document = true;
  facts.DocumentModified = modified;
  facts.NodeKind = node;
  facts.PreviewPage = 2;
  return facts;
}

// Sprite "E": no frame, no interval, no motion; the stale frame flag of a
// page left over from the sprite before counts for nothing.
TCommandFacts FramelessSprite(int node, bool motion) {
  // Starts from an unmodified document, so File_Save is never expected for a frameless sprite.
  TCommandFacts facts = Document(node, false);
  facts.Sprite = true;
  facts.MotionStepCount = motion ? 1 : 0;
  // Set on purpose: the rows still expect no frame group, effects or Appearance_Delete, so the
  // counts and not this flag must decide them.
  facts.CurrentFrame = true;
  return facts;
}

// Counts of a sprite no longer current.
TCommandFacts NoSpriteWithStaleCounts(int node) {
  // Sprite stays unset, so frame, interval and motion counts of 3, 2 and 1 must enable nothing
  // beyond kDocument and File_Save.
  TCommandFacts facts = Document(node, true);
  facts.FrameCount = 3;
  facts.IntervalCount = 2;
  facts.MotionStepCount = 1;
  return facts;
}

// Each set is the whole answer: the test fails on any command missing from it or enabled beyond
// it. Copy and Cut differ by node, e.g. the motion and shadow rows get Copy without Cut and the
// appearance row neither.
const TStateRow kRows[] = {
    {"no document, the empty scene", NoDocument(), {"Sprite_PickTransparentColor"}},
    {"a document, its scene node", Document(nkScene, false), kDocument},
    {"a modified document, its background", Document(nkBackground, true), Join({kDocument}, {"File_Save"})},
    {"a frameless sprite", FramelessSprite(nkSprite, false), Join({kDocument, kSprite}, {"Edit_Copy", "Edit_Cut"})},
    {"a frameless sprite's motion", FramelessSprite(nkMotion, true), Join({kDocument, kSprite, kMotion}, {"Edit_Copy"})},
    {"no sprite, counts of the last one", NoSpriteWithStaleCounts(nkBackground), Join({kDocument}, {"File_Save"})},
    {"a sprite node", SpriteB(nkSprite, 2),
     Join({kDocument, kSprite, kFrame, kMotion, kEffects}, {"Appearance_Delete", "Edit_Copy", "Edit_Cut"})},
    {"a picture frame", SpriteB(nkPictureFrame, 0),
     Join({kDocument, kSprite, kFrame, kMotion, kEffects},
          {"Appearance_Delete", "Edit_Copy", "Edit_Cut", "Sprite_PickTransparentColor"})},
    {"a text frame", SpriteB(nkTextFrame, 1),
     Join({kDocument, kSprite, kFrame, kMotion, kEffects},
          {"Appearance_Delete", "Edit_Copy", "Edit_Cut", "Sprite_PickTransparentColor"})},
    {"a line frame", SpriteB(nkLineFrame, 3),
     Join({kDocument, kSprite, kFrame, kMotion, kEffects}, {"Appearance_Delete", "Edit_Copy", "Edit_Cut"})},
    {"the appearance", SpriteB(nkAppearance, 2),
     Join({kDocument, kSprite, kFrame, kMotion, kEffects}, {"Appearance_Delete"})},
    {"the shadow", SpriteB(nkShadow, 2),
     Join({kDocument, kSprite, kFrame, kMotion, kEffects}, {"Appearance_Delete", "Edit_Copy"})},
};

class CommandStatesRows : public testing::TestWithParam<TStateRow> {};

TEST_P(CommandStatesRows, EnablesExactlyTheCommandsOfTheSituation) {
  const TStateRow& row = GetParam();
  const Names enabled = EnabledCommandsOf(row.facts);
  Names missing;
  Names extra;
  // Both ranges are std::set, so they are already sorted as set_difference requires; missing holds
  // expected commands that are not enabled, the next call the enabled ones not expected, so a
  // failure names each command.
  std::set_difference(row.enabled.begin(), row.enabled.end(), enabled.begin(), enabled.end(),
                      std::inserter(missing, missing.end()));
  std::set_difference(enabled.begin(), enabled.end(), row.enabled.begin(), row.enabled.end(),
                      std::inserter(extra, extra.end()));
  EXPECT_TRUE(missing.empty()) << row.situation << ": " << testing::PrintToString(missing) << " not enabled";
  EXPECT_TRUE(extra.empty()) << row.situation << ": " << testing::PrintToString(extra) << " enabled";
}

// Runs the parameterized test once per row of kRows.
INSTANTIATE_TEST_SUITE_P(Situations, CommandStatesRows, testing::ValuesIn(kRows));

// Every node kind (and none), with and without frames, intervals and a
// document: Copy and Cut follow the node alone, every other command the rest.
TEST(CommandStates, CopyAndCutFollowTheSelectedNodeAndNothingElseDoes) {
  // Node kinds as decimal strings, matched against std::to_string of each kind in the loop; every
  // cuttable kind is also copyable.
  const Names copyable{"1", "3", "4", "5", "8", "9", "10", "11", "12"};
  const Names cuttable{"1", "3", "4", "8", "9", "10"};
  for (const bool document : {false, true})
    for (const int frames : {0, 1})
      for (const int intervals : {0, 3}) {
        // Node -1 lies outside the nkScene to nkShadow loop and stands for no selection; the frame
        // and interval counts are overwritten below while CurrentFrame stays set.
        TCommandFacts facts = SpriteB(-1, 2);
        facts.Document = document;
        facts.FrameCount = frames;
        facts.IntervalCount = intervals;
        Names withoutNode = EnabledCommandsOf(facts);
        // With no node neither Copy nor Cut is enabled, whatever the other facts are.
        EXPECT_EQ(withoutNode.count("Edit_Copy") + withoutNode.count("Edit_Cut"), 0u);
        EXPECT_EQ(withoutNode.count("Scene_Blur_Effect"), frames > 0 ? 1u : 0u);
        EXPECT_EQ(withoutNode.count("Frame_Up"), frames > 0 ? 1u : 0u);
        // Appearance_Delete follows the interval count alone, e.g. 3 intervals with 0 frames still
        // enable it.
        EXPECT_EQ(withoutNode.count("Appearance_Delete"), intervals > 0 ? 1u : 0u);
        EXPECT_EQ(withoutNode.count("File_Export"), document ? 1u : 0u);
        for (int node = nkScene; node <= nkShadow; ++node) {
          facts.NodeKind = node;
          Names enabled = EnabledCommandsOf(facts);
          const std::string kind = std::to_string(node);
          // erase returns 1 if the command was there and removes it, so this both checks Copy and
          // Cut and leaves a set without them; the remaining set must then equal the no-node one
          // exactly, proving the node changes nothing else.
          EXPECT_EQ(enabled.erase("Edit_Copy"), copyable.count(kind)) << "node " << node;
          EXPECT_EQ(enabled.erase("Edit_Cut"), cuttable.count(kind)) << "node " << node;
          EXPECT_EQ(enabled, withoutNode) << "node " << node;
        }
      }
}

TEST(CommandStates, TheRulesNameEveryCommandOnceAndEveryEnabledOneIsRuled) {
  // Each command the rules know must appear once; a duplicate would make the vector longer than
  // its set.
  const std::vector<std::string>& names = RuledCommandNames();
  const Names unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size());
  const Names everything = Join({kFrame, kMotion, kDocument, kSprite, kEffects},
                                {"Sprite_PickTransparentColor", "File_Save", "Appearance_Delete", "Edit_Copy", "Edit_Cut"});
  // The ruled names must be exactly the union of the groups and the five loose names, so the
  // groups here and the rules cannot drift apart.
  EXPECT_EQ(unique, everything);
  // SpriteB on page 0 has every count above zero and a node that allows Copy and Cut, but does not
  // set DocumentModified, so only File_Save is missing and the enabled set is one smaller.
  EXPECT_EQ(EnabledCommandsOf(SpriteB(nkSprite, 0)).size() + 1, everything.size());  // all but File_Save
}

}  // namespace
