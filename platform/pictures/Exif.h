// Orientation of photos: the EXIF orientation tag, read through libexif. The JPEG
// decoder turns or mirrors a photo upright as it reads the rows (Jpeg.cpp).
#pragma once

#include <cstddef>

// The orientation value (1 to 8) of the EXIF block held in a JPEG APP1 marker's data
// (starting with "Exif\0\0"); 1, "as stored", when there is no block, no tag, a value
// outside 1..8, or a block that is broken. Plain C underneath: safe to call between
// libjpeg calls; never raises.
int ExifOrientation(const unsigned char *AData, size_t ASize) noexcept;

// True for the orientations that swap width and height (5 to 8).
inline bool OrientationSwapsSides(int AOrientation) { return AOrientation >= 5 && AOrientation <= 8; }
