// Orientation of photos: reading the EXIF orientation tag (through libexif) and turning
// or mirroring a decoded picture upright.
#pragma once

#include <QImage>
#include <cstddef>

// The orientation value (1 to 8) of the EXIF block held in a JPEG APP1 marker's data
// (starting with "Exif\0\0"); 1, "as stored", when there is no block, no tag, a value
// outside 1..8, or a block that is broken. Plain C underneath: safe to call between
// libjpeg calls; never raises.
int ExifOrientation(const unsigned char *AData, size_t ASize) noexcept;

// True for the orientations that swap width and height (5 to 8).
inline bool OrientationSwapsSides(int AOrientation) { return AOrientation >= 5 && AOrientation <= 8; }

// The picture as it is meant to be seen, for a picture stored with the given EXIF
// orientation (1 to 8; any other value leaves it as it is). The format is kept; a null
// image when the memory for the turned picture cannot be had.
QImage ApplyOrientation(const QImage &AImage, int AOrientation);
