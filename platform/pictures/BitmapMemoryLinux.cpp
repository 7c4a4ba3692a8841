// Bitmap memory on Linux: large bitmaps get a mapping of their own that the kernel may back
// with huge pages. Touching fresh memory a 4 KB page at a time costs more than decoding a
// picture into it; with huge pages it costs a fraction of that. Small bitmaps take Qt's own
// allocation.
#include "platform/pictures/BitmapMemory.h"

#include <new>
#include <sys/mman.h>

namespace {
// A bitmap's own memory mapping, unmapped with its last QImage.
struct TMappedBitmap {
  void *Memory;
  size_t Bytes;
};

void UnmapBitmap(void *AInfo) {
  auto *mapping = static_cast<TMappedBitmap *>(AInfo);
  munmap(mapping->Memory, mapping->Bytes);
  delete mapping;
}
} // namespace

QImage BitmapMemory(int AWidth, int AHeight) {
  const qsizetype bytesPerLine = qsizetype(AWidth) * 4;
  const size_t bytes = size_t(bytesPerLine) * size_t(AHeight);
  if (bytes < (size_t(8) << 20))
    return QImage(AWidth, AHeight, QImage::Format_RGB32);
  void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED)
    return QImage();
  madvise(memory, bytes, MADV_HUGEPAGE);
  auto *mapping = new (std::nothrow) TMappedBitmap{memory, bytes};
  if (!mapping) {
    munmap(memory, bytes);
    return QImage();
  }
  QImage bitmap(static_cast<uchar *>(memory), AWidth, AHeight, bytesPerLine, QImage::Format_RGB32, UnmapBitmap,
                mapping);
  if (bitmap.isNull())
    UnmapBitmap(mapping);
  return bitmap;
}
