// Boards drawn as text for the tests: the numbers row by row, rows parted by "/" ("1 2 3 /
// 4 6 5", the gap written as its own number), and the shortest way to put a small board
// together; and the board's types as QtTest's tables and messages take them. Qt Core only,
// so the tests without windows share it.
#pragma once

#include "game/rules/uTabla.h"

#include <QTest>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The numbers of a board drawn as text.
inline TSzamtomb NumbersOf(const QString &AText) {
  TSzamtomb numbers;
  for (const QString &row : AText.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    numbers.emplace_back();
    for (const QString &number : row.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      numbers.back().push_back(number.toInt());
  }
  return numbers;
}

// A board drawn as text; the gap is where the gap's number stands.
inline TTabla BoardOf(const QString &AText) { return TTabla(NumbersOf(AText)); }

// The numbers as text, the way BoardOf reads them.
inline QString TextOf(const TSzamtomb &ANumbers) {
  QStringList rows;
  for (const auto &row : ANumbers) {
    QStringList numbers;
    for (int number : row)
      numbers << QString::number(number);
    rows << numbers.join(QLatin1Char(' '));
  }
  return rows.join(QStringLiteral(" / "));
}
inline QString TextOf(const TTabla &ABoard) { return TextOf(ABoard.Numbers()); }

// The tiles to click, in turn, to put a small board (up to 3 x 3) together: the shortest
// way, found by a breadth-first search over arrangements. Empty for a board in solved order.
inline QList<int> SolvingClicks(const TTabla &ABoard) {
  const int columns = ABoard.Division().Columns;
  const int cells = columns * ABoard.Division().Rows;
  QVector<int> start;
  for (const auto &row : ABoard.Numbers())
    for (int number : row)
      start << number;
  QVector<int> home(cells);
  for (int k = 0; k < cells; ++k)
    home[k] = k + 1;
  QHash<QVector<int>, QVector<int>> cameFrom;
  QList<QVector<int>> queue{start};
  cameFrom.insert(start, {});
  for (int head = 0; head < queue.size() && !cameFrom.contains(home); ++head) {
    const QVector<int> s = queue[head];
    const int gap = int(s.indexOf(cells));
    const int left = gap % columns > 0 ? gap - 1 : -1;
    const int right = gap % columns < columns - 1 ? gap + 1 : -1;
    for (int next : {gap - columns, gap + columns, left, right}) {
      if (next < 0 || next >= cells)
        continue;
      QVector<int> t = s;
      std::swap(t[gap], t[next]);
      if (!cameFrom.contains(t)) {
        cameFrom.insert(t, s);
        queue << t;
      }
    }
  }
  QList<int> clicks;
  for (QVector<int> s = home; s != start; s = cameFrom.value(s)) {
    const QVector<int> before = cameFrom.value(s);
    clicks.prepend(s[int(before.indexOf(cells))]); // the tile that took the gap's place
  }
  return clicks;
}

Q_DECLARE_METATYPE(TCell)
Q_DECLARE_METATYPE(TDivision)
Q_DECLARE_METATYPE(TArrowKey)

namespace QTest {
template <> inline char *toString(const TCell &ACell) {
  return qstrdup(QByteArray::number(ACell.Row) + ", " + QByteArray::number(ACell.Column));
}
} // namespace QTest
