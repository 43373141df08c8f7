/*
 * Adds frames from a list of picture files to one sprite through the caller's addFile callback,
 * and stops at the first file that callback rejects. Undo recording is paused while the frames go
 * in. Afterwards one undo entry is made: from a snapshot if the sprite already had frames, or as
 * an added sprite if it is new. A new sprite left with no frames is taken out of the scene
 * instead. AddPicturesCaption names the undo entry from the first file's extension.
 */
#include "app/core/PictureFrames.h"

#include "app/core/SpriteSnapshot.h"
#include "imaging/JpgImg.h"
#include "platform/SysUtils.h"
#include "scene/Moving.h"
#include "scene/Sprite.h"
#include "scene/SpriteU.h"
#include "scene/Undo.h"

#include <optional>

// Extensions are compared upper-cased, so ".gif" matches. Anything unmatched, including a name
// with no extension, gets the BMP caption.
std::string AddPicturesCaption(const std::string& fileName) {
  const std::string extension = UpperCaseAscii(ExtractFileExt(fileName));
  if (extension == ".GIF") return "Add .GIF Frame";
  if (IsJpegFileName(fileName)) return "Add .JPG Image";
  if (extension == ".AVI") return "Add .AVI Frame";
  return "Add .BMP picture";
}

bool RemoveSpriteWithoutFrames(TAnimatedScene& scene, TSprite& sprite, bool spriteIsNew) {
  // Only a sprite that is new and still empty is removed. It is found in the scene by address;
  // false means it was left in place.
  if (!spriteIsNew || sprite.FrameCount() > 0) return false;
  for (int i = 0; i < scene.SpriteCount(); ++i)
    if (&scene.Sprite(i) == &sprite) {
      scene.ExtractSprite(i);
      return true;
    }
  return false;
}

TPictureFramesAdded AddPictureFrames(TAnimatedScene& scene, TSprite& sprite, int newSpriteIndex,
                                     const std::vector<std::string>& fileNames,
                                     const std::function<bool(const std::string&)>& addFile,
                                     const std::function<void(const std::string&)>& reportFailed) {
  const int framesBefore = sprite.FrameCount();
  // Taken before the first change: Undo gives back the sprite as it was.
  std::optional<TSpriteSnapshot> snapshot;
  if (framesBefore > 0) snapshot.emplace(sprite);
  TPictureFramesAdded added;
  {
    const TUndoRecordingPause pause;
    for (const std::string& fileName : fileNames) {
      // Counting per file lets the rollback below drop only what the failing file added. With 3
      // frames, file A adding 2 and file B failing after adding 1, the sprite goes back to 5
      // frames and B is reported.
      const int framesNow = sprite.FrameCount();
      if (!addFile(fileName)) {
        // A file that could not be read adds no placeholder frame.
        while (sprite.FrameCount() > framesNow) sprite.DeleteFrameSilently(sprite.FrameCount() - 1);
        added.FailedFile = fileName;
        break;
      }
    }
    // A sprite that ends with frames but no motion steps gets one step.
    if (sprite.FrameCount() > 0 && sprite.Motion().StepCount() == 0) sprite.Motion().AddStep();
  }
  if (!added.FailedFile.empty()) reportFailed(added.FailedFile);
  added.FramesAdded = sprite.FrameCount() - framesBefore;
  if (added.FramesAdded == 0) {
    added.SpriteRemoved = RemoveSpriteWithoutFrames(scene, sprite, newSpriteIndex >= 0);
    return added;
  }
  if (snapshot) {
    // fileNames has at least one entry here, because frames only come in through addFile.
    snapshot->Record(AddPicturesCaption(fileNames.front()));
  } else if (newSpriteIndex >= 0) {
    // An existing sprite that had no frames before gets no undo entry.
    RecordUndo(urkSpriteList, "Add Sprite", false, newSpriteIndex, sprite.Id, uokAddedSprite, nullptr);
  }
  return added;
}
