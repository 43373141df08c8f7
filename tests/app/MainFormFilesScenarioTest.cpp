// A user's files through the real main window: a banner made from a shipped
// template is a new document (autosave leaves it alone, Ctrl+S asks for a
// name, the template is never written), Save As and Export propose the names
// as they are spelt on disk, a project opened through a symbolic link is
// saved into the file the link leads to, opens that fail leave no windows
// behind, and a project with two names outlives a save killed half-way.
#include "tests/app/MainFormTreeFixture.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/FindChild.h"
#include "tests/support/WaitUntil.h"

#include "app/core/DocumentFiles.h"
#include "app/core/StarterSet.h"
#include "platform/FileFaults.h"
#include "scene/Sprite.h"

#include <QDialog>
#include <QListWidget>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <set>

#include <unistd.h>

namespace {

class MainFormFilesScenario : public MainFormTreeTest {
 protected:
  MainFormFilesScenario() { WriteStarterSet(program_.Path()); }

  // File > New From Template with the named banner chosen in the wizard.
  void NewFromTemplate(const std::string& name) {
    forms_.Expect("TemplateForm")
        .Do([name](QDialog& wizard) {
          auto* list = wizard.findChild<QListWidget*>("ListView_Thumbnails");
          ASSERT_NE(list, nullptr);
          const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
          ASSERT_EQ(found.size(), 1) << name;
          list->setCurrentItem(found.front());
        })
        .Press("OkButton");
    Command(Form(), "File_NewFromTemplate")->trigger();
  }
  void AddRectangle() {
    Command(Form(), "Scene_Add_Rectangle")->trigger();
    Settle();
  }
  // Runs a command whose file chooser the user cancels; what it proposed.
  FileDialogRequest ProposalOf(const char* command) {
    ui_.fileAnswers.push_back(std::nullopt);
    const std::size_t asked = ui_.fileRequests.size();
    Command(Form(), command)->trigger();
    Settle();
    EXPECT_EQ(ui_.fileRequests.size(), asked + 1) << command;
    return ui_.fileRequests.empty() ? FileDialogRequest{} : ui_.fileRequests.back();
  }
};

TEST_F(MainFormFilesScenario, ATemplateIsOnlyReadAndFilesAreNamedAsTheyAreSpelt) {
  TMainForm& form = StartShown();
  auto* area = Child<QMdiArea>(form, "MdiArea");
  const std::string shipped = program_.Path() + "/" + kBannersFolder + "Grand Opening.GLM";
  const std::string templateBytes = TempDir::ReadFile(shipped);
  const std::set<std::string> shippedBanners = FilesIn(program_.Path() + "/" + kBannersFolder);

  // ---- A banner from the template: a new, untitled, unmodified document.
  NewFromTemplate("Grand Opening");
  ASSERT_TRUE(WaitUntil([&] { return Editor(form).ActiveAnimationWindow() != nullptr &&
              Editor(form).ActiveAnimationWindow()->Scene()->SpriteCount() > 0; }));
  TAnimationWindow* banner = Editor(form).ActiveAnimationWindow();
  EXPECT_EQ(banner->FileName(), "");
  EXPECT_EQ(banner->windowTitle(), QString("Untitled"));
  EXPECT_FALSE(banner->Modified());
  const int templateSprites = banner->Scene()->SpriteCount();

  // ---- Edited, it waits for a name: autosave passes it by.
  AddRectangle();
  ASSERT_EQ(banner->Scene()->SpriteCount(), templateSprites + 1);
  EXPECT_EQ(banner->windowTitle(), QString("Untitled *"));
  Editor(form).Files().AutosaveTimerTimer();
  EXPECT_TRUE(ui_.fileRequests.empty());
  EXPECT_TRUE(banner->Modified());
  EXPECT_EQ(TempDir::ReadFile(shipped), templateBytes);

  // ---- Export proposes the template's name as it is spelt, not lower-cased.
  EXPECT_EQ(ProposalOf("File_Export").fileName, "Grand Opening");

  // ---- Ctrl+S asks for a name; the banner is written there, the template stays.
  const std::string mine = data_.File("opening.GLM");
  ui_.fileAnswers.push_back(FileDialogResult{mine, 1, {mine}});
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << "the wizard has given the focus back";
  CtrlKey(Qt::Key_S);
  ASSERT_TRUE(WaitUntil([&] { return !banner->Modified(); }));
  ASSERT_FALSE(ui_.fileRequests.empty());
  EXPECT_EQ(ui_.fileRequests.back().title, "Save Animation");
  EXPECT_EQ(ui_.fileRequests.back().fileName, "noname.GLM");
  EXPECT_EQ(banner->FileName(), mine);
  EXPECT_EQ(banner->windowTitle(), QString("opening.GLM"));
  EXPECT_EQ(TempDir::ReadFile(shipped), templateBytes);
  EXPECT_EQ(FilesIn(program_.Path() + "/" + kBannersFolder), shippedBanners);
  TAnimatedScene written;
  written.LoadFromFile(mine);
  EXPECT_EQ(written.SpriteCount(), templateSprites + 1);

  // ---- From now on autosave keeps the user's own file.
  AddRectangle();
  Editor(form).Files().AutosaveTimerTimer();
  EXPECT_FALSE(banner->Modified());
  EXPECT_EQ(TempDir::ReadFile(shipped), templateBytes);
  EXPECT_EQ(ProposalOf("File_Export").fileName, "opening");

  // ---- A project named x.glm: Save As proposes x.glm, and saving it makes no x.GLM.
  const std::string lower = WriteThreeSprites("x.glm");
  TAnimationWindow* reopened = OpenThroughCommand(lower);
  ASSERT_NE(reopened, banner);
  const FileDialogRequest proposed = ProposalOf("File_Save_As");
  EXPECT_EQ(proposed.fileName, "x.glm");
  EXPECT_EQ(proposed.initialDir, data_.Path() + "/");
  EXPECT_EQ(ProposalOf("File_Export").fileName, "x");
  ui_.fileAnswers.push_back(FileDialogResult{lower, 1, {lower}});
  Command(form, "File_Save_As")->trigger();
  Settle();
  EXPECT_EQ(reopened->FileName(), lower);
  EXPECT_FALSE(std::filesystem::exists(data_.File("x.GLM")));

  // ---- Four opens that fail leave no window behind.
  const int windows = area->subWindowList().size();
  const std::string unreadable = "Cannot read animation. Wrong data format.";
  for (const auto& [path, message] : {std::pair{data_.WriteFile("a.GLM", "not a project"), unreadable},
                                      std::pair{data_.WriteFile("b.txt", "text"), unreadable},
                                      std::pair{data_.File("missing.GLM"), unreadable},
                                      std::pair{data_.WriteFile("c.gif", "GIF89a"), std::string("Cannot export animation.")}}) {
    const std::size_t shown = ui_.messages.size();
    OpenThroughCommand(path);
    ASSERT_GT(ui_.messages.size(), shown) << path;
    EXPECT_EQ(ui_.messages.back().text, message) << path;
    EXPECT_TRUE(WaitUntil([&] { return area->subWindowList().size() == windows; })) << path;
    EXPECT_TRUE(WaitUntil([&] { return Editor(form).ActiveAnimationWindow() == reopened; }))
        << "the document before is active again after " << path;
  }
  EXPECT_EQ(reopened->windowTitle(), QString("x.glm"));

  // ---- With no document open, a failed open leaves none either.
  for (QMdiSubWindow* window : area->subWindowList())
    if (auto* document = qobject_cast<TAnimationWindow*>(window)) document->SetModified(false);
  area->closeAllSubWindows();
  ASSERT_TRUE(WaitUntil([&] { return area->subWindowList().isEmpty(); }));
  OpenThroughCommand(data_.File("missing.GLM"));
  EXPECT_TRUE(WaitUntil([&] { return area->subWindowList().isEmpty(); }));
  EXPECT_EQ(Editor(form).ActiveAnimationWindow(), nullptr);
  EXPECT_FALSE(Command(form, "File_Save")->isEnabled());
  EXPECT_EQ(TempDir::ReadFile(shipped), templateBytes);
}

// Opened through a link, the project is saved into the file the link leads
// to: the link stays a link, and with backups on the backup lies beside the
// real file.
TEST_F(MainFormFilesScenario, AProjectOpenedThroughALinkIsSavedIntoTheRealFile) {
  TMainForm& form = StartShown();
  std::filesystem::create_directory(data_.File("real"));
  const std::string real = WriteThreeSprites("real/p.glm");
  const std::string before = TempDir::ReadFile(real);
  std::filesystem::create_symlink("real/p.glm", data_.File("link.glm"));
  Editor(form).UserSettings().CreateBackup = true;

  TAnimationWindow* window = OpenThroughCommand(data_.File("link.glm"));
  ASSERT_EQ(window->Scene()->SpriteCount(), 3);
  EXPECT_EQ(window->windowTitle(), QString("link.glm"));
  AddRectangle();
  CtrlKey(Qt::Key_S);
  ASSERT_TRUE(WaitUntil([&] { return !window->Modified(); }));
  EXPECT_TRUE(std::filesystem::is_symlink(data_.File("link.glm")));
  TAnimatedScene reread;
  reread.LoadFromFile(real);
  EXPECT_EQ(reread.SpriteCount(), 4);
  EXPECT_EQ(TempDir::ReadFile(data_.File("real/Backup_of_p.glm")), before);
  EXPECT_EQ(FilesIn(data_.File("real")), (std::set<std::string>{"Backup_of_p.glm", "p.glm"}));
  EXPECT_FALSE(std::filesystem::exists(data_.File("Backup_of_link.glm")));
}

// Opening removes a killed save's temporaries, not a running save's; a project with a second name
// killed half-way through its rewrite leaves a copy of its old bytes that opens.
TEST_F(MainFormFilesScenario, AProjectWithTwoNamesOutlivesASaveKilledHalfWay) {
  TMainForm& form = StartShown();
  Editor(form).UserSettings().CreateBackup = false;
  std::filesystem::create_directory(data_.File("work"));
  const std::string path = WriteThreeSprites("work/p.GLM"), copy = data_.File("work/Backup_of_p.GLM");
  ASSERT_EQ(::link(path.c_str(), data_.File("work/same.GLM").c_str()), 0);
  const auto temporary = [&](pid_t writer) { return data_.WriteFile("work/" + TemporaryOf("p.GLM", writer), "t"); };
  const std::string killed = temporary(EndedProcessId()), running = temporary(::getpid());
  TAnimationWindow* window = OpenThroughCommand(path);
  ASSERT_EQ(window->Scene()->SpriteCount(), 3);
  EXPECT_TRUE(!std::filesystem::exists(killed) && std::filesystem::exists(running));

  AddRectangle();  // a save that ends (its last write is the rewrite), then one killed in that write
  int writes = 0;
  {
    const TFileFault counter(TFileCall::fcWrite, INT_MAX, EIO);
    CtrlKey(Qt::Key_S);
    ASSERT_TRUE(WaitUntil([&] { return !window->Modified(); }));
    writes = counter.Calls();
  }
  const std::string saved = TempDir::ReadFile(path);
  EXPECT_FALSE(std::filesystem::exists(copy));
  AddRectangle();
  const std::size_t shown = ui_.messages.size();
  {
    const TFileFault kill(TFileCall::fcWrite, writes, EIO, TFaultEffect::feCrashes);
    CtrlKey(Qt::Key_S);
    ASSERT_TRUE(WaitUntil([&] { return ui_.messages.size() > shown; }));
  }
  EXPECT_EQ(ui_.messages.back().text, DocumentWriteErrorText(path, std::strerror(EIO)));
  EXPECT_FALSE(CheckFileChecksum(path, false)) << "neither version";
  EXPECT_TRUE(TempDir::ReadFile(copy) == saved);

  const std::string left = temporary(EndedProcessId());
  EXPECT_EQ(OpenThroughCommand(path), window);
  EXPECT_TRUE(std::filesystem::exists(left));
  EXPECT_EQ(OpenThroughCommand(copy)->Scene()->SpriteCount(), 4);
}

}  // namespace
