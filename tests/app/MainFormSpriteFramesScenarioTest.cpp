// An animated GIF from Insert > Image plays from its first image, each image for its duration.
#include "tests/app/MainFormTreeFixture.h"
#include "tests/support/FindChild.h"
#include "tests/support/TestData.h"

#include "controls/Image.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"

namespace {

using MainFormSpriteFramesScenario = MainFormTreeTest;

// Four images are inserted. Each is expected on screen for as many steps as its Duration, so after
// the first step each NextFrame should advance exactly one step.
TEST_F(MainFormSpriteFramesScenario, AnInsertedGifPlaysFromItsFirstImageEachForItsDuration) {
  StartShown().resize(800, 600);
  // Red, lime, blue, yellow for 10, 20, 30, 40 hundredths.
  const std::string gif = data_.WriteFile("countdown.gif", TempDir::ReadFile(TestDataPath("gif/delays.gif")));
  ui_.fileAnswers.push_back(FileDialogResult{gif, 1, {gif}});
  Command(Form(), "Scene_Add_Image")->trigger();
  Settle();
  TAnimationWindow& document = *Editor(Form()).ActiveAnimationWindow();
  TSprite& sprite = document.Scene()->Sprite(0);
  ASSERT_EQ(sprite.FrameCount(), 4);
  std::vector<TColor> expected, shown;
  // Adds Duration() copies of each image's colour, one for every step that image should stay on
  // screen.
  for (int i = 0; const TColor color : {clRed, clLime, clBlue, clYellow})
    expected.insert(expected.end(), sprite.Frame(i++).Duration(), color);

  Command(Form(), "Movie_FirstStep")->trigger();
  Settle();
  for (std::size_t s = 0; s < expected.size(); ++s) {
    Command(Form(), "Movie_NextFrame")->trigger();
    Settle();
    const TRect drawn = sprite.GetDrawnRect();
    // The sample point is two pixels inside the drawn rectangle's top-left corner, so it reads the
    // image rather than its edge.
    shown.push_back(document.PictureBackground->Bitmap().Pixel(drawn.Left + 2, drawn.Top + 2));
  }
  EXPECT_EQ(shown, expected);
}

}  // namespace
