// The New-game dialog: open a picture, choose columns and rows, see the preview.
#pragma once

#include "common/uParameterek.h"
#include "forms/FrmEredeti.h"

class TFormUj : public TFormEredeti {
  Q_OBJECT
public:
  explicit TFormUj(QObject *AOwner);

  QGroupBox *gbKep;
  TButton *btMegnyitas;
  QGroupBox *gbFelbontas;
  QLabel *Label1;
  TSpinEdit *seVizszintes;
  QLabel *Label2;
  TSpinEdit *seFuggoleges;
  QLabel *Label3;
  QLabel *lbFelbontas;
  TButton *btMegse;

  // Called before the showing: the running game's division (NoGame when none runs), which
  // the spin edits start from, and the limits of the candidate picture the dialog starts
  // with (NoLimits when it starts without a picture).
  void SetDivision(const TDivision &ADivision, const TDivision &ALimits);

  void FormCreate();
  void FormShow() override;
  // The client size changed once the dialog was up (its buttons placed again by the
  // controller): the preview area follows, and the preview is fitted into it again.
  void FormResize();
  void btMegnyitasClick();
  void seFelbontasChange(QObject *ASender);

protected:
  void DoResize() override { FormResize(); }

private:
  friend class TFormUjProbe; // tests look inside

  // The part of the client area right of the group boxes and above the buttons.
  TRect PreviewArea() const;

  // Applies FMaxDivision to the spin edits, btOk and lbFelbontas.
  void ApplyLimits();
  // Takes the spin edits' values as FPreviewDivision and redraws the preview, if both are
  // valid.
  void UpdatePreview();

  TRect FPreviewRect;
  // The running game's division, which the spin edits start from; NoGame when none runs.
  TDivision FGameDivision;
  // The division the preview was last drawn with: the spin edits' values.
  TDivision FPreviewDivision;
  // The largest division the picture allows (NoLimits when a picture was refused).
  TDivision FMaxDivision;
  bool FReady = false;
};

// Enables the spin edit only for a limit above 2, sets its maximum, lowers its value to
// the maximum if it is above.
void SetSpinLimit(TSpinEdit *ASpinEdit, int ALimit);
// The spin edit's value lies within its limits.
bool SpinValueValid(const TSpinEdit *ASpinEdit);
