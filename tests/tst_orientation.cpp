// Tests for photos stored sideways: the EXIF orientation tag turns or mirrors the decoded
// picture upright, and broken or hostile EXIF blocks leave the picture as decoded.
#include "platform/Errors.h"
#include "platform/pictures/Exif.h"
#include "platform/pictures/Jpeg.h"
#include "platform/pictures/Pictures.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

namespace {

// The upright picture: four colours in its quarters, each quarter a whole number of
// 16 x 16 blocks so JPEG keeps the colours. Every turn and mirroring of it differs.
constexpr int UprightWidth = 64, UprightHeight = 32;
const QRgb Quarters[4] = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(40, 50, 220), qRgb(240, 240, 240)};

QImage Upright() {
  QImage image(UprightWidth, UprightHeight, QImage::Format_RGB32);
  for (int y = 0; y < UprightHeight; ++y)
    for (int x = 0; x < UprightWidth; ++x)
      image.setPixel(x, y, Quarters[(y < UprightHeight / 2 ? 0 : 2) + (x < UprightWidth / 2 ? 0 : 1)]);
  return image;
}

// The picture as a camera stores it with the given orientation: the stored pixel at
// (column c, row r) is the upright pixel that the EXIF definition puts there (row 0 of
// the stored picture is the upright top for 1 and 2, the bottom for 3 and 4, the left
// side for 5 and 8, the right side for 6 and 7).
QImage Stored(const QImage &AUpright, int AOrientation) {
  const int w = AUpright.width(), h = AUpright.height();
  const bool turned = AOrientation >= 5;
  QImage stored(turned ? h : w, turned ? w : h, QImage::Format_RGB32);
  for (int r = 0; r < stored.height(); ++r)
    for (int c = 0; c < stored.width(); ++c) {
      int x = c, y = r;
      switch (AOrientation) {
      case 2: x = w - 1 - c; break;
      case 3: x = w - 1 - c; y = h - 1 - r; break;
      case 4: y = h - 1 - r; break;
      case 5: x = r; y = c; break;
      case 6: x = w - 1 - r; y = c; break;
      case 7: x = w - 1 - r; y = h - 1 - c; break;
      case 8: x = r; y = h - 1 - c; break;
      default: break;
      }
      stored.setPixel(c, r, AUpright.pixel(x, y));
    }
  return stored;
}

// ---- EXIF blocks written byte by byte ------------------------------------------------------

struct TTiff {
  bool BigEndian = false;
  QByteArray Bytes; // from the TIFF header on
  void U16(quint16 AValue) {
    char b[2];
    if (BigEndian) qToBigEndian(AValue, b); else qToLittleEndian(AValue, b);
    Bytes.append(b, 2);
  }
  void U32(quint32 AValue) {
    char b[4];
    if (BigEndian) qToBigEndian(AValue, b); else qToLittleEndian(AValue, b);
    Bytes.append(b, 4);
  }
  void Header(quint32 AFirstIfd) {
    Bytes = BigEndian ? QByteArray("MM") : QByteArray("II");
    U16(42);
    U32(AFirstIfd);
  }
  struct TEntry {
    quint16 Tag, Type;
    quint32 Count, Value; // a SHORT value sits in the first two bytes
  };
  void Ifd(const QList<TEntry> &AEntries, quint32 ANext) {
    U16(quint16(AEntries.size()));
    for (const TEntry &e : AEntries) {
      U16(e.Tag);
      U16(e.Type);
      U32(e.Count);
      if (e.Type == 3 && e.Count == 1) {
        U16(quint16(e.Value));
        U16(0);
      } else {
        U32(e.Value);
      }
    }
    U32(ANext);
  }
};

constexpr quint16 TagOrientation = 0x0112, TagExifIfd = 0x8769, TypeShort = 3, TypeLong = 4;

QByteArray ExifBlock(const TTiff &ATiff) { return QByteArray("Exif\0\0", 6) + ATiff.Bytes; }

QByteArray OrientationBlock(int AValue, bool ABigEndian = false) {
  TTiff tiff;
  tiff.BigEndian = ABigEndian;
  tiff.Header(8);
  tiff.Ifd({{TagOrientation, TypeShort, 1, quint32(AValue)}}, 0);
  return ExifBlock(tiff);
}

// The JPEG with an APP1 marker holding ABlock right after its start marker.
QByteArray WithApp1(const QByteArray &AJpeg, const QByteArray &ABlock) {
  QByteArray marker("\xFF\xE1", 2);
  char length[2];
  qToBigEndian(quint16(ABlock.size() + 2), length);
  marker.append(length, 2).append(ABlock);
  return AJpeg.left(2) + marker + AJpeg.mid(2);
}

QByteArray Jpeg(const QImage &AImage) {
  QByteArray out;
  if (!EncodeJpeg(AImage, 95, &out))
    qFatal("the test picture could not be encoded");
  return out;
}

bool Near(QRgb A, QRgb B) {
  return qAbs(qRed(A) - qRed(B)) <= 12 && qAbs(qGreen(A) - qGreen(B)) <= 12 && qAbs(qBlue(A) - qBlue(B)) <= 12;
}

// The corners and the middle of every quarter agree with the upright picture.
void CompareWithUpright(const QImage &AImage) {
  const QImage upright = Upright();
  QCOMPARE(AImage.size(), upright.size());
  const int w = upright.width(), h = upright.height();
  const QList<QPoint> points{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1},
                             {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
  for (const QPoint &p : points)
    QVERIFY2(Near(AImage.pixel(p), upright.pixel(p)), qPrintable(QStringLiteral("at %1,%2").arg(p.x()).arg(p.y())));
}

} // namespace

class TestOrientation : public QObject {
  Q_OBJECT
private slots:
  void everyOrientationOpensUpright_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("bigEndian");
    for (int o = 1; o <= 8; ++o)
      QTest::addRow("%d", o) << o << false;
    QTest::addRow("6, Motorola byte order") << 6 << true;
    QTest::addRow("8, Motorola byte order") << 8 << true;
  }
  void everyOrientationOpensUpright() {
    QFETCH(int, orientation);
    QFETCH(bool, bigEndian);
    const QByteArray file = WithApp1(Jpeg(Stored(Upright(), orientation)), OrientationBlock(orientation, bigEndian));
    const TJpegDecoded decoded = DecodeJpeg(file);
    QVERIFY(decoded.Ok());
    QCOMPARE(decoded.FullSize, QSize(UprightWidth, UprightHeight));
    CompareWithUpright(decoded.Image);
    QCOMPARE(decoded.Image.format(), QImage::Format_RGB32);

    // The same top-left pixel as the picture stored upright, tag 1.
    const TJpegDecoded reference = DecodeJpeg(WithApp1(Jpeg(Upright()), OrientationBlock(1)));
    QVERIFY(Near(decoded.Image.pixel(0, 0), reference.Image.pixel(0, 0)));

    // The preview path (libjpeg's scaling) turns it too, and gives the upright size.
    TJpegDecodeOptions small;
    small.Box = QSize(8, 4);
    const TJpegDecoded preview = DecodeJpeg(file, small);
    QVERIFY(preview.Ok());
    QCOMPARE(preview.FullSize, QSize(UprightWidth, UprightHeight));
    QCOMPARE(preview.Image.size(), QSize(UprightWidth / 8, UprightHeight / 8));
    QVERIFY(Near(preview.Image.pixel(0, 0), Quarters[0]));
  }

  // The decoder turns the picture as it reads it, strip by strip of 64 stored rows; every
  // pixel must land where the camera's own layout says it came from, so laying the turned
  // picture out as the camera stores it gives back the unturned decode. Odd sizes leave a
  // short last strip: alone, or after two full ones, where a strip handled at the wrong
  // length writes over the columns the full strips made (or past the bitmap). The preview
  // path scales before turning.
  void turnedWhileDecodingMatchesTurnedAfter_data() {
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    for (int o = 2; o <= 8; ++o)
      QTest::addRow("%d, 37 x 53", o) << o << QSize(37, 53);
    for (int o = 5; o <= 8; ++o)
      QTest::addRow("%d, 37 x 150: strips of 64, 64 and 22 rows", o) << o << QSize(37, 150);
  }
  void turnedWhileDecodingMatchesTurnedAfter() {
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QImage stored(size, QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y)
      for (int x = 0; x < stored.width(); ++x)
        stored.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * 5 + y * 29) & 255, (x * y) & 255));
    const QByteArray jpeg = Jpeg(stored);
    for (const QSize &box : {QSize(), QSize(1, 1)}) {
      TJpegDecodeOptions options;
      options.Box = box;
      const TJpegDecoded plain = DecodeJpeg(WithApp1(jpeg, OrientationBlock(1)), options);
      const TJpegDecoded turned = DecodeJpeg(WithApp1(jpeg, OrientationBlock(orientation)), options);
      QVERIFY(plain.Ok() && turned.Ok());
      QCOMPARE(Stored(turned.Image, orientation), plain.Image);
    }
  }

  // Blocks that libexif cannot make sense of, or that say nothing usable, leave the
  // picture exactly as decoded without the block: no turn, no error, no message.
  void brokenBlocksOpenAsDecoded_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addRow("orientation 0") << OrientationBlock(0);
    QTest::addRow("orientation 9") << OrientationBlock(9);
    QTest::addRow("orientation 65535") << OrientationBlock(0xFFFF);
    {
      const QByteArray whole = OrientationBlock(6);
      QTest::addRow("truncated in the entry") << whole.left(6 + 8 + 2 + 5);
      QTest::addRow("truncated in the header") << whole.left(6 + 5);
      QTest::addRow("only the EXIF name") << whole.left(6);
    }
    {
      TTiff tiff;
      tiff.Header(0x7FFFFFF0);
      QTest::addRow("first IFD out of range") << ExifBlock(tiff);
    }
    {
      TTiff tiff;
      tiff.BigEndian = true;
      tiff.Header(0xFFFFFFFF);
      QTest::addRow("first IFD at the last offset") << ExifBlock(tiff);
    }
    {
      // Four SHORTs do not fit in the entry: their offset points far outside the block.
      TTiff tiff;
      tiff.Header(8);
      tiff.Ifd({{TagOrientation, TypeShort, 4, 0xFFFFFFF0}}, 0);
      QTest::addRow("value out of range") << ExifBlock(tiff);
    }
    {
      // The first IFD names itself as its EXIF sub-IFD and as the next IFD.
      TTiff tiff;
      tiff.Header(8);
      tiff.Ifd({{TagExifIfd, TypeLong, 1, 8}}, 8);
      QTest::addRow("looping IFDs") << ExifBlock(tiff);
    }
    {
      // The tag is found only in a sub-IFD that points back at the first: not the picture's.
      TTiff tiff;
      tiff.Header(8);
      tiff.Ifd({{TagExifIfd, TypeLong, 1, 26}}, 0); // 8 + 2 + 12 + 4 = 26
      tiff.Ifd({{TagOrientation, TypeShort, 1, 6}, {TagExifIfd, TypeLong, 1, 8}}, 8);
      QTest::addRow("looping sub-IFD with a tag") << ExifBlock(tiff);
    }
    {
      TTiff tiff;
      tiff.Header(8);
      tiff.Ifd({{TagOrientation, TypeLong, 1, 6}}, 0);
      QTest::addRow("orientation of the wrong type") << ExifBlock(tiff);
    }
    QTest::addRow("garbage after the name") << QByteArray("Exif\0\0", 6) + QByteArray(300, '\xA5');
  }
  void brokenBlocksOpenAsDecoded() {
    QFETCH(QByteArray, block);
    // A picture stored on its side: a wrong turn would show.
    const QByteArray plain = Jpeg(Stored(Upright(), 6));
    const TJpegDecoded expected = DecodeJpeg(plain);
    QVERIFY(expected.Ok());
    const TJpegDecoded decoded = DecodeJpeg(WithApp1(plain, block));
    QVERIFY2(decoded.Ok(), qPrintable(decoded.Detail));
    QCOMPARE(decoded.FullSize, expected.FullSize);
    QCOMPARE(decoded.Image, expected.Image);
  }

  // Everything after the loader sees the upright picture: the file's picture, its
  // preview and the preview's size, from a file named in any letter case.
  void aPhotoFileOpensUpright() {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("telefon.JPG"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(WithApp1(Jpeg(Stored(Upright(), 8)), OrientationBlock(8)));
    file.close();

    TPicture picture;
    picture.LoadFromFile(name);
    CompareWithUpright(picture.Bitmap());

    QSize fullSize;
    const QImage preview = LoadPreview(name, QSize(32, 32), &fullSize);
    QCOMPARE(fullSize, QSize(UprightWidth, UprightHeight));
    QVERIFY(preview.width() > preview.height());
    QVERIFY(Near(preview.pixel(0, 0), Quarters[0]));
  }
};

ZORVANKA_TEST_MAIN(TestOrientation)
#include "tst_orientation.moc"
