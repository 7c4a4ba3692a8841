// Bitmaps: the pixel cap, and bitmaps made within it.
#include "platform/pictures/Bitmaps.h"

#include "platform/Errors.h"
#include "platform/pictures/BitmapMemory.h"

#include <QImageReader>
#include <QLocale>
#include <mutex>

QImage AllocateBitmap(int AWidth, int AHeight) {
  if (AWidth <= 0 || AHeight <= 0 || qint64(AWidth) * AHeight > MaxPicturePixels)
    return QImage();
  QImage bitmap = BitmapMemory(AWidth, AHeight);
  // At 96 dots an inch, whatever the screen: Qt would give a new image the screen's density
  // (and 100 dots an inch where there is none), which a saved BMP file records, so that the
  // same arrangement came out in other bytes on another screen or system.
  const int dotsPerMeter = qRound(96 / 0.0254);
  bitmap.setDotsPerMeterX(dotsPerMeter);
  bitmap.setDotsPerMeterY(dotsPerMeter);
  return bitmap;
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
