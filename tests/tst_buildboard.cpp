// The board on screen: its construction (scale, origin, tiles and slices, the hidden gap
// tile, the shuffle), the tile controls following every move and reshuffle, the release of
// the old board, and a game played from a picture to the end.
#include "tests/GameFixture.h"
#include "tests/TestSupport.h"

#include <QScopeGuard>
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
    TVezerlo *v = FForm->Vezerlo();
    QCOMPARE(QPoint(v->BoardLeft(), v->BoardTop()), origin);
    QCOMPARE(TilesFault(v), QString());
    QVERIFY(!v->Board().Solved());

    const QSize slice(picture.width() / columns, picture.height() / rows);
    int hidden = 0;
    QRect covered;
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        TImage *control = v->Tiles()[i][j];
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
          QCOMPARE(QPoint(i, j), QPoint(v->Board().GapRow(), v->Board().GapCol()));
        }
      }
    QCOMPARE(hidden, 1);
    QCOMPARE(covered, QRect(crop, QSize(slice.width() * columns, slice.height() * rows)));
  }

  void aPictureThatFitsIsShownPixelForPixel() {
    QVERIFY(SetClientSize(FForm.get(), 1030, 730));
    Build(PatternImage(640, 480), {4, 3});
    for (const auto &row : FForm->Vezerlo()->Tiles())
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
      for (const auto &row : FForm->Vezerlo()->Tiles())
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
    for (const auto &row : FForm->Vezerlo()->Tiles())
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
    TVezerlo *v = FForm->Vezerlo();
    const QList<int> clicks = SolvingClicks(v->Board());
    for (int tag : clicks)
      QTest::mouseClick(FindTile(tag), Qt::LeftButton);
    if (clicks.isEmpty())
      v->KeyPressed(TArrowKey::None); // the shuffle came out whole: any key completes it
    QCOMPARE(TextOf(v->Board()), QStringLiteral("1 2 3 / 4 5 6"));
    QCOMPARE(log.Texts, QStringList{QStringLiteral("Sikerült!")});
    for (const auto &row : v->Tiles())
      for (const auto &tile : row)
        QVERIFY(tile->isVisible());
  }

  // Arrangements recorded from the board's construction for a few seeds: the same seed
  // gives the same board on every run, and the shuffle takes one draw of Random(4) per
  // step, (columns x rows)^2 steps, steps off the board included, and no other draw.
  void shuffleIsAReplayableWalk_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QString>("arrangement");
    QTest::newRow("2x2") << 2 << 2 << 1u << "1 4 / 3 2";
    QTest::newRow("3x3") << 3 << 3 << 7u << "2 6 9 / 1 3 5 / 4 7 8";
    QTest::newRow("4x3") << 4 << 3 << 12345u << "1 6 2 4 / 10 9 5 3 / 12 11 8 7";
    QTest::newRow("2x5") << 2 << 5 << 2024u << "2 4 / 6 3 / 1 10 / 8 7 / 5 9";
    QTest::newRow("10x10") << 10 << 10 << 99u
                           << "41 95 37 17 8 84 40 68 66 76 / 2 24 21 18 23 13 26 47 48 7 / "
                              "6 28 22 4 74 100 32 35 3 51 / 45 25 11 30 19 9 77 31 49 93 / "
                              "56 58 44 5 53 81 15 27 14 50 / 33 61 86 82 12 52 75 38 39 88 / "
                              "29 99 43 54 71 64 55 16 94 98 / 69 92 1 67 91 63 73 62 90 78 / "
                              "96 57 89 59 83 80 79 85 60 34 / 36 72 65 97 70 46 20 10 42 87";
  }
  void shuffleIsAReplayableWalk() {
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(quint32, seed);
    QFETCH(QString, arrangement);
    RandSeed(seed);
    Build(PatternImage(40 * columns, 30 * rows), {columns, rows});
    const int afterShuffle = Random(1 << 30);
    const TTabla &board = FForm->Vezerlo()->Board();
    QCOMPARE(TextOf(board), arrangement);
    QCOMPARE(board.Number(board.GapRow(), board.GapCol()), columns * rows);
    QCOMPARE(TilesFault(FForm->Vezerlo()), QString());

    RandSeed(seed);
    for (int draw = 0; draw < columns * rows * columns * rows; ++draw)
      Random(4);
    QCOMPARE(Random(1 << 30), afterShuffle); // exactly that many draws were taken

    // "Keverés" walks the same way: the same seed, the same board.
    RandSeed(seed);
    FForm->Vezerlo()->Reshuffle();
    QCOMPARE(TextOf(board), arrangement);
    QCOMPARE(Random(1 << 30), afterShuffle);
  }

  // Every click and key that the board takes moves exactly its two tile controls (the
  // other controls stay where they are); one that it refuses moves none.
  void theTilesFollowEveryMove_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("clicked"); // 0: a key instead
    QTest::addColumn<TArrowKey>("key");
    QTest::addColumn<QString>("after");
    const QString middle = QStringLiteral("1 2 3 / 4 9 6 / 7 8 5");
    QTest::newRow("click above the gap") << middle << 2 << TArrowKey::None << "1 9 3 / 4 2 6 / 7 8 5";
    QTest::newRow("click diagonal") << middle << 1 << TArrowKey::None << middle;
    QTest::newRow("left") << middle << 0 << TArrowKey::Left << "1 2 3 / 4 6 9 / 7 8 5";
    QTest::newRow("down") << middle << 0 << TArrowKey::Down << "1 9 3 / 4 2 6 / 7 8 5";
    QTest::newRow("another key") << middle << 0 << TArrowKey::None << middle;
    const QString topLeft = QStringLiteral("9 2 3 / 4 5 6 / 7 8 1");
    QTest::newRow("down, gap in the top row") << topLeft << 0 << TArrowKey::Down << topLeft;
    QTest::newRow("up, gap in the top left") << topLeft << 0 << TArrowKey::Up << "4 2 3 / 9 5 6 / 7 8 1";
  }
  void theTilesFollowEveryMove() {
    QFETCH(QString, board);
    QFETCH(int, clicked);
    QFETCH(TArrowKey, key);
    QFETCH(QString, after);
    TMessageLog log;
    Build(PatternImage(300, 240), {3, 3});
    TVezerlo *v = FForm->Vezerlo();
    v->ArrangeTiles(BoardOf(board));
    QCOMPARE(TilesFault(v), QString());
    QHash<TImage *, QPoint> before;
    for (const auto &row : v->Tiles())
      for (TImage *tile : row)
        before.insert(tile, tile->pos());
    if (clicked)
      QTest::mouseClick(FindTile(clicked), Qt::LeftButton);
    else
      v->KeyPressed(key);
    QCOMPARE(TextOf(v->Board()), after);
    QCOMPARE(TilesFault(v), QString());
    int moved = 0;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      moved += it.key()->pos() != it.value();
    QCOMPARE(moved, after == board ? 0 : 2);
    QCOMPARE(log.Count(), 0);
  }

  // The move that completes the picture shows the gap tile and the message once, with the
  // board already whole while the message is up; afterwards clicks and keys change nothing.
  void completionShowsTheGapAndTheMessageOnce() {
    Build(PatternImage(300, 240), {3, 3});
    TVezerlo *v = FForm->Vezerlo();
    v->ArrangeTiles(BoardOf(QStringLiteral("1 2 3 / 4 5 6 / 7 9 8")));
    QStringList texts, captions;
    QString seenDuring;
    TApplication::SetMessageBoxHook([&](const QString &AText, const QString &ACaption) {
      texts << AText;
      captions << ACaption;
      // The box's own event loop would deliver clicks and keys here.
      v->KeyPressed(TArrowKey::Down);
      v->TileClicked(6);
      seenDuring = TextOf(v->Board()) + (v->Board().Solved() ? QStringLiteral(", whole") : QString());
      return int(mrOk);
    });
    auto restore = qScopeGuard([] { TApplication::SetMessageBoxHook(nullptr); });
    QTest::mouseClick(FindTile(8), Qt::LeftButton); // tile 8 slides left
    QCOMPARE(texts, QStringList{QStringLiteral("Sikerült!")});
    QCOMPARE(captions, QStringList{QStringLiteral("Vége")});
    QCOMPARE(seenDuring, QStringLiteral("1 2 3 / 4 5 6 / 7 8 9, whole"));
    QVERIFY(FindTile(9)->isVisible());
    QCOMPARE(TilesFault(v), QString());

    QTest::mouseClick(FindTile(6), Qt::LeftButton);
    for (TArrowKey key : {TArrowKey::Left, TArrowKey::Up, TArrowKey::Right, TArrowKey::Down, TArrowKey::None})
      v->KeyPressed(key);
    QCOMPARE(TextOf(v->Board()), QStringLiteral("1 2 3 / 4 5 6 / 7 8 9"));
    QCOMPARE(texts.size(), 1);
  }

  // "Keverés" rearranges the same controls within the same board rectangle; after a solved
  // game it hides the gap tile again and play goes on.
  void reshuffleAfterASolvedGame() {
    TMessageLog log;
    Build(PatternImage(400, 300), {4, 3});
    TVezerlo *v = FForm->Vezerlo();
    v->ArrangeTiles(BoardOf(QStringLiteral("1 2 3 4 / 5 6 7 8 / 9 10 12 11")));
    v->KeyPressed(TArrowKey::Left);
    QVERIFY(v->Board().Solved());
    QSet<TImage *> before;
    QRect rectangle;
    for (const auto &row : v->Tiles())
      for (const auto &tile : row) {
        before << tile.data();
        rectangle |= tile->geometry();
      }
    const QPoint origin(v->BoardLeft(), v->BoardTop());

    RandSeed(3);
    v->Reshuffle();
    QVERIFY(!v->Board().Solved());
    QCOMPARE(TilesFault(v), QString()); // the gap tile is hidden again, at the gap
    QSet<TImage *> after;
    QRect rectangleAfter;
    for (const auto &row : v->Tiles())
      for (const auto &tile : row) {
        after << tile.data();
        rectangleAfter |= tile->geometry();
      }
    QCOMPARE(after, before);
    QCOMPARE(rectangleAfter, rectangle);
    QCOMPARE(QPoint(v->BoardLeft(), v->BoardTop()), origin);

    // Play goes on: a tile next to the gap moves.
    const int gapRow = v->Board().GapRow(), gapCol = v->Board().GapCol();
    const int row = gapRow > 0 ? gapRow - 1 : gapRow + 1;
    QTest::mouseClick(v->Tiles()[row][gapCol], Qt::LeftButton);
    QCOMPARE(v->Board().Number(row, gapCol), 12);
    QCOMPARE(TilesFault(v), QString());
    QCOMPARE(log.Count(), 1);
  }

  // The tiles are laid out only from a board of the running game: one of another division,
  // or one that misses a tile's number, leaves the board and the tiles as they were.
  void aBoardThatDoesNotFitChangesNothing_data() {
    QTest::addColumn<QString>("board");
    QTest::newRow("another division") << "1 2 3 / 4 5 6";
    QTest::newRow("a number twice") << "1 1 / 3 4";
    QTest::newRow("a number too large") << "1 2 / 3 5";
    QTest::newRow("a row too short") << "1 2 / 3";
  }
  void aBoardThatDoesNotFitChangesNothing() {
    QFETCH(QString, board);
    Build(PatternImage(300, 200), {2, 2});
    TVezerlo *v = FForm->Vezerlo();
    v->ArrangeTiles(BoardOf(QStringLiteral("1 4 / 3 2")));
    v->ArrangeTiles(BoardOf(board));
    QCOMPARE(TextOf(v->Board()), QStringLiteral("1 4 / 3 2"));
    QCOMPARE(TilesFault(v), QString());
  }

  void nothingMovesBeforeTheFirstGame() {
    TMessageLog log;
    TVezerlo *v = FForm->Vezerlo();
    QVERIFY(!v->GameStarted());
    QCOMPARE(Probe().Division(), NoGame);
    for (TArrowKey key : {TArrowKey::Left, TArrowKey::Up, TArrowKey::Right, TArrowKey::Down, TArrowKey::None})
      v->KeyPressed(key);
    v->TileClicked(1);
    v->Reshuffle();
    QVERIFY(v->Tiles().empty());
    QCOMPARE(log.Count(), 0);
  }

private:
  TImage *FindTile(int ATag) {
    for (const auto &row : FForm->Vezerlo()->Tiles())
      for (const auto &tile : row)
        if (tile->Tag() == ATag)
          return tile;
    return nullptr;
  }
};

ZORVANKA_TEST_MAIN(TestBuildBoard)
#include "tst_buildboard.moc"
