// Bitmaps of the program's pixel format: the pixel cap and where their memory comes from.
#pragma once

#include <QImage>
#include <QtGlobal>

// The largest picture the program holds: 2^28 pixels (1 GiB as 32-bit pixels).
constexpr qint64 MaxPicturePixels = qint64(1) << 28;

// A new bitmap of the program's pixel format (QImage::Format_RGB32), uninitialised.
// Raises EPlatformError instead of handing back a null image when it cannot be made.
QImage NewBitmap(int AWidth, int AHeight);
// The same without raising: a null image when the bitmap cannot be made. Large bitmaps
// get memory the system may back with huge pages, which makes the first writing of a
// freshly decoded picture several times cheaper.
QImage AllocateBitmap(int AWidth, int AHeight);

// Raises Qt's image allocation limit to match MaxPicturePixels, once; the picture code
// calls it before Qt's image reader first reads.
void InitPictureLimits();
