// Bitmaps: the pixel cap, and bitmap memory of the program's own where it pays.
#include "platform/Bitmaps.h"

#include "platform/Errors.h"

#include <QImageReader>
#include <QLocale>
#include <mutex>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

#ifdef __linux__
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
#endif

// The memory of one bitmap: everything about where it comes from is here. Touching fresh
// memory a 4 KB page at a time costs more than decoding a picture into it; with huge
// pages (where the system has them) it costs a fraction of that. Small bitmaps, and
// systems without mmap, take Qt's own allocation.
QImage BitmapMemory(int AWidth, int AHeight) {
#ifdef __linux__
  const qsizetype bytesPerLine = qsizetype(AWidth) * 4;
  const size_t bytes = size_t(bytesPerLine) * size_t(AHeight);
  if (bytes >= (size_t(8) << 20)) {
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
#endif
  return QImage(AWidth, AHeight, QImage::Format_RGB32);
}

} // namespace

QImage AllocateBitmap(int AWidth, int AHeight) {
  if (AWidth <= 0 || AHeight <= 0 || qint64(AWidth) * AHeight > MaxPicturePixels)
    return QImage();
  return BitmapMemory(AWidth, AHeight);
}

QImage NewBitmap(int AWidth, int AHeight) {
  if (AWidth <= 0 || AHeight <= 0)
    throw EPlatformError(QStringLiteral("Érvénytelen képméret: %1 × %2 képpont.").arg(AWidth).arg(AHeight));
  if (qint64(AWidth) * AHeight > MaxPicturePixels)
    throw EPlatformError(QStringLiteral("Túl nagy kép: %1 × %2 képpont; legfeljebb %3 képpontos kép lehet.")
                             .arg(AWidth)
                             .arg(AHeight)
                             .arg(QLocale(QLocale::Hungarian, QLocale::Hungary).toString(MaxPicturePixels)));
  QImage bitmap = AllocateBitmap(AWidth, AHeight);
  if (bitmap.isNull())
    throw EPlatformError(
        QStringLiteral("Nincs elég memória egy %1 × %2 képpontos kép létrehozásához.").arg(AWidth).arg(AHeight));
  return bitmap;
}

void InitPictureLimits() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Qt's readers refuse pictures that need more than this many megabytes; ours are
    // capped by pixel count instead, at 4 bytes a pixel.
    const qint64 megabytes = (MaxPicturePixels * 4 >> 20) + 1;
    QImageReader::setAllocationLimit(int(megabytes));
  });
}
