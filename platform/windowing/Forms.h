// Windows as the program uses them: outer size versus client size, position policies,
// modal showing with results, and the show and activate events.
#pragma once

#include "platform/windowing/Frames.h"

#include <QDialog>
#include <functional>

// The window flags of every dialog: a title, a system menu and a close box, no minimise or
// maximise button.
inline constexpr Qt::WindowFlags DialogWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Results of a modal showing; closing a dialog by its close box gives mrCancel.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// Where a dialog appears when it is shown.
enum TPosition {
  poDesigned,       // exactly at the bounds it has when shown
  poMainFormCenter, // centred over the main window, at its own size
  poDefault,        // where and as large as the window system places a new window
};

// A dialog window. Width, Height, Left and Top are outer values, frame included;
// ClientWidth and ClientHeight are the inside. ShowModal returns mrOk, mrCancel (also
// for the close box) or a button's modal result. Enter presses the enabled default
// button; Esc presses the Cancel button and does nothing in a dialog without one.
// The outer bounds given are kept when the window manager frames the window otherwise
// than it announced; whenever the client size changes once the dialog is up, OnResize and
// then the form's own DoResize lay out again what depends on it.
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
  int ShowModal();

  // The resize event: the client size changed after the dialog was shown. Whoever laid
  // out the dialog's controls sets it to lay them out again.
  std::function<void()> OnResize;

  // Closing by the close box or the system menu gives mrCancel.
  void reject() override;

protected:
  // Show and activate events of the form.
  virtual void DoShow() {}
  virtual void DoActivate() {}
  // After OnResize: what the form lays out itself.
  virtual void DoResize() {}

  void showEvent(QShowEvent *AEvent) override;
  bool event(QEvent *AEvent) override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void changeEvent(QEvent *AEvent) override;

private:
  void ClientSizeChanged();
  TPosition FPosition = poMainFormCenter;
  TFrameKeeper *FFrameKeeper;
  // The client size the controls were last laid out for.
  QSize FLaidOut;
};
