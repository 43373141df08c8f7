// The main window's settings: reading them when it is shown, writing them
// when it closes, the recent-files list and its menu items, the folders of
// the file dialogs, the Options command and the upgrade helper.
#include "app/MainFormSettings.h"

#include "app/MainFormU.h"
#include "app/MainFormFiles.h"
#include "app/MainFormActions.h"
#include "app/MainFormLayout.h"

#include "controls/MyCntrlDigitalDisplay.h"
#include "dialogs/OptionsFrmU.h"
#include "imaging/utils.h"
#include "platform/CodePages.h"
#include "platform/Fonts.h"
#include "platform/ModalForms.h"
#include "platform/Numeric.h"
#include "platform/Registry.h"
#include "platform/SystemValues.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QPalette>

// ---- Loading and saving ----------------------------------------------------------------------

namespace {

// A Qt font as the settings keep it: family, whole points, bold and italic,
// the button-text colour and the ANSI character set.
TFont SettingsFontOf(const QFont& font) {
  TFont result;
  result.Name = QStringToAnsi(font.family());
  // A font set in pixels reports a point size of -1, so its pixel size is turned into points at 72
  // points per inch over TFont::PixelsPerInch. If that were 96, 16 pixels would give 12 points.
  const double points =
      font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / TFont::PixelsPerInch;
  // Rounding can give 0 for a tiny font, for example 0.4 points, so at least 1 point is kept.
  result.SetSize(std::max(1, Round(points)));
  result.Style = static_cast<std::uint8_t>((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0));
  // Colour and character set are fixed here, so they only match a stored DialogFont that has these
  // same two values.
  result.Color = clBtnText;
  result.Charset = 0;
  return result;
}

}  // namespace

// fontInEffect_ starts from the application's font in settings form, so ApplyDialogFont changes
// nothing while DialogFont still equals it.
TSettingsArea::TSettingsArea(TMainFormContext& editor)
    : TMainFormArea(editor),
      fontInEffect_(SettingsFontOf(QApplication::font())),
      presetsFolder_(DefaultPresetsFolder(System().ProgramFolder())) {}

void TSettingsArea::LoadSettings() {
  // These two values are set before the key is opened, so they hold even when the key is missing
  // and the early return skips everything else.
  UserSettings().DialogFont.Charset = 0;
  UserSettings().ShowWizardAtStartup = true;
  // A missing key must not be created by reading it: the defaults stay.
  TRegIniFile key(kSettingsKey, /*canCreate=*/false);
  // With no stored settings, only the maximised state is set; the recent list stays empty and no
  // font, autosave or colour is applied.
  if (!key.HasCurrentKey()) {
    UserSettings().Window.State = wsMaximized;
    Window().setWindowState(Qt::WindowMaximized);
    return;
  }
  std::vector<std::string> recentFiles;
  // The recent names are read into a local list first, because they must pass through
  // AddRecentFile to reach the menu.
  ReadEditorSettings(key, UserSettings(), System().ScreenSize(), recentFiles);
  // The placement and the apply steps come only after the reading, because each one uses the
  // values just read.
  ApplyPlacement(UserSettings().Window);
  ApplyDialogFont();
  ApplyAutosave();
  ApplyDigitalDisplayColor();
  Commands().Checknewversion1->setChecked(UserSettings().CheckNewVersion);
  // The flag and the limit are set before the loop, so each rebuild in AddRecentFile already uses
  // the stored Enabled flag. Each name goes on top, so the last name read ends up first.
  recentFiles_.Enabled = UserSettings().LastOpenedEnabled;
  recentFiles_.Maximum = UserSettings().MaxLastOpened;
  for (const std::string& fileName : recentFiles) AddRecentFile(fileName);
  key.CloseKey();
}

void TSettingsArea::SaveSettings() {
  // Here the key may be created. If it still cannot be opened, nothing is gathered or written.
  TRegIniFile key(kSettingsKey, /*canCreate=*/true);
  if (!key.HasCurrentKey()) return;
  UserSettings().Window = CurrentPlacement();
  // The panel as the user leaves it: shown or closed, and its width.
  const QDockWidget& panel = *Layout().PanelProperties();
  // isVisibleTo asks about the panel relative to the main window, so a minimised main window still
  // records an open panel as shown.
  UserSettings().PanelSpriteVisible = panel.isVisibleTo(&Window());
  UserSettings().LastPanelSpriteWidth = panel.width();
  UserSettings().LastOpenedEnabled = recentFiles_.Enabled;
  UserSettings().MaxLastOpened = recentFiles_.Maximum;
  // Everything is written in one call, after the placement, panel and recent-list values have been
  // copied into UserSettings.
  WriteEditorSettings(key, UserSettings(), recentFiles_);
}

TWindowPlacement TSettingsArea::CurrentPlacement() const {
  TWindowPlacement placement;
  const Qt::WindowStates states = Window().windowState();
  // Minimised is tested first, so a window with both flags set is saved as minimised.
  placement.State = states.testFlag(Qt::WindowMinimized)   ? wsMinimized
                    : states.testFlag(Qt::WindowMaximized) ? wsMaximized
                                                           : wsNormal;
  // A maximised or minimised window keeps the bounds it returns to.
  const QRect bounds = placement.State == wsNormal ? QRect(Window().pos(), Window().size()) : Window().normalGeometry();
  placement.Left = bounds.x();
  placement.Top = bounds.y();
  placement.Width = bounds.width();
  placement.Height = bounds.height();
  return placement;
}

// A maximised window ignores the stored bounds. The other states first leave any maximised state,
// so that resize and move set the normal bounds. A minimised window gets those bounds before it is
// minimised, so restoring it returns to them.
void TSettingsArea::ApplyPlacement(const TWindowPlacement& placement) {
  if (placement.State == wsMaximized) {
    Window().setWindowState(Qt::WindowMaximized);
    return;
  }
  Window().setWindowState(Qt::WindowNoState);
  Window().resize(placement.Width, placement.Height);
  Window().move(placement.Left, placement.Top);
  if (placement.State == wsMinimized) Window().setWindowState(Qt::WindowMinimized);
}

// ---- Applying settings ------------------------------------------------------------------------

void TSettingsArea::ApplyDialogFont() {
  const TFont& font = UserSettings().DialogFont;
  // The same font again would still set the palette's text colours and every
  // window's font, which differ from the desktop's own in small ways.
  if (font == fontInEffect_) return;
  // The font is recorded before it is applied, so the next call with the same font returns early.
  fontInEffect_ = font;
  QFont qfont(QString::fromStdString(MapFontFamily(font.Name, font.Pitch)));
  // A size of 0 or less falls back to 8 points.
  qfont.setPointSize(font.Size() > 0 ? font.Size() : 8);
  qfont.setBold((font.Style & fsBold) != 0);
  qfont.setItalic((font.Style & fsItalic) != 0);
  QApplication::setFont(qfont);
  // Every window takes the font, the ones that exist now included.
  for (QWidget* window : QApplication::topLevelWidgets()) window->setFont(qfont);
  QPalette palette = QApplication::palette();
  // ColorToRGB turns a system colour such as the clBtnText that SettingsFontOf sets into a plain
  // RGB value, which can then be split into components.
  const TColor color = ColorToRGB(font.Color);
  const QColor text(GetRValue(color), GetGValue(color), GetBValue(color));
  // Only the window and button text roles change; every other palette colour stays as it was.
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::ButtonText, text);
  QApplication::setPalette(palette);
}

void TSettingsArea::ApplyDigitalDisplayColor() {
  const TColor color = UserSettings().DigitalDisplayColor;
  Layout().CurrentStep()->SetColorOfText(color);
  Layout().StepPerSecond()->SetColorOfText(color);
  // The 3D frame display is looked up by object name and is skipped when no such child exists.
  if (auto* frameDisplay = Window().findChild<TDigitalDisplay*>("DigitalDisplay_3D_Animation_Frame"))
    frameDisplay->SetColorOfText(color);
}

void TSettingsArea::ApplyAutosave() {
  // The interval is converted from the setting's minutes and is set before the timer is switched
  // on or off.
  Files().AutosaveTimer().SetInterval(AutosaveMilliseconds(UserSettings().AutosaveInterval));
  Files().AutosaveTimer().SetEnabled(UserSettings().Autosave);
}

// ---- Recent files -----------------------------------------------------------------------------

void TSettingsArea::AddRecentFile(const std::string& fileName) {
  recentFiles_.Add(fileName);
  RebuildRecentFilesMenu();
}

void TSettingsArea::RebuildRecentFilesMenu() {
  // Everything is hidden first, so items from a longer earlier list disappear. A disabled list
  // shows neither the separator nor any item.
  Commands().LOSeparator->setVisible(false);
  for (QAction* item : Commands().LastOpenedItems) item->setVisible(false);
  if (!recentFiles_.Enabled) return;
  Commands().LOSeparator->setVisible(true);
  const std::vector<std::string>& entries = recentFiles_.Entries();
  // The loop stops at whichever count is smaller. With 12 entries and 10 menu items, only the
  // first 10 entries are shown.
  for (std::size_t i = 0; i < entries.size() && i < Commands().LastOpenedItems.size(); ++i) {
    // File names are the file system's bytes.
    Commands().LastOpenedItems[i]->setText(QString::fromUtf8(recentFiles_.MenuCaption(static_cast<int>(i))));
    Commands().LastOpenedItems[i]->setVisible(true);
  }
}

// ---- Dialog folders ----------------------------------------------------------------------------

void TSettingsArea::SetDialogFolders() {
  const TDataFolders& folders = UserSettings().Folders;
  openDialog1_.initialDir = folders.Data;
  saveDialog_.initialDir = folders.Data;
  openFrameDlg_.initialDir = folders.Pictures;
  saveGIFDialog_.initialDir = folders.Pictures;
  openExportDialog_.initialDir = folders.Pictures;
  openTextureDialog_.initialDir = folders.Textures;
}

// ---- Options ----------------------------------------------------------------------------------

void TSettingsArea::Tools_OptionsExecute() {
  TOptionsFrm options(&Window());
  TOptionsValues values;
  values.CreateBackup = UserSettings().CreateBackup;
  values.DataFolder = UserSettings().Folders.Data;
  values.PicturesFolder = UserSettings().Folders.Pictures;
  values.TexturesFolder = UserSettings().Folders.Textures;
  values.AutosaveMinutes = UserSettings().AutosaveInterval;
  values.Autosave = UserSettings().Autosave;
  values.UndoEnabled = UserSettings().UndoEnabled;
  values.AntiAliasResample = UserSettings().AntiAliasResample;
  values.PlayAntiAliasResample = UserSettings().PlayAntiAliasResample;
  values.DigitalDisplayColor = UserSettings().DigitalDisplayColor;
  // The background colour comes from the step display, not from the settings, and it is never
  // written back.
  values.DigitalDisplayBackground = Layout().CurrentStep()->Color();
  values.DialogFont = UserSettings().DialogFont;
  values.MaxLastOpened = recentFiles_.Maximum;
  values.LastOpenedEnabled = recentFiles_.Enabled;
  values.SaveBitmapsInFrames = UserSettings().SaveBitmapsInFrames;
  options.Fill(values);
  // On cancel, no setting or window changes.
  if (ShowModal(options) != mrOk) return;

  const TOptionsValues chosen = options.Values();
  UserSettings().CreateBackup = chosen.CreateBackup;
  UserSettings().DialogFont = chosen.DialogFont;
  // The font is applied right after its setting is stored, before the rest of the values are
  // handled.
  ApplyDialogFont();
  const TDataFolders defaults = DefaultDataFolders(System().ProgramFolder());
  // Each chosen folder goes through NormalizeFolder together with its default, which is derived
  // from the program folder.
  UserSettings().Folders.Data = NormalizeFolder(chosen.DataFolder, defaults.Data);
  UserSettings().Folders.Pictures = NormalizeFolder(chosen.PicturesFolder, defaults.Pictures);
  UserSettings().Folders.Textures = NormalizeFolder(chosen.TexturesFolder, defaults.Textures);
  UserSettings().Autosave = chosen.Autosave;
  UserSettings().AutosaveInterval = chosen.AutosaveMinutes;
  ApplyAutosave();
  UserSettings().UndoEnabled = chosen.UndoEnabled;
  UserSettings().AntiAliasResample = chosen.AntiAliasResample;
  UserSettings().PlayAntiAliasResample = chosen.PlayAntiAliasResample;
  // Undo and resampling are applied once, after all three of their settings are stored.
  Files().ApplyUndoAndResampling();
  UserSettings().DigitalDisplayColor = chosen.DigitalDisplayColor;
  ApplyDigitalDisplayColor();
  UserSettings().MaxLastOpened = chosen.MaxLastOpened;
  UserSettings().LastOpenedEnabled = chosen.LastOpenedEnabled;
  // The limit and the flag go to both places, because SaveSettings copies the values from
  // recentFiles_ back into UserSettings.
  recentFiles_.Maximum = chosen.MaxLastOpened;
  recentFiles_.Enabled = chosen.LastOpenedEnabled;
  UserSettings().SaveBitmapsInFrames = chosen.SaveBitmapsInFrames;
  // An empty name adds nothing: it trims the list to the new maximum and rebuilds the menu with
  // the new Enabled flag.
  AddRecentFile("");
  // The dialogs take the folders only after all three have been normalised.
  SetDialogFolders();
  RefreshCommandStates();
  RequestSceneRecompute();
}

// ---- Upgrade helper ------------------------------------------------------------------------------

bool TSettingsArea::RunUpgradeCheck() {
  // With checking off, nothing is started and the result counts as success.
  if (!UserSettings().CheckNewVersion) return true;
  // The helper lies beside the program; its path is quoted, so a folder
  // with blanks in its name starts it too.
  const std::string command = "\"" + System().ProgramFolder() + "updt.ovl\"";
  // An empty result counts as started. Any other result turns checking off in both the setting and
  // the menu, so a later call does not try again.
  if (RunProgram(command, "").empty()) return true;
  UserSettings().CheckNewVersion = false;
  Commands().Checknewversion1->setChecked(false);
  return false;
}
