// Windows as the program uses them: outer size versus client size, position policies,
// modal showing with results, and the show and activate events.
#pragma once

#include <QDialog>
#include <QMargins>

class QMainWindow;

// Results of a modal showing; closing a dialog by its close box gives mrCancel.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// Where a dialog appears when it is shown.
enum TPosition {
  poDesigned,       // exactly at the bounds it has when shown
  poMainFormCenter, // centred over the main window, at its own size
  poDefault,        // where and as large as the window system places a new window
};

// The frame that the window system puts around a window: the frame it reports once the
// window is framed; before that, for a dialog, the frame the window manager announced for
// this very window when asked. Zero where nothing is known (no window manager).
QMargins FrameMargins(const QWidget *AWindow);

// The frame the window system gives a window like this one when it is neither maximised
// nor minimised, asked as for a dialog that is not shown yet.
QMargins NormalFrame(const QWidget *AWindow);

// The client width a window needs for the window manager to show its whole title: the
// title in the title bar's font and room for the frame's buttons.
int ClientWidthForTitle(QWidget *AWindow);

// A dialog window. Width, Height, Left and Top are outer values, frame included;
// ClientWidth and ClientHeight are the inside. ShowModal returns mrOk, mrCancel (also
// for the close box) or a button's modal result. Enter presses the enabled default
// button; Esc presses the Cancel button and does nothing in a dialog without one.
class TFormBase : public QDialog {
  Q_OBJECT
public:
  explicit TFormBase(QWidget *AParent);

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int ALeft);
  void SetTop(int ATop);
  void SetWidth(int AWidth);
  void SetHeight(int AHeight);
  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height(); }

  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition APosition);

  void SetCaption(const QString &ACaption) { setWindowTitle(ACaption); }
  // This window's own frame (see FrameMargins).
  QMargins Frame() const;
  int ShowModal();

  // Closing by the close box or the system menu gives mrCancel.
  void reject() override;

protected:
  // Show and activate events of the form.
  virtual void DoShow() {}
  virtual void DoActivate() {}

  void showEvent(QShowEvent *AEvent) override;
  bool event(QEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void changeEvent(QEvent *AEvent) override;

private:
  void FrameReported();
  TPosition FPosition = poMainFormCenter;
  // The frame the window manager announced before the window was shown, asked once.
  mutable QMargins FAnnouncedFrame;
  mutable bool FFrameAsked = false;
  // Set once the window system has reported the frame it really gave the window.
  bool FFrameReported = false;
};

// The outer size of any top-level window, frame included.
QSize OuterSize(const QWidget *AWindow);
