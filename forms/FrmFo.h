// The main window: the menu, the board of tiles, keys and clicks, all handed to the
// one game controller.
#pragma once

#include "game/rules/uSzabalyok.h"
#include "platform/Platform.h"

#include <QMainWindow>
#include <memory>

class TVezerlo;

// The arrow key that a key event names, the keypad's arrows included; TArrowKey::None for
// every other key, whatever its modifiers.
TArrowKey ArrowKeyOf(const QKeyEvent *AEvent);

class TFormFo : public QMainWindow {
  Q_OBJECT
public:
  // Builds the window; its creation handler creates the game controller, which the window alone owns and releases in
  // FormClose (on closing, or at the latest when the window goes).
  explicit TFormFo(QWidget *AParent = nullptr);
  ~TFormFo() override;

  QMenuBar *MainMenu1;
  QMenu *Jtk1;
  TMenuItem *Uj;
  TMenuItem *Kilepes;
  QMenu *Kep;
  TMenuItem *Eredeti;
  TMenuItem *Jelenlegi;
  QMenu *Nvjegy1;
  TMenuItem *Nevjegy;
  TMenuItem *Keveres;

  // Enables "Eredeti...", "Jelenlegi..." and "Keverés"; nothing disables them again.
  void EnableGameMenus();

  // The client area lies below the menu bar; the tile controls live on it.
  QWidget *Client() const { return FClient; }
  int ClientWidth() const;
  int ClientHeight() const;
  QPoint ClientOrigin() const;
  // The outer width, frame included.
  int Width() const;
  // The available area (without panels and docks) of the monitor the window is on.
  QRect MonitorArea() const;
  // Maximised by the window manager, or covering the screen itself where nobody maximises.
  bool Maximised() const;
  // The client area (below the menu bar) on the screen that the window has maximised on
  // its monitor, also while it is not.
  QRect MaximisedClient() const;

  // The game controller; null once released.
  TVezerlo *Vezerlo() const { return FVezerlo.get(); }

  void FormCreate();
  void UjClick();
  void KeveresClick();
  void KilepesClick();
  void EredetiClick();
  void JelenlegiClick();
  void NevjegyClick();
  void FormClose();
  void ImageClick(TImage *ASender);
  void FormKeyDown(QKeyEvent *AEvent);
  // A picture file dragged onto the window: the drag is accepted only for one BMP or
  // JPEG file and only while no modal dialog is open. The drop acts as "Új..." followed
  // by "Megnyitás..." with that file chosen.
  void FormDragOver(QDragMoveEvent *AEvent);
  void FormDragDrop(QDropEvent *AEvent);
  void PictureDropped(const QString &AFileName);

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;
  void closeEvent(QCloseEvent *AEvent) override;
  void dragEnterEvent(QDragEnterEvent *AEvent) override;
  void dragMoveEvent(QDragMoveEvent *AEvent) override;
  void dropEvent(QDropEvent *AEvent) override;

private:
  bool IsMenuShortcut(const QKeyEvent *AEvent) const;
  // The picture file that a drag carries, when a drop is welcome now; empty otherwise.
  QString DroppablePicture(const QDropEvent *AEvent) const;
  // Runs AAction with the game controller; once the controller is released (the window
  // was closed) nothing runs. Every handler reaches the controller this way.
  template <class TAction> void WithController(TAction &&AAction) {
    if (FVezerlo)
      AAction(*FVezerlo);
  }

  QWidget *FClient;
  std::unique_ptr<TVezerlo> FVezerlo;
  TFrameKeeper *FFrameKeeper;
  TMaximiser *FMaximiser;
};

