// The game controller: owns the running game (picture, division, board of tiles) and
// runs every dialog the game needs.
#pragma once

#include "common/uExtended.h"
#include "common/uParameterek.h"
#include "game/rules/uTabla.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <memory>

class TFormFo;
class TFormOk;
class TFormUj;
class TImage;
class TPicture;
class QWidget;

class TVezerlo : public QObject {
  Q_OBJECT
public:
  // Create: a controller for the main window, which owns it (not as its Qt parent: the
  // window releases it) and which it reaches through that owner (Owner()). Seeds the
  // generator; the dialogs' common geometry is read later, once the main window is
  // maximised (MeasureDialogGeometry).
  explicit TVezerlo(TFormFo *AOwner);
  ~TVezerlo() override;

  // New-game dialog; on confirmation the running game is replaced. With a picture file
  // (one dropped onto the main window) the file is first opened as "Megnyitás..." opens a
  // chosen one, and the dialog shows with it.
  void NewGame(const QString &APictureFile = QString());
  // Gives a game dialog the common size and place, and moves its Ok button.
  void PlaceDialog(TFormOk *ADialog);
  // The open-picture dialog and the loading of a picture. ALimits gets the largest
  // division the picture allows, or NoLimits if no picture was accepted.
  void OpenPicture(TDivision &ALimits);
  // The factor that fits a picture of this size into the main window.
  double FitScale(int AWidth, int AHeight) const;
  // The candidate picture, cut to the division, with grid lines, fitted into ARect.
  void DrawPreview(TImage *AImage, TDivision ADivision, TRect ARect);
  // A game has been started (and its board was made).
  bool GameStarted() const { return FDivision != NoGame; }
  // A new random arrangement of the existing tiles.
  void Reshuffle();
  // The "Eredeti" viewer: the game's picture as cut.
  void ShowSolved();
  // The "Jelenlegi" viewer: the current arrangement as one picture.
  void ShowCurrent();
  // The save-picture dialog and the writing of the image's bitmap as BMP or JPEG.
  void SaveCurrent(TImage *AImage);
  // The About box.
  void ShowAbout();
  // Moves the tile with this number into the gap if it is next to it.
  void TileClicked(int ANumber);
  // Moves the tile that an arrow key names; any other key runs the completion check.
  void KeyPressed(TArrowKey AKey);

  // The running game's board, and the tile control at each of its cells ([row][column],
  // always as the board says); both empty before the first game.
  const TTabla &Board() const { return FBoard; }
  const TKeptomb &Tiles() const { return FTiles; }
  // The board's top-left corner in the main window's client area.
  int BoardLeft() const { return FBoardLeft; }
  int BoardTop() const { return FBoardTop; }
  // Takes the board as the game's and lays the running game's tile controls out as it
  // says: each at its cell, the gap tile hidden unless the board is whole. The last step of
  // building the board and of a reshuffle. A board of another division, or one that does
  // not hold every tile number once, changes nothing.
  void ArrangeTiles(const TTabla &ABoard);

  // The dialogs' common geometry is read from the main window in its maximised state.
  // The window system applies that state only after the window is up, so the main window
  // calls this as the state arrives, and the first game dialog reads it once more; from
  // then on the geometry stays while the main window stays on that monitor. Maximised on
  // another monitor, it is measured there again.
  void MeasureDialogGeometry();

  // The main window the controller works for; the game dialogs belong to it.
  TFormFo *Owner() const { return FOwner; }

private:
  friend class TVezerloProbe; // tests and benchmarks look inside

  // The common size and place of the game dialogs (outer bounds), and the monitor's
  // available area they were measured on.
  struct TDialogGeometry {
    QRect Bounds;
    QRect Monitor;
    bool Fixed = false; // measured at the first game dialog; from then on only on another monitor
  };

  QWidget *DialogParent() const;
  // The dialog geometry for the main window's client area (below the menu bar), the main
  // window's outer width and its monitor's available area.
  void ReckonDialogGeometry(const QRect &AClient, int AOuterWidth, const QRect &AMonitor);
  // Board construction's step: one tile control per cell of the board (laid out by
  // ArrangeTiles).
  TKeptomb MakeTiles(const TTabla &ABoard, QSize ATile);
  // The New-game dialog's steps: the dialog with the running game, or with the picture file
  // given, and its confirmed division taken into a new game.
  std::unique_ptr<TFormUj> NewGameDialog(const QString &APictureFile);
  void StartConfirmedGame(std::unique_ptr<TFormUj> ADialog);
  // Loads the file as the candidate picture, with its checks and their messages. ALimits
  // gets the largest division it allows, or NoLimits if it was refused (the candidate
  // stays as it was).
  void LoadPicture(const QString &AFileName, TDivision &ALimits);

  // Copies the source's picture into the target, cropped to a multiple of the division.
  void CropToDivision(TImage *AImage, const TPicture &ASource, TDivision ADivision);
  // Sizes and centres the image control inside the rectangle.
  void FitIntoRect(TImage *AImage, TRect ARect);
  // Draws the division's inner lines onto the image's bitmap.
  void DrawGridLines(TImage *AImage, TDivision ADivision);
  // Cuts the game's picture into tile controls and lays them out on the main window.
  void BuildBoard();
  // Numbers a board of the game's division in solved order and shuffles it by a random
  // walk of the gap, with the program's generator.
  void FillAndShuffle(TTabla &ABoard);
  // Releases the game's picture and every tile control.
  void FreeGame();
  // The board's move on screen: the two tile controls it exchanged change places, then
  // the completion check's outcome.
  void MoveTile(const TMove &AMove);
  // The move found the picture whole: its last tile shows, and the success message.
  void CheckSolved(const TMove &AMove);

  TFormFo *FOwner;
  std::unique_ptr<TPicture> FPicture;
  std::unique_ptr<TPicture> FNewPicture;
  TDivision FDivision;
  TDivision FMaxDivision;
  TTabla FBoard;
  TKeptomb FTiles;
  int FBoardLeft = 0;
  int FBoardTop = 0;
  TDialogGeometry FDialogGeometry;
};
