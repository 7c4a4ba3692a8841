// Bitmap memory from Qt's own allocation: every system without huge pages of its own, and
// the sanitizer build on all of them, where AddressSanitizer then sees every access.
#include "platform/pictures/BitmapMemory.h"

QImage BitmapMemory(int AWidth, int AHeight) { return QImage(AWidth, AHeight, QImage::Format_RGB32); }
