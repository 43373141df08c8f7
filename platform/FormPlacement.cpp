#include "platform/FormPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Coordinates are computed in 64 bits, so that a remembered place anywhere in
// the 32-bit range cannot overflow, and brought back to 32 bits at the end.
std::int32_t Narrow(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// A side of the form: a sizeable form gives up what the area lacks, down to its smallest size.
std::int32_t FittedSide(std::int32_t side, std::int32_t room, std::int32_t minimum, bool sizeable) {
  side = std::max(side, 0);
  if (!sizeable || side <= room) return side;
  return std::min(side, std::max({room, minimum, 0}));
}

std::int64_t CentredStart(std::int64_t start, std::int64_t length, std::int64_t side) {
  return start + (length - side) / 2;
}

}  // namespace

TPoint KeptInside(TPoint topLeft, TSize size, const TRect& area) {
  std::int64_t left = topLeft.X;
  std::int64_t top = topLeft.Y;
  if (left + size.cx > area.Right) left = std::int64_t{area.Right} - size.cx;
  if (top + size.cy > area.Bottom) top = std::int64_t{area.Bottom} - size.cy;
  return {Narrow(std::max<std::int64_t>(left, area.Left)), Narrow(std::max<std::int64_t>(top, area.Top))};
}

TRect PlaceFormFrame(const TFormPlacementRequest& request) {
  const TRect& area = request.workArea;
  const TSize size{FittedSide(request.frameSize.cx, area.Width(), request.minimumFrameSize.cx, request.sizeable),
                   FittedSide(request.frameSize.cy, area.Height(), request.minimumFrameSize.cy, request.sizeable)};
  TPoint topLeft;
  if (request.rememberedPlace) {
    topLeft = *request.rememberedPlace;
  } else {
    const TRect centre = request.ownerFrame && !request.ownerFrame->IsEmpty() ? *request.ownerFrame : area;
    topLeft = {Narrow(CentredStart(centre.Left, centre.Width(), size.cx)),
               Narrow(CentredStart(centre.Top, centre.Height(), size.cy))};
  }
  topLeft = KeptInside(topLeft, size, area);
  return Bounds(topLeft.X, topLeft.Y, size.cx, size.cy);
}
