// The game controller: the running game on screen (its picture, and its tile controls laid
// out as the board in game/rules/ says), the picture geometry, the picture files, and the
// game dialogs' flow.
#include "game/uVezerlo.h"

#include "common/uKonstansok.h"
#include "game/rules/uHelyek.h"
#include "game/rules/uSzabalyok.h"
#include "forms/FrmEredeti.h"
#include "forms/FrmFo.h"
#include "forms/FrmJelenlegi.h"
#include "forms/FrmNevjegy.h"
#include "forms/FrmUj.h"
#include "platform/Platform.h"

#include <cmath>
#include <functional>
#include <utility>

namespace {

// Releases every tile control (a released one reads as null) and empties the grid.
void DeleteTiles(TKeptomb &ATiles) {
  for (auto &row : ATiles)
    for (auto &tile : row)
      delete tile.data();
  ATiles.clear();
}

// Puts Ok 10 pixels above the bottom of the dialog's client area.
void PlaceOkButton(TFormOk *ADialog) {
  ADialog->btOk->SetTop(OkButtonTop(ADialog->ClientHeight(), ADialog->btOk->Height()));
}

// Lays out a game dialog's controls now and again whenever its client size changes once
// it is up: Ok's height, then the rest by ALayOut.
void KeepLaidOut(TFormOk *ADialog, const std::function<void()> &ALayOut) {
  ALayOut();
  ADialog->OnResize = [ADialog, ALayOut] {
    PlaceOkButton(ADialog);
    ALayOut();
  };
}

// Puts Ok at the first third of the dialog's width and the second button at the second,
// each centred there, the second on Ok's line.
void PlaceAtThirds(TFormOk *ADialog, TButton *ASecond) {
  TButton *ok = ADialog->btOk;
  const int clientWidth = ADialog->ClientWidth();
  ok->SetLeft(LeftAtThird(clientWidth, 1, ok->Width()));
  ASecond->SetTop(ok->Top());
  ASecond->SetLeft(LeftAtThird(clientWidth, 2, ASecond->Width()));
}
} // namespace

// ---------------------------------------------------------------------------------------
// Creation, dialog placing, release

TVezerlo::TVezerlo(TFormFo *AOwner) : FOwner(AOwner) {
  // The dialog geometry comes once the main window is maximised (it is not yet up).
  FPicture = std::make_unique<TPicture>();
  FDivision = NoGame;
  Randomize();
}

TVezerlo::~TVezerlo() { DeleteTiles(FTiles); }

QWidget *TVezerlo::DialogParent() const {
  // A file dialog belongs to the dialog it was opened from, so it stays above it.
  if (QWidget *modal = QApplication::activeModalWidget())
    return modal;
  return Owner();
}

void TVezerlo::MeasureDialogGeometry() {
  TFormFo *form = Owner();
  // Measured again only on a monitor other than the one measured on.
  const QRect monitor = form->MonitorArea();
  if (FDialogGeometry.Fixed && monitor == FDialogGeometry.Monitor)
    return;
  ReckonDialogGeometry(QRect(form->ClientOrigin(), QSize(form->ClientWidth(), form->ClientHeight())), form->Width(),
                       monitor);
}

void TVezerlo::ReckonDialogGeometry(const QRect &AClient, int AOuterWidth, const QRect &AMonitor) {
  FDialogGeometry.Monitor = AMonitor;
  FDialogGeometry.Bounds = DialogBounds(AClient, AOuterWidth, AMonitor);
}

void TVezerlo::PlaceDialog(TFormOk *ADialog) {
  TFormFo *form = Owner();
  if (!FDialogGeometry.Fixed) {
    if (form->Maximised())
      MeasureDialogGeometry(); // the main window has long settled
    else if (!FDialogGeometry.Bounds.isValid())
      // Never maximised (a window manager that maximises only partly, or not at all): the
      // geometry the maximised window would give.
      ReckonDialogGeometry(form->MaximisedClient(), form->MonitorArea().width(), form->MonitorArea());
  }
  FDialogGeometry.Fixed = true;
  // A window that the window system places keeps its own place and size.
  if (ADialog->Position() != poDefault) {
    // On the main window's monitor, also where the main window went there without being
    // maximised (which would have measured that monitor).
    const QRect &measured = FDialogGeometry.Monitor;
    const QPoint shift = measured.isValid() ? form->MonitorArea().topLeft() - measured.topLeft() : QPoint();
    const QRect bounds = FDialogGeometry.Bounds.translated(shift);
    ADialog->SetHeight(bounds.height());
    ADialog->SetWidth(bounds.width());
    ADialog->SetTop(bounds.top());
    ADialog->SetLeft(bounds.left());
  }
  PlaceOkButton(ADialog);
}

void TVezerlo::FreeGame() {
  FPicture.reset();
  DeleteTiles(FTiles);
  FBoard = TTabla();
}

// ---------------------------------------------------------------------------------------
// The board

void TVezerlo::FillAndShuffle(TTabla &ABoard) {
  ABoard = TTabla(FDivision);
  ABoard.FillAndShuffle(Random);
}

void TVezerlo::ArrangeTiles(const TTabla &ABoard) {
  const TDivision division = ABoard.Division();
  if (division != FDivision || FTiles.size() != std::size_t(division.Rows))
    return;
  for (const auto &row : ABoard.Numbers())
    if (row.size() != std::size_t(division.Columns))
      return;
  // Each control goes to the cell that holds its number; the grid is made aside, so that
  // a board that misses a number leaves the tiles where they were.
  const std::vector<TCell> cells = CellsByNumber(ABoard.Numbers());
  TKeptomb arranged(std::size_t(division.Rows), std::vector<QPointer<TImage>>(std::size_t(division.Columns)));
  for (const auto &row : FTiles)
    for (TImage *tile : row) {
      const int number = tile ? tile->Tag() : 0;
      if (number < 1 || std::size_t(number) > cells.size())
        return;
      const TCell cell = cells[std::size_t(number) - 1];
      arranged[std::size_t(cell.Row)][std::size_t(cell.Column)] = tile;
    }
  for (int i = 0; i < division.Rows; ++i)
    for (int j = 0; j < division.Columns; ++j) {
      const TImage *tile = arranged[std::size_t(i)][std::size_t(j)];
      if (!tile || tile->Tag() != ABoard.Number(i, j))
        return;
    }
  FBoard = ABoard;
  FTiles = std::move(arranged);
  for (int i = 0; i < division.Rows; ++i)
    for (int j = 0; j < division.Columns; ++j) {
      TImage *tile = FTiles[std::size_t(i)][std::size_t(j)];
      tile->move(FBoardLeft + j * tile->Width(), FBoardTop + i * tile->Height());
      tile->setVisible(tile->Tag() != FBoard.GapNumber() || FBoard.Solved());
    }
}

void TVezerlo::Reshuffle() {
  if (FTiles.empty())
    return;
  TTabla board;
  FillAndShuffle(board);
  ArrangeTiles(board);
}

void TVezerlo::TileClicked(int ANumber) { MoveTile(FBoard.TileClicked(ANumber)); }

void TVezerlo::KeyPressed(TArrowKey AKey) { MoveTile(FBoard.KeyPressed(AKey)); }

void TVezerlo::MoveTile(const TMove &AMove) {
  if (!AMove.Made)
    return;
  // A key that names no tile exchanged the gap with itself: no control moves.
  if (AMove.Tile != AMove.Gap) {
    QPointer<TImage> &tile = FTiles[std::size_t(AMove.Tile.Row)][std::size_t(AMove.Tile.Column)];
    QPointer<TImage> &gap = FTiles[std::size_t(AMove.Gap.Row)][std::size_t(AMove.Gap.Column)];
    const QPoint place = tile->pos();
    tile->move(gap->pos());
    gap->move(place);
    std::swap(tile, gap);
  }
  CheckSolved(AMove);
}

void TVezerlo::CheckSolved(const TMove &AMove) {
  if (!AMove.Solved)
    return;
  // The board is whole already: clicks and keys that the message box's own event loop
  // lets through change nothing, and bring no second message.
  FTiles[std::size_t(FBoard.GapRow())][std::size_t(FBoard.GapCol())]->setVisible(true);
  TApplication::MessageBox(SolvedText, SolvedCaption);
}

// ---------------------------------------------------------------------------------------
// Picture geometry and drawing

double TVezerlo::FitScale(int AWidth, int AHeight) const {
  return FitScaleInto(FitArea(QSize(Owner()->ClientWidth(), Owner()->ClientHeight())), AWidth, AHeight);
}

void TVezerlo::CropToDivision(TImage *AImage, const TPicture &ASource, TDivision ADivision) {
  const TCrop crop = CropOf(QSize(ASource.Width(), ASource.Height()), ADivision);
  // A view of the picture's pixels: the viewers only read them; the preview's grid lines
  // are drawn on a copy of its own.
  AImage->SetBitmap(ShareBitmap(ASource.Bitmap(), crop.Whole()));
  AImage->SetStretch(true);
}

void TVezerlo::FitIntoRect(TImage *AImage, TRect ARect) {
  const int rectWidth = ARect.Width();
  const int rectHeight = ARect.Height();
  const int bitmapWidth = AImage->Bitmap().width();
  const int bitmapHeight = AImage->Bitmap().height();
  int width;
  int height;
  if (bitmapWidth <= rectWidth && bitmapHeight <= rectHeight) {
    width = bitmapWidth; // never enlarged
    height = bitmapHeight;
  } else {
    const double ratio = ToDouble(TExtended(bitmapWidth) / bitmapHeight);
    const long long widthFitHeight = Rounded(rectWidth / TExtended(ratio));
    if (ratio >= 1 && widthFitHeight <= rectHeight) {
      width = rectWidth;
      height = static_cast<int>(widthFitHeight);
    } else {
      width = static_cast<int>(Rounded(rectHeight * TExtended(ratio)));
      height = rectHeight;
    }
  }
  AImage->resize(width, height);
  AImage->move(ARect.Left + (rectWidth - width) / 2, ARect.Top + (rectHeight - height) / 2);
}

void TVezerlo::DrawGridLines(TImage *AImage, TDivision ADivision) {
  if (AImage->Bitmap().isNull())
    return;
  const int bitmapWidth = AImage->Bitmap().width();
  const int bitmapHeight = AImage->Bitmap().height();
  // At least one screen pixel once the control shrinks the bitmap.
  const int penWidth =
      AImage->Width() > 0 ? static_cast<int>(Truncated(TExtended(bitmapWidth) / AImage->Width())) + 1 : 1;
  AImage->ModifyBitmap([&](QImage &ABitmap) {
    TCanvas canvas(ABitmap, penWidth);
    const auto DrawLine = [&canvas](int AX1, int AY1, int AX2, int AY2) {
      canvas.MoveTo(AX1, AY1);
      canvas.LineTo(AX2, AY2);
    };
    for (int i = 1; i < ADivision.Columns; ++i) {
      const int x = static_cast<int>(Rounded(TExtended(bitmapWidth) / ADivision.Columns * i));
      DrawLine(x, 0, x, bitmapHeight);
    }
    for (int i = 1; i < ADivision.Rows; ++i) {
      const int y = static_cast<int>(Rounded(TExtended(bitmapHeight) / ADivision.Rows * i));
      DrawLine(0, y, bitmapWidth, y);
    }
  });
}

void TVezerlo::DrawPreview(TImage *AImage, TDivision ADivision, TRect ARect) {
  if (!FNewPicture || FNewPicture->Empty())
    return;
  CropToDivision(AImage, *FNewPicture, ADivision);
  FitIntoRect(AImage, ARect);
  DrawGridLines(AImage, ADivision);
}

// ---------------------------------------------------------------------------------------
// Board construction

void TVezerlo::BuildBoard() {
  const QImage &picture = FPicture->Bitmap();
  const double scale = FitScale(picture.width(), picture.height());
  const TBoardPlace place =
      BoardPlace(QSize(Owner()->ClientWidth(), Owner()->ClientHeight()), picture.size(), scale, FDivision);
  FBoardLeft = place.Origin.x();
  FBoardTop = place.Origin.y();
  TTabla board;
  FillAndShuffle(board);
  FTiles = MakeTiles(board, place.Tile);
  ArrangeTiles(board);
}

TKeptomb TVezerlo::MakeTiles(const TTabla &ABoard, QSize ATile) {
  TFormFo *form = Owner();
  const QImage &picture = FPicture->Bitmap();
  const int columns = FDivision.Columns;
  const int rows = FDivision.Rows;
  const TCrop crop = CropOf(picture.size(), FDivision);

  // The tiles are shown shrunk from one copy of the cut picture at the board's size, made
  // in one pass when the board is first painted; each tile's piece stays at the picture's
  // resolution, sharing the picture's pixels.
  std::shared_ptr<TScaledPicture> shown;
  if (ATile != QSize(crop.SliceWidth, crop.SliceHeight))
    shown = std::make_shared<TScaledPicture>(ShareBitmap(picture, crop.Whole()),
                                             QSize(columns * ATile.width(), rows * ATile.height()));

  // The board is made aside and taken over whole: if a tile cannot be made, no half
  // board is left behind.
  TKeptomb tiles(rows, std::vector<QPointer<TImage>>(columns));
  try {
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j) {
        const int number = ABoard.Number(i, j);
        TImage *tile = new TImage(form->Client());
        tiles[i][j] = tile;
        tile->SetTag(number);
        tile->SetStretch(true);
        tile->resize(ATile);
        tile->SetBitmap(ShareBitmap(picture, crop.Slice(number)));
        if (shown) {
          const int column = (number - 1) % columns;
          const int row = (number - 1) / columns;
          tile->SetScaledPart(shown, QRect(QPoint(column * ATile.width(), row * ATile.height()), ATile));
        }
        tile->OnClick = [form](TImage *ASender) { form->ImageClick(ASender); };
      }
  } catch (...) {
    DeleteTiles(tiles);
    throw;
  }
  return tiles;
}

// ---------------------------------------------------------------------------------------
// Picture files

void TVezerlo::OpenPicture(TDivision &ALimits) {
  ALimits = NoLimits;
  TOpenPictureDialog dialog(DialogParent());
  dialog.Filter = OpenFilter;
  Screen::SetCursor(crDefault);
  const bool chosen = dialog.Execute();
  Screen::SetCursor(crHourGlass);
  if (chosen)
    LoadPicture(dialog.FileName, ALimits);
}

void TVezerlo::LoadPicture(const QString &AFileName, TDivision &ALimits) {
  ALimits = NoLimits;
  if (!FileExists(AFileName)) {
    TApplication::MessageBox(MissingPictureText, ErrorCaption);
    return;
  }
  auto picture = std::make_unique<TPicture>();
  picture->LoadFromFile(AFileName);
  const double scale = FitScale(picture->Width(), picture->Height());
  const TDivision limits = DivisionLimits(picture->Width(), picture->Height(), scale);
  if (limits.Columns < MinDivision || limits.Rows < MinDivision) {
    picture.reset();
    TApplication::MessageBox(QString::asprintf(TooSmallFormat, MinDivision * MinTileSize), ErrorCaption);
    return;
  }
  FNewPicture = std::move(picture);
  ALimits = limits;
}

void TVezerlo::SaveCurrent(TImage *AImage) {
  TSavePictureDialog dialog(DialogParent());
  dialog.DefaultExt = SaveDefaultExt;
  dialog.Filter = SaveFilter;
  if (!dialog.Execute())
    return;
  Screen::SetCursor(crHourGlass);
  // The format follows the chosen entry alone, not the name's extension.
  if (dialog.FilterIndex == 1)
    SaveBitmapToFile(AImage->Bitmap(), dialog.FileName);
  else
    SaveJpegToFile(AImage->Bitmap(), dialog.FileName);
  // The whole file is written: it goes where the player's saved files go.
  DeliverWrittenFile(dialog.FileName);
  Screen::SetCursor(crDefault);
}

// ---------------------------------------------------------------------------------------
// Dialogs

void TVezerlo::NewGame(const QString &APictureFile) {
  std::unique_ptr<TFormUj> dialog = NewGameDialog(APictureFile);
  if (dialog->ShowModal() == mrOk)
    StartConfirmedGame(std::move(dialog));
  else
    FNewPicture.reset();
}

std::unique_ptr<TFormUj> TVezerlo::NewGameDialog(const QString &APictureFile) {
  FNewPicture = std::make_unique<TPicture>();
  auto dialog = std::make_unique<TFormUj>(this);
  TDivision limits = NoLimits;
  if (GameStarted()) {
    FNewPicture->Assign(FPicture->Bitmap());
    limits = FMaxDivision;
  }
  if (!APictureFile.isEmpty()) {
    // As "Megnyitás..." with the file chosen, whose handler reports a file that cannot be
    // read and goes on; a file refused either way leaves the dialog as it would have been
    // without it.
    TDivision opened = NoLimits;
    CallHandler([&] { LoadPicture(APictureFile, opened); });
    if (opened != NoLimits)
      limits = opened;
  }
  dialog->SetDivision(FDivision, limits);
  PlaceDialog(dialog.get());
  KeepLaidOut(dialog.get(), [dialog = dialog.get()] { PlaceAtThirds(dialog, dialog->btMegse); });
  return dialog;
}

void TVezerlo::StartConfirmedGame(std::unique_ptr<TFormUj> ADialog) {
  // The spin edits hold only values within their limits; a division outside them never
  // reaches a game.
  const TDivision limits{ADialog->seVizszintes->MaxValue(), ADialog->seFuggoleges->MaxValue()};
  const TDivision division{qBound(MinDivision, ADialog->seVizszintes->Value(), limits.Columns),
                           qBound(MinDivision, ADialog->seFuggoleges->Value(), limits.Rows)};
  // The dialog's preview holds a copy of the picture: let it go before the board is made.
  ADialog.reset();
  FreeGame();
  FPicture = std::move(FNewPicture);
  FDivision = division;
  FMaxDivision = limits;
  Owner()->EnableGameMenus();
  try {
    BuildBoard();
  } catch (...) {
    // No board could be made: back to "no game", so nothing works on a missing board.
    FDivision = NoGame;
    FMaxDivision = {};
    FPicture = std::make_unique<TPicture>();
    throw;
  }
}

void TVezerlo::ShowSolved() {
  if (FTiles.empty()) {
    Screen::SetCursor(crDefault);
    return;
  }
  auto viewer = std::make_unique<TFormEredeti>(this);
  PlaceDialog(viewer.get());
  CropToDivision(viewer->Image1, *FPicture, FDivision);
  KeepLaidOut(viewer.get(), [this, viewer = viewer.get()] {
    viewer->btOk->SetLeft(CentredLeft(viewer->ClientWidth(), viewer->btOk->Width()));
    FitIntoRect(viewer->Image1, {10, 10, viewer->ClientWidth() - 10, viewer->btOk->Top() - 10});
  });
  viewer->ShowModal();
}

void TVezerlo::ShowCurrent() {
  if (FTiles.empty()) {
    Screen::SetCursor(crDefault);
    return;
  }
  const int columns = FDivision.Columns;
  const int rows = FDivision.Rows;
  const TCrop crop = CropOf(QSize(FPicture->Width(), FPicture->Height()), FDivision);
  QImage composed = NewBitmap(crop.Whole().width(), crop.Whole().height());
  // Every cell, the gap's too: the hidden tile keeps its piece of the picture.
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      DrawBitmap(composed, j * crop.SliceWidth, i * crop.SliceHeight, FTiles[i][j]->Bitmap());

  auto viewer = std::make_unique<TFormJelenlegi>(this);
  PlaceDialog(viewer.get());
  viewer->Image1->SetBitmap(composed);
  composed = QImage();
  KeepLaidOut(viewer.get(), [this, viewer = viewer.get()] {
    PlaceAtThirds(viewer, viewer->btMentes);
    FitIntoRect(viewer->Image1, {10, 10, viewer->ClientWidth() - 10, viewer->btOk->Top() - 10});
  });
  viewer->ShowModal();
}

void TVezerlo::ShowAbout() {
  auto about = std::make_unique<TFormNevjegy>(this);
  about->ShowModal();
}
