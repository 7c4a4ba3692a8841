// Picture geometry and drawing: the fit factor, cropping to a division, fitting a control
// into a rectangle, grid lines, the preview.
#include "tests/GameFixture.h"
#include "tests/TestSupport.h"

#include <QtTest>

namespace {
// A new QImage has undefined pixels, so it must be filled before anything is counted on it.
QImage White(int AWidth, int AHeight) {
  QImage image(AWidth, AHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}
// Only pure black counts; a grey pixel from a softened edge would not. The point must lie inside
// the image.
bool IsBlack(const QImage &AImage, int AX, int AY) { return AImage.pixel(AX, AY) == qRgb(0, 0, 0); }
// How many black pixels in a row, in the row AY, from AFrom to ATo.
int BlackRun(const QImage &AImage, int AY, int AFrom, int ATo) {
  // Both ends are included, so 90 to 110 covers 21 pixels. Black pixels are added up wherever they
  // lie in the range; gaps do not stop the count.
  int count = 0;
  for (int x = AFrom; x <= ATo; ++x)
    count += IsBlack(AImage, x, AY);
  return count;
}
} // namespace

// The tests call the controller directly on TImage controls, with no dialogs. FitScale and
// DrawPreview are reached through V(), the single steps through TVezerloProbe.
class TestGeometry : public TGameFixture {
  Q_OBJECT
  TVezerlo *V() { return FForm->Vezerlo(); }

private slots:
  // The expected factors agree with a usable area 30 pixels smaller than the client each way: 1030
  // x 730 leaves 1000 x 700.
  void fitScale_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("scale");
    const QSize wide(1030, 730);
    QTest::newRow("fits") << wide << QSize(800, 600) << 1.0;
    QTest::newRow("fits exactly") << wide << QSize(1000, 700) << 1.0;
    QTest::newRow("width fit") << wide << QSize(2000, 1000) << 0.5;
    // Fitting the width gives 1000 / 1200 = 0.83 and a height of 833, more than 700. The height
    // then decides: 700 / 1000 = 0.7.
    QTest::newRow("width fit too tall: height fit") << wide << QSize(1200, 1000) << 0.7;
    QTest::newRow("square counts as landscape") << wide << QSize(1000, 1000) << 0.7;
    QTest::newRow("portrait: height fit") << wide << QSize(600, 800) << 0.875;
    // The usable area is 500 x 900, and 900 / 800 = 1.125. The shown width becomes 600 * 1.125 =
    // 675, beyond the 500 available.
    QTest::newRow("portrait enlarged past the width") << QSize(530, 930) << QSize(600, 800) << 1.125;
  }
  void fitScale() {
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(double, scale);
    QVERIFY(SetClientSize(FForm.get(), client.width(), client.height()));
    // QCOMPARE allows a tiny relative difference between doubles, so factors such as 0.7 need no
    // exact binary match.
    QCOMPARE(V()->FitScale(picture.width(), picture.height()), scale);
  }

  // All rows are cut 4 x 3. An odd number of spare pixels loses one at the left or top and the
  // rest at the other side; an even number loses all at the right or bottom. For 1003, 1003 % 4 =
  // 3: one goes left, two go right.
  void cropToDivision_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("region");
    QTest::newRow("1001: one column dropped at the left") << QSize(1001, 12) << QRect(1, 0, 1000, 12);
    QTest::newRow("1002: both dropped at the right") << QSize(1002, 12) << QRect(0, 0, 1000, 12);
    QTest::newRow("1003: one left, two right") << QSize(1003, 12) << QRect(1, 0, 1000, 12);
    QTest::newRow("rows: 13 high, one dropped at the top") << QSize(1000, 13) << QRect(0, 1, 1000, 12);
    QTest::newRow("whole multiple: copied whole") << QSize(800, 600) << QRect(0, 0, 800, 600);
  }
  void cropToDivision() {
    QFETCH(QSize, picture);
    QFETCH(QRect, region);
    TPicture source;
    source.Assign(PatternImage(picture.width(), picture.height()));
    TImage target(FForm->Client());
    // An arbitrary place and size, unlike the bitmap's, so that any change to the control would
    // show.
    target.setGeometry(5, 6, 70, 80);
    TVezerloProbe(V()).CropToDivision(&target, source, {4, 3});
    QCOMPARE(target.Bitmap().size(), region.size());
    QVERIFY(target.Bitmap() == source.Bitmap().copy(region));
    QVERIFY(target.Stretch());
    QCOMPARE(target.geometry(), QRect(5, 6, 70, 80)); // the control itself is left alone
  }

  void fitIntoRect_data() {
    QTest::addColumn<QSize>("bitmap");
    QTest::addColumn<QRect>("rect"); // Left, Top, Right, Bottom as x, y, and the corner
    QTest::addColumn<QRect>("control");
    // A QRect built from two points includes both corners, so right() gives back 500 exactly while
    // width() would say 401. The edges are passed on as 100 to 500 and 10 to 310, an area of 400 x
    // 300.
    const QRect r(QPoint(100, 10), QPoint(500, 310));
    QTest::newRow("fits: natural size, centred") << QSize(200, 100) << r << QRect(200, 110, 200, 100);
    QTest::newRow("width fit") << QSize(800, 400) << r << QRect(100, 60, 400, 200);
    // The width fit would be 350 high, over 300, so the height decides: 800 * 300 / 700 = 342.86,
    // rounded to 343. Half of the remaining 57 is 28.5, cut to 28, which gives x = 128.
    QTest::newRow("height fit, 342.86 rounded") << QSize(800, 700) << r << QRect(128, 10, 343, 300);
    QTest::newRow("portrait") << QSize(300, 600) << r << QRect(225, 10, 150, 300);
    // 200 * 402 / 800 = 100.5 becomes 100, not 101. The top is then (300 - 100) / 2 = 100.
    QTest::newRow("100.5 rounds to even") << QSize(800, 200) << QRect(QPoint(0, 0), QPoint(402, 300))
                                          << QRect(0, 100, 402, 100);
  }
  void fitIntoRect() {
    QFETCH(QSize, bitmap);
    QFETCH(QRect, rect);
    QFETCH(QRect, control);
    TImage image(FForm->Client());
    image.SetBitmap(White(bitmap.width(), bitmap.height()));
    TVezerloProbe(V()).FitIntoRect(&image, {rect.left(), rect.top(), rect.right(), rect.bottom()});
    QCOMPARE(image.geometry(), control);
    QCOMPARE(image.Bitmap().size(), bitmap); // only the control is sized
  }

  void gridLines() {
    // 300 x 200 shown 150 wide: pen 3; lines at x = 100, 200 and y = 100.
    TImage image(FForm->Client());
    image.SetBitmap(White(300, 200));
    // The pen follows from bitmap width over control width, plus 1: 300 / 150 + 1 = 3. The control
    // must therefore be sized before the lines are drawn.
    image.resize(150, 100);
    TVezerloProbe(V()).DrawGridLines(&image, {3, 2});
    const QImage &b = image.Bitmap();
    for (int y = 0; y < 200; y += 7) {
      QVERIFY(IsBlack(b, 100, y));
      QVERIFY(IsBlack(b, 200, y));
      // Rows 99 to 101 lie inside the horizontal line, so all 21 pixels are black; elsewhere only
      // the 3 of the vertical line are.
      QCOMPARE(BlackRun(b, y, 90, 110), y >= 99 && y <= 101 ? 21 : 3);
    }
    for (int x = 0; x < 300; x += 7)
      QVERIFY(IsBlack(b, x, 100));
    // After the quarter turn, row 50 is the old column 50, away from the vertical lines. The range
    // 90 to 110 then crosses only the horizontal line and measures its thickness.
    QCOMPARE(BlackRun(b.transformed(QTransform().rotate(90)), 50, 90, 110), 3); // the row's pen
    QVERIFY(!IsBlack(b, 50, 50));
    QVERIFY(!IsBlack(b, 150, 150));
    QVERIFY(!IsBlack(b, 250, 199));
  }

  void gridLinesAtNaturalSize() {
    // Shown at its own size: pen 2. Five pixels in two columns: the line at 2.5 rounded to 2.
    TImage image(FForm->Client());
    image.SetBitmap(White(5, 5));
    image.resize(5, 5);
    TVezerloProbe(V()).DrawGridLines(&image, {2, 2});
    const QImage &b = image.Bitmap();
    QVERIFY(IsBlack(b, 2, 0));
    // 5 / 5 + 1 = 2. Row 0 lies clear of the horizontal line near y = 2, so only the vertical line
    // is counted.
    QCOMPARE(BlackRun(b, 0, 0, 4), 2);
    QVERIFY(!IsBlack(b, 4, 0));
    QVERIFY(!IsBlack(b, 0, 0));
  }

  void preview() {
    auto probe = TVezerloProbe(V());
    probe.NewPicture() = std::make_unique<TPicture>();
    const QImage picture = PatternImage(1003, 750);
    probe.NewPicture()->Assign(picture);
    TImage image(FForm->Client());
    QSignalSpy redraws(&image, &TImage::BitmapChanged);
    // Left, top, right and bottom: an area 185 wide and 201 high.
    const TRect rect{10, 20, 10 + 185, 20 + 201};
    V()->DrawPreview(&image, {4, 3}, rect);
    // 1003 % 4 = 3 spare columns are dropped, while 750 divides by 3 without a remainder.
    QCOMPARE(image.Bitmap().size(), QSize(1000, 750));
    // The width fit gives a height of 750 * 185 / 1000 = 138.75, rounded to 139, and the control
    // is centred vertically in the 201.
    QCOMPARE(image.geometry(), QRect(10, 20 + (201 - 139) / 2, 185, 139));
    const QImage &b = image.Bitmap();
    QCOMPARE(b.pixel(10, 10), picture.pixel(11, 10)); // cropped from x = 1
    for (int x : {250, 500, 750})
      QVERIFY(IsBlack(b, x, 40));
    for (int y : {250, 500})
      QVERIFY(IsBlack(b, 40, y));
    QCOMPARE(BlackRun(b, 40, 240, 260), 6); // pen (1000 / 185 = 5.4) + 1
    QVERIFY(!IsBlack(b, 240, 40));

    // Drawing again replaces the whole bitmap: no old lines stay.
    V()->DrawPreview(&image, {2, 2}, rect);
    // The old line at 250 must be gone. With 2 columns, 1003 % 2 = 1 still drops one column at the
    // left, so 250 shows the picture's 251.
    QCOMPARE(image.Bitmap().pixel(250, 40), picture.pixel(251, 40));
    // The cropped width is now 1002 and the line lies at 501; its 6 pixel pen also covers 500.
    QVERIFY(IsBlack(image.Bitmap(), 500, 40));
    QVERIFY(redraws.count() >= 2);
  }
};

ZORVANKA_TEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
