// The rules that bringing a GIF into a scene follows on every path (File
// Open, Insert > Image), so that both show an image for the same time.
#pragma once

#include <cstdint>

// The steps of stepMs milliseconds that a GIF image of delayCs hundredths of
// a second spans: round(delay / step), at least one. A delay below 5
// hundredths counts as 5, as viewers do not show images faster either.
std::int32_t StepsOfGifDelay(int delayCs, int stepMs);
