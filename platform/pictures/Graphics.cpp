// Drawing on bitmaps.
#include "platform/pictures/Graphics.h"

#include "platform/pictures/Bitmaps.h"
#include "platform/Errors.h"

#include <cstring>

#include <QPen>

// The row-by-row path needs RGB32 and a non-empty rectangle inside the source. Anything else goes
// to QImage::copy, which zero-fills parts outside the source and takes a null rectangle as the
// whole image.
QImage CopyBitmap(const QImage &ASource, const QRect &ARect) {
  QImage result;
  if (ASource.format() == QImage::Format_RGB32 && ASource.rect().contains(ARect) && !ARect.isEmpty()) {
    // Row by row into a fresh bitmap of the program's own allocation (cheap to touch).
    result = AllocateBitmap(ARect.width(), ARect.height());
    if (!result.isNull()) {
      // Only the rectangle's own bytes are copied per row, as the two bitmaps' row strides can
      // differ.
      const size_t rowBytes = size_t(ARect.width()) * 4;
      for (int y = 0; y < ARect.height(); ++y)
        std::memcpy(result.scanLine(y), ASource.constScanLine(ARect.top() + y) + size_t(ARect.left()) * 4, rowBytes);
    }
  } else {
    result = ASource.copy(ARect);
  }
  if (result.isNull() && !ARect.isEmpty())
    throw EPlatformError(QStringLiteral("Nincs elég memória egy %1 × %2 képpontos kép számára.")
                             .arg(ARect.width())
                             .arg(ARect.height()));
  return result;
}

namespace {
// Qt calls this when the last image using the view's pixels goes.
void ReleaseShared(void *AInfo) { delete static_cast<QImage *>(AInfo); }
} // namespace

QImage ShareBitmap(const QImage &ASource, const QRect &ARect) {
  if (ARect == ASource.rect())
    return ASource;
  if (ASource.isNull() || ARect.isEmpty() || !ASource.rect().contains(ARect) || ASource.depth() != 32)
    return CopyBitmap(ASource, ARect);
  // The view holds a reference to the whole picture, released with the view's last copy.
  auto *owner = new QImage(ASource);
  // At 4 bytes a pixel, left 10 and top 2 start 40 bytes into row 2. constScanLine matters:
  // scanLine would detach owner and copy the whole picture.
  const uchar *start = owner->constScanLine(ARect.top()) + size_t(ARect.left()) * 4;
  // The const pointer makes the view read-only, so writing detaches it and leaves the source
  // untouched.
  QImage view(start, ARect.width(), ARect.height(), owner->bytesPerLine(), owner->format(), ReleaseShared, owner);
  if (view.isNull()) {
    // A null view never took owner over.
    delete owner;
    return CopyBitmap(ASource, ARect);
  }
  return view;
}

void DrawBitmap(QImage &ATarget, int AX, int AY, const QImage &ASource) {
  const QRect place(QPoint(AX, AY), ASource.size());
  if (ATarget.format() == QImage::Format_RGB32 && ASource.format() == QImage::Format_RGB32 &&
      ATarget.rect().contains(place)) {
    const size_t rowBytes = size_t(ASource.width()) * 4;
    for (int y = 0; y < ASource.height(); ++y)
      std::memcpy(ATarget.scanLine(AY + y) + size_t(AX) * 4, ASource.constScanLine(y), rowBytes);
    return;
  }
  QPainter painter(&ATarget);
  // Source mode replaces target pixels, alpha included, instead of blending; the painter clips
  // whatever overhangs.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(AX, AY), ASource);
}

// The painter stays open on ABitmap, which must outlive the canvas.
TCanvas::TCanvas(QImage &ABitmap, int APenWidth) : FPainter(&ABitmap) {
  FPainter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(Qt::black);
  pen.setWidth(APenWidth);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  FPainter.setPen(pen);
}

void TCanvas::MoveTo(int AX, int AY) { FPen = QPoint(AX, AY); }

void TCanvas::LineTo(int AX, int AY) {
  const QPoint to(AX, AY);
  FPainter.drawLine(FPen, to);
  // The end point starts the next line, so successive calls trace a path.
  FPen = to;
}
