// Lets tests look inside the game controller and the New-game dialog, and start games
// with a given picture or board.
#pragma once

#include "forms/FrmFo.h"
#include "forms/FrmJelenlegi.h"
#include "forms/FrmNevjegy.h"
#include "forms/FrmUj.h"
#include "game/uVezerlo.h"
#include "platform/pictures/Pictures.h"
#include "tests/BoardText.h"
#include "tests/TestSupport.h"

#include <QString>
#include <QTest>
#include <QStringList>
#include <cmath>
#include <memory>
#include <optional>

class TVezerloProbe {
public:
  explicit TVezerloProbe(TVezerlo *AController) : V(AController) {}
  TVezerlo *V;

  TDivision &Division() { return V->FDivision; }
  TDivision &MaxDivision() { return V->FMaxDivision; }
  std::unique_ptr<TPicture> &Picture() { return V->FPicture; }
  std::unique_ptr<TPicture> &NewPicture() { return V->FNewPicture; }
  int DialogLeft() const { return V->FDialogGeometry.Bounds.left(); }
  int DialogTop() const { return V->FDialogGeometry.Bounds.top(); }
  int DialogWidth() const { return V->FDialogGeometry.Bounds.width(); }
  int DialogHeight() const { return V->FDialogGeometry.Bounds.height(); }
  QRect DialogBounds() const { return V->FDialogGeometry.Bounds; }
  void UnfixDialogGeometry() { V->FDialogGeometry.Fixed = false; }
  // As before the main window was ever maximised.
  void ForgetDialogGeometry() { V->FDialogGeometry = {}; }
  // Gives the game dialogs this width, one no main window's height leads to.
  void SetDialogWidth(int AWidth) { V->FDialogGeometry.Bounds.setWidth(AWidth); }

  // The board and its tiles, as the controller shows them to anyone.
  const TKeptomb &Tiles() const { return V->Tiles(); }
  bool Solved() const { return V->Board().Solved(); }
  int BoardLeft() const { return V->BoardLeft(); }
  int BoardTop() const { return V->BoardTop(); }
  // The board's numbers row by row, as BoardOf reads them.
  QString Arrangement() const { return TextOf(V->Board()); }

  // The controller's own steps, for the tests that take them one by one.
  void FreeGame() { V->FreeGame(); }
  void CropToDivision(TImage *AImage, const TPicture &ASource, TDivision ADivision) {
    V->CropToDivision(AImage, ASource, ADivision);
  }
  void FitIntoRect(TImage *AImage, TRect ARect) { V->FitIntoRect(AImage, ARect); }
  void DrawGridLines(TImage *AImage, TDivision ADivision) { V->DrawGridLines(AImage, ADivision); }

  // A running game with this picture and division, as a confirmed New-game dialog leaves
  // it (ALimits as the dialog's limits; the division itself when not given).
  void StartGame(const QImage &APicture, TDivision ADivision, TDivision ALimits = {}) {
    V->Owner()->EnableGameMenus();
    BuildGame(APicture, ADivision, ALimits);
  }
  // The same with the game menus left as they are.
  void BuildGame(const QImage &APicture, TDivision ADivision, TDivision ALimits = {}) {
    V->FreeGame();
    V->FPicture = std::make_unique<TPicture>();
    V->FPicture->Assign(APicture);
    V->FDivision = ADivision;
    V->FMaxDivision = ALimits.Columns > 0 ? ALimits : ADivision;
    V->BuildBoard();
  }

  // A game whose board is the one drawn ("1 2 3 / 4 6 5", the gap written as its own
  // number), its tiles laid out by the controller: the running game where it has the
  // board's division, else a new one of 40 x 30 tiles (the game menus left as they are).
  void MakeBoard(const QString &ABoard) {
    const TTabla board = BoardOf(ABoard);
    const TDivision division = board.Division();
    if (V->Tiles().empty() || V->FDivision != division)
      BuildGame(PatternImage(40 * division.Columns, 30 * division.Rows), division);
    V->ArrangeTiles(board);
  }

  // A candidate picture, as the New-game dialog's opening leaves it.
  void SetCandidate(const QImage &APicture) {
    V->FNewPicture = std::make_unique<TPicture>();
    V->FNewPicture->Assign(APicture);
  }
};

// Restores the main window and gives its client area (below the menu bar) this size.
inline bool SetClientSize(TFormFo *AForm, int AWidth, int AHeight) {
  AForm->showNormal();
  const int menuHeight = AForm->height() - AForm->ClientHeight();
  AForm->resize(AWidth, AHeight + menuHeight);
  return QTest::qWaitFor([&] { return AForm->ClientWidth() == AWidth && AForm->ClientHeight() == AHeight; });
}

// The controls of a dialog that do not lie whole inside its client area, each with its place.
inline QStringList ControlsNotWhole(const QWidget *ADialog) {
  QStringList outside;
  for (const QWidget *control : ADialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
    if (control->isVisible() && !ADialog->rect().contains(control->geometry()))
      outside << QStringLiteral("%1 at %2,%3 %4x%5")
                     .arg(control->objectName())
                     .arg(control->x())
                     .arg(control->y())
                     .arg(control->width())
                     .arg(control->height());
  return outside;
}

// A game dialog's button beside Ok: "Mégse" in the New-game dialog, "Mentés" in the viewer
// of the current arrangement; none in the others.
inline QRect SecondButton(const QWidget *ADialog) {
  if (const auto *uj = qobject_cast<const TFormUj *>(ADialog))
    return uj->btMegse->geometry();
  if (const auto *jelenlegi = qobject_cast<const TFormJelenlegi *>(ADialog))
    return jelenlegi->btMentes->geometry();
  return QRect();
}

// Where a game dialog's 75-pixel buttons go across a client area that wide: the left edge
// of one centred on the first (AThird 1) or the second (2) third, rounded to the nearest,
// ties to even.
inline int ButtonAtThird(int AClientWidth, int AThird) {
  return int(std::nearbyint(AClientWidth / 3.0L * AThird - 37.5L));
}

// Where the design puts a dialog's buttons for the client size it has (the table every
// test of the dialogs' layout checks against): Ok, and the second button where there is one.
struct TDesignedButtons {
  QPoint Ok;
  std::optional<QPoint> Second;
};
inline TDesignedButtons DesignedButtons(const QWidget *ADialog, QSize AClient) {
  const int w = AClient.width(), h = AClient.height();
  // The About box: Ok at its designed place, moved up as far as it must to stay whole.
  if (qobject_cast<const TFormNevjegy *>(ADialog))
    return {QPoint(54, qMin(94, h - 28)), std::nullopt};
  // The game dialogs: Ok 10 pixels above the bottom; the "Eredeti" viewer centres it with
  // the half pixel dropped, the others put their two buttons at the thirds.
  const int top = h - 35;
  if (qobject_cast<const TFormUj *>(ADialog) || qobject_cast<const TFormJelenlegi *>(ADialog))
    return {QPoint(ButtonAtThird(w, 1), top), QPoint(ButtonAtThird(w, 2), top)};
  return {QPoint(int((w - 75) / 2.0L), top), std::nullopt};
}

// A dialog as a test saw it: its client size, its buttons and the controls not whole
// inside its client area; the cursor then.
struct TSeenDialog {
  QString Name;
  QSize Client;
  QRect Ok, Second;
  QStringList NotWhole;
  TCursor Cursor = crHourGlass;
  // Where each button is not where the design puts it for this client size; empty when
  // all are.
  QString LayoutFault(const QWidget *ADialog) const {
    const TDesignedButtons designed = DesignedButtons(ADialog, Client);
    QString fault;
    if (Ok.topLeft() != designed.Ok)
      fault += QStringLiteral("Ok at %1,%2, designed %3,%4; ").arg(Ok.x()).arg(Ok.y()).arg(designed.Ok.x()).arg(designed.Ok.y());
    if (designed.Second && Second.topLeft() != *designed.Second)
      fault += QStringLiteral("second button at %1,%2, designed %3,%4")
                   .arg(Second.x()).arg(Second.y()).arg(designed.Second->x()).arg(designed.Second->y());
    return fault;
  }
};
inline TSeenDialog SeeDialog(QWidget *ADialog) {
  TSeenDialog seen;
  seen.Name = ADialog->objectName();
  seen.Client = ADialog->size();
  seen.NotWhole = ControlsNotWhole(ADialog);
  if (const auto *dialog = qobject_cast<const TFormOk *>(ADialog))
    seen.Ok = dialog->btOk->geometry();
  seen.Second = SecondButton(ADialog);
  seen.Cursor = Screen::Cursor();
  return seen;
}

// Picks the menu item and, once the modal dialog it opens is up and AReady holds for it,
// runs ALook with the dialog, which closes it unless ALook takes it over. Whatever is still
// open after the time limits is closed, so that a broken test cannot hang.
inline void OpenAndLook(QAction *ACommand, std::function<bool(QWidget *)> AReady,
                        std::function<void(QWidget *)> ALook) {
  TModalAnswer answer(
      [&](QWidget *AModal) {
        LookWhen(
            AModal, [AModal, AReady] { return AReady(AModal); },
            [AModal, ALook] { ALook(AModal); }, 20000);
      },
      40000);
  ACommand->trigger();
}

class TFormUjProbe {
public:
  explicit TFormUjProbe(TFormUj *ADialog) : D(ADialog) {}
  TFormUj *D;
  TRect PreviewRect() const { return D->FPreviewRect; }
  TDivision PreviewDivision() const { return D->FPreviewDivision; }
  TDivision MaxDivision() const { return D->FMaxDivision; }
  bool Ready() const { return D->FReady; }
};
