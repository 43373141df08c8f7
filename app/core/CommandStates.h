// The rules for which commands of the main window are enabled, from what is
// open and selected: the active document, the current sprite with its
// frames, visibility intervals and motion steps, the frame the frame page
// edits, the selected tree node and the frame preview page shown.
#pragma once

#include <set>
#include <string>
#include <vector>

// The kinds of the scene tree's nodes: each node's picture index.
enum TTreeNodeKind : int {
  nkScene = 0, nkSprite = 1, nkBackground = 2, nkPictureFrame = 3, nkTextFrame = 4, nkMotion = 5,
  nkAppearance = 6, nkUnused = 7, nkRectangleFrame = 8, nkEllipseFrame = 9, nkLineFrame = 10, nkOpacity = 11,
  nkShadow = 12
};

struct TCommandFacts {
  bool Document = false;          // a document is active
  bool DocumentModified = false;  // ... and it has changes not saved
  bool Sprite = false;            // a current sprite
  int FrameCount = 0;             // its frames
  int IntervalCount = 0;          // its visibility intervals
  int MotionStepCount = 0;        // the steps of its motion path
  bool CurrentFrame = false;      // a frame the frame page edits
  int NodeKind = -1;              // the selected node's kind; -1 for none
  int PreviewPage = -1;           // the frame preview page shown (0 picture, 1 text, 2 shape, 3 line)
};

// Every command (and control) the rules decide, by object name: the twenty
// effect commands, the commands of the document, sprite, frame, motion and
// appearance, the step display "CurrentStep" and the time line "StepsTrackBar".
const std::vector<std::string>& RuledCommandNames();

// The names among RuledCommandNames() that are enabled for these facts;
// every other ruled command is disabled. A sprite's counts count only while
// there is a sprite.
std::set<std::string> EnabledCommandsOf(const TCommandFacts& facts);
