// The board as a value, without any window: numbering and shuffle, the click rule, arrow
// keys, the completion check, a new shuffle after a solved game, and what each move
// reports.
#include "game/rules/uTabla.h"
#include "tests/BoardText.h"

#include <QtTest>

namespace {
// Draws from a script, repeated, and counts them.
struct TScriptedDraws {
  QList<int> Script;
  int Drawn = 0;
  int operator()(int ARange) {
    if (ARange != 4)
      qFatal("a draw of Random(%d), not Random(4)", ARange);
    return Script[Drawn++ % Script.size()];
  }
};
} // namespace

class TestBoard : public QObject {
  Q_OBJECT

private slots:
  // The shuffle numbers the board afresh in solved order, whatever it held, and walks the
  // gap from the bottom right: one draw per step, (columns x rows)^2 steps, steps off the
  // board included (0 up, 1 down, 2 left, 3 right). It leaves a board in play.
  void shuffle_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<TDivision>("division");
    QTest::addColumn<QList<int>>("script");
    QTest::addColumn<QString>("after");
    QTest::addColumn<TCell>("gap");
    const QString solved22 = QStringLiteral("1 2 / 3 4");
    QTest::newRow("2 x 2: a first draw of 1 (down) leaves the gap, and counts")
        << solved22 << TDivision{2, 2} << QList<int>{1} << solved22 << TCell{1, 1};
    QTest::newRow("2 x 2: a first draw of 3 (right) leaves the gap, and counts")
        << solved22 << TDivision{2, 2} << (QList<int>{3, 0} + QList<int>(14, 3)) << "1 4 / 3 2" << TCell{0, 1};
    QTest::newRow("2 x 2 mid-game: numbered afresh before the walk")
        << "4 3 / 2 1" << TDivision{2, 2} << QList<int>{0, 2, 1, 3} << "3 1 / 2 4" << TCell{1, 1};
    QTest::newRow("3 x 2: 36 steps, the gap left at the top left")
        << "1 2 3 / 4 5 6" << TDivision{3, 2} << (QList<int>{2, 2} + QList<int>(34, 0)) << "6 2 3 / 1 4 5"
        << TCell{0, 0};
    QTest::newRow("10 x 10: 10 000 steps, all off the board")
        << QString() << TDivision{10, 10} << QList<int>{1, 3} << TextOf(SolvedNumbers({10, 10})) << TCell{9, 9};
  }
  void shuffle() {
    QFETCH(QString, before);
    QFETCH(TDivision, division);
    QFETCH(QList<int>, script);
    QFETCH(QString, after);
    QFETCH(TCell, gap);
    TTabla board = before.isEmpty() ? TTabla(division) : BoardOf(before);
    board.CheckSolved();
    TScriptedDraws draws{script};
    board.FillAndShuffle(draws);
    const int cells = division.Columns * division.Rows;
    QCOMPARE(draws.Drawn, cells * cells);
    QCOMPARE(TextOf(board), after);
    QCOMPARE((TCell{board.GapRow(), board.GapCol()}), gap);
    QCOMPARE(board.Number(gap.Row, gap.Column), cells);
    QVERIFY(!board.Solved()); // also where the walk ended in solved order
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
    QTest::newRow("4 x 2: rows are columns long") << "1 2 3 4 / 5 8 6 7" << 6 << "1 2 3 4 / 5 6 8 7";
  }
  void clickRule() {
    QFETCH(QString, board);
    QFETCH(int, clicked);
    QFETCH(QString, after);
    TTabla tabla = BoardOf(board);
    const TCell gap{tabla.GapRow(), tabla.GapCol()};
    const TMove move = tabla.TileClicked(clicked);
    QCOMPARE(TextOf(tabla), after);
    QCOMPARE(move.Made, after != board);
    QVERIFY(!move.Solved && !tabla.Solved());
    if (move.Made) {
      // The two cells exchanged: the tile's and the gap's, which is now the tile's.
      QCOMPARE(move.Gap, gap);
      QCOMPARE(tabla.Number(gap.Row, gap.Column), clicked);
      QCOMPARE((TCell{tabla.GapRow(), tabla.GapCol()}), move.Tile);
    }
  }

  // An arrow names the way the tile travels; a target off the board does nothing and runs
  // no check; any other key runs the check, which on a board in solved order completes it.
  void arrowKeys_data() {
    QTest::addColumn<QString>("board");
    QTest::addColumn<TArrowKey>("key");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("made");
    QTest::addColumn<bool>("solved");
    const QString middle = QStringLiteral("1 2 3 / 4 9 6 / 7 8 5");
    QTest::newRow("left: the tile right of the gap") << middle << TArrowKey::Left << "1 2 3 / 4 6 9 / 7 8 5" << true << false;
    QTest::newRow("up: the tile below the gap") << middle << TArrowKey::Up << "1 2 3 / 4 8 6 / 7 9 5" << true << false;
    QTest::newRow("right: the tile left of the gap") << middle << TArrowKey::Right << "1 2 3 / 9 4 6 / 7 8 5" << true << false;
    QTest::newRow("down: the tile above the gap") << middle << TArrowKey::Down << "1 9 3 / 4 2 6 / 7 8 5" << true << false;
    const QString topLeft = QStringLiteral("9 2 3 / 4 5 6 / 7 8 1");
    QTest::newRow("down, gap in the top row") << topLeft << TArrowKey::Down << topLeft << false << false;
    QTest::newRow("right, gap in the left column") << topLeft << TArrowKey::Right << topLeft << false << false;
    // On a board in solved order a check would complete it.
    const QString whole = QStringLiteral("1 2 3 / 4 5 6 / 7 8 9");
    QTest::newRow("up, gap in the bottom row: no check") << whole << TArrowKey::Up << whole << false << false;
    QTest::newRow("left, gap in the right column: no check") << whole << TArrowKey::Left << whole << false << false;
    QTest::newRow("another key runs the check") << whole << TArrowKey::None << whole << true << true;
    QTest::newRow("another key on an unsolved board") << middle << TArrowKey::None << middle << true << false;
    QTest::newRow("the arrow that completes") << "1 2 3 / 4 5 6 / 7 9 8" << TArrowKey::Left << whole << true << true;
  }
  void arrowKeys() {
    QFETCH(QString, board);
    QFETCH(TArrowKey, key);
    QFETCH(QString, after);
    QFETCH(bool, made);
    QFETCH(bool, solved);
    TTabla tabla = BoardOf(board);
    const TCell gap{tabla.GapRow(), tabla.GapCol()};
    const TMove move = tabla.KeyPressed(key);
    QCOMPARE(TextOf(tabla), after);
    QCOMPARE(move.Made, made);
    QCOMPARE(move.Solved, solved);
    QCOMPARE(tabla.Solved(), solved);
    if (made)
      QCOMPARE(move.Gap, gap);
    if (key == TArrowKey::None && made)
      QCOMPARE(move.Tile, gap); // the gap exchanged with itself
  }

  // The move that completes the picture says so once; afterwards nothing moves and no
  // check runs, until the board is shuffled again, which puts it back in play.
  void aSolvedBoardTakesNoMoveUntilShuffled() {
    TTabla board = BoardOf(QStringLiteral("1 2 3 4 / 5 6 7 8 / 9 10 12 11"));
    const TMove last = board.TileClicked(11);
    QVERIFY(last.Made && last.Solved);
    QCOMPARE((TCell{board.GapRow(), board.GapCol()}), (TCell{2, 3}));
    for (TArrowKey key : {TArrowKey::Left, TArrowKey::Up, TArrowKey::Right, TArrowKey::Down, TArrowKey::None}) {
      const TMove move = board.KeyPressed(key);
      QVERIFY(!move.Made && !move.Solved);
    }
    for (int number : {8, 11, 12, 1}) {
      const TMove move = board.TileClicked(number);
      QVERIFY(!move.Made && !move.Solved);
    }
    QCOMPARE(TextOf(board), QStringLiteral("1 2 3 4 / 5 6 7 8 / 9 10 11 12"));
    QVERIFY(board.Solved());

    TScriptedDraws draws{{0, 2}}; // up, left, up, left...: the gap ends at the top left
    board.FillAndShuffle(draws);
    QVERIFY(!board.Solved());
    QCOMPARE((TCell{board.GapRow(), board.GapCol()}), (TCell{0, 0}));
    const TMove move = board.KeyPressed(TArrowKey::Up); // the tile below the gap slides up
    QVERIFY(move.Made);
    QCOMPARE(move.Tile, (TCell{1, 0}));
  }

  // No board (before the first game): no cell lies on it, and nothing moves or completes.
  void noBoardTakesNoMove() {
    TTabla board;
    QCOMPARE(board.Division(), NoGame);
    QVERIFY(!board.InBounds(0, 0));
    for (TArrowKey key : {TArrowKey::Left, TArrowKey::Up, TArrowKey::Right, TArrowKey::Down, TArrowKey::None})
      QVERIFY(!board.KeyPressed(key).Made);
    QVERIFY(!board.TileClicked(1).Made);
    QVERIFY(!board.CheckSolved());
  }
};

QTEST_GUILESS_MAIN(TestBoard)
#include "tst_board.moc"
