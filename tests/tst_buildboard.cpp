// Board construction: scale, origin, tiles and slices, the hidden gap tile, and a game
// played from a picture to the end.
#include "tests/GameFixture.h"
#include "tests/TestSupport.h"

#include <QtTest>

class TestBuildBoard : public TGameFixture {
  Q_OBJECT

  void Build(const QImage &APicture, TDivision ADivision) { Probe().StartGame(APicture, ADivision); }

private slots:
  void boardInvariants_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("tile");
    QTest::addColumn<QPoint>("crop");
    QTest::newRow("origin 22.5 rounds to 22") << QSize(1000, 800) << QSize(955, 600) << 5 << 4 << QPoint(22, 100)
                                              << QSize(191, 150) << QPoint(0, 0);
    QTest::newRow("origin 21.5 rounds to 22") << QSize(1000, 800) << QSize(957, 600) << 5 << 4 << QPoint(22, 100)
                                              << QSize(191, 150) << QPoint(0, 0);
    QTest::newRow("W 1001: crop x 1") << QSize(1100, 800) << QSize(1001, 300) << 4 << 3 << QPoint(50, 250)
                                      << QSize(250, 100) << QPoint(1, 0);
    QTest::newRow("W 1002: crop x 0") << QSize(1100, 800) << QSize(1002, 300) << 4 << 3 << QPoint(49, 250)
                                      << QSize(250, 100) << QPoint(0, 0);
    QTest::newRow("W 1003: crop x 1") << QSize(1100, 800) << QSize(1003, 301) << 4 << 3 << QPoint(48, 250)
                                      << QSize(250, 100) << QPoint(1, 1);
    // 3000 x 2000 shown at just under a third: 1000 x 667 on screen, 142 x 95 tiles; the
    // six spare pixels across go to the right margin.
    QTest::newRow("scaled") << QSize(1030, 800) << QSize(3000, 2000) << 7 << 7 << QPoint(15, 67) << QSize(142, 95)
                            << QPoint(0, 1);
  }
  void boardInvariants() {
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QPoint, origin);
    QFETCH(QSize, tile);
    QFETCH(QPoint, crop);
    QVERIFY(SetClientSize(FForm.get(), client.width(), client.height()));
    const QImage source = PatternImage(picture.width(), picture.height());
    Build(source, {columns, rows});
    auto probe = Probe();
    QCOMPARE(QPoint(probe.BoardLeft(), probe.BoardTop()), origin);
    QCOMPARE(probe.LayoutFault(), QString());
    QVERIFY(!probe.Solved());

    const QSize slice(picture.width() / columns, picture.height() / rows);
    int hidden = 0;
    QRect covered;
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        TImage *control = probe.Tiles()[i][j];
        QCOMPARE(control->size(), tile);
        QCOMPARE(control->parentWidget(), FForm->Client());
        QVERIFY(control->Stretch());
        // Each control holds its own piece, at the picture's resolution.
        const int k = control->Tag() - 1;
        const QRect piece(crop.x() + slice.width() * (k % columns), crop.y() + slice.height() * (k / columns),
                          slice.width(), slice.height());
        QCOMPARE(control->Bitmap().size(), slice);
        QVERIFY2(control->Bitmap() == source.copy(piece), qPrintable(QStringLiteral("tile %1").arg(k + 1)));
        covered |= piece;
        if (!control->isVisibleTo(FForm->Client())) {
          ++hidden;
          QCOMPARE(control->Tag(), columns * rows);
          QCOMPARE(QPoint(i, j), QPoint(probe.GapRow(), probe.GapCol()));
        }
      }
    QCOMPARE(hidden, 1);
    QCOMPARE(covered, QRect(crop, QSize(slice.width() * columns, slice.height() * rows)));
  }

  void aPictureThatFitsIsShownPixelForPixel() {
    QVERIFY(SetClientSize(FForm.get(), 1030, 730));
    Build(PatternImage(640, 480), {4, 3});
    for (const auto &row : Probe().Tiles())
      for (const auto &tile : row)
        QCOMPARE(tile->size(), tile->Bitmap().size());
  }

  // A picture shown smaller than it is gets averaged, not sampled: black and white stripes
  // one pixel wide, shown at half their size, come out grey all over, where picking every
  // other pixel leaves them black or white. The board scales the whole cut picture once,
  // at its first paint; an image control on its own (the viewers, the preview) scales its
  // picture itself.
  void picturesShownSmallerAreSmoothed_data() {
    QTest::addColumn<bool>("board");
    QTest::newRow("the board's tiles") << true;
    QTest::newRow("an image control") << false;
  }
  void picturesShownSmallerAreSmoothed() {
    QFETCH(bool, board);
    QImage stripes(2000, 1400, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
      stripes.setPixel(x, 0, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    for (int y = 1; y < stripes.height(); ++y)
      memcpy(stripes.scanLine(y), stripes.constScanLine(0), size_t(stripes.bytesPerLine()));

    QList<TImage *> shown;
    std::unique_ptr<TImage> alone;
    if (board) {
      // 1000 x 700 on screen: each 500 x 700 piece on a 250 x 350 tile.
      QVERIFY(SetClientSize(FForm.get(), 1030, 730));
      Build(stripes, {4, 2});
      for (const auto &row : Probe().Tiles())
        for (TImage *tile : row)
          if (tile->isVisibleTo(FForm->Client()))
            shown << tile;
      QCOMPARE(shown.first()->size(), QSize(250, 350));
    } else {
      alone = std::make_unique<TImage>();
      alone->SetBitmap(stripes);
      alone->SetStretch(true);
      alone->resize(1000, 700);
      shown << alone.get();
    }
    for (TImage *image : shown) {
      const QImage drawn = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
      QCOMPARE(drawn.size(), image->size());
      for (int y = 0; y < drawn.height(); y += 7)
        for (int x = 0; x < drawn.width(); ++x) {
          const int grey = qGreen(drawn.pixel(x, y));
          if (grey < 96 || grey > 160)
            QFAIL(qPrintable(
                QStringLiteral("tile %1 at %2,%3: %4, not grey").arg(image->Tag()).arg(x).arg(y).arg(grey)));
        }
    }
  }

  void aNewGameReleasesTheOldBoard() {
    Build(PatternImage(400, 300), {4, 3});
    QList<QPointer<TImage>> old;
    for (const auto &row : Probe().Tiles())
      for (const auto &tile : row)
        old << tile;
    QCOMPARE(old.size(), 12);
    Build(PatternImage(400, 300), {2, 2});
    for (const auto &tile : old)
      QVERIFY(tile.isNull());
    QCOMPARE(FForm->Client()->findChildren<TImage *>().size(), 4);
  }

  void playedToTheEnd() {
    TMessageLog log;
    RandSeed(2024);
    Build(PatternImage(300, 200), {3, 2});
    auto probe = Probe();
    const QList<int> clicks = probe.SolvingClicks();
    for (int tag : clicks)
      QTest::mouseClick(FindTile(tag), Qt::LeftButton);
    if (clicks.isEmpty())
      probe.V->KeyPressed(13); // the shuffle came out whole: any key completes it
    QCOMPARE(probe.Arrangement(), QStringLiteral("1 2 3 / 4 5 6"));
    QCOMPARE(log.Texts, QStringList{QStringLiteral("Sikerült!")});
    for (const auto &row : probe.Tiles())
      for (const auto &tile : row)
        QVERIFY(tile->isVisible());
  }

private:
  TImage *FindTile(int ATag) {
    for (const auto &row : Probe().Tiles())
      for (const auto &tile : row)
        if (tile->Tag() == ATag)
          return tile;
    return nullptr;
  }
};

ZORVANKA_TEST_MAIN(TestBuildBoard)
#include "tst_buildboard.moc"
