#pragma once
// Files made by other programs (ffmpeg, gifsicle, ImageMagick), committed
// under tests/data beside the scripts that remake them.
#include <string>

std::string TestDataPath(const std::string& relative);
