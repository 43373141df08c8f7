// Where a dialog or form opens: wholly inside the available area of the
// screen its owner is on (the screen without its panels and docks), so that
// its buttons can always be seen and clicked, however small the screen is.
//
// A form opens centred on its owner (the main window) where it fits there;
// a form that the user or the program left somewhere opens at that place
// instead. Either way, a form that would pass an edge of the area is moved
// back inside, and a sizeable form larger than the area is shrunk to it (to
// no less than its smallest size). A form that still does not fit keeps its
// top-left corner, and with it the title bar, inside the area.
#pragma once

#include "platform/Geometry.h"

#include <optional>

struct TFormPlacementRequest {
  // The available area of the screen the owner is on.
  TRect workArea;
  // The owner's frame; without one (or an empty one) the form is centred on the area.
  std::optional<TRect> ownerFrame;
  // The form's outer size: its window frame and title bar included.
  TSize frameSize;
  // A remembered place: the top-left corner of the frame where the form was
  // left, or where the program put it before showing it.
  std::optional<TPoint> rememberedPlace;
  // Whether the user may resize the form, and its smallest outer size then.
  bool sizeable = false;
  TSize minimumFrameSize;
};

// The form's frame as it opens.
TRect PlaceFormFrame(const TFormPlacementRequest& request);

// The top-left corner of a rectangle of the size, moved into the area: a
// rectangle that passes the right or bottom edge gets that edge on the
// area's; then neither its left nor its top lies outside the area.
TPoint KeptInside(TPoint topLeft, TSize size, const TRect& area);
