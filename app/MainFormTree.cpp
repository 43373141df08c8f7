// The scene tree of the main window: the active document, its tree of nodes
// (scene, background, sprites with their motion, opacity, shadow, appearance
// and frame nodes), the selection that chooses the property page, the
// current sprite and frame, and the enabled state of every command.
#include "app/MainFormTree.h"
#include "app/MainFormShapes.h"
#include "app/MainFormPages.h"
#include "app/MainFormMotion.h"
#include "app/MainFormPlayback.h"
#include "app/MainFormActions.h"
#include "app/MainFormFiles.h"
#include "app/MainForm3DText.h"
#include "app/MainFormLayout.h"
#include "app/MainFormU.h"

#include "app/AnimationWindowU.h"
#include "app/MainFormTreeIcons.h"
#include "controls/MyCntrlDigitalDisplay.h"
#include "controls/UTimelineSlider.h"
#include "platform/CodePages.h"
#include "platform/SysUtils.h"
#include "platform/qtui/QtHints.h"
#include "scene/Frame.h"
#include "scene/Sprite.h"
#include "scene/Undo.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Role holding each node's kind. NodeKind reads it back, and every page, selection and command
// rule is chosen from it.
constexpr int kKindRole = Qt::UserRole;
// The caption a node was made with: an edit of a node that cannot be renamed goes back to it.
constexpr int kCaptionRole = Qt::UserRole + 1;
// Tree pictures are drawn at 16 by 16 pixels.
constexpr int kTreeIconSize = 16;
// Sprite names are stored in 255 bytes at most.
constexpr std::size_t kMaxSpriteName = 255;

// Plain text and 3D text frames share one node kind. Any frame kind not listed here, pictures
// included, becomes a picture frame node.
int FrameNodeKind(const TFrame& frame) {
  switch (frame.Kind) {
    case fkText:
    case fkText3D:
      return TTreeArea::nkTextFrame;
    case fkRectangle:
      return TTreeArea::nkRectangleFrame;
    case fkEllipse:
      return TTreeArea::nkEllipseFrame;
    case fkLine:
      return TTreeArea::nkLineFrame;
    default:
      return TTreeArea::nkPictureFrame;
  }
}

// Text frames show their text in quotes, and a 3D text frame uses the text of its start state.
// Shapes get a fixed word, and any other frame shows only the file name of its picture, without
// the directory.
QString FrameNodeText(const TFrame& frame) {
  switch (frame.Kind) {
    case fkText:
      return "\"" + AnsiToQString(frame.Text) + "\"";
    case fkText3D:
      return "\"" + AnsiToQString(frame.StartState.Text) + "\"";
    case fkRectangle:
      return "Rectangle";
    case fkEllipse:
      return "Ellipse";
    case fkLine:
      return "Line";
    default:
      return QString::fromStdString(ExtractFileName(frame.FileName));
  }
}

// Matches by address, not by value, so only the very object held in the scene's list is found. Any
// other pointer gives -1, and CurrentSprite relies on that to notice a deleted sprite.
int IndexOfSprite(const TAnimatedScene& scene, const TSprite* sprite) {
  for (int i = 0; i < scene.SpriteCount(); ++i)
    if (&scene.Sprite(i) == sprite) return i;
  return -1;
}

// Sets a flag for its lifetime and clears it on every way out.
class TFlagScope {
 public:
  // Unlike TFlagRestore, the destructor always writes false. A nested scope would clear the flag
  // while an outer one still runs, which AnimationTreeChange avoids by returning early while the
  // flag is set.
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};

// Passes the keys pressed on the shown scene tree to a handler; a key it
// took (set to 0) is consumed.
class TTreeKeyFilter : public QObject {
 public:
  // The shown tree is asked for on each key press, because it changes whenever another document
  // becomes active.
  TTreeKeyFilter(std::function<QTreeWidget*()> shownTree, std::function<void(int&)> keyDown)
      : shownTree_(std::move(shownTree)), keyDown_(std::move(keyDown)) {}

 protected:
  // The filter sits on every wired tree. A key press on a tree that is not the shown one passes
  // untouched. A handled key is swallowed by returning true once the handler has set it to 0.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || watched != shownTree_()) return false;
    int key = static_cast<QKeyEvent*>(event)->key();
    keyDown_(key);
    return key == 0;
  }

 private:
  std::function<QTreeWidget*()> shownTree_;
  std::function<void(int&)> keyDown_;
};

// Sets a flag for its lifetime and gives it back its old value on every way out.
class TFlagRestore {
 public:
  // The old value is kept, so nested scopes work: an inner scope leaves the flag set for the outer
  // one.
  explicit TFlagRestore(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~TFlagRestore() { flag_ = old_; }
  TFlagRestore(const TFlagRestore&) = delete;
  TFlagRestore& operator=(const TFlagRestore&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace

// ---- Creation ----------------------------------------------------------------------------------------

TTreeArea::TTreeArea(TMainFormContext& editor) : TMainFormArea(editor) {}

TTreeArea::~TTreeArea() = default;

// The key filter must exist before WireTree installs it, and the icon list before
// RebuildAnimationTree, since MakeNode reads it. SetUndoObject(nullptr) starts the Undo command
// disabled. With no document yet, the rebuild leaves the single "Empty Scene" node and the
// properties notebook shows its empty page.
void TTreeArea::FormCreateTree() {
  imageListTree_ = TreeNodeIcons();
  treeKeyFilter_ = std::make_unique<TTreeKeyFilter>([this] { return ShownTree(); },
                                                    Entry([this](int& key) { AnimationTreeKeyDown(key); }));
  WireTree(*Layout().AnimationTree());
  TCommandSet& c = Commands();
  c.SetCommandHandler(c.Edit_Undo, [this] { Edit_UndoExecute(); });
  c.SetCommandHandler(c.Scene_Delete_Something, [this] { Scene_Delete_SomethingExecute(); });
  c.SetCommandHandler(c.Scene_Up_Something, [this] { Scene_Up_SomethingExecute(); });
  c.SetCommandHandler(c.Scene_Down_Something, [this] { Scene_Down_SomethingExecute(); });
  c.SetCommandHandler(c.Sprite_Move_Up, [this] { Sprite_Move_UpExecute(); });
  c.SetCommandHandler(c.Sprite_Move_Down, [this] { Sprite_Move_DownExecute(); });
  c.SetCommandHandler(c.Frame_Up, [this] { Frame_UpExecute(); });
  c.SetCommandHandler(c.Frame_Down, [this] { Frame_DownExecute(); });
  c.SetCommandHandler(c.Sprite_Delete_Frame, [this] { Sprite_Delete_FrameExecute(); });
  c.SetCommandHandler(c.Sprite_Delete, [this] { Sprite_DeleteExecute(); });
  CreatePopupMenus();
  Files().FormCreateFiles();
  SetUndoObject(nullptr);
  RebuildAnimationTree();
  Layout().Notebook_Properties()->setCurrentIndex(ppEmpty);
  RefreshCommandStates();
}

// The window's own tree and every document's tree: node pictures, in-place
// renaming of sprites, and the selection, edit and double-click events.
void TTreeArea::WireTree(QTreeWidget& tree) {
  // Nodes are renamed with the edit key or a click on an already selected node, but MakeNode makes
  // only sprite nodes editable. The user cannot collapse nodes; the builders expand them.
  tree.setHeaderHidden(true);
  tree.setIconSize(QSize(kTreeIconSize, kTreeIconSize));
  tree.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  tree.setItemsExpandable(false);
  // Every wired tree reports its selection, but only the shown tree's change reaches
  // AnimationTreeChange.
  ConnectEntry(&tree, &QTreeWidget::currentItemChanged, [this, &tree] {
    if (&tree == ShownTree()) AnimationTreeChange();
  });
  // itemChanged fires for any change to a node's data, not just user edits, which is why the
  // builders block the tree's signals while they change nodes.
  ConnectEntry(&tree, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* node, int) { AnimationTreeEdited(node); });
  ConnectEntry(&tree, &QTreeWidget::itemDoubleClicked, [this] { AnimationTreeDblClick(); });
  tree.installEventFilter(treeKeyFilter_.get());
  tree.setContextMenuPolicy(Qt::CustomContextMenu);
  // The context menu opens only on the shown tree and only once the popup menu exists, at the
  // click point mapped from the viewport to the screen.
  ConnectEntry(&tree, &QWidget::customContextMenuRequested, [this, &tree](const QPoint& at) {
    if (&tree == ShownTree() && animationTreePopupMenu_ != nullptr)
      animationTreePopupMenu_->popup(tree.viewport()->mapToGlobal(at));
  });
}

// A document's tree gets the same wiring as the window's own tree and is then placed in the tree
// panel.
void TTreeArea::AttachTree(QTreeWidget& tree) {
  WireTree(tree);
  Layout().Panel_TreeView()->layout()->addWidget(&tree);
}

// ---- The Undo command ------------------------------------------------------------------------------------

void TTreeArea::SetUndoObject(TUndo* undo) {
  // The command is enabled only for a non-empty undo object. For a caption Move, the text becomes
  // "&Undo \"Move\"", so the accelerator stays on the leading U.
  CurrentUndo = undo;
  QAction* command = Commands().Edit_Undo;
  if (undo != nullptr && !undo->Empty()) {
    const std::string caption = "Undo \"" + undo->Caption() + "\"";
    command->setEnabled(true);
    ApplyHint(*command, caption);
    command->setText(AnsiToQString("&" + caption));
  } else {
    command->setEnabled(false);
    ApplyHint(*command, "");
    command->setText("&Undo");
  }
}

// Undo acts on the active window's own undo object, and does nothing without a window or an undo
// object.
void TTreeArea::Edit_UndoExecute() {
  TAnimationWindow* window = ActiveAnimationWindow();
  if (window != nullptr && window->Undo() != nullptr) window->Undo()->Undo();
}

// ---- Building the tree ---------------------------------------------------------------------------------

QTreeWidget* TTreeArea::ShownTree() const {
  // The active document's tree wins. With no document, or a document with no tree, the window's
  // own tree is shown.
  TAnimationWindow* window = ActiveAnimationWindow();
  if (window != nullptr && window->Tree() != nullptr) return window->Tree();
  return Layout().AnimationTree();
}

// A null node reads as -1, a kind no node is made with.
int TTreeArea::NodeKind(const QTreeWidgetItem* node) {
  return node != nullptr ? node->data(0, kKindRole).toInt() : -1;
}

bool TTreeArea::IsFrameNode(int kind) {
  return kind == nkPictureFrame || kind == nkTextFrame || kind == nkRectangleFrame || kind == nkEllipseFrame ||
         kind == nkLineFrame;
}

// A node made whole before it joins the tree, so that the tree reports no
// edit for the making.
QTreeWidgetItem* TTreeArea::MakeNode(int kind, const QString& text) {
  // All data is set before the node joins a tree, so no itemChanged is raised for it. The icon
  // list is indexed by kind, and a kind outside the list gets no icon. The made caption is saved
  // so that an edit can be undone.
  auto* node = new QTreeWidgetItem(QStringList{text});
  node->setData(0, kKindRole, kind);
  node->setData(0, kCaptionRole, text);
  if (kind >= 0 && kind < static_cast<int>(imageListTree_.size()))
    node->setIcon(0, imageListTree_[static_cast<std::size_t>(kind)]);
  Qt::ItemFlags flags = node->flags() & ~Qt::ItemIsEditable;
  if (kind == nkSprite) flags |= Qt::ItemIsEditable;
  node->setFlags(flags);
  return node;
}

// The whole rebuild runs with the tree's signals blocked, so clearing and refilling it reports no
// selection change or edit.
void TTreeArea::RebuildAnimationTree() {
  QTreeWidget* tree = ShownTree();
  const QSignalBlocker quiet(tree);
  tree->clear();
  if (ActiveAnimationWindow() == nullptr) {
    tree->addTopLevelItem(MakeNode(nkScene, "Empty Scene"));
    return;
  }
  QTreeWidgetItem* root =
      MakeNode(nkScene, "Scene [" + QString::fromStdString(ActiveAnimationWindow()->FileName()) + "]");
  tree->addTopLevelItem(root);
  if (CurrentScene() != nullptr) {
    QTreeWidgetItem* background = MakeNode(nkBackground, "Background");
    root->addChild(background);
    // Each sprite is added after the background, as a sibling under the root, last sprite first.
    // With three sprites the root's children read Background, S2, S1, S0, so the bottom sprite
    // node is scene index 0.
    for (int i = CurrentScene()->SpriteCount() - 1; i >= 0; --i) AddSpriteNode(&CurrentScene()->Sprite(i), background, true);
  }
  // Needed because the user cannot expand nodes.
  tree->expandAll();
}

// The new sprite node becomes a sibling of node: appended at the end of node's parent, or inserted
// just before node. Motion, opacity and shadow nodes exist only when the motion has steps, and the
// appearance node only when there are intervals. These come before the frame nodes, so frame nodes
// are found by kind, not by position.
QTreeWidgetItem* TTreeArea::AddSpriteNode(TSprite* sprite, QTreeWidgetItem* node, bool append) {
  QTreeWidgetItem* spriteNode = MakeNode(nkSprite, AnsiToQString(sprite->Name));
  QTreeWidgetItem* parent = node->parent();
  {
    // Covers only the insertion and the fixed children. Frame nodes are added after this scope,
    // and AddFrameNode blocks signals itself.
    const QSignalBlocker quiet(node->treeWidget());
    if (parent == nullptr) {
      // A top-level node: the sprite joins the root level.
      QTreeWidget* tree = node->treeWidget();
      if (append)
        tree->addTopLevelItem(spriteNode);
      else
        tree->insertTopLevelItem(tree->indexOfTopLevelItem(node), spriteNode);
    } else if (append) {
      parent->addChild(spriteNode);
    } else {
      parent->insertChild(parent->indexOfChild(node), spriteNode);
    }
    if (sprite->Motion().StepCount() > 0) {
      spriteNode->addChild(MakeNode(nkMotion, "Pos./Size/Speed"));
      spriteNode->addChild(MakeNode(nkOpacity, "Opacity"));
      spriteNode->addChild(MakeNode(nkShadow, "Shadow"));
    }
    if (sprite->IntervalCount() > 0) spriteNode->addChild(MakeNode(nkAppearance, "Appearance"));
  }
  for (int i = 0; i < sprite->FrameCount(); ++i) AddFrameNode(&sprite->Frame(i), spriteNode);
  spriteNode->setExpanded(true);
  return spriteNode;
}

// Frames are always appended last, so frame nodes keep the sprite's frame order after any other
// children.
QTreeWidgetItem* TTreeArea::AddFrameNode(TFrame* frame, QTreeWidgetItem* spriteNode) {
  QTreeWidgetItem* node = MakeNode(FrameNodeKind(*frame), FrameNodeText(*frame));
  const QSignalBlocker quiet(spriteNode->treeWidget());
  spriteNode->addChild(node);
  spriteNode->setExpanded(true);
  return node;
}

// ---- Nodes and model objects -----------------------------------------------------------------------

std::vector<QTreeWidgetItem*> TTreeArea::SpriteNodes() const {
  // Looks at top-level nodes and their direct children only, in tree order. Sprite nodes under the
  // root are found this way.
  std::vector<QTreeWidgetItem*> nodes;
  QTreeWidget* tree = ShownTree();
  for (int top = 0; top < tree->topLevelItemCount(); ++top) {
    QTreeWidgetItem* root = tree->topLevelItem(top);
    if (NodeKind(root) == nkSprite) nodes.push_back(root);
    for (int i = 0; i < root->childCount(); ++i)
      if (NodeKind(root->child(i)) == nkSprite) nodes.push_back(root->child(i));
  }
  return nodes;
}

// k counts from the end. With nodes [S2, S1, S0], k = 0 gives S0. Because sprites are added in
// reverse, k equals the scene index. Out-of-range k gives null.
QTreeWidgetItem* TTreeArea::NthSpriteNodeFromBottom(int k) const {
  const std::vector<QTreeWidgetItem*> nodes = SpriteNodes();
  if (k < 0 || k >= static_cast<int>(nodes.size())) return nullptr;
  return nodes[nodes.size() - 1 - static_cast<std::size_t>(k)];
}

// The inverse of NthSpriteNodeFromBottom. With three sprites, the node at position 0 maps to index
// 3 - 1 - 0 = 2. The range check returns null when the tree and the scene disagree in count.
TSprite* TTreeArea::SpriteOfTreeNode(QTreeWidgetItem* node) {
  if (CurrentScene() == nullptr || NodeKind(node) != nkSprite) return nullptr;
  const std::vector<QTreeWidgetItem*> nodes = SpriteNodes();
  const auto found = std::find(nodes.begin(), nodes.end(), node);
  if (found == nodes.end()) return nullptr;
  const int index = CurrentScene()->SpriteCount() - 1 - static_cast<int>(found - nodes.begin());
  if (index < 0 || index >= CurrentScene()->SpriteCount()) return nullptr;
  return &CurrentScene()->Sprite(index);
}

QTreeWidgetItem* TTreeArea::TreeNodeOfSprite(TSprite* sprite) {
  // A null sprite stands for the scene, whose node is the first top-level node; that is null if
  // the tree is empty.
  if (sprite == nullptr) return ShownTree()->topLevelItem(0);
  if (CurrentScene() == nullptr) return nullptr;
  return NthSpriteNodeFromBottom(IndexOfSprite(*CurrentScene(), sprite));
}

// Only a sprite of the active scene's list is current: a sprite that was
// deleted, or one of another document, is none.
TSprite* TTreeArea::CurrentSprite() {
  // The stale pointer is dropped here, so later calls do not search again.
  if (currentSprite_ == nullptr || CurrentScene() == nullptr) return nullptr;
  if (IndexOfSprite(*CurrentScene(), currentSprite_) < 0) {
    currentSprite_ = nullptr;
    return nullptr;
  }
  return currentSprite_;
}

// The selected frame node gives the frame: its index is the number of frame nodes before it among
// its siblings. Under Motion, Opacity, Shadow, A, B, choosing B gives index 1. Any other selection
// uses the sprite's own current frame index.
TFrame* TTreeArea::CurrentFrame() {
  TSprite* sprite = CurrentSprite();
  QTreeWidgetItem* selected = ShownTree()->currentItem();
  if (CurrentScene() == nullptr || selected == nullptr || sprite == nullptr || sprite->FrameCount() == 0) return nullptr;
  int index = sprite->GetCurrentFrameIndex();
  if (IsFrameNode(NodeKind(selected)) && selected->parent() != nullptr) {
    index = 0;
    QTreeWidgetItem* parent = selected->parent();
    for (int i = 0; i < parent->indexOfChild(selected); ++i)
      if (IsFrameNode(NodeKind(parent->child(i)))) ++index;
    // A frame node past the sprite's frames gives null.
    if (index >= sprite->FrameCount()) return nullptr;
  }
  return &sprite->Frame(index);
}

// The motion page's filling flag is held set for the whole call and given back its old value
// afterwards. The steps slider follows the sprite and is cleared for null.
void TTreeArea::SetCurrentSprite(TSprite* sprite) {
  const TBusyCursor busy;
  const TFlagRestore filling(Motion().FillingMotionPage());
  currentSprite_ = sprite;
  // The motion row chosen stays chosen for the next sprite's list.
  Motion().RememberSelectedMotionRow();
  Layout().StepsTrackBar()->SetTimeLineCollection(sprite);
  if (sprite != nullptr) {
    // Positions and speeds are edited in pixels; choosing them is no edit.
    const TUndoRecordingPause pause;
    sprite->Motion().SetPositionUnits(1);
    sprite->Motion().SetSpeedUnits(1);
  }
  RefreshCommandStates();
}

// Unlike SetCurrentSprite, this does not refresh the command states; the selection change that
// calls it refreshes them afterwards.
void TTreeArea::DetachCurrentSprite() {
  currentSprite_ = nullptr;
  Layout().StepsTrackBar()->SetTimeLineCollection(nullptr);
}

// ---- Selecting nodes ------------------------------------------------------------------------------

void TTreeArea::SelectTreeNode(int spriteIndex, int nodeKind) {
  // nodeKind 1 selects the sprite node, 2 its first frame, 3 its motion node and 4 its appearance
  // node. Any other value only makes the sprite current. An index past the end is clamped: index 5
  // with three sprites selects sprite 2.
  if (CurrentScene() == nullptr) return;
  QTreeWidget* tree = ShownTree();
  // A scene without sprites has only its root to select.
  if (spriteIndex < 0 || CurrentScene()->SpriteCount() == 0) {
    if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
    return;
  }
  spriteIndex = std::min(spriteIndex, CurrentScene()->SpriteCount() - 1);
  SetCurrentSprite(&CurrentScene()->Sprite(spriteIndex));
  // Inside AnimationTreeChange the selection is already the node being shown. Only the current
  // sprite changes here, and moving the selection would start another page switch.
  if (treeChangeRunning_) return;
  QTreeWidgetItem* spriteNode = NthSpriteNodeFromBottom(spriteIndex);
  if (spriteNode == nullptr) return;
  const auto firstChild = [spriteNode](auto wanted) -> QTreeWidgetItem* {
    for (int i = 0; i < spriteNode->childCount(); ++i)
      if (wanted(NodeKind(spriteNode->child(i)))) return spriteNode->child(i);
    return nullptr;
  };
  QTreeWidgetItem* target = nullptr;
  switch (nodeKind) {
    case 1:
      target = spriteNode;
      break;
    case 2:
      // A sprite without frames shows its own node.
      target = firstChild([](int kind) { return IsFrameNode(kind); });
      if (target == nullptr) target = spriteNode;
      break;
    // A sprite whose motion has no steps has no motion node, and then nothing is selected.
    case 3:
      target = firstChild([](int kind) { return kind == nkMotion; });
      break;
    case 4:
      target = firstChild([](int kind) { return kind == nkAppearance; });
      break;
    default:
      break;
  }
  // Selecting raises currentItemChanged, which loads the page through AnimationTreeChange.
  if (target != nullptr) tree->setCurrentItem(target);
}

// A negative index selects the scene's node. Frame nodes are counted by kind, so index 1 picks the
// second frame node even when motion nodes come first. An index past the end is clamped to the
// last frame.
void TTreeArea::SelectFrameNode(int frameIndex) {
  QTreeWidget* tree = ShownTree();
  if (frameIndex < 0) {
    if (tree->topLevelItemCount() > 0) tree->setCurrentItem(tree->topLevelItem(0));
    return;
  }
  TSprite* sprite = CurrentSprite();
  if (sprite == nullptr || sprite->FrameCount() == 0) return;
  frameIndex = std::min(frameIndex, sprite->FrameCount() - 1);
  QTreeWidgetItem* spriteNode = TreeNodeOfSprite(sprite);
  if (spriteNode == nullptr) return;
  int seen = 0;
  for (int i = 0; i < spriteNode->childCount(); ++i) {
    if (!IsFrameNode(NodeKind(spriteNode->child(i)))) continue;
    if (seen++ == frameIndex) {
      tree->setCurrentItem(spriteNode->child(i));
      return;
    }
  }
}

// ---- The page of the selection ------------------------------------------------------------------------

void TTreeArea::AnimationTreeChange() {
  // SwitchToPage can change the current sprite through ShowSpriteOfNode, and a selection change
  // during it would re-enter here; the flag stops that.
  if (treeChangeRunning_) return;
  {
    const TFlagScope running(treeChangeRunning_);
    QTreeWidget* tree = ShownTree();
    // Cleared for every page. Only frame pages set a new tooltip.
    tree->setToolTip("");
    QTreeWidgetItem* node = tree->currentItem();
    SwitchToPage(node);
    if (node != nullptr) Layout().PanelProperties()->setWindowTitle("Properties: " + node->text(0));
  }
  RefreshCommandStates();
}

// Makes the sprite of a child node current (only the sprite changes, since
// TreeChangeRunning is set) and brings the scene to a step that shows it.
void TTreeArea::ShowSpriteOfNode(QTreeWidgetItem* node) {
  // node is a child of a sprite node, so its parent gives the sprite. With the change flag set,
  // SelectTreeNode only makes that sprite current.
  if (ActiveAnimationWindow() == nullptr || CurrentScene() == nullptr || node == nullptr) return;
  TSprite* sprite = SpriteOfTreeNode(node->parent());
  if (sprite == nullptr) return;
  SelectTreeNode(IndexOfSprite(*CurrentScene(), sprite), 2);
  ActiveAnimationWindow()->ShowSpriteStep();
}

void TTreeArea::SwitchToPage(QTreeWidgetItem* node) {
  // A page hidden with the focus on one of its controls would pass the focus
  // on to the next widget, which may be another document: that document
  // would become the active one. The tree takes the focus first.
  if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && Layout().Notebook_Properties()->isAncestorOf(focused))
    ShownTree()->setFocus(Qt::OtherFocusReason);
  // Pages are switched even without a document, but loaded only when a scene is present.
  TAnimationWindow* window = ActiveAnimationWindow();
  const bool withScene = window != nullptr && CurrentScene() != nullptr;
  const int kind = NodeKind(node);
  switch (kind) {
    case nkScene:
      Layout().Notebook_Properties()->setCurrentIndex(ppScene);
      if (withScene) {
        Playback().LoadScenePage();
        window->HideSelection();
      }
      // The scene and background pages leave no current sprite.
      DetachCurrentSprite();
      break;
    case nkSprite:
      Layout().Notebook_Properties()->setCurrentIndex(ppSprite);
      if (withScene) {
        // Sets the sprite and slider directly, without SetCurrentSprite's busy cursor, unit reset
        // and command refresh.
        currentSprite_ = SpriteOfTreeNode(node);
        Layout().StepsTrackBar()->SetTimeLineCollection(currentSprite_);
        FramePages().LoadSpritePage();
        window->UpdateSelection();
      }
      break;
    case nkBackground:
      Layout().Notebook_Properties()->setCurrentIndex(ppBackground);
      if (withScene) {
        FramePages().LoadBackgroundPage();
        window->HideSelection();
      }
      DetachCurrentSprite();
      break;
    case nkPictureFrame:
    case nkTextFrame:
    case nkRectangleFrame:
    case nkEllipseFrame:
    case nkLineFrame: {
      Layout().Notebook_Properties()->setCurrentIndex(ppFrame);
      // Frame pages skip the withScene check here; ShowSpriteOfNode makes its own.
      ShowSpriteOfNode(node);
      TFrame* frame = CurrentFrame();
      if (frame != nullptr) FramePages().LoadFramePage();
      // Preview page 0 is for pictures, 1 for text, 3 for lines, and 2 for rectangles and
      // ellipses. A text frame switches its preview only when a frame was found.
      if (kind == nkPictureFrame) {
        Layout().NotebookFramePreview()->setCurrentIndex(0);
      } else if (kind == nkTextFrame) {
        if (frame != nullptr) {
          Layout().NotebookFramePreview()->setCurrentIndex(1);
          if (frame->Kind == fkText3D)
            Text3DEditor().Load3DTextPage();
          else
            Shapes().LoadTextPage();
        }
      } else if (kind == nkLineFrame) {
        Layout().NotebookFramePreview()->setCurrentIndex(3);
        Shapes().LoadLinePage();
        RequestSceneRecompute();
      } else {
        Layout().NotebookFramePreview()->setCurrentIndex(2);
        Shapes().LoadShapePage();
      }
      TSprite* sprite = CurrentSprite();
      // Outside line frames, a sprite with two or more frames gets a scene recompute. A sprite
      // with one frame only updates the selection, and only while playback is off.
      if (kind != nkLineFrame && sprite != nullptr && withScene) {
        if (sprite->FrameCount() >= 2)
          RequestSceneRecompute();
        else if (!PlayButtonDown())
          window->UpdateSelection();
      }
      if (frame != nullptr && sprite != nullptr) {
        // A 64 by 32 frame in a five-frame sprite shows "Frame: 64x32 pxs. Total: 5 frames in the
        // sprite."
        ShownTree()->setToolTip(QString("Frame: %1x%2 pxs. Total: %3 frames in the sprite.")
                                    .arg(frame->ImageWidth)
                                    .arg(frame->ImageHeight)
                                    .arg(sprite->FrameCount()));
      }
      break;
    }
    case nkMotion:
    case nkOpacity:
    case nkShadow:
      Layout().Notebook_Properties()->setCurrentIndex(ppMotion);
      if (withScene) {
        ShowSpriteOfNode(node);
        Motion().LoadMotionPage();
        // Sub-page 0 holds motion, 1 opacity and 2 shadow.
        Layout().Notebook_Size_Opacity()->setCurrentIndex(kind == nkMotion ? 0 : kind == nkOpacity ? 1 : 2);
      }
      break;
    case nkAppearance:
      Layout().Notebook_Properties()->setCurrentIndex(ppAppearance);
      if (withScene) {
        ShowSpriteOfNode(node);
        Motion().LoadAppearancePage();
      }
      break;
    default:
      break;
  }
}

// Acts only when a text frame node is selected. The saved caption is updated too, so a later edit
// of the node returns to this text.
void TTreeArea::ShowTextFrameCaption(const QString& text) {
  QTreeWidget* tree = ShownTree();
  QTreeWidgetItem* node = tree->currentItem();
  if (NodeKind(node) != nkTextFrame) return;
  const QString caption = "\"" + text + "\"";
  // Quietly: the tree takes a change it hears of as an edit of the node's caption.
  const QSignalBlocker quiet(tree);
  node->setText(0, caption);
  node->setData(0, kCaptionRole, caption);
  Layout().PanelProperties()->setWindowTitle("Properties: " + caption);
}

// ---- Renaming sprites in place ---------------------------------------------------------------------------

bool TTreeArea::AnimationTreeEditing(QTreeWidgetItem* node) { return NodeKind(node) == nkSprite; }

// Runs for every itemChanged, not only user renames. A node that is not a sprite, or one on a tree
// that is not shown, is put back to its saved caption.
void TTreeArea::AnimationTreeEdited(QTreeWidgetItem* node) {
  if (node == nullptr) return;
  QTreeWidget* tree = node->treeWidget();
  const QString text = node->text(0);
  TSprite* sprite = tree == ShownTree() && AnimationTreeEditing(node) ? SpriteOfTreeNode(node) : nullptr;
  if (sprite == nullptr) {
    // Only sprites are renamed: any other node keeps its caption.
    const QString caption = node->data(0, kCaptionRole).toString();
    if (text != caption) {
      const QSignalBlocker quiet(tree);
      node->setText(0, caption);
    }
    return;
  }
  std::string name = QStringToAnsi(text);
  // The name is cut in bytes: a 300-byte name keeps its first 255.
  if (name.size() > kMaxSpriteName) name.resize(kMaxSpriteName);
  if (name != sprite->Name) {
    sprite->Name = name;
    // The name has no undo record; the document is changed all the same.
    ActiveAnimationWindow()->SetModified(true);
  }
  // Writing the stored name back shows the cut name, and blocking signals keeps this write from
  // calling the handler again. The saved caption follows the new name.
  const QSignalBlocker quiet(tree);
  node->setText(0, AnsiToQString(sprite->Name));
  node->setData(0, kCaptionRole, node->text(0));
  if (tree->currentItem() == node) {
    Layout().PanelProperties()->setWindowTitle("Properties: " + node->text(0));
    // The sprite page is reloaded only when it is the page on show.
    if (Layout().Notebook_Properties()->currentIndex() == ppSprite) FramePages().LoadSpritePage();
  }
  RefreshCommandStates();
}

void TTreeArea::AnimationTreeDblClick() {
  // A double-click only ever opens the properties panel; it never closes it.
  if (!Layout().PanelProperties()->isVisible()) Files().Show_Properties_WindowExecute();
}

// ---- Command states --------------------------------------------------------------------------------------

TCommandFacts TTreeArea::GatherCommandFacts() {
  // Sprite counts are filled only when a current sprite exists; without one, the facts keep their
  // default values. The node kind is -1 with no selection.
  TCommandFacts facts;
  TAnimationWindow* window = ActiveAnimationWindow();
  facts.Document = window != nullptr;
  facts.DocumentModified = window != nullptr && window->Modified();
  if (TSprite* sprite = CurrentSprite()) {
    facts.Sprite = true;
    facts.FrameCount = sprite->FrameCount();
    facts.IntervalCount = sprite->IntervalCount();
    facts.MotionStepCount = sprite->Motion().StepCount();
  }
  facts.CurrentFrame = CurrentFrame() != nullptr;
  facts.NodeKind = NodeKind(ShownTree()->currentItem());
  facts.PreviewPage = Layout().NotebookFramePreview()->currentIndex();
  return facts;
}

// Built once and then reused, with entry i matching RuledCommandNames()[i]. Two names stand for
// controls of the layout rather than actions.
const std::vector<QObject*>& TTreeArea::RuledCommandObjects() {
  if (ruledCommandObjects_.empty()) {
    for (const std::string& name : RuledCommandNames()) {
      QObject* object = Commands().ActionByName(name);
      if (name == "CurrentStep") object = Layout().CurrentStep();
      if (name == "StepsTrackBar") object = Layout().StepsTrackBar();
      ruledCommandObjects_.push_back(object);
    }
  }
  return ruledCommandObjects_;
}

// Every ruled name is set each time: a name missing from the enabled set is disabled. An entry
// that is neither an action nor a widget, a null one included, is passed over.
void TTreeArea::RefreshCommandStates() {
  const std::set<std::string> enabled = EnabledCommandsOf(GatherCommandFacts());
  const std::vector<std::string>& names = RuledCommandNames();
  const std::vector<QObject*>& objects = RuledCommandObjects();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool on = enabled.count(names[i]) != 0;
    if (auto* command = qobject_cast<QAction*>(objects[i]))
      Commands().EnableCommand(command, on);
    else if (auto* control = qobject_cast<QWidget*>(objects[i]))
      control->setEnabled(on);
  }
}
