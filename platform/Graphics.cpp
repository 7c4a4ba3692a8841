// Drawing on bitmaps.
#include "platform/Graphics.h"

#include "platform/Errors.h"

#include <QPen>

// A null copy of a non-empty ARect is thrown as lack of memory; an empty ARect never throws here.
QImage CopyBitmap(const QImage &ASource, const QRect &ARect) {
  QImage result = ASource.copy(ARect);
  if (result.isNull() && !ARect.isEmpty())
    throw EPlatformError(QStringLiteral("Nincs elég memória egy %1 × %2 képpontos kép számára.")
                             .arg(ARect.width())
                             .arg(ARect.height()));
  return result;
}

void DrawBitmap(QImage &ATarget, int AX, int AY, const QImage &ASource) {
  QPainter painter(&ATarget);
  // Source mode overwrites the target's pixels, alpha included, instead of blending.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(AX, AY), ASource);
}

TCanvas::TCanvas(QImage &ABitmap, int APenWidth) : FPainter(&ABitmap) {
  FPainter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(Qt::black);
  pen.setWidth(APenWidth);
  // Flat caps keep a wide line from running half its width past its endpoints.
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  FPainter.setPen(pen);
}

void TCanvas::MoveTo(int AX, int AY) { FPen = QPoint(AX, AY); }

void TCanvas::LineTo(int AX, int AY) {
  const QPoint to(AX, AY);
  FPainter.drawLine(FPen, to);
  // The end becomes the next start, so successive calls draw a connected line.
  FPen = to;
}
