// Every dialog and form of the program opens wholly inside the available
// area of the screen its owner is on (platform/FormPlacement.h gives the
// rule). The application object applies it to each form as it is shown,
// after the form's own show handling has given it its size and before the
// window system maps it, so no form needs to place itself.
#pragma once

class QWidget;

// Whether the window is placed by the rule: dialogs and plain windows. The
// main window (its place is a setting), pop-ups, tool tips and tool windows
// (placed by their own code) are not.
bool IsPlacedForm(const QWidget& window);

// Moves the form, and shrinks it when it is sizeable and too large, so that
// its frame lies inside the available area. placedBefore: the form's place
// was set before this showing (by the program, or by an earlier showing the
// user moved it from), so it opens there rather than centred on its owner.
void PlaceFormOnScreen(QWidget& form, bool placedBefore);
