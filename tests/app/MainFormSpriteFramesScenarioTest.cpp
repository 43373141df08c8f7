// An animated GIF brought in with Insert > Image plays from its first image:
// stepping through the scene from its first step, the canvas shows image 1
// for its whole duration, then images 2, 3 and 4, each for its duration.
#include "tests/app/MainFormTreeFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/TestData.h"

#include "controls/Image.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"


namespace {

class MainFormSpriteFramesScenario : public MainFormTreeTest {
 protected:
  TAnimationWindow& Document() { return *Editor(Form()).ActiveAnimationWindow(); }
  TAnimatedScene& Scene() { return *Document().Scene(); }
};

TEST_F(MainFormSpriteFramesScenario, AnInsertedGifPlaysFromItsFirstImageEachForItsDuration) {
  TMainForm& form = StartShown();
  form.resize(800, 600);
  Settle();
  // Red, lime, blue and yellow for 10, 20, 30 and 40 hundredths (tests/data/gif/make.sh).
  const std::string gif = data_.WriteFile("countdown.gif", TempDir::ReadFile(TestDataPath("gif/delays.gif")));
  ui_.fileAnswers.push_back(FileDialogResult{gif, 1, {gif}});
  Command(form, "Scene_Add_Image")->trigger();
  Settle();
  ASSERT_EQ(Scene().SpriteCount(), 1);
  TSprite& sprite = Scene().Sprite(0);
  ASSERT_EQ(sprite.FrameCount(), 4);
  const TColor colors[4] = {clRed, clLime, clBlue, clYellow};
  std::vector<TColor> expected;
  for (int i = 0; i < 4; ++i)
    for (int n = 0; n < sprite.Frame(i).Duration(); ++n) expected.push_back(colors[i]);

  Command(form, "Movie_FirstStep")->trigger();
  Settle();
  std::vector<TColor> shown;
  for (std::size_t s = 0; s < expected.size(); ++s) {
    Command(form, "Movie_NextFrame")->trigger();
    Settle();
    // The picture the canvas paints, inside the sprite.
    const TRect drawn = sprite.GetDrawnRect();
    shown.push_back(Document().PictureBackground->Bitmap().Pixel(drawn.Left + 2, drawn.Top + 2));
  }
  EXPECT_EQ(shown, expected);
}

}  // namespace
