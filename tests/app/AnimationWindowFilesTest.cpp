// Opening and saving documents: dispatch by extension, what survives each
// failure, the Save dialog's versions, backups, and frames from files.
#include "tests/app/DocumentWindowFixture.h"

#include "app/core/DocumentFiles.h"
#include "dialogs/FramesIntervalFormU.h"
#include "scene/ProjectFile.h"
#include "scene/SceneGlobals.h"
#include "tests/support/AviTestFiles.h"
#include "tests/support/FullDisk.h"
#include "platform/FileFaults.h"

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

namespace {

// The signature a project file starts with (after the compressed byte).
std::string SignatureOf(const std::string& path) {
  const std::string bytes = TempDir::ReadFile(path);
  // A file shorter than two bytes has no length byte to read, so it gets an empty signature; a
  // project that was never written then compares unequal to any expected one.
  if (bytes.size() < 2) return "";
  // Byte 1 is the signature's length, read unsigned so values above 127 stay positive; the
  // signature follows from byte 2. "Animated Scene v.5.2" has 20 characters, so its length byte is
  // 20. substr stops at the end of the data if the length overshoots.
  return bytes.substr(2, static_cast<std::uint8_t>(bytes[1]));
}

// An AVI clip of 8 x 6 frames, frame i filled with the blue level 20 * (i + 1).
std::string WriteClip(const TempDir& dir, const std::string& name, int frames) {
  AviTestFile f;
  AviTestStream video;
  video.format = DibFormat(8, 6, 24);
  f.streams = {video};
  // Every pixel of frame i holds 20 * (i + 1): frame 0 is 20 and frame 9 is 200. One pixel is
  // enough to tell which frames of the clip were taken.
  for (int i = 0; i < frames; ++i)
    f.chunks.push_back({"00db", Rows24(8, 6, [&](int, int) { return static_cast<std::uint32_t>(20 * (i + 1)); })});
  return dir.WriteFile(name, f.Build());
}

// A sprite whose record sets the cancel flag while the scene is written, as
// Esc pressed during a save does.
class CancellingSprite : public TSprite {
 public:
  using TSprite::TSprite;
  void SaveToStream(TStream& stream) override {
    // The flag is raised before the base record is written, so it is already up while the rest of
    // the scene is still being written.
    CancelFlag = 1;
    TSprite::SaveToStream(stream);
  }
};

// A dialog answer naming one file. The entry is the filter index picked. The tests below expect 1
// to write the newest format, 6 to write "Animated Scene v.2.21", 7 to write "Animated Scene
// v.1.30", and 4 to export rather than save.
FileDialogResult Chosen(const std::string& name, int entry) { return FileDialogResult{name, entry, {name}}; }

// The names in the folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // directory_iterator yields names in no set order, so they are sorted before being compared with
  // a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

using DocumentFiles = DocumentWindowTest;

// ---- Opening ------------------------------------------------------------------------------------------

TEST_F(DocumentFiles, AnOpenedProjectBecomesTheTitledUnmodifiedActiveDocument) {
  const std::string path = WriteOneSpriteProject("one.GLM");
  TAnimationWindow* window = OpenWindow(path);
  ASSERT_EQ(window->Scene()->SpriteCount(), 1);
  EXPECT_EQ(window->Scene()->Sprite(0).Name, "Red");
  // The scene name is the file's base name in upper case: "one.GLM" gives "ONE".
  EXPECT_EQ(window->Scene()->Name, "ONE");
  EXPECT_EQ(window->Scene()->Width, 200);
  EXPECT_EQ(window->PanelAnimation->BoxWidth(), 200);
  EXPECT_EQ(window->PictureBackground->Width(), 200);
  EXPECT_EQ(window->FileName(), path);
  EXPECT_EQ(window->windowTitle(), QString("one.GLM"));
  EXPECT_FALSE(window->Modified());
  EXPECT_TRUE(window->Undo()->Empty());
  EXPECT_FALSE(host.Edit_Undo()->isEnabled());
  EXPECT_EQ(host.recentFiles, std::vector<std::string>{path});
  EXPECT_EQ(host.ActiveAnimationWindow(), window);
  EXPECT_EQ(CurrentUndo, window->Undo());
  // Besides the file data, the opened scene is tied to this window: it starts at step 1, notifies
  // the window's handle, and draws into the background picture's bitmap.
  EXPECT_EQ(window->Scene()->CurrentStep, 1);
  EXPECT_EQ(window->Scene()->NotifyWindow, window->Handle());
  EXPECT_EQ(window->Scene()->OutputBitmap, &window->PictureBackground->Bitmap());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DocumentFiles, AFileOfAnotherExtensionIsNotReadAndTheOldSceneStays) {
  TAnimationWindow* window = NewWindow();
  TAnimatedScene* before = window->Scene();
  // ".txt" matches no reader, so the load shows one error and returns normally; no exception is
  // raised here, unlike with a bad checksum.
  const std::string path = dir.WriteFile("x.txt", "text");
  window->LoadFromFile(path);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Cannot read animation. Wrong data format.");
  EXPECT_EQ(ui.messages[0].caption, "Error");
  EXPECT_EQ(ui.messages[0].flags & MB_ICONMASK, unsigned{MB_ICONERROR});
  // The scene object is the same pointer as before, so a failed load does not replace the scene,
  // even with an empty one.
  EXPECT_EQ(window->Scene(), before);
  EXPECT_EQ(window->FileName(), "");
  EXPECT_EQ(window->windowTitle(), QString("Untitled"));
  EXPECT_TRUE(host.recentFiles.empty());
}

TEST_F(DocumentFiles, AProjectWhoseTrailerDoesNotMatchEndsWithWrongChecksum) {
  std::string bytes = TempDir::ReadFile(WriteOneSpriteProject("good.GLM"));
  // XOR with 0x55 changes the byte whatever its value, so the stored checksum can no longer match
  // the content.
  bytes[40] = static_cast<char>(bytes[40] ^ 0x55);
  const std::string path = dir.WriteFile("bad.GLM", bytes);
  TAnimationWindow* window = NewWindow();
  TAnimatedScene* before = window->Scene();
  try {
    window->LoadFromFile(path);
    FAIL() << "no error raised";
  } catch (const EAnimationWindow& error) {
    EXPECT_EQ(error.Message(), "Wrong checksum.");
  }
  // A bad checksum shows two messages, the corruption notice and then the generic format error,
  // and also raises EAnimationWindow to the caller.
  ASSERT_EQ(ui.messages.size(), 2u);
  // "File bad.GLM is corrupted. " is 27 characters, so only that prefix is checked and the rest of
  // the message is left free.
  EXPECT_EQ(ui.messages[0].text.substr(0, 27), "File bad.GLM is corrupted. ");
  EXPECT_EQ(ui.messages[1].text, "Cannot read animation. Wrong data format.");
  EXPECT_EQ(window->Scene(), before);
  EXPECT_EQ(window->FileName(), "");
}

TEST_F(DocumentFiles, AProjectFileWithoutExtensionIsVerifiedAndReadAsAProject) {
  const std::string path = WriteOneSpriteProject("banner");
  TAnimationWindow* window = OpenWindow(path);
  EXPECT_EQ(window->Scene()->SpriteCount(), 1);
  // A project read from a name without an extension takes ".GLM" on its name afterwards, though
  // the file read was "banner".
  EXPECT_EQ(window->FileName(), path + ".GLM");
  EXPECT_EQ(window->windowTitle(), QString("banner.GLM"));
}

TEST_F(DocumentFiles, AFailedLoadLeavesTheDocumentsNameHistoryAndModifiedMark) {
  TAnimationWindow* window = NewWindow();
  window->SetFileName(dir.File("mine.GLM"));
  int index = 0;
  window->Scene()->AddSprite(index);
  ASSERT_TRUE(window->Modified());
  // The load fails on the extension alone, after the sprite was added. Name, mark and the undo
  // entry must all survive it.
  window->LoadFromFile(dir.WriteFile("other.txt", "x"));
  EXPECT_EQ(window->FileName(), dir.File("mine.GLM"));
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(UndoCaptions(*window->Undo()), std::vector<std::string>{"Add Sprite"});
  EXPECT_EQ(window->Scene()->SpriteCount(), 1);
}

TEST_F(DocumentFiles, AnOpenedGifIsNamedWithGlmBesideItAndIsUnmodified) {
  const std::string path = dir.File("anim.gif");
  // Three frames of one GIF become three sprites, and the document is named with ".GLM" in the
  // GIF's folder without writing that file.
  MakeGif({clRed, clLime, clBlue}, {10, 10, 10})->SaveToFile(path);
  TAnimationWindow* window = OpenWindow(path);
  EXPECT_EQ(window->Scene()->SpriteCount(), 3);
  EXPECT_EQ(window->FileName(), dir.File("anim.GLM"));
  EXPECT_EQ(window->windowTitle(), QString("anim.GLM"));
  EXPECT_FALSE(window->Modified());
  EXPECT_TRUE(window->Undo()->Empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DocumentFiles, ASaveUnderANameMadeFromAnOpenedFileAsksBeforeReplacingAFile) {
  const std::string gif = dir.File("anim.gif");
  MakeGif({clRed, clLime})->SaveToFile(gif);
  const std::string existing = dir.WriteFile("anim.GLM", "someone else's project");
  TAnimationWindow* window = OpenWindow(gif);

  // The document's name came from opening another file, so saving over an existing "anim.GLM" asks
  // first. Answering No returns false and leaves the other file byte for byte.
  ui.messageAnswers = {IDNO};
  EXPECT_FALSE(window->Save());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "File anim.GLM already exists. Do you want to replace it?");
  EXPECT_EQ(ui.messages[0].flags & MB_TYPEMASK, unsigned{MB_YESNO});
  EXPECT_EQ(TempDir::ReadFile(existing), "someone else's project");

  ui.messageAnswers = {IDYES};
  EXPECT_TRUE(window->Save());
  EXPECT_TRUE(CheckFileChecksum(existing, false));
  // Once saved, the name is the document's own: no more questions.
  EXPECT_TRUE(window->Save());
  // Only the one question from each of the first two saves was asked; the third save went straight
  // to the file.
  EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(DocumentFiles, AnAviThatCannotBeReadFailsWithoutOfferingARange) {
  TAnimationWindow* window = NewWindow();
  TAnimatedScene* before = window->Scene();
  window->LoadFromFile(dir.WriteFile("broken.avi", "RIFF but not much else"));
  // An AVI whose stream cannot be opened fails before the interval dialog, so no form is shown at
  // all.
  EXPECT_TRUE(forms.shown.empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Cannot read animation. Wrong data format.");
  EXPECT_EQ(window->Scene(), before);
}

TEST_F(DocumentFiles, AnAviOpensTheFramesChosenInTheIntervalDialog) {
  const std::string path = WriteClip(dir, "clip.avi", 10);
  // With these two fields the test expects four consecutive frames starting at the third of ten:
  // blue 20 * 3 = 60 up to 20 * 6 = 120.
  forms.Expect("FramesIntervalForm").Fill("StepSpinEdit", 4).Fill("FirstStep", 3).Answer(mrOk);
  TAnimationWindow* window = OpenWindow(path);
  ASSERT_EQ(forms.shown.size(), 1u);
  EXPECT_EQ(forms.shown[0].caption, QString("Images Interval"));
  ASSERT_EQ(window->Scene()->SpriteCount(), 1);
  const TSprite& sprite = window->Scene()->Sprite(0);
  ASSERT_EQ(sprite.FrameCount(), 4);
  // Frames 2 to 5 (0-based): blue levels 60, 80, 100, 120.
  EXPECT_EQ(sprite.Frame(0).Picture.Canvas().Pixel(0, 0), static_cast<TColor>(60 << 16));
  EXPECT_EQ(sprite.Frame(3).Picture.Canvas().Pixel(0, 0), static_cast<TColor>(120 << 16));
  EXPECT_EQ(window->FileName(), dir.File("clip.GLM"));
}

TEST_F(DocumentFiles, ACancelledIntervalDialogOpensNothing) {
  const std::string path = WriteClip(dir, "clip.avi", 3);
  // Cancelling the range is reported as the same format error as an unreadable file, and the scene
  // stays.
  forms.Expect("FramesIntervalForm").Answer(mrCancel);
  TAnimationWindow* window = NewWindow();
  TAnimatedScene* before = window->Scene();
  window->LoadFromFile(path);
  EXPECT_EQ(window->Scene(), before);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "Cannot read animation. Wrong data format.");
}

// ---- Saving -------------------------------------------------------------------------------------------

TEST_F(DocumentFiles, TheSaveDialogOfAnUntitledDocumentProposesNonameInTheDataFolder) {
  // The data folder is given with its trailing slash, and the dialog must receive it unchanged as
  // its initial folder.
  host.settings.DataFolder = dir.Path() + "/";
  TAnimationWindow* window = NewWindow();
  // A nullopt answer is a cancelled dialog: Save returns false and the document stays untitled.
  ui.fileAnswers = {std::nullopt};
  EXPECT_FALSE(window->Save());
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(ui.fileRequests[0].title, "Save Animation");
  EXPECT_EQ(ui.fileRequests[0].fileName, "noname.GLM");
  EXPECT_EQ(ui.fileRequests[0].initialDir, dir.Path() + "/");
  EXPECT_EQ(ui.fileRequests[0].filter, SSaveAnimationFilter);
  EXPECT_EQ(window->FileName(), "");
}

TEST_F(DocumentFiles, EntrySixWritesVersionEightAndTheNextSaveTheNewestAgain) {
  TAnimationWindow* window = NewWindow();
  const std::string path = dir.File("old.gld");
  ui.fileAnswers = {Chosen(path, 6)};
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(SignatureOf(path), "Animated Scene v.2.21");
  // The older version is set only for that one write; right after it, the global version is back
  // at the newest.
  EXPECT_EQ(SaveVersion, kNewestFormatVersion);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(SignatureOf(path), "Animated Scene v.5.2");
}

// An older format is for the one Save As that chose it: the next Save of
// the same document, edited meanwhile, writes the newest.
TEST_F(DocumentFiles, SaveAsInAnOlderFormatIsFollowedByASaveInTheNewest) {
  // Each pass uses its own project and its own target, so the two formats do not see each other's
  // files.
  for (const auto& [entry, signature] : {std::pair{6, "Animated Scene v.2.21"}, std::pair{7, "Animated Scene v.1.30"}}) {
    TAnimationWindow* window = OpenWindow(WriteOneSpriteProject("kept" + std::to_string(entry) + ".GLM"));
    const std::string older = dir.File("older" + std::to_string(entry) + ".gld");
    ui.fileAnswers = {Chosen(older, entry)};
    window->SaveAs();
    ASSERT_EQ(window->FileName(), older);
    EXPECT_EQ(SignatureOf(older), signature);
    int index = 0;
    window->Scene()->AddSprite(index);
    // The document is marked modified by hand so the following Save has something to write.
    window->SetModified(true);
    ASSERT_TRUE(window->Save());
    EXPECT_EQ(SignatureOf(older), "Animated Scene v.5.2") << "entry " << entry;
    EXPECT_EQ(ui.fileRequests.size(), 1u) << "a titled document saves without asking";
    // Requests are cleared so that the next pass's count of one covers its own Save As only.
    ui.fileRequests.clear();
  }
}

TEST_F(DocumentFiles, BannerWithTheFirstEntryIsSavedAsBannerAndSaveAsAddsGlm) {
  TAnimationWindow* window = NewWindow();
  ui.fileAnswers = {Chosen(dir.File("banner"), 1)};
  ASSERT_TRUE(window->Save());
  // The first entry keeps the name as typed: Save writes "banner" with no extension added, and the
  // scene is named "BANNER".
  EXPECT_TRUE(CheckFileChecksum(dir.File("banner"), false));
  EXPECT_EQ(SignatureOf(dir.File("banner")), "Animated Scene v.5.2");
  EXPECT_EQ(window->windowTitle(), QString("banner"));
  EXPECT_EQ(window->Scene()->Name, "BANNER");

  ui.fileAnswers = {Chosen(dir.File("banner"), 1)};
  // Save As proposes the current name and folder. The same answer now gets ".GLM" appended, so the
  // document moves to "banner.GLM".
  window->SaveAs();
  EXPECT_EQ(ui.fileRequests.back().fileName, "banner");
  EXPECT_EQ(ui.fileRequests.back().initialDir, dir.Path() + "/");
  EXPECT_TRUE(CheckFileChecksum(dir.File("banner.GLM"), false));
  EXPECT_EQ(window->FileName(), dir.File("banner.GLM"));
  EXPECT_EQ(window->windowTitle(), QString("banner.GLM"));
}

TEST_F(DocumentFiles, SaveAsWithAPictureTypeExportsInsteadOfSaving) {
  TAnimationWindow* window = NewWindow();
  ui.fileAnswers = {Chosen(dir.File("movie.avi"), 4)};
  window->SaveAs();
  // The export records the path with type 3 for entry 4. The document keeps no name and no file is
  // written by this test.
  EXPECT_EQ(host.exports, (std::vector<std::pair<std::string, int>>{{dir.File("movie.avi"), 3}}));
  EXPECT_EQ(window->FileName(), "");
  EXPECT_FALSE(FileExists(dir.File("movie.avi")));
}

TEST_F(DocumentFiles, SavingEmptiesTheUndoLogAndClearsTheMark) {
  TAnimationWindow* window = NewWindow();
  window->SetFileName(dir.File("x.GLM"));
  int index = 0;
  window->Scene()->AddSprite(index);
  ASSERT_TRUE(host.Edit_Undo()->isEnabled());
  ASSERT_TRUE(window->Save());
  EXPECT_TRUE(window->Undo()->Empty());
  EXPECT_FALSE(window->Modified());
  EXPECT_FALSE(host.Edit_Undo()->isEnabled());
  EXPECT_EQ(window->windowTitle(), QString("x.GLM"));
  // A successful save also puts the path last in the recent-files list.
  EXPECT_EQ(host.recentFiles.back(), dir.File("x.GLM"));
}

TEST_F(DocumentFiles, ABackupReplacesTheOlderBackup) {
  host.settings.CreateBackup = true;
  TAnimationWindow* window = NewWindow();
  const std::string path = dir.File("x.GLM");
  window->SetFileName(path);
  int index = 0;
  // The first save writes a file with no sprite; index is only needed for the sprite adds that
  // follow.
  ASSERT_TRUE(window->Save());
  const std::string first = TempDir::ReadFile(path);
  window->Scene()->AddSprite(index);
  ASSERT_TRUE(window->Save());
  const std::string second = TempDir::ReadFile(path);
  window->Scene()->AddSprite(index);
  ASSERT_TRUE(window->Save());
  // After three saves the backup holds the second save's content: each save moves the previous
  // file to "Backup_of_" plus its name, replacing the older backup.
  EXPECT_EQ(TempDir::ReadFile(dir.File("Backup_of_x.GLM")), second);
  EXPECT_NE(TempDir::ReadFile(path), second);
  EXPECT_NE(first, second);
}

TEST_F(DocumentFiles, ASaveThatRunsOutOfSpaceKeepsTheOldFileAndTheMark) {
  TAnimationWindow* window = NewWindow();
  const std::string path = dir.File("x.GLM");
  window->SetFileName(path);
  ASSERT_TRUE(window->Save());
  const std::string old = TempDir::ReadFile(path);
  int index = 0;
  TSprite& sprite = *window->Scene()->AddSprite(index);
  // A 200 x 200 frame makes the new file larger than the old one, which is the size limit FullDisk
  // sets.
  AddPictureFrame(sprite, 200, 200, clRed);
  {
    // The limit holds only inside this block, so the checks after it can read files normally.
    const FullDisk full(static_cast<rlim_t>(old.size()));
    EXPECT_FALSE(window->Save());
  }
  // The message joins the text, "\r", the path and the system's error text for the failed write.
  EXPECT_EQ(ui.messages.back().text, "An error occured during writing to the file.\r" + path + ": File too large");
  EXPECT_EQ(TempDir::ReadFile(path), old);
  EXPECT_TRUE(window->Modified());
  // A failed save keeps the " *" on the title, since the document is still modified.
  EXPECT_EQ(window->windowTitle(), QString("x.GLM *"));
}

// An error that only close reports (a full quota, a network file system)
// fails the save: the old file and the older backup stay byte for byte,
// nothing is left beside them, and the document stays modified.
TEST_F(DocumentFiles, ASaveWhoseCloseFailsKeepsTheOldFileTheBackupAndTheMark) {
  host.settings.CreateBackup = true;
  TAnimationWindow* window = NewWindow();
  const std::string path = dir.File("x.GLM"), backup = dir.File("Backup_of_x.GLM");
  window->SetFileName(path);
  int index = 0;
  ASSERT_TRUE(window->Save());
  window->Scene()->AddSprite(index);
  // Two saves are needed so that a backup exists before the failing save, which can then be
  // checked as unchanged.
  ASSERT_TRUE(window->Save());
  const std::string old = TempDir::ReadFile(path), older = TempDir::ReadFile(backup);
  window->Scene()->AddSprite(index);
  {
    // The fault is set on close, so every write succeeds and only the final close reports EDQUOT.
    const TFileFault quota(TFileCall::fcClose, 1, EDQUOT);
    EXPECT_FALSE(window->Save());
    // Fired confirms the save reached the close, so the failure comes from it and not from an
    // earlier step.
    EXPECT_TRUE(quota.Fired());
  }
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_EQ(ui.messages.back().text, "An error occured during writing to the file.\r" + path + ": Disk quota exceeded");
  EXPECT_EQ(TempDir::ReadFile(path), old);
  EXPECT_EQ(TempDir::ReadFile(backup), older);
  // Only the two earlier files remain; the failing save leaves nothing else in the folder.
  EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"Backup_of_x.GLM", "x.GLM"}));
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(window->windowTitle(), QString("x.GLM *"));
}

TEST_F(DocumentFiles, WithBackupsOffSavesOverTheFileMakeNoBackup) {
  host.settings.CreateBackup = false;
  TAnimationWindow* window = NewWindow();
  window->SetFileName(dir.File("x.GLM"));
  int index = 0;
  ASSERT_TRUE(window->Save());
  window->Scene()->AddSprite(index);
  ASSERT_TRUE(window->Save());
  // With backups off, two saves still leave the folder holding the project alone.
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"x.GLM"});
}

// An untitled document takes a name only from a save that wrote the file.
TEST_F(DocumentFiles, AFailedSaveOfAnUntitledDocumentLeavesItUntitled) {
  TAnimationWindow* window = NewWindow();
  window->SetModified(true);
  // A regular file used as a folder makes the path fail with ENOTDIR, shown as "Not a directory".
  const std::string target = dir.WriteFile("regular", "not a folder") + "/banner.GLM";
  ui.fileAnswers = {Chosen(target, 6)};
  EXPECT_FALSE(window->Save());
  EXPECT_EQ(ui.messages.back().text, "An error occured during writing to the file.\r" + target + ": Not a directory");
  EXPECT_EQ(window->FileName(), "");
  EXPECT_EQ(window->windowTitle(), QString("Untitled *"));
  EXPECT_EQ(window->Scene()->Name, "NONAME");
  // Even after a failed write in the older format (entry 6), the version goes back to the newest.
  EXPECT_EQ(SaveVersion, kNewestFormatVersion);
}

TEST_F(DocumentFiles, EscDuringTheWriteCancelsTheSaveSilently) {
  TAnimationWindow* window = NewWindow();
  const std::string path = dir.File("x.GLM");
  window->SetFileName(path);
  // The cancelling sprite is put first, so the flag goes up during the scene's first sprite
  // record.
  window->Scene()->InsertSprite(0, std::make_unique<CancellingSprite>(window->Scene()));
  window->SetModified(true);
  EXPECT_FALSE(window->Save());
  EXPECT_FALSE(FileExists(path));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(window->Modified());
  // The cancelled save is reported by no message, writes no file, and leaves the flag back at 0.
  EXPECT_EQ(CancelFlag, 0);
}

TEST_F(DocumentFiles, AStaleCancelFlagDoesNotCancelTheNextSave) {
  TAnimationWindow* window = NewWindow();
  window->SetFileName(dir.File("x.GLM"));
  // A flag left raised from earlier work must not be taken as a cancel of this save.
  CancelFlag = 1;
  EXPECT_TRUE(window->Save());
  EXPECT_TRUE(FileExists(dir.File("x.GLM")));
}

// ---- Frames from files --------------------------------------------------------------------------------

TEST_F(DocumentFiles, AddingFramesNeedsACurrentSpriteAndAFileThatReads) {
  TAnimationWindow* window = NewWindow();
  TBitmap picture;
  MakeSolid(picture, 5, 4, clBlue);
  const std::string bmp = dir.File("blue.bmp");
  picture.SaveToFile(bmp);
  // With no current sprite there is nowhere to add frames, so even a readable picture gives false.
  EXPECT_FALSE(window->AddPictureFileFrames(bmp));

  int index = 0;
  TSprite& sprite = *window->Scene()->AddSprite(index);
  host.SetCurrentSprite(&sprite);
  EXPECT_TRUE(window->AddPictureFileFrames(bmp));
  ASSERT_EQ(sprite.FrameCount(), 1);
  // A plain bitmap becomes one frame of the picture's own width.
  EXPECT_EQ(sprite.Frame(0).ImageWidth, 5);

  // "BM" alone is a bitmap header with no data, so reading fails.
  EXPECT_FALSE(window->AddPictureFileFrames(dir.WriteFile("broken.bmp", "BM")));
  forms.Expect("FramesIntervalForm").Answer(mrCancel);
  // The clip written here is used again below, this time with a range accepted.
  EXPECT_FALSE(window->AddPictureFileFrames(WriteClip(dir, "clip.avi", 3)));
  forms.Expect("FramesIntervalForm").Fill("StepSpinEdit", 2).Answer(mrOk);
  // Filling only the step field and accepting the dialog is enough to add frames from the 3-frame
  // clip.
  EXPECT_TRUE(window->AddPictureFileFrames(dir.File("clip.avi")));
}
