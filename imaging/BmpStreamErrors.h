// Errors of the BMP stream reader and writer (imaging/rdbmp.h,
// imaging/wrbmp.h): their own exception and texts, so that BMP I/O stands
// apart from the JPEG component that uses it. The texts are libjpeg's own
// (the numbers of its add-on table in brackets), as users have always seen
// them.
#pragma once

#include "platform/SysUtils.h"

class EBmpStreamException : public Exception {
 public:
  using Exception::Exception;
};

inline constexpr char SBmpFileWrite[] = "Output file write error --- out of disk space?";  // (36)
inline constexpr char SBmpInputEOF[] = "Premature end of input file";                     // (42)
inline constexpr char SBmpColormap[] = "Unsupported BMP colormap format";                 // (121)
inline constexpr char SBmpBadDepth[] = "Only 8- and 24-bit BMP files are supported";      // (122)
inline constexpr char SBmpBadHeader[] = "Invalid BMP file: bad header length";            // (123)
inline constexpr char SBmpBadPlanes[] = "Invalid BMP file: biPlanes not equal to 1";      // (124)
inline constexpr char SBmpColorSpace[] = "BMP output must be grayscale or RGB";           // (125)
inline constexpr char SBmpCompressed[] = "Sorry, compressed BMPs not yet supported";      // (126)
inline constexpr char SBmpNotBmp[] = "Not a BMP file - does not start with BM";           // (127)
inline constexpr char SBmpColormapSize[] = "Output file format cannot handle %d colormap entries";  // (134)
inline constexpr char SBmpEmpty[] = "Empty BMP image";
inline constexpr char SBmpImageTooLarge[] = "The image is too large for the JPEG bridge";
