// What the desktop build writes when the "Jelenlegi" viewer of a whole picture is saved: the
// picture cut into the division, its tiles put together in their places as the viewer puts
// them, written as BMP and as JPEG by the program's own writers. The browser's tests compare
// the page's downloads with it (tests/web_page.sh).
//   usage: savetool PICTURE COLUMNS ROWS OUT.bmp OUT.jpg
#include "game/rules/uSzabalyok.h"
#include "platform/Errors.h"
#include "platform/pictures/Bitmaps.h"
#include "platform/pictures/Graphics.h"
#include "platform/pictures/Pictures.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 6) {
    std::fprintf(stderr, "usage: savetool PICTURE COLUMNS ROWS OUT.bmp OUT.jpg\n");
    return 2;
  }
  try {
    TPicture picture;
    picture.LoadFromFile(args[1]);
    const TDivision division{args[2].toInt(), args[3].toInt()};
    const TCrop crop = CropOf(QSize(picture.Width(), picture.Height()), division);
    QImage composed = NewBitmap(crop.Whole().width(), crop.Whole().height());
    for (int i = 0; i < division.Rows; ++i)
      for (int j = 0; j < division.Columns; ++j)
        DrawBitmap(composed, j * crop.SliceWidth, i * crop.SliceHeight,
                   picture.Bitmap().copy(crop.Slice(i * division.Columns + j + 1)));
    SaveBitmapToFile(composed, args[4]);
    SaveJpegToFile(composed, args[5]);
  } catch (const EPlatformError &error) {
    std::fprintf(stderr, "savetool: %s\n", qPrintable(error.Message()));
    return 1;
  }
  return 0;
}
