#include "tests/support/ScriptedUiServices.h"

namespace {
// An empty queue returns the fallback, so a question the test did not script gets a default
// instead of failing.
template <typename T>
T Next(std::deque<T>& answers, T fallback) {
  if (answers.empty()) return fallback;
  T answer = answers.front();
  answers.pop_front();
  return answer;
}

template <typename Step, typename... Arguments>
void RunNextStep(std::deque<Step>& steps, const Arguments&... arguments) {
  if (steps.empty()) return;
  // The step is moved out and popped before it runs, so a step that throws or calls back into the
  // service has already been used up.
  const Step step = std::move(steps.front());
  steps.pop_front();
  // An empty function still uses its turn, so a test can let one call pass without a step.
  if (step) step(arguments...);
}
}  // namespace

int ScriptedUiServices::MessageBox(HWND owner, const std::string& text, const std::string& caption,
                                   unsigned flags) {
  messages.push_back({owner, text, caption, flags});
  return Next(messageAnswers, DefaultMessageBoxResult(flags));
}

bool ScriptedUiServices::ShowNote(const std::string& caption, const std::string& text) {
  // ShowNote has no owner or flags, so the note is stored with both at 0.
  notes.push_back({0, text, caption, 0});
  return Next(noteAnswers, false);
}

std::optional<FileDialogResult> ScriptedUiServices::ChooseOpenFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  FileChooserPanel* panel = request.panel;
  if (panel != nullptr && panel->onShow) panel->onShow();
  // Only choosers that carry a panel use up a step, and it runs between the panel's onShow and
  // onClose.
  if (panel != nullptr) RunNextStep(fileChooserSteps, request);
  std::optional<FileDialogResult> answer = Next<std::optional<FileDialogResult>>(fileAnswers, std::nullopt);
  // An answer scripted with one of the two forms gets the other, as the chooser gives both.
  if (answer && answer->fileNames.empty() && !answer->fileName.empty()) answer->fileNames = {answer->fileName};
  // For example, fileName "a" gives fileNames {"a"}, and fileNames {"a","b"} with no fileName
  // gives fileName "a".
  if (answer && answer->fileName.empty() && !answer->fileNames.empty()) answer->fileName = answer->fileNames.front();
  if (panel != nullptr && panel->onClose) panel->onClose();
  return answer;
}

std::optional<FileDialogResult> ScriptedUiServices::ChooseSaveFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  // Save choosers take from the same fileAnswers queue as open choosers, in call order, without
  // the name filling.
  return Next<std::optional<FileDialogResult>>(fileAnswers, std::nullopt);
}

std::optional<TColor> ScriptedUiServices::ChooseColor(TColor initial) {
  colorRequests.push_back(initial);
  // The request is logged before the step runs, and the answer is popped only after it, so a
  // throwing step leaves colorAnswers untouched.
  RunNextStep(colorChooserSteps);
  return Next<std::optional<TColor>>(colorAnswers, std::nullopt);
}

void ScriptedUiServices::SetCursor(TCursor cursor) {
  cursors.push_back(cursor);
  RunNextStep(cursorSteps, cursor);
}

std::optional<FontDescription> ScriptedUiServices::ChooseFont(const FontDescription&) {
  return Next<std::optional<FontDescription>>(fontAnswers, std::nullopt);
}

std::optional<std::string> ScriptedUiServices::ChooseFolder(const std::string&, const std::string&) {
  return Next<std::optional<std::string>>(folderAnswers, std::nullopt);
}

std::optional<VideoCompression> ScriptedUiServices::ChooseVideoCompression(HWND, const VideoCompression& initial) {
  videoCompressionRequests.push_back(initial);
  return Next<std::optional<VideoCompression>>(videoCompressionAnswers, std::nullopt);
}
