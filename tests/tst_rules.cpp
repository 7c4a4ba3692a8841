// The board's rules as plain functions, without any window: neighbours, arrow keys, the
// crop of a division, finding numbers, the completion rule and the shuffle walk; where the
// dialogs, their buttons and the board go; the extended precision the limits and the
// dialogs' width are worked out in.
#include "common/uKonstansok.h"
#include "common/uSoftExtended.h"
#include "game/rules/uHelyek.h"
#include "game/rules/uSzabalyok.h"
#include "tests/BoardText.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <limits>

class TestRules : public QObject {
  Q_OBJECT

private slots:
  void onBoard_data() {
    QTest::addColumn<TDivision>("division");
    QTest::addColumn<TCell>("cell");
    QTest::addColumn<bool>("on");
    // TDivision gives columns first while TCell gives the row first, so the last cell of this 4 x
    // 3 board is {2, 3}. An unequal division shows up a mix-up of the two limits, which a square
    // one would hide.
    const TDivision d{4, 3}; // 4 columns, 3 rows
    QTest::newRow("top left") << d << TCell{0, 0} << true;
    QTest::newRow("bottom right") << d << TCell{2, 3} << true;
    QTest::newRow("above") << d << TCell{-1, 0} << false;
    QTest::newRow("left of") << d << TCell{0, -1} << false;
    QTest::newRow("below: rows count down") << d << TCell{3, 0} << false;
    QTest::newRow("right: columns count across") << d << TCell{0, 4} << false;
    QTest::newRow("row 3 is off, column 3 is on") << d << TCell{3, 3} << false;
    // Without a game even the top left cell is off the board.
    QTest::newRow("no game") << NoGame << TCell{0, 0} << false;
  }
  void onBoard() {
    QFETCH(TDivision, division);
    QFETCH(TCell, cell);
    QFETCH(bool, on);
    QCOMPARE(OnBoard(division, cell), on);
  }

  void sideBySide_data() {
    QTest::addColumn<TCell>("a");
    QTest::addColumn<TCell>("b");
    QTest::addColumn<bool>("touch");
    const TCell gap{1, 1};
    QTest::newRow("above") << TCell{0, 1} << gap << true;
    QTest::newRow("below") << TCell{2, 1} << gap << true;
    QTest::newRow("left") << TCell{1, 0} << gap << true;
    QTest::newRow("right") << TCell{1, 2} << gap << true;
    QTest::newRow("diagonal") << TCell{0, 0} << gap << false;
    QTest::newRow("diagonal below") << TCell{2, 2} << gap << false;
    QTest::newRow("two away in the row") << TCell{1, 3} << gap << false;
    QTest::newRow("two away in the column") << TCell{3, 1} << gap << false;
    // A cell does not touch itself: the distance must be exactly one step, not at most one.
    QTest::newRow("the same cell") << gap << gap << false;
  }
  void sideBySide() {
    QFETCH(TCell, a);
    QFETCH(TCell, b);
    QFETCH(bool, touch);
    QCOMPARE(SideBySide(a, b), touch);
    // The table holds the gap only as the second cell, so the swapped call checks that the order
    // of the arguments does not matter.
    QCOMPARE(SideBySide(b, a), touch);
  }

  void arrowSource_data() {
    QTest::addColumn<TArrowKey>("key");
    QTest::addColumn<TCell>("source");
    // The gap at (1, 1); the arrow names where the tile travels.
    QTest::newRow("left: the tile right of the gap") << TArrowKey::Left << TCell{1, 2};
    QTest::newRow("up: the tile below the gap") << TArrowKey::Up << TCell{2, 1};
    QTest::newRow("right: the tile left of the gap") << TArrowKey::Right << TCell{1, 0};
    QTest::newRow("down: the tile above the gap") << TArrowKey::Down << TCell{0, 1};
    // The gap's own cell stands for "nothing to move": by the rule above it is not side by side
    // with itself.
    QTest::newRow("another key: the gap itself") << TArrowKey::None << TCell{1, 1};
  }
  void arrowSource() {
    QFETCH(TArrowKey, key);
    QFETCH(TCell, source);
    QCOMPARE(ArrowSource({1, 1}, key), source);
  }

  // A slice's size is the picture's size divided by the division, rounded down. For 1003 x 750 in
  // 4 x 3 that is 250 x 250, so 1000 of the 1003 columns are used and the crop starts at 1. Slice
  // 6 is in the second row and second column: x = 1 + 250 = 251, y = 250.
  void crop_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<TDivision>("division");
    QTest::addColumn<QRect>("whole");
    QTest::addColumn<int>("number");
    QTest::addColumn<QRect>("slice");
    // Odd spare pixels drop one at the left (top); even ones drop none there.
    QTest::newRow("1003 x 750 in 4 x 3: 3 spare across")
        << QSize(1003, 750) << TDivision{4, 3} << QRect(1, 0, 1000, 750) << 6 << QRect(251, 250, 250, 250);
    QTest::newRow("2401 x 1801 in 3 x 3: 1 spare each way")
        << QSize(2401, 1801) << TDivision{3, 3} << QRect(1, 1, 2400, 1800) << 9 << QRect(1601, 1201, 800, 600);
    // Two spare pixels both go at the right and bottom, so the crop still starts at 0, 0.
    QTest::newRow("1030 x 730 in 4 x 4: 2 spare each way")
        << QSize(1030, 730) << TDivision{4, 4} << QRect(0, 0, 1028, 728) << 1 << QRect(0, 0, 257, 182);
    // Slices are 2 x 4. The spare is 3 across and 1 down, both odd, so the crop starts at 1, 1,
    // and slice 8 at 1 + 3 * 2 = 7, 1 + 4 = 5.
    QTest::newRow("11 x 9 in 4 x 2: last slice")
        << QSize(11, 9) << TDivision{4, 2} << QRect(1, 1, 8, 8) << 8 << QRect(7, 5, 2, 4);
    QTest::newRow("exact: 400 x 300 in 4 x 3")
        << QSize(400, 300) << TDivision{4, 3} << QRect(0, 0, 400, 300) << 4 << QRect(300, 0, 100, 100);
    QTest::newRow("one pixel a slice: 5 x 3 in 4 x 2")
        << QSize(5, 3) << TDivision{4, 2} << QRect(1, 1, 4, 2) << 5 << QRect(1, 2, 1, 1);
  }
  void crop() {
    QFETCH(QSize, picture);
    QFETCH(TDivision, division);
    QFETCH(QRect, whole);
    QFETCH(int, number);
    QFETCH(QRect, slice);
    const TCrop crop = CropOf(picture, division);
    QCOMPARE(crop.Whole(), whole);
    QCOMPARE(crop.Slice(number), slice);
    // The first and last slices must meet the crop's corners in every row of the table, which ties
    // the numbering to the crop whatever slice the row itself names.
    QCOMPARE(crop.Slice(1).topLeft(), whole.topLeft());
    QCOMPARE(crop.Slice(division.Columns * division.Rows).bottomRight(), whole.bottomRight());
  }

  // A picture's column and row limits in the main window's client area: shrunk to fit the
  // area less 30 pixels each way, never enlarged, each tile at least 50 pixels on screen.
  // The figures are worked out with a 64-bit significand on every build, whatever its long
  // double; the rows named "not N" are those where double arithmetic gives N, one more,
  // which the test works out beside them.
  void limits_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("scale");
    QTest::addColumn<TDivision>("limits");
    QTest::addColumn<TDivision>("inDouble");
    QTest::newRow("640 x 480 fits: 12 x 9")
        << QSize(1030, 730) << QSize(640, 480) << 1.0 << TDivision{12, 9} << TDivision{12, 9};
    QTest::newRow("100 x 100: 2 x 2") << QSize(1030, 730) << QSize(100, 100) << 1.0 << TDivision{2, 2} << TDivision{2, 2};
    QTest::newRow("120 x 99: a row short")
        << QSize(1030, 730) << QSize(120, 99) << 1.0 << TDivision{2, 1} << TDivision{2, 1};
    QTest::newRow("5000 x 200: by the width, 40 high")
        << QSize(1030, 730) << QSize(5000, 200) << 0.2 << TDivision{20, 0} << TDivision{20, 0};
    QTest::newRow("600 x 2000: by the height, 13 rows, not 14")
        << QSize(1030, 730) << QSize(600, 2000) << 0.35 << TDivision{4, 13} << TDivision{4, 14};
    QTest::newRow("3000 x 2000: 19, not 20")
        << QSize(1030, 800) << QSize(3000, 2000) << 1000 / 3000.0 << TDivision{19, 13} << TDivision{20, 13};
    QTest::newRow("1920 x 1080 on a 1280 x 1024 screen: 24, not 25")
        << QSize(1280, 971) << QSize(1920, 1080) << 1250 / 1920.0 << TDivision{24, 14} << TDivision{25, 14};
    QTest::newRow("a 5184 x 3456 camera photo there: 24, not 25")
        << QSize(1280, 971) << QSize(5184, 3456) << 1250 / 5184.0 << TDivision{24, 16} << TDivision{25, 16};
    QTest::newRow("an upright 3024 x 4032 phone photo on a phone: 11 x 15, not 12 x 16")
        << QSize(390, 830) << QSize(3024, 4032) << 800 / 4032.0 << TDivision{11, 15} << TDivision{12, 16};
    QTest::newRow("an upright 1080 x 1920 picture on a phone: 16 rows, not 17")
        << QSize(390, 880) << QSize(1080, 1920) << 850 / 1920.0 << TDivision{9, 16} << TDivision{9, 17};
  }
  void limits() {
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(double, scale);
    QFETCH(TDivision, limits);
    QFETCH(TDivision, inDouble);
    const QSize area = client - QSize(30, 30);
    const double fit = FitScaleInto(area, picture.width(), picture.height());
    QCOMPARE(fit, scale);
    const TDivision got = DivisionLimits(picture.width(), picture.height(), fit);
    QCOMPARE(got.Columns, limits.Columns);
    QCOMPARE(got.Rows, limits.Rows);
    // The same reckoning in double precision.
    const auto inDoubles = [&](int ASide) { return static_cast<int>(std::trunc(ASide * scale / MinTileSize)); };
    QCOMPARE(inDoubles(picture.width()), inDouble.Columns);
    QCOMPARE(inDoubles(picture.height()), inDouble.Rows);
  }

  // Extended precision's operations, each rounded to a 64-bit significand with ties to even,
  // give x87's bits on every build (here in software where long double is another format):
  // the sign, the significand and the exponent of its leading bit, as x87 holds them.
  void extended_data() {
    QTest::addColumn<TExtended>("value");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<quint64>("significand");
    QTest::addColumn<int>("exponent");
    QTest::newRow("4 / 3, rounded up") << TExtended(4) / 3 << false << 0xAAAAAAAAAAAAAAABull << 0;
    QTest::newRow("the dialogs' 4/3") << DialogAspect << false << 0xAAAAAAAAAAAAAAABull << 0;
    QTest::newRow("-5 / 7, rounded down") << TExtended(-5) / 7 << true << 0xB6DB6DB6DB6DB6DBull << -1;
    QTest::newRow("3000 * double(1000 / 3000): below 1000")
        << 3000 * TExtended(1000 / 3000.0) << false << 0xF9FFFFFFFFFFFC18ull << 9;
    QTest::newRow("1920 * double(1250 / 1920) / 50: below 25")
        << 1920 * TExtended(1250 / 1920.0) / 50 << false << 0xC7FFFFFFFFFFFCCDull << 4;
    QTest::newRow("1 + 2^-64: a tie, to the even 1") << TExtended(1) + TExtended(0x1p-64) << false
                                                      << 0x8000000000000000ull << 0;
    QTest::newRow("(1 + 2^-63) + 2^-64: a tie, up to the even")
        << (TExtended(1) + TExtended(0x1p-63)) + TExtended(0x1p-64) << false << 0x8000000000000002ull << 0;
    QTest::newRow("2^-1 - 2^-66: a tie across the power of two, to 0.5")
        << TExtended(0x1p-1) - TExtended(0x1p-66) << false << 0x8000000000000000ull << -1;
    QTest::newRow("1600 - 1000 * double(1 / 3)") << 1600 - 1000 * TExtended(1 / 3.0) << false
                                                  << 0x9E555555555555FCull << 10;
    QTest::newRow("(2^63 + 1) * 3: the product's last bits rounded")
        << (TExtended(0x1p63) + 1) * 3 << false << 0xC000000000000002ull << 64;
  }
  void extended() {
    QFETCH(TExtended, value);
    QFETCH(bool, negative);
    QFETCH(quint64, significand);
    QFETCH(int, exponent);
    const TExtendedParts parts = PartsOf(value);
    QCOMPARE(parts.Negative, negative);
    QCOMPARE(parts.Significand, significand);
    QCOMPARE(parts.Exponent, exponent);
  }

  // The software type against x87 itself, where long double is x87's: the four operations
  // on random pictures' figures (integers, quotients of integers, doubles of every size),
  // each followed by one with an integer, then the conversions back.
  void softExtendedAgreesWithX87() {
    if (std::numeric_limits<long double>::digits != 64)
      QSKIP("long double is not x87's format on this build");
    QRandomGenerator generator(20261218);
    const auto value = [&generator]() -> double {
      switch (generator.bounded(3)) {
      case 0: return generator.bounded(-10000, 10000);
      case 1: return double(generator.bounded(1, 5000)) / generator.bounded(1, 5000);
      default: return std::ldexp(generator.generateDouble() + 0.5, generator.bounded(-40, 40));
      }
    };
    const auto same = [](TSoftExtended ASoft, long double AX87) {
      return std::ldexp(static_cast<long double>(ASoft.Significand()), ASoft.Exponent() - 63) ==
                 (ASoft.Negative() ? -AX87 : AX87) &&
             static_cast<double>(ASoft) == static_cast<double>(AX87);
    };
    for (int i = 0; i < 200000; ++i) {
      const double a = value();
      const double b = value() ?: 3;
      const int k = generator.bounded(1, 3000);
      TSoftExtended soft;
      long double x87 = 0;
      switch (i % 4) {
      case 0: soft = TSoftExtended(a) + TSoftExtended(b); x87 = static_cast<long double>(a) + b; break;
      case 1: soft = TSoftExtended(a) - TSoftExtended(b); x87 = static_cast<long double>(a) - b; break;
      case 2: soft = TSoftExtended(a) * TSoftExtended(b); x87 = static_cast<long double>(a) * b; break;
      default: soft = TSoftExtended(a) / TSoftExtended(b); x87 = static_cast<long double>(a) / b; break;
      }
      if (!same(soft, x87))
        QFAIL(qPrintable(QStringLiteral("%1 and %2, operation %3").arg(a, 0, 'g', 17).arg(b, 0, 'g', 17).arg(i % 4)));
      switch (i / 4 % 4) {
      case 0: soft = soft + k; x87 = x87 + k; break;
      case 1: soft = k - soft; x87 = k - x87; break;
      case 2: soft = soft * k; x87 = x87 * k; break;
      default: soft = soft / k; x87 = x87 / k; break;
      }
      QVERIFY2(same(soft, x87), qPrintable(QStringLiteral("%1 and %2 with %3").arg(a, 0, 'g', 17).arg(b, 0, 'g', 17).arg(k)));
      if (std::fabs(x87) < 1e15) {
        QCOMPARE(soft.Truncated(), static_cast<long long>(std::trunc(x87)));
        QCOMPARE(soft.Rounded(), std::llrint(x87));
      }
      QCOMPARE(soft < TSoftExtended(a), x87 < a);
    }
  }
  // The game dialogs' common bounds from the maximised main window: its client area below
  // the menu bar, its outer width and the left edge of the area it covers. Every test that
  // checks a dialog's place on a real display takes its figures from this one function.
  void dialogBounds_data() {
    QTest::addColumn<QRect>("client");
    QTest::addColumn<int>("outerWidth");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("bounds");
    const QRect screen(0, 0, 1920, 1080);
    QTest::newRow("700 high: 640 x 853 (853.33), 30 below the client's top")
        << QRect(0, 20, 1032, 700) << 1032 << screen << QRect(89, 50, 853, 640);
    QTest::newRow("701 high: 641 x 855 (854.67 up)") << QRect(0, 20, 1032, 701) << 1032 << screen << QRect(88, 50, 855, 641);
    QTest::newRow("702 high: 642 x 856") << QRect(0, 20, 1032, 702) << 1032 << screen << QRect(88, 50, 856, 642);
    QTest::newRow("centred on the outer width, not the client's")
        << QRect(0, 19, 1600, 981) << 1608 << QRect(0, 0, 1600, 1000) << QRect(190, 49, 1228, 921);
    QTest::newRow("on a second monitor: from its left edge")
        << QRect(1600, 23, 1280, 1001) << 1280 << QRect(1600, 0, 1280, 1024) << QRect(1600 + 12, 53, 1255, 941);
    QTest::newRow("never lower than 450: 600 wide, centred on the client's height")
        << QRect(0, 20, 800, 480) << 800 << QRect(0, 0, 800, 500) << QRect(100, 35, 600, 450);
    QTest::newRow("a client lower than 450: the dialog reaches above it, div toward zero")
        << QRect(0, 20, 800, 401) << 800 << QRect(0, -30, 800, 480) << QRect(100, 20 - 24, 600, 450);
    QTest::newRow("a phone upright: as wide as the page, not 4/3 of the height")
        << QRect(0, 51, 390, 793) << 390 << QRect(0, 0, 390, 844) << QRect(0, 51 + 30, 390, 733);
    QTest::newRow("a phone on its side: as high as the page, not 450")
        << QRect(0, 51, 844, 339) << 844 << QRect(0, 0, 844, 390) << QRect(122, 51 - 25, 600, 390);
    QTest::newRow("a screen turned upright: as wide as the screen")
        << QRect(0, 23, 1080, 1897) << 1080 << QRect(0, 0, 1080, 1920) << QRect(0, 23 + 30, 1080, 1837);
  }
  void dialogBounds() {
    QFETCH(QRect, client);
    QFETCH(int, outerWidth);
    QFETCH(QRect, area);
    QFETCH(QRect, bounds);
    QCOMPARE(DialogBounds(client, outerWidth, area), bounds);
  }

  // A button's left edge in a client area this wide: centred on the first or the second
  // third (the New-game dialog, the "Jelenlegi" viewer), rounded, ties to even; centred on
  // the whole width (the "Eredeti" viewer), the fraction dropped, toward zero.
  void buttonLeft_data() {
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("third"); // 0: centred on the whole width
    QTest::addColumn<int>("left");
    QTest::newRow("600, first third: 162.5 to the even 162") << 600 << 1 << 162;
    QTest::newRow("603, first third: 163.5 to the even 164") << 603 << 1 << 164;
    QTest::newRow("601, first third: 162.83") << 601 << 1 << 163;
    QTest::newRow("600, second third: 362.5 to the even 362") << 600 << 2 << 362;
    QTest::newRow("603, second third: 364.5 to the even 364") << 603 << 2 << 364;
    QTest::newRow("601, second third: 363.17") << 601 << 2 << 363;
    QTest::newRow("602, centred: 263.5 truncated") << 602 << 0 << 263;
    QTest::newRow("70, centred: -2.5 truncated toward zero") << 70 << 0 << -2;
  }
  void buttonLeft() {
    QFETCH(int, clientWidth);
    QFETCH(int, third);
    QFETCH(int, left);
    QCOMPARE(third ? LeftAtThird(clientWidth, third, ButtonSize.width()) : CentredLeft(clientWidth, ButtonSize.width()),
             left);
  }

  // The About box's Ok at its designed place, moved up only as far as a lower client area
  // than designed makes it; a game dialog's Ok 10 pixels above the bottom.
  void okTop_data() {
    QTest::addColumn<int>("clientHeight");
    QTest::addColumn<QPoint>("about");
    QTest::addColumn<int>("dialog");
    QTest::newRow("130 high: the designed place") << 130 << QPoint(54, 94) << 95;
    QTest::newRow("122 high: just whole at the designed place") << 122 << QPoint(54, 94) << 87;
    QTest::newRow("121 high: a pixel up") << 121 << QPoint(54, 93) << 86;
    QTest::newRow("415 high") << 415 << QPoint(54, 94) << 380;
  }
  void okTop() {
    QFETCH(int, clientHeight);
    QFETCH(QPoint, about);
    QFETCH(int, dialog);
    QCOMPARE(AboutOkPlace(clientHeight, ButtonSize.height()), about);
    QCOMPARE(OkButtonTop(clientHeight, ButtonSize.height()), dialog);
  }

  // The board on the main window's client area: the scaled picture centred, each half
  // rounded, ties to even; the tiles the rounded scaled sides divided by the counts,
  // truncated, so the board may be smaller than the picture.
  void boardPlace_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<TDivision>("division");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("tile");
    QTest::newRow("400 x 300 fits: 2 x 2 of 200 x 150")
        << QSize(1600, 940) << QSize(400, 300) << TDivision{2, 2} << QPoint(600, 320) << QSize(200, 150);
    QTest::newRow("halves of 600.5 and 320.5 to the even below")
        << QSize(1601, 941) << QSize(400, 300) << TDivision{2, 2} << QPoint(600, 320) << QSize(200, 150);
    QTest::newRow("halves of 601.5 and 321.5 to the even above")
        << QSize(1603, 943) << QSize(400, 300) << TDivision{2, 2} << QPoint(602, 322) << QSize(200, 150);
    QTest::newRow("3000 x 2000 shrunk to 1000 x 666.67: 7 x 3 tiles of 142 x 222")
        << QSize(1030, 730) << QSize(3000, 2000) << TDivision{7, 3} << QPoint(15, 32) << QSize(142, 222);
    QTest::newRow("600 x 2000 by its height to 210 x 700: 4 x 13 tiles of 52 x 53")
        << QSize(1030, 730) << QSize(600, 2000) << TDivision{4, 13} << QPoint(410, 15) << QSize(52, 53);
  }
  void boardPlace() {
    QFETCH(QSize, client);
    QFETCH(QSize, picture);
    QFETCH(TDivision, division);
    QFETCH(QPoint, origin);
    QFETCH(QSize, tile);
    const double scale = FitScaleInto(FitArea(client), picture.width(), picture.height());
    const TBoardPlace place = BoardPlace(client, picture, scale, division);
    QCOMPARE(place.Origin, origin);
    QCOMPARE(place.Tile, tile);
  }

  void findNumbers_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("found");
    QTest::addColumn<TCell>("cell");
    const QString grid = QStringLiteral("5 2 3 / 4 1 6 / 7 9 8");
    QTest::newRow("first cell") << grid << 5 << true << TCell{0, 0};
    QTest::newRow("middle") << grid << 1 << true << TCell{1, 1};
    QTest::newRow("last cell") << grid << 8 << true << TCell{2, 2};
    // The gap is stored as the highest number, columns times rows, so it is found like any tile.
    QTest::newRow("the gap's number") << grid << 9 << true << TCell{2, 1};
    QTest::newRow("no such number") << grid << 42 << false << TCell{};
    QTest::newRow("0 is no number") << grid << 0 << false << TCell{};
    QTest::newRow("3 x 2") << QStringLiteral("6 1 2 / 3 4 5") << 6 << true << TCell{0, 0};
  }
  void findNumbers() {
    QFETCH(QString, grid);
    QFETCH(int, number);
    QFETCH(bool, found);
    QFETCH(TCell, cell);
    const TSzamtomb numbers = NumbersOf(grid);
    const std::optional<TCell> where = FindNumber(numbers, number);
    QCOMPARE(where.has_value(), found);
    // An empty optional must not be dereferenced, and number - 1 is an index only for numbers on
    // the board: 0 would wrap round to a huge one.
    if (found) {
      QCOMPARE(*where, cell);
      QCOMPARE(CellsByNumber(numbers)[std::size_t(number) - 1], cell);
    }
  }

  void solvedOrder_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<bool>("solved");
    QTest::newRow("3 x 3 whole") << "1 2 3 / 4 5 6 / 7 8 9" << true;
    QTest::newRow("4 x 2 whole") << "1 2 3 4 / 5 6 7 8" << true;
    QTest::newRow("2 x 4 whole") << "1 2 / 3 4 / 5 6 / 7 8" << true;
    QTest::newRow("last two swapped") << "1 2 3 / 4 5 6 / 7 9 8" << false;
    QTest::newRow("first two swapped") << "2 1 3 / 4 5 6 / 7 8 9" << false;
    // This grid counts down the columns, so a check that walked columns before rows would wrongly
    // accept it.
    QTest::newRow("columns read as rows") << "1 4 7 / 2 5 8 / 3 6 9" << false;
  }
  void solvedOrder() {
    QFETCH(QString, grid);
    QFETCH(bool, solved);
    QCOMPARE(InSolvedOrder(NumbersOf(grid)), solved);
  }

  void solvedNumbers() {
    QCOMPARE(TextOf(SolvedNumbers({4, 2})), QStringLiteral("1 2 3 4 / 5 6 7 8"));
    QCOMPARE(TextOf(SolvedNumbers({2, 3})), QStringLiteral("1 2 / 3 4 / 5 6"));
    QVERIFY(InSolvedOrder(SolvedNumbers({7, 5})));
  }

  // The walk with the draws given: (columns x rows)^2 draws of 0..3, the script repeated.
  void walk_data() {
    QTest::addColumn<TDivision>("division");
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<QString>("after");
    QTest::addColumn<TCell>("gap");
    // 0 up, 1 down, 2 left, 3 right; the gap starts at the bottom right.
    QTest::newRow("2 x 2: only steps off the board") << TDivision{2, 2} << QList<int>{1, 3} << "1 2 / 3 4"
                                                     << TCell{1, 1};
    // The gap's number trades places with the 2 above it; the other 15 of the 16 draws point
    // right, off the board, and change nothing.
    QTest::newRow("2 x 2: one step up, then off the board")
        << TDivision{2, 2} << (QList<int>{0} + QList<int>(15, 3)) << "1 4 / 3 2" << TCell{0, 1};
    // One turn of four steps passes the three tiles round by one place, so three turns restore the
    // board and the fourth leaves it as after a single turn.
    QTest::newRow("2 x 2: four turns round the board")
        << TDivision{2, 2} << QList<int>{0, 2, 1, 3} << "3 1 / 2 4" << TCell{1, 1};
    QTest::newRow("3 x 2: left twice, up once, then off the board")
        << TDivision{3, 2} << (QList<int>{2, 2} + QList<int>(34, 0)) << "6 2 3 / 1 4 5" << TCell{0, 0};
  }
  void walk() {
    QFETCH(TDivision, division);
    QFETCH(QList<int>, draws);
    QFETCH(QString, after);
    QFETCH(TCell, gap);
    TSzamtomb numbers = SolvedNumbers(division);
    // The walk is told where the gap is and keeps this cell up to date, so it must start on the
    // highest number, which the solved order puts at the bottom right.
    TCell at{division.Rows - 1, division.Columns - 1};
    int drawn = 0;
    WalkTheGap(numbers, at, division, [&](int ARange) {
      // A failing QCOMPARE does a bare return, which a lambda returning int cannot contain. The
      // inner lambda returns nothing and takes it; the failure is still recorded and the walk goes
      // on.
      [&] { QCOMPARE(ARange, 4); }();
      return draws[drawn++ % draws.size()];
    }, [&](int ARow, int AColumn) { return OnBoard(division, {ARow, AColumn}); });
    const int cells = division.Columns * division.Rows;
    QCOMPARE(drawn, cells * cells); // steps off the board count too
    QCOMPARE(TextOf(numbers), after);
    QCOMPARE(at, gap);
    // Guards against the cell and the grid drifting apart: the highest number must lie where the
    // walk says the gap is.
    QCOMPARE(numbers[std::size_t(gap.Row)][std::size_t(gap.Column)], cells);
  }
};

// The guiless main creates a QCoreApplication only, so these tests run without a display; QSize
// and QRect need no more than QtCore.
QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
