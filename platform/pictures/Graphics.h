// Drawing on bitmaps: copying a region, drawing one bitmap onto another, lines.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

// A copy of ARect of ASource (ARect inside ASource). Raises EPlatformError when the copy
// cannot be made.
QImage CopyBitmap(const QImage &ASource, const QRect &ARect);

// Draws ASource at its natural size onto ATarget with its top-left corner at (AX, AY).
void DrawBitmap(QImage &ATarget, int AX, int AY, const QImage &ASource);

// A drawing surface on a bitmap with a pen: black, solid, APenWidth pixels wide.
class TCanvas {
public:
  TCanvas(QImage &ABitmap, int APenWidth);
  void MoveTo(int AX, int AY);
  void LineTo(int AX, int AY);

private:
  QPainter FPainter;
  QPoint FPen;
};

// ARect of ASource (ARect inside it) as a bitmap that shares ASource's pixels: no copy is
// made until someone writes to it.
QImage ShareBitmap(const QImage &ASource, const QRect &ARect);
