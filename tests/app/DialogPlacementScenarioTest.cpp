// A user on a small screen (800 x 600, a panel along its top) opens every
// dialog of the editor through its command in the real main window: each one
// opens whole inside the screen's available area, so its Ok and Cancel
// buttons can be seen and clicked. The same when the main window was left at
// (2000, 1500) on a larger screen, and when each dialog was.
#include "tests/app/MainFormEffectsFixture.h"
#include "tests/support/AviTestFiles.h"
#include "tests/support/FindChild.h"

#include "app/core/StarterSet.h"
#include "controls/AnimationPickerU.h"
#include "controls/Image.h"
#include "controls/PopupWindow.h"

#include <QDialog>
#include <QDockWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QRect>
#include <QToolButton>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

enum class LeftPlace { kNone, kMainWindowFarAway, kDialogsFarAway };

struct Opening {
  std::string form;
  std::function<void()> open;
  // Further forms the first one opens (a preview), in the order they open.
  std::vector<std::string> inner{};
};

// The screen's available area: 800 x 600 below a panel of 24 pixels.
const QRect kAvailable(0, 24, 800, 576);
const QPoint kFarAway(2000, 1500);

class DialogPlacementScenario : public MainFormEffectsFixture, public testing::WithParamInterface<LeftPlace> {
 protected:
  DialogPlacementScenario() {
    system_.screen = {800, 600};
    system_.workArea = Bounds(kAvailable.x(), kAvailable.y(), kAvailable.width(), kAvailable.height());
    WriteStarterSet(program_.Path());
  }

  // The next form is expected and closed with Cancel; with dialogs left far away, it was left there.
  ScriptedForm& ExpectForm(const std::string& name) {
    ScriptedForm& form = forms_.Expect(name);
    if (GetParam() == LeftPlace::kDialogsFarAway) form.LeftAt(kFarAway);
    return form.Answer(mrCancel);
  }

  void Open(const Opening& opening) {
    const std::size_t before = forms_.shown.size();
    ScriptedForm& outer = ExpectForm(opening.form);
    if (!opening.inner.empty()) {
      // The inner forms open from the outer one, as the user asks for them there.
      outer.Do([this, opening](QDialog& form) {
        for (const std::string& inner : opening.inner) {
          ExpectForm(inner);
          form.findChild<QPushButton*>("PreviewFirstButton")->click();
        }
      });
    }
    opening.open();
    Settle();
    ASSERT_EQ(forms_.Remaining(), 0u) << opening.form << " did not open";
    ASSERT_EQ(forms_.shown.size(), before + 1 + opening.inner.size()) << opening.form;
  }

  std::string WriteClip() {
    AviTestFile clip;
    AviTestStream video;
    video.format = DibFormat(8, 6, 24);
    clip.streams = {video};
    for (int i = 0; i < 3; ++i) clip.chunks.push_back({"00db", Rows24(8, 6, [](int, int) { return 0x336699u; })});
    return data_.WriteFile("clip.avi", clip.Build());
  }

  // A picture larger than the screen.
  std::string WriteLargePicture() {
    TBitmap picture;
    MakeSolid(picture, 1200, 1200, clTeal);
    const std::string path = data_.File("large.bmp");
    picture.SaveToFile(path);
    return path;
  }

  void ChooseFile(const std::string& path) {
    FileDialogResult chosen;
    chosen.fileName = path;
    chosen.fileNames = {path};
    ui_.fileAnswers.push_back(chosen);
  }
};

TEST_P(DialogPlacementScenario, EveryDialogOpensWholeInsideTheAvailableArea) {
  if (GetParam() == LeftPlace::kMainWindowFarAway) {
    PutSetting("WindowState", "0");
    PutSetting("Left", std::to_string(kFarAway.x()));
    PutSetting("Top", std::to_string(kFarAway.y()));
  }
  TMainForm& form = Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  Settle();

  // At first start, the template wizard is the first thing the user sees.
  Editor(form).UserSettings().ShowWizardAtStartup = true;
  Open({"TemplateForm", [&] { form.TimerStartTimer(); }});
  OpenThroughCommand(WriteTwoFrames("two.GLM"));
  ClickNode(Node({"A", "first"}));
  ASSERT_NE(Editor(form).ActiveAnimationWindow(), nullptr);

  // The motion gallery, dropped without a button to hang from.
  TAnimationPicker& gallery = *Editor(form).Galleries().AnimationPicker1();
  QRect galleryFrame;
  QTimer finder;
  QObject::connect(&finder, &QTimer::timeout, [&] {
    if (!gallery.Form()->isVisible()) return;
    finder.stop();
    galleryFrame = gallery.Form()->frameGeometry();
    gallery.CancelButtonClick();
  });
  finder.start(10);
  Command(form, "Motion_AddFromGallery")->trigger();
  Settle();
  EXPECT_FALSE(galleryFrame.isEmpty());
  EXPECT_TRUE(kAvailable.contains(galleryFrame)) << "gallery at (" << galleryFrame.x() << ", " << galleryFrame.y() << "), " << galleryFrame.width() << " x "
      << galleryFrame.height();

  const std::vector<Opening> openings = {
      {"TemplateForm", [&] { Command(form, "File_NewFromTemplate")->trigger(); }},
      {"OptionsFrm", [&] { Command(form, "Tools_Options")->trigger(); }},
      {"ExportFrm",
       [&] {
         ChooseFile(data_.File("banner.gif"));
         Command(form, "File_Export")->trigger();
       },
       {"PreviewForm"}},
      {"EffectsForm", [&] { Editor(form).Commands().EffectCommands[1]->trigger(); }},
      {"EditPaletteForm", [&] { Child<QToolButton>(form, "EditPaletteButton")->click(); }},
      {"StretchForm", [&] { Command(form, "Effects_Resize")->trigger(); }},
      {"RotationForm", [&] { Command(form, "Effects_CustomRotation")->trigger(); }},
      {"SetStepFrm", [&] { Command(form, "View_Set_Step")->trigger(); }},
      {"SetBackgroundFrm", [&] { Command(form, "View_Custom")->trigger(); }},
      {"AboutBox", [&] { Command(form, "Help_About")->trigger(); }},
      {"FramesIntervalForm",
       [&] {
         ChooseFile(WriteClip());
         Command(form, "File_Open")->trigger();
       }},
  };
  for (const Opening& opening : openings) Open(opening);

  // A texture larger than the screen, shown at its own size from the 3D text page.
  Command(form, "Scene_Add_3DText")->trigger();
  Settle();
  Child<QStackedWidget>(form, "Notebook_Properties")->setCurrentIndex(ppFrame);
  Child<QDockWidget>(form, "PanelProperties")->show();
  Child<QTabWidget>(form, "PageControl_3DText")->setCurrentIndex(5);
  ChooseFile(WriteLargePicture());
  Command(form, "Texture_Open")->trigger();
  Open({"PreviewForm", [&] { QTest::mouseClick(Child<TImage>(form, "ImageTexture"), Qt::LeftButton); }});

  ASSERT_FALSE(forms_.shown.empty());
  for (const ShownForm& shown : forms_.shown) {
    EXPECT_FALSE(shown.frame.isEmpty()) << shown.objectName;
    EXPECT_TRUE(kAvailable.contains(shown.frame))
        << shown.objectName << " opened at (" << shown.frame.x() << ", " << shown.frame.y() << "), "
        << shown.frame.width() << " x " << shown.frame.height();
  }
  // The preview of the large texture was shrunk to the area, its picture stretched into it.
  const ShownForm& preview = forms_.shown.back();
  EXPECT_EQ(preview.objectName, "PreviewForm");
  EXPECT_EQ(preview.frame.size(), kAvailable.size());
  EXPECT_EQ(forms_.shown.back().caption.toStdString(), data_.File("large.bmp"));
}

INSTANTIATE_TEST_SUITE_P(LeftPlaces, DialogPlacementScenario,
                         testing::Values(LeftPlace::kNone, LeftPlace::kMainWindowFarAway, LeftPlace::kDialogsFarAway),
                         [](const testing::TestParamInfo<LeftPlace>& info) {
                           switch (info.param) {
                             case LeftPlace::kMainWindowFarAway: return std::string("MainWindowLeftFarAway");
                             case LeftPlace::kDialogsFarAway: return std::string("DialogsLeftFarAway");
                             default: return std::string("NothingRemembered");
                           }
                         });

}  // namespace
