// The fixture most tests share: a main window with its game controller, shown and active,
// a temporary folder, and a scripted answer to the program's file dialogs.
#pragma once

#include "tests/Probe.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>

// Where the tile controls do not follow the board: each control at its cell's place, the
// one at each cell carrying the board's number there, only the gap tile hidden (none once
// the board is whole); empty when they all follow it.
inline QString TilesFault(const TVezerlo *AController) {
  const TTabla &board = AController->Board();
  const TKeptomb &tiles = AController->Tiles();
  const TDivision division = board.Division();
  if (tiles.size() != std::size_t(qMax(division.Rows, 0)))
    return QStringLiteral("%1 rows of tiles, %2 on the board").arg(tiles.size()).arg(division.Rows);
  for (int i = 0; i < division.Rows; ++i) {
    if (tiles[i].size() != std::size_t(division.Columns))
      return QStringLiteral("row %1: %2 tiles, %3 columns").arg(i).arg(tiles[i].size()).arg(division.Columns);
    for (int j = 0; j < division.Columns; ++j) {
      const TImage *tile = tiles[i][j];
      if (!tile)
        return QStringLiteral("no tile at (%1,%2)").arg(i).arg(j);
      if (tile->Tag() != board.Number(i, j))
        return QStringLiteral("tile %1 at (%2,%3), the board has %4").arg(tile->Tag()).arg(i).arg(j).arg(board.Number(i, j));
      const QPoint expected(AController->BoardLeft() + j * tile->width(), AController->BoardTop() + i * tile->height());
      if (tile->pos() != expected)
        return QStringLiteral("tile %1 at (%2,%3), cell (%4,%5) wants (%6,%7)")
            .arg(tile->Tag()).arg(tile->x()).arg(tile->y()).arg(i).arg(j).arg(expected.x()).arg(expected.y());
      const bool hidden = tile->Tag() == board.GapNumber() && !board.Solved();
      if (tile->isVisibleTo(tile->parentWidget()) == hidden)
        return QStringLiteral("tile %1 visible: %2").arg(tile->Tag()).arg(hidden ? "yes" : "no");
    }
  }
  return QString();
}

class TGameFixture : public QObject {
  Q_OBJECT
protected:
  std::unique_ptr<TFormFo> FForm;
  std::unique_ptr<QTemporaryDir> FDir;
  TVezerloProbe Probe() { return TVezerloProbe(FForm->Vezerlo()); }
  // A BMP picture with distinct pixels in the temporary folder (made once per name).
  QString Bmp(const QString &AName, int AWidth, int AHeight);

protected slots:
  void init();
  void cleanup();
};

// Answers the program's file dialogs in turn, without a window: each answer names a file
// and an entry, or cancels (an empty name). Records what each dialog was given.
class TFileDialogScript {
public:
  struct TAnswer {
    QString FileName;
    int FilterIndex = 1;
  };
  struct TSeen {
    TPictureDialog::TKind Kind;
    QString Filter, DefaultExt, FileName;
    int FilterIndex;
    TCursor Cursor;
  };
  explicit TFileDialogScript(QList<TAnswer> AAnswers);
  ~TFileDialogScript();
  QList<TSeen> Seen;

private:
  QList<TAnswer> FAnswers;
};
