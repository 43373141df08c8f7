/*
 * Works out which main-window commands are enabled. EnabledCommandsOf turns the caller's
 * TCommandFacts into TConditions, then checks every rule in one static table and collects the
 * names of each rule whose test holds. RuledCommandNames lists File_Save followed by every name in
 * that table, so the caller knows which commands to disable when they are not returned. File_Save
 * stays outside the table because only its test reads the modified mark.
 */
#include "app/core/CommandStates.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace {

// The facts a rule reads, as the conditions of the rule table.
struct TConditions {
  bool sprite;
  // frames, intervals and motion are true only when there is a sprite and the matching count is
  // above zero.
  bool frames;
  bool intervals;
  bool motion;
  bool document;
  // Requires frames as well, so a frame is never current unless the sprite has frames.
  bool currentFrame;
  // The TTreeNodeKind of the selected node; -1, meaning none, matches no kind in any rule.
  int node;
  int preview;
};

// Every name in a rule is enabled or disabled together, by the one test.
struct TRule {
  std::vector<std::string> names;
  std::function<bool(const TConditions&)> enabled;
};

bool NodeIsOneOf(int node, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), node) != kinds.end();
}

// Built once, on the first call, as a function-local static; later calls return the same table.
const std::vector<TRule>& Rules() {
  static const std::vector<TRule> rules{
      {{"Sprite_PickTransparentColor"}, [](const TConditions& c) { return c.preview == 0 || c.preview == 1; }},
      {{"Frame_Up", "Frame_Down", "Frame_CopyAsBMP_To", "Frame_CopyAsBMP", "Sprite_Delete_Frame",
        "Sprite_SetTransparencyToAllFrames", "Sprite_SetDurationToAllFrames"},
       [](const TConditions& c) { return c.frames; }},
      {{"Appearance_Delete"}, [](const TConditions& c) { return c.intervals; }},
      {{"Motion_Linear", "Motion_Fixed", "Motion_Delete", "Motion_Edit", "Motion_Up", "Motion_Down",
        "Motion_AddFromGallery"},
       [](const TConditions& c) { return c.motion; }},
      {{"Scene_Add_Image", "File_Export", "File_Save_As", "Movie_NextFrame", "Movie_Play", "Movie_Play_Command",
        "Movie_LastStep", "Movie_BackOneStep", "Movie_FirstStep", "View_Set_Step", "Scene_Open_Background",
        "Scene_Paste_Background", "Scene_Add_3DText", "Scene_Add_Rectangle", "Scene_Add_Ellipse", "Scene_Add_Line",
        "Scene_SceneImageCopy", "Scene_SceneImageCopyTo", "Scene_BackgroundCopy", "Scene_BackgroundCopyTo",
        "Veiw_400x40", "View_400x50", "View_468x60", "View_Custom", "View_88x31", "CurrentStep", "StepsTrackBar"},
       [](const TConditions& c) { return c.document; }},
      {{"Edit_Copy"},
       [](const TConditions& c) {
         // Copy also accepts motion, opacity and shadow nodes, but Cut does not. For example, node
         // 5 (nkMotion) enables Edit_Copy and leaves Edit_Cut disabled.
         return NodeIsOneOf(c.node, {nkSprite, nkPictureFrame, nkTextFrame, nkMotion, nkRectangleFrame,
                                     nkEllipseFrame, nkLineFrame, nkOpacity, nkShadow});
       }},
      {{"Edit_Cut"},
       [](const TConditions& c) {
         return NodeIsOneOf(c.node,
                            {nkSprite, nkPictureFrame, nkTextFrame, nkRectangleFrame, nkEllipseFrame, nkLineFrame});
       }},
      {{"Sprite_Delete", "Scene_Delete_Something", "Motion_Add", "Motion_AddLinear", "Motion_AddFixed",
        "Scene_Up_Something", "Scene_Down_Something", "Scene_MovetoFrontOfAllSprites",
        "Scene_MoveToBackOfAllSprites", "Appearance_Add", "Sprite_Add_Image", "Sprite_Add_3DText",
        "Sprite_Add_Rectangle", "Sprite_Add_Ellipse", "Sprite_Add_Line", "Sprite_Move_Up", "Sprite_Move_Down",
        "Sprite_Flip_Hor", "Sprite_Flip_Vert", "Effects_CustomRotation", "Effects_90Clockwise",
        "Effects_90CounterClockwise", "Effects_180Rotation", "Effects_Resize"},
       [](const TConditions& c) { return c.sprite; }},
      // The effects work on the frame the frame page edits.
      {{"Scene_Apperture_Effect", "Scene_Blend_Effect", "Scene_Blind_Effect", "Scene_Cross_Effect",
        "Scene_Dissolve_Effect", "Scene_Fade_Effect", "Scene_Fingers_Effect", "Scene_Grow_Effect",
        "Scene_Rotation_Effect", "Scene_Sweep_Effect", "Scene_Wipe_Effect", "Scene_Blur_Effect",
        "Scene_Sharpen_Effect", "Scene_Dilate_Effect", "Scene_Erode_Effect", "Scene_Invert_Effect",
        "Scene_Brightness_Effect", "Scene_Contrast_Effect", "Scene_Emboss_Effect", "Scene_GammaCorr_Effect"},
       [](const TConditions& c) { return c.currentFrame; }},
  };
  return rules;
}

// File_Save has the one rule that reads the document's modified mark.
constexpr const char* kSave = "File_Save";

}  // namespace

const std::vector<std::string>& RuledCommandNames() {
  // Computed only once, from the same table EnabledCommandsOf reads, so both always cover the same
  // names.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all{kSave};
    for (const TRule& rule : Rules()) all.insert(all.end(), rule.names.begin(), rule.names.end());
    return all;
  }();
  return names;
}

std::set<std::string> EnabledCommandsOf(const TCommandFacts& facts) {
  const bool sprite = facts.Sprite;
  // Example: Sprite true, FrameCount 0 and CurrentFrame true give frames false, so currentFrame is
  // false too, and the effect commands stay disabled.
  const bool frames = sprite && facts.FrameCount > 0;
  // The frame the page edits is one of the current sprite's frames.
  const TConditions conditions{sprite,
                               frames,
                               sprite && facts.IntervalCount > 0,
                               sprite && facts.MotionStepCount > 0,
                               facts.Document,
                               frames && facts.CurrentFrame,
                               facts.NodeKind,
                               facts.PreviewPage};
  std::set<std::string> enabled;
  // A saved document, or no document at all, leaves File_Save disabled.
  if (facts.Document && facts.DocumentModified) enabled.insert(kSave);
  for (const TRule& rule : Rules())
    if (rule.enabled(conditions)) enabled.insert(rule.names.begin(), rule.names.end());
  return enabled;
}
