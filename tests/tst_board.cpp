// The board: shuffling, the click rule, arrow keys, the completion check, reshuffling.
#include "tests/GameFixture.h"
#include "tests/TestSupport.h"

#include <QtTest>

class TestBoard : public TGameFixture {
  Q_OBJECT

private slots:
  // Arrangements recorded from the shuffle for a few seeds: the same seed gives the same
  // board on every run, and the walk takes one draw of Random(4) per step,
  // (columns x rows)^2 steps, steps off the board included.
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
    auto probe = Probe();
    probe.Division() = {columns, rows};
    TSzamtomb numbers(rows, std::vector<int>(columns, 0));
    RandSeed(seed);
    probe.FillAndShuffle(numbers);
    const int afterShuffle = Random(1 << 30);

    QStringList shown;
    for (const auto &row : numbers) {
      QStringList cells;
      for (int number : row)
        cells << QString::number(number);
      shown << cells.join(QLatin1Char(' '));
    }
    QCOMPARE(shown.join(QStringLiteral(" / ")), arrangement);
    QCOMPARE(numbers[probe.GapRow()][probe.GapCol()], columns * rows);

    RandSeed(seed);
    for (int draw = 0; draw < columns * rows * columns * rows; ++draw)
      Random(4);
    QCOMPARE(Random(1 << 30), afterShuffle); // exactly that many draws were taken
  }

  void shuffleCountsStepsThatLeaveTheBoard() {
    // Find a seed whose first draw points off the 2 x 2 board (down or right).
    quint32 seed = 0;
    for (;; ++seed) {
      RandSeed(seed);
      const int first = Random(4);
      if (first == 1 || first == 3)
        break;
    }
    auto probe = Probe();
    probe.Division() = {2, 2};
    TSzamtomb numbers(2, std::vector<int>(2));
    RandSeed(seed);
    probe.FillAndShuffle(numbers);
    const int next = Random(1 << 30);
    RandSeed(seed);
    for (int i = 0; i < 16; ++i)
      Random(4);
    QCOMPARE(Random(1 << 30), next);
  }

  void clickRule_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QString>("after");
    const QString middle = QStringLiteral("1 2 3 / 4 9 6 / 7 8 5");
    QTest::newRow("above the gap") << middle << 2 << "1 9 3 / 4 2 6 / 7 8 5";
    QTest::newRow("below the gap") << middle << 8 << "1 2 3 / 4 8 6 / 7 9 5";
    QTest::newRow("left of the gap") << middle << 4 << "1 2 3 / 9 4 6 / 7 8 5";
    QTest::newRow("right of the gap") << middle << 6 << "1 2 3 / 4 6 9 / 7 8 5";
    QTest::newRow("diagonal") << middle << 1 << middle;
    QTest::newRow("diagonal below") << middle << 5 << middle;
    const QString corner = QStringLiteral("9 2 3 / 4 5 6 / 7 8 1");
    QTest::newRow("two away in the row") << corner << 3 << corner;
    QTest::newRow("two away in the column") << corner << 7 << corner;
    QTest::newRow("the gap itself") << corner << 9 << corner;
    QTest::newRow("no such tile") << corner << 42 << corner;
  }
  void clickRule() {
    QFETCH(QString, board);
    QFETCH(int, clicked);
    QFETCH(QString, after);
    TMessageLog messages;
    auto probe = Probe();
    probe.MakeBoard(board);
    probe.V->TileClicked(clicked);
    QCOMPARE(probe.Arrangement(), after);
    QCOMPARE(probe.LayoutFault(), QString());
    QCOMPARE(messages.Count(), 0);
  }

  void arrowKeys_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("messages");
    const QString middle = QStringLiteral("1 2 3 / 4 9 6 / 7 8 5");
    QTest::newRow("left: the tile right of the gap") << middle << 37 << "1 2 3 / 4 6 9 / 7 8 5" << 0;
    QTest::newRow("up: the tile below the gap") << middle << 38 << "1 2 3 / 4 8 6 / 7 9 5" << 0;
    QTest::newRow("right: the tile left of the gap") << middle << 39 << "1 2 3 / 9 4 6 / 7 8 5" << 0;
    QTest::newRow("down: the tile above the gap") << middle << 40 << "1 9 3 / 4 2 6 / 7 8 5" << 0;
    const QString topLeft = QStringLiteral("9 2 3 / 4 5 6 / 7 8 1");
    QTest::newRow("down, gap in the top row") << topLeft << 40 << topLeft << 0;
    QTest::newRow("right, gap in the left column") << topLeft << 39 << topLeft << 0;
    // On a board that is already whole, a completion check would show the message.
    const QString whole = QStringLiteral("1 2 3 / 4 5 6 / 7 8 9");
    QTest::newRow("up, gap in the bottom row: no check") << whole << 38 << whole << 0;
    QTest::newRow("left, gap in the right column: no check") << whole << 37 << whole << 0;
    QTest::newRow("another key runs the check") << whole << 65 << whole << 1;
    QTest::newRow("another key on an unsolved board") << middle << 65 << middle << 0;
  }
  void arrowKeys() {
    QFETCH(QString, board);
    QFETCH(int, key);
    QFETCH(QString, after);
    QFETCH(int, messages);
    TMessageLog log;
    auto probe = Probe();
    probe.MakeBoard(board);
    probe.V->KeyPressed(static_cast<unsigned short>(key));
    QCOMPARE(probe.Arrangement(), after);
    QCOMPARE(probe.LayoutFault(), QString());
    QCOMPARE(log.Count(), messages);
    QCOMPARE(probe.Solved(), messages == 1);
  }

  void completionShowsTheGapAndTheMessageOnce() {
    TMessageLog log;
    auto probe = Probe();
    probe.MakeBoard(QStringLiteral("1 2 3 / 4 5 6 / 7 9 8"));
    QTest::mouseClick(probe.Tiles()[2][2], Qt::LeftButton); // tile 8 slides left
    QCOMPARE(probe.Arrangement(), QStringLiteral("1 2 3 / 4 5 6 / 7 8 9"));
    QCOMPARE(log.Texts, QStringList{QStringLiteral("Sikerült!")});
    QCOMPARE(log.Captions, QStringList{QStringLiteral("Vége")});
    QVERIFY(probe.Solved());
    QVERIFY(probe.Tiles()[2][2]->isVisible());

    // Afterwards clicks and keys change nothing and the message does not come again.
    QTest::mouseClick(probe.Tiles()[1][2], Qt::LeftButton);
    for (int key : {37, 38, 39, 40, 65})
      probe.V->KeyPressed(static_cast<unsigned short>(key));
    QCOMPARE(probe.Arrangement(), QStringLiteral("1 2 3 / 4 5 6 / 7 8 9"));
    QCOMPARE(log.Count(), 1);
  }

  void reshuffleAfterASolvedGame() {
    TMessageLog log;
    auto probe = Probe();
    probe.MakeBoard(QStringLiteral("1 2 3 4 / 5 6 7 8 / 9 10 12 11"));
    probe.MoveTile(2, 3);
    QVERIFY(probe.Solved());
    QSet<TImage *> before;
    for (const auto &row : probe.Tiles())
      for (const auto &tile : row)
        before << tile.data();

    RandSeed(3);
    probe.V->Reshuffle();
    QVERIFY(!probe.Solved());
    QCOMPARE(probe.LayoutFault(), QString()); // the gap tile is hidden again, at the gap
    QSet<TImage *> after;
    for (const auto &row : probe.Tiles())
      for (const auto &tile : row)
        after << tile.data();
    QCOMPARE(after, before);
    QCOMPARE(probe.BoardLeft(), 10);
    QCOMPARE(probe.BoardTop(), 20);

    // Play goes on: a tile next to the gap moves.
    const int row = probe.GapRow() > 0 ? probe.GapRow() - 1 : probe.GapRow() + 1;
    TImage *neighbour = probe.Tiles()[row][probe.GapCol()];
    probe.V->TileClicked(neighbour->Tag());
    QCOMPARE(probe.Tiles()[row][probe.GapCol()]->Tag(), 12);
  }

  void nothingMovesBeforeTheFirstGame() {
    TMessageLog log;
    auto probe = Probe();
    QVERIFY(!probe.V->GameStarted());
    QCOMPARE(probe.Division(), NoGame);
    for (int key : {37, 38, 39, 40, 65, 13})
      probe.V->KeyPressed(static_cast<unsigned short>(key));
    probe.V->TileClicked(1);
    probe.V->Reshuffle();
    QVERIFY(probe.Tiles().empty());
    QCOMPARE(log.Count(), 0);
  }
};

ZORVANKA_TEST_MAIN(TestBoard)
#include "tst_board.moc"
