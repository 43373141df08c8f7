// Commands of the real main window at their edges: a sprite without frames
// (no frame or effect command; the transforms do nothing),
// Cut on a motion node, and Paste As New Sprite with a bitmap that the
// project reader could not read back.
#include "tests/app/MainFormEffectsFixture.h"
#include "tests/support/FindChild.h"

#include "app/core/CommandStates.h"
#include "dialogs/core/SizeLimits.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>

namespace {

class MainFormCommandEdges : public MainFormEffectsFixture {
 protected:
  // The three sprites' project with a fourth sprite "E" that has a motion
  // step but no frame left.
  std::string WriteWithFramelessSprite() {
    const std::string path = WriteThreeSprites("frameless.GLM");
    const TUndoRecordingPause pause;
    TAnimatedScene scene;
    scene.LoadFromFile(path);
    int index = 0;
    TSprite& empty = *scene.AddSprite(index);
    empty.Name = "E";
    empty.Motion().AddStepWith(HoldAt(5, 5), &empty);
    {
      TFileStream file(path, fmCreate);
      scene.SaveToStream(file, 0, 1024);
    }
    EXPECT_TRUE(StampFileChecksum(path));
    return path;
  }
};

const char* const kFrameCommands[] = {"Frame_Up",
                                      "Frame_Down",
                                      "Frame_CopyAsBMP",
                                      "Frame_CopyAsBMP_To",
                                      "Sprite_Delete_Frame",
                                      "Sprite_SetTransparencyToAllFrames",
                                      "Sprite_SetDurationToAllFrames"};

}  // namespace

TEST_F(MainFormCommandEdges, ASpriteWithoutFramesOffersNoFrameCommandButCanBeDeletedOrGivenAFrame) {
  TMainForm& form = StartShown();
  TAnimatedScene& scene = *OpenThroughCommand(WriteWithFramelessSprite())->Scene();
  ASSERT_EQ(scene.SpriteCount(), 4);
  ASSERT_EQ(scene.Sprite(3).FrameCount(), 0);
  ClickNode(Node({"A"}));
  for (const char* name : kFrameCommands) EXPECT_TRUE(Command(form, name)->isEnabled()) << name << " on a sprite with a frame";

  for (QAction* effect : Editor(form).Commands().EffectCommands)
    EXPECT_TRUE(effect->isEnabled()) << effect->objectName().toStdString() << " on a sprite with a frame";

  ClickNode(Node({"E"}));
  ASSERT_EQ(Tree().currentItem(), Node({"E"}));
  for (const char* name : kFrameCommands) EXPECT_FALSE(Command(form, name)->isEnabled()) << name;
  for (QAction* effect : Editor(form).Commands().EffectCommands)
    EXPECT_FALSE(effect->isEnabled()) << effect->objectName().toStdString() << " on a sprite without frames";
  EXPECT_TRUE(Command(form, "Sprite_Delete")->isEnabled());
  EXPECT_TRUE(Command(form, "Sprite_Add_Line")->isEnabled());

  // The transforms stay offered for the sprite, and without a frame they do nothing.
  const std::vector<std::string> undoBefore = UndoCaptions(*Editor(form).ActiveAnimationWindow()->Undo());
  for (const char* name : {"Sprite_Flip_Hor", "Sprite_Flip_Vert", "Effects_90Clockwise", "Effects_90CounterClockwise",
                           "Effects_180Rotation", "Effects_CustomRotation", "Effects_Resize"}) {
    ASSERT_TRUE(Command(form, name)->isEnabled()) << name;
    Command(form, name)->trigger();
    Settle();
  }
  EXPECT_EQ(UndoCaptions(*Editor(form).ActiveAnimationWindow()->Undo()), undoBefore);
  EXPECT_EQ(scene.Sprite(3).FrameCount(), 0);
  EXPECT_TRUE(ui_.messages.empty());
}

// Cut is Copy and Delete: on the motion node it would delete the sprite.
TEST_F(MainFormCommandEdges, OnTheMotionNodeCopyIsOfferedAndCutIsNot) {
  TMainForm& form = StartShown();
  TAnimationWindow* window = OpenThroughCommand(WriteThreeSprites("motion.GLM"));
  ClickNode(Node({"B", "Pos./Size/Speed"}));
  EXPECT_TRUE(Command(form, "Edit_Copy")->isEnabled());
  EXPECT_FALSE(Command(form, "Edit_Cut")->isEnabled());
  CtrlKey(Qt::Key_X);
  EXPECT_EQ(window->Scene()->SpriteCount(), 3);
  EXPECT_TRUE(window->Undo()->Empty());
}

// The clipboard takes larger pictures than a project file can hold again
// (2^26 pixels): Paste As New Sprite refuses such a picture before it makes
// the sprite, so no empty sprite and no undo record stay behind.
TEST_F(MainFormCommandEdges, PasteAsNewSpriteRefusesAPictureTheProjectReaderCouldNotReadBack) {
  TAnimationWindow* window = OpenTwoFrames();
  ClickNode(Node({"A"}));
  constexpr int kWidth = 65535, kHeight = 1025;  // each side fits; the pixels do not
  {
    QImage image(kWidth, kHeight, QImage::Format_Mono);
    image.fill(1);
    QApplication::clipboard()->setImage(image);
  }
  ASSERT_TRUE(Command(Form(), "Edit_PasteAsNewSprite")->isEnabled());
  Command(Form(), "Edit_PasteAsNewSprite")->trigger();
  Settle();
  QApplication::clipboard()->clear();
  EXPECT_EQ(window->Scene()->SpriteCount(), 1);
  EXPECT_TRUE(UndoOf(window).empty());
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, SizeRefusedMessage(kWidth, kHeight));
}

// The rules name commands and the two step controls; each name is one of
// the window's own objects, so no rule can miss its command.
TEST_F(MainFormCommandEdges, EveryCommandTheRulesNameIsOneOfTheWindow) {
  TMainForm& form = Start();
  for (const std::string& name : RuledCommandNames()) {
    if (name == "CurrentStep" || name == "StepsTrackBar")
      EXPECT_NE(form.findChild<QWidget*>(QString::fromStdString(name)), nullptr) << name;
    else
      EXPECT_NE(Editor(form).Commands().ActionByName(name), nullptr) << name;
  }
}
