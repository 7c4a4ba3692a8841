// The game controller: owns the running game (picture, division, board of tiles) and
// runs every dialog the game needs.
#pragma once

#include "common/uParameterek.h"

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
  // window releases it). Reads the main window (through the program-wide reference) for the
  // dialogs' common geometry and seeds the generator.
  explicit TVezerlo(TFormFo *AOwner);
  ~TVezerlo() override;

  // New-game dialog; on confirmation the running game is replaced. With a picture file
  // (one dropped onto the main window) the dialog opens that picture at once, as
  // "Megnyitás..." does with a chosen file.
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
  void KeyPressed(unsigned short AKey);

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

  TFormFo *MainForm() const { return FOwner; }
  QWidget *DialogParent() const;
  // The dialog geometry for the main window's client area (below the menu bar), the main
  // window's outer width and its monitor's available area.
  void ReckonDialogGeometry(const QRect &AClient, int AOuterWidth, const QRect &AMonitor);
  // The tile numbers as the board stands, [row][column]; a released tile reads as 0.
  TSzamtomb Numbers() const;

  // Board construction's steps: where the board goes for the picture at its scale, and one
  // tile control per cell from the shuffled numbers.
  void PlaceBoard(long double AWidth, long double AHeight);
  TKeptomb MakeTiles(const TSzamtomb &ANumbers, QSize ATile);
  // The New-game dialog's steps: the dialog with the running game, and its confirmed division
  // taken into a new game.
  std::unique_ptr<TFormUj> NewGameDialog();
  void StartConfirmedGame(std::unique_ptr<TFormUj> ADialog);

  // Copies the source's picture into the target, cropped to a multiple of the division.
  void CropToDivision(TImage *AImage, const TPicture &ASource, TDivision ADivision);
  // Sizes and centres the image control inside the rectangle.
  void FitIntoRect(TImage *AImage, TRect ARect);
  // Draws the division's inner lines onto the image's bitmap.
  void DrawGridLines(TImage *AImage, TDivision ADivision);
  // Cuts the game's picture into tile controls and lays them out on the main window.
  void BuildBoard();
  // Numbers the grid in solved order and shuffles it by a random walk of the gap.
  void FillAndShuffle(TSzamtomb &ANumbers);
  // The cell lies on the board.
  bool InBounds(int ARow, int AColumn) const;
  // Releases the game's picture and every tile control.
  void FreeGame();
  // Exchanges the cell's tile with the gap, then checks completion.
  void MoveTile(int ARow, int AColumn);
  // Completion check; the success message.
  void CheckSolved();

  TFormFo *FOwner;
  std::unique_ptr<TPicture> FPicture;
  std::unique_ptr<TPicture> FNewPicture;
  TDivision FDivision;
  TDivision FMaxDivision;
  QString FDroppedFile; // the file the next OpenPicture takes instead of asking
  TKeptomb FTiles;
  int FBoardLeft = 0;
  int FBoardTop = 0;
  int FGapCol = 0;
  int FGapRow = 0;
  TDialogGeometry FDialogGeometry;
  bool FSolved = false;
};
