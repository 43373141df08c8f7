// The main window's settings through the real window: loading when shown,
// saving when closed, the recent-files menu, the display note, the file type
// and the Options command.
#include "tests/support/WaitUntil.h"
#include "tests/app/MainFormFixture.h"
#include "tests/support/FindChild.h"

#include "app/AnimationWindowU.h"
#include "controls/MyCntrlDigitalDisplay.h"
#include "dialogs/OptionsFrmU.h"
#include "scene/SceneGlobals.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QTest>
#include <QToolButton>
#include <QMdiArea>
#include <QTreeWidget>

namespace {

// The expected warning, compared whole against the note's text. Its line breaks are bare carriage
// returns, so any change to the wording or to the breaks fails TheLowColourNoteAndItsNeverShowBox.
constexpr const char* kLowColorNote =
    "Your display supports less than 32768 colors.\r\rTo change color palette:\r\rFrom the Control Panel, choose "
    "the Display icon.\rSelect Settings tab.\rIn the Color Palette list, select at least 32768 number of colors.";

// Adds a reader for the recent-files menu to MainFormTest, and puts the global palette mode back
// when each test ends.
class MainFormSettingsTest : public MainFormTest {
 protected:
  // A low-colour start sets the global PaletteMode to 1. Resetting it in the destructor keeps that
  // value from carrying into the next test.
  ~MainFormSettingsTest() override { PaletteMode = 0; }

  // Collects the captions of the recent-file menu items in menu order. Only visible items count,
  // because LastOpenedItems also holds slots that are hidden when unused.
  QStringList RecentCaptions() {
    QStringList captions;
    for (QAction* item : Editor(Form()).Commands().LastOpenedItems)
      if (item->isVisible()) captions << item->text();
    return captions;
  }
};

TEST_F(MainFormSettingsTest, AMissingKeyGivesAMaximisedWindowWithEveryDefault) {
  TMainForm& form = Start();
  EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
  // Starting must only read settings. When no key existed before Start, none may exist after it.
  EXPECT_FALSE(Store()->KeyExists(HKEY_CURRENT_USER, kSettingsKey));  // reading created nothing
  EXPECT_FALSE(Editor(form).Files().AutosaveTimer().Enabled());
  // The interval is in milliseconds. AutosaveAtThreeMinutes shows that minutes are multiplied by
  // 60000, so this default of 600000 is ten minutes.
  EXPECT_EQ(Editor(form).Files().AutosaveTimer().Interval(), 600000);
  EXPECT_EQ(Editor(form).SettingsArea().RecentFiles().Maximum, 4);
  EXPECT_TRUE(Editor(form).SettingsArea().RecentFiles().Enabled);
  EXPECT_TRUE(Editor(form).UserSettings().UndoEnabled);
  EXPECT_TRUE(Editor(form).UserSettings().ShowWizardAtStartup);
  EXPECT_EQ(Editor(form).UserSettings().DialogFont.Charset, 0);
  // ui_.notes records every note the form shows, so an empty list means this start warned about
  // nothing.
  EXPECT_TRUE(ui_.notes.empty());
  // Each default folder is the program's path plus a subfolder, always ending in a slash.
  EXPECT_EQ(Editor(form).SettingsArea().OpenDialog1().initialDir, program_.Path() + "/Animations/");
  EXPECT_EQ(Editor(form).SettingsArea().OpenFrameDlg().initialDir, program_.Path() + "/Pictures/");
  EXPECT_EQ(Editor(form).SettingsArea().OpenTextureDialog().initialDir, program_.Path() + "/Pictures/Textures/");
}

TEST_F(MainFormSettingsTest, ClosingWritesEveryValue) {
  TMainForm& form = Start();
  // One recent file is added first so that LastOpened0 has a value to write.
  Editor(form).SettingsArea().AddRecentFile("/d/one.GLM");
  form.close();
  // Streaming the name into the failure message makes a missing value report which setting it was.
  for (const char* name :
       {"Width", "Height", "Top", "Left", "WindowState", "ShowWizardAtStartup", "NeverAskAboutColors",
        "NeverAskAbout24BitColors", "NeverAskAboutComCtlVersion", "CreateBackup", "DataDirectory",
        "PicturesDirectory", "TexturesDirectory", "Autosave", "AutosaveInterval", "PreviewPicture",
        "PreviewAnimation", "AutocreateEffect", "TypeOfResize", "CheckNewVersion", "UndoEnabled",
        "AntiAliasResample", "PlayAntiAliasResample", "PanelSpriteVisible", "LastPanelSpriteWidth",
        "NumberOfLastOpened", "LastOpened0", "LastOpenedEnabled", "MaxLastOpened", "SaveBitmapsInFrames"})
    EXPECT_TRUE(Setting(name).has_value()) << name;
  // Font values and the digital display colour live in a "Fonts" subkey, which Setting reads
  // through its second argument.
  for (const char* name : {"Dialog Text Font Name", "Dialog Text Font Size", "Dialog Text Font Bold",
                           "Dialog Text Font Italic", "Dialog Text Font Color", "Dialog Text Font Charset",
                           "Digital Display Color"})
    EXPECT_TRUE(Setting(name, "Fonts").has_value()) << name;
  // "2" is how a maximised window is stored; a normal window is "0", as in
  // ANormalWindowComesBackWhereItWas.
  EXPECT_EQ(Setting("WindowState"), "2");
  EXPECT_EQ(Setting("LastOpened0"), "/d/one.GLM");
  // DataDirectory is written with its default value even though nothing set it.
  EXPECT_EQ(Setting("DataDirectory"), program_.Path() + "/Animations/");
}

// The panel is stored as the user leaves it: shown, or closed with its
// close button, and its width either way.
TEST_F(MainFormSettingsTest, ThePanelIsStoredAsShownOrClosed) {
  // The same start and close runs twice: first leaving the panel shown, then closing it with its
  // close button. form_.reset() ends each round so the next Start builds a new form.
  for (const bool closeIt : {false, true}) {
    TMainForm& form = Start();
    // The panel only reports itself visible once the window is really exposed, so the test waits
    // for that before reading the panel.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* panel = Child<QDockWidget>(form, "PanelProperties");
    ASSERT_TRUE(WaitUntil([&] { return panel->isVisible(); }));
    // The width is taken while the panel is shown, because the stored width must match it even
    // after the panel is closed.
    const int width = panel->width();
    if (closeIt) {
      QTest::mouseClick(Child<QToolButton>(form, "ToolButton_CloseProperties"), Qt::LeftButton);
      ASSERT_TRUE(WaitUntil([&] { return !panel->isVisible(); }));
    }
    form.close();
    EXPECT_EQ(Setting("PanelSpriteVisible"), closeIt ? "0" : "1");
    EXPECT_EQ(Setting("LastPanelSpriteWidth"), std::to_string(width));
    form_.reset();
  }
}

// The stored position and size apply only when WindowState is "0". Moving the window before
// closing shows that the actual position at close is what gets written back.
TEST_F(MainFormSettingsTest, ANormalWindowComesBackWhereItWas) {
  PutSetting("WindowState", "0");
  PutSetting("Left", "40");
  PutSetting("Top", "30");
  PutSetting("Width", "700");
  PutSetting("Height", "520");
  TMainForm& form = Start();
  EXPECT_FALSE(form.windowState().testFlag(Qt::WindowMaximized));
  EXPECT_EQ(form.pos(), QPoint(40, 30));
  EXPECT_EQ(form.size(), QSize(700, 520));
  form.move(50, 60);
  form.close();
  EXPECT_EQ(Setting("Left"), "50");
  EXPECT_EQ(Setting("Top"), "60");
  EXPECT_EQ(Setting("WindowState"), "0");
}

// Three files are stored but MaxLastOpened is 2, so only the first two load. Captions are "&n"
// plus the bare file name. Adding /e/b.GLM, which has the same name as /d/b.GLM but a different
// folder, puts it first and pushes the list back to two. Adding it again changes nothing, so the
// list holds no duplicates.
TEST_F(MainFormSettingsTest, RecentFilesFromTheRegistryNewestFirst) {
  PutSetting("NumberOfLastOpened", "3");
  PutSetting("LastOpened0", "/d/a.GLM");
  PutSetting("LastOpened1", "/d/b.GLM");
  PutSetting("LastOpened2", "/d/c.GLM");
  PutSetting("MaxLastOpened", "2");
  TMainForm& form = Start();
  EXPECT_EQ(RecentCaptions(), (QStringList{"&1 a.GLM", "&2 b.GLM"}));
  // The separator is visible while the list has entries.
  EXPECT_TRUE(Command(form, "LOSeparator")->isVisible());
  Editor(form).SettingsArea().AddRecentFile("/e/b.GLM");
  EXPECT_EQ(RecentCaptions(), (QStringList{"&1 b.GLM", "&2 a.GLM"}));
  Editor(form).SettingsArea().AddRecentFile("/e/b.GLM");
  EXPECT_EQ(RecentCaptions(), (QStringList{"&1 b.GLM", "&2 a.GLM"}));
  // Entries keep full paths even though the captions show only names.
  EXPECT_EQ(Editor(form).SettingsArea().RecentFiles().Entries(), (std::vector<std::string>{"/e/b.GLM", "/d/a.GLM"}));
}

// With LastOpenedEnabled "0", nothing is loaded and the separator stays hidden. On close the count
// is written as 0, but the old LastOpenedN values are not deleted.
TEST_F(MainFormSettingsTest, ADisabledListIsNotLoadedAndClosingWritesNone) {
  PutSetting("NumberOfLastOpened", "2");
  PutSetting("LastOpened0", "/d/a.GLM");
  PutSetting("LastOpened1", "/d/b.GLM");
  PutSetting("LastOpenedEnabled", "0");
  TMainForm& form = Start();
  EXPECT_TRUE(RecentCaptions().isEmpty());
  EXPECT_FALSE(Command(form, "LOSeparator")->isVisible());
  form.close();
  EXPECT_EQ(Setting("NumberOfLastOpened"), "0");
  EXPECT_EQ(Setting("LastOpened1"), "/d/b.GLM");  // older values stay where they were
}

// The path is taken as UTF-8 bytes, so the caption shows the matching character. The ampersand is
// doubled so the menu shows it instead of treating it as an accelerator.
TEST_F(MainFormSettingsTest, RecentFileNamesAreFileSystemBytes) {
  TMainForm& form = Start();
  Editor(form).SettingsArea().AddRecentFile("/d/B\xC3\xA4ume & Co.GLM");
  EXPECT_EQ(Editor(form).Commands().LastOpenedItems[0]->text(), QString::fromUtf8("&1 B\u00E4ume && Co.GLM"));
}

// 3 minutes × 60000 gives the 180000 ms checked below. Setting Autosave to "1" is what turns the
// timer on.
TEST_F(MainFormSettingsTest, AutosaveAtThreeMinutes) {
  PutSetting("Autosave", "1");
  PutSetting("AutosaveInterval", "3");
  TMainForm& form = Start();
  EXPECT_EQ(Editor(form).Files().AutosaveTimer().Interval(), 180000);
  EXPECT_TRUE(Editor(form).Files().AutosaveTimer().Enabled());
}

// 8 bits per pixel gets the note. The single queued answer true ticks its never-show box, which is
// written on close as NeverAskAboutColors = 1. A second start then shows no note but still marks
// the display as low-colour and sets the palette mode.
TEST_F(MainFormSettingsTest, TheLowColourNoteAndItsNeverShowBox) {
  system_.bitsPerPixel = 8;
  PutSetting("WindowState", "2");
  // One answer is queued for the one note this start is expected to show.
  ui_.noteAnswers = {true};
  TMainForm& form = Start();
  ASSERT_EQ(ui_.notes.size(), 1u);
  EXPECT_EQ(ui_.notes[0].caption, "Warning");
  EXPECT_EQ(ui_.notes[0].text, kLowColorNote);
  EXPECT_TRUE(form.LowColorDisplay);
  EXPECT_EQ(PaletteMode, 1);
  form.close();
  EXPECT_EQ(Setting("NeverAskAboutColors"), "1");

  // PaletteMode is cleared here so the second start has to set it again by itself.
  PaletteMode = 0;
  TMainForm& second = Start();
  EXPECT_EQ(ui_.notes.size(), 1u);  // silent at the next start
  EXPECT_TRUE(second.LowColorDisplay);
  EXPECT_EQ(PaletteMode, 1);
}

// 16 bits per pixel gives 65536 colours, above the 32768 the note asks for, so no note is shown.
TEST_F(MainFormSettingsTest, ADisplayOfManyColoursGetsNoNote) {
  system_.bitsPerPixel = 16;
  TMainForm& form = Start();
  EXPECT_TRUE(ui_.notes.empty());
  EXPECT_FALSE(form.LowColorDisplay);
}

// The second start must leave the HKEY_CLASSES_ROOT store byte-for-byte as the first start left
// it, so the registration is not written again.
TEST_F(MainFormSettingsTest, TheFileTypeIsRegisteredAtTheFirstStartOnly) {
  Start().close();
  EXPECT_EQ(Store()->ReadValue(HKEY_CLASSES_ROOT, ".GLM", ""), "Gleamcraft_Data_File");
  // Both the program path and the %1 placeholder are quoted, so paths containing spaces stay
  // whole.
  EXPECT_EQ(Store()->ReadValue(HKEY_CLASSES_ROOT, "Gleamcraft_Data_File\\shell\\open\\command", ""),
            "\"" + program_.Path() + "/Gleamcraft\" \"%1\"");
  const std::string classes = TempDir::ReadFile(Store()->FileOf(HKEY_CLASSES_ROOT));
  Start().close();
  EXPECT_EQ(TempDir::ReadFile(Store()->FileOf(HKEY_CLASSES_ROOT)), classes);
}

// CheckNewVersion loads as on, and the menu command shows it ticked. After the update-check tick
// handler is run by hand, closing must store the setting as "0".
TEST_F(MainFormSettingsTest, AFailingUpgradeHelperIsWrittenAsOff) {
  PutSetting("CheckNewVersion", "1");
  TMainForm& form = Start();
  EXPECT_TRUE(Command(form, "Checknewversion1")->isChecked());
  form.TimerRunCheckUpdateTimer();
  form.close();
  EXPECT_EQ(Setting("CheckNewVersion"), "0");
}

// ---- Options ------------------------------------------------------------------------------------

TEST_F(MainFormSettingsTest, OptionsAreFilledFromTheSettingsAndTakenBack) {
  // forms_.Expect queues steps that run when OptionsFrm opens, in order: check the shown values,
  // fill the interval spin, edit the locations list, then answer OK.
  PutSetting("AutosaveInterval", "7");
  PutSetting("MaxLastOpened", "5");
  PutSetting("CreateBackup", "1");
  TMainForm& form = Start();
  forms_.Expect("OptionsFrm")
      .Do([&](QDialog& dialog) {
        auto& options = static_cast<TOptionsFrm&>(dialog);
        const TOptionsValues shown = options.Values();
        EXPECT_EQ(shown.AutosaveMinutes, 7);
        // The interval of 7 appears in the dialog, but Autosave itself was never stored, so its
        // box stays unticked.
        EXPECT_FALSE(shown.Autosave);  // filling the interval does not tick the box
        EXPECT_EQ(shown.MaxLastOpened, 5);
        EXPECT_TRUE(shown.CreateBackup);
        EXPECT_EQ(shown.DataFolder, program_.Path() + "/Animations/");
        EXPECT_EQ(options.FileLocationsList->topLevelItem(1)->text(0), "Images");
      })
      .Fill("SaveIntervalSpin", "3")
      .Do([](QDialog& dialog) {
        auto& options = static_cast<TOptionsFrm&>(dialog);
        // The first row gets a path without a trailing slash, and the third row is emptied. After
        // OK the first gains a slash, and the empty row falls back to its default folder.
        options.FileLocationsList->topLevelItem(0)->setText(1, "/my animations");
        options.FileLocationsList->topLevelItem(2)->setText(1, "");
      })
      .Answer(mrOk);
  // The queued steps run inside this trigger, so the checks below see the applied values.
  Command(form, "Tools_Options")->trigger();
  // Autosave ends up on although only the interval spin was filled. 3 minutes becomes 180000 ms.
  EXPECT_TRUE(Editor(form).UserSettings().Autosave);
  EXPECT_EQ(Editor(form).Files().AutosaveTimer().Interval(), 180000);
  EXPECT_TRUE(Editor(form).Files().AutosaveTimer().Enabled());
  EXPECT_EQ(Editor(form).UserSettings().Folders.Data, "/my animations/");
  EXPECT_EQ(Editor(form).UserSettings().Folders.Textures, program_.Path() + "/Pictures/Textures/");  // empty: the default
  // The open dialog's starting folder follows the new data folder.
  EXPECT_EQ(Editor(form).SettingsArea().OpenDialog1().initialDir, "/my animations/");
}

TEST_F(MainFormSettingsTest, CancelledOptionsChangeNothing) {
  TMainForm& form = Start();
  // The spin is set to 1 but the dialog is cancelled, so the maximum keeps its default of 4.
  forms_.Expect("OptionsFrm").Fill("SpinOpenedFiles", "1").Answer(mrCancel);
  Command(form, "Tools_Options")->trigger();
  EXPECT_EQ(Editor(form).SettingsArea().RecentFiles().Maximum, 4);
}

TEST_F(MainFormSettingsTest, UntickingUndoKeepsTheDocumentModified) {
  TMainForm& form = Start();
  TAnimationWindow* document = Editor(form).ActiveAnimationWindow();
  ASSERT_NE(document, nullptr);
  document->SetModified(true);
  // Undo is enabled by hand first, so its being disabled afterwards can only come from the Options
  // change.
  Command(form, "Edit_Undo")->setEnabled(true);
  forms_.Expect("OptionsFrm").Fill("CheckBoxUndo", false).Answer(mrOk);
  Command(form, "Tools_Options")->trigger();
  EXPECT_FALSE(Editor(form).UserSettings().UndoEnabled);
  // Turning undo off must not clear the modified state. The title keeps its " *" marker.
  EXPECT_EQ(document->Undo()->Enabled(), 0);
  EXPECT_TRUE(document->Modified());
  EXPECT_TRUE(document->windowTitle().endsWith(" *"));
  EXPECT_FALSE(Command(form, "Edit_Undo")->isEnabled());
}

TEST_F(MainFormSettingsTest, LoweringTheListTrimsTheMenuAtOnce) {
  TMainForm& form = Start();
  // Each file added goes to the front, so c.GLM ends up first.
  for (const char* name : {"/d/a.GLM", "/d/b.GLM", "/d/c.GLM"}) Editor(form).SettingsArea().AddRecentFile(name);
  forms_.Expect("OptionsFrm").Fill("SpinOpenedFiles", "1").Answer(mrOk);
  Command(form, "Tools_Options")->trigger();
  // Lowering the maximum to 1 trims the menu at once, leaving only the newest entry.
  EXPECT_EQ(RecentCaptions(), QStringList{"&1 c.GLM"});
}

TEST_F(MainFormSettingsTest, TheDigitalDisplaysTakeTheChosenColour) {
  PutSetting("WindowState", "2");
  // The Fonts subkey is created before its value is written. The colour is stored by name and read
  // back as clLime on both displays.
  Store()->CreateKey(HKEY_CURRENT_USER, std::string(kSettingsKey) + "\\Fonts");
  Store()->WriteValue(HKEY_CURRENT_USER, std::string(kSettingsKey) + "\\Fonts", "Digital Display Color", "clLime");
  TMainForm& form = Start();
  EXPECT_EQ(Child<TDigitalDisplay>(form, "CurrentStep")->ColorOfText(), clLime);
  EXPECT_EQ(Child<TDigitalDisplay>(form, "StepPerSecond")->ColorOfText(), clLime);
}

}  // namespace
