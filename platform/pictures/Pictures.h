// Pictures: the picture holder, loading by extension, BMP and JPEG writing.
#pragma once

#include "platform/pictures/Bitmaps.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

// A picture holder: holds one picture as a bitmap (Format_RGB32); never shown.
class TPicture {
public:
  // Loads a file by its extension in any letter case: "bmp" through Qt's image reader,
  // "jpg" and "jpeg" through libjpeg at full size. Raises EPlatformError with a Hungarian
  // message that names the file and the reason; the holder is unchanged then.
  void LoadFromFile(const QString &AFileName);

  int Width() const { return FBitmap.width(); }
  int Height() const { return FBitmap.height(); }
  bool Empty() const { return FBitmap.isNull(); }
  const QImage &Bitmap() const { return FBitmap; }
  // Takes (a shared copy of) a bitmap; converts it to the program's pixel format.
  void Assign(const QImage &ABitmap);

private:
  QImage FBitmap;
};

// True for an existing file (not a folder).
bool FileExists(const QString &AFileName);

// Writes the bitmap as a 24-bit BMP file. Writes to a temporary file in the target
// folder first and replaces the target only when the whole file is written.
// Raises EPlatformError with a Hungarian message on failure.
void SaveBitmapToFile(const QImage &ABitmap, const QString &AFileName);

// Writes the bitmap as a JPEG file: RGB input with 3 components, libjpeg's defaults,
// quality 90 with baseline forced, sequential, colour. Safe replace as above.
void SaveJpegToFile(const QImage &ABitmap, const QString &AFileName);

// A small picture for the file dialogs' preview pane: at most about ABox in size,
// decoded cheaply (libjpeg's 1/2..1/8 scaling, Qt's scaled reading for BMP).
// Returns a null image for anything that cannot be shown; never raises.
QImage LoadPreview(const QString &AFileName, QSize ABox, QSize *AFullSize = nullptr);

// Decodes a picture held in memory as LoadFromFile decodes a file of the given format
// ("bmp", "jpg", "jpeg"; any letter case), with the same checks and a pixel cap (the
// fuzzers lower it). Raises EPlatformError whose message names AName.
QImage DecodePictureData(const QByteArray &AData, const QString &AFormat, const QString &AName,
                         qint64 AMaxPixels = MaxPicturePixels);
