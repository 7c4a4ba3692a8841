// The New-game dialog.
#include "forms/FrmUj.h"

#include "common/uKonstansok.h"
#include "game/rules/uHelyek.h"
#include "game/uVezerlo.h"

namespace {
// Both edits start disabled at 2 with a range of 2 to 3, and keep these designed values until
// SetSpinLimit is given a picture's limit.
TSpinEdit *NewSpinEdit(QWidget *AParent, const char *AName, int ATop) {
  auto *spin = new TSpinEdit(AParent);
  spin->setObjectName(QLatin1String(AName));
  spin->setGeometry(10, ATop, 50, 22);
  spin->SetMinValue(2);
  spin->SetMaxValue(3);
  spin->SetValue(2);
  spin->setEnabled(false);
  return spin;
}

QLabel *NewLabel(QWidget *AParent, const char *AName, const QString &ACaption, int ATop) {
  auto *label = new QLabel(ACaption, AParent);
  label->setObjectName(QLatin1String(AName));
  label->move(10, ATop);
  label->adjustSize();
  return label;
}
} // namespace

TFormUj::TFormUj(QObject *AOwner) : TFormEredeti(AOwner) {
  setObjectName(QStringLiteral("FormUj"));
  SetCaption(QStringLiteral("Új"));
  SetWidth(660);
  SetHeight(450);

  gbKep = new QGroupBox(QStringLiteral("Kép"), this);
  gbKep->setObjectName(QStringLiteral("gbKep"));
  gbKep->setGeometry(PictureGroupBounds);
  btMegnyitas = new TButton(QStringLiteral("Megnyitás..."), gbKep);
  btMegnyitas->setObjectName(QStringLiteral("btMegnyitas"));
  btMegnyitas->setGeometry(QRect(OpenButtonPlace, ButtonSize));
  ConnectHandler(btMegnyitas, &QPushButton::clicked, this, &TFormUj::btMegnyitasClick);

  gbFelbontas = new QGroupBox(QStringLiteral("Felbontás"), this);
  gbFelbontas->setObjectName(QStringLiteral("gbFelbontas"));
  gbFelbontas->setGeometry(0, 71, 95, 200);
  Label1 = NewLabel(gbFelbontas, "Label1", QStringLiteral("Vízszintes:"), 24);
  seVizszintes = NewSpinEdit(gbFelbontas, "seVizszintes", 45);
  Label2 = NewLabel(gbFelbontas, "Label2", QStringLiteral("Függőleges:"), 85);
  Label2->setWordWrap(true);
  seFuggoleges = NewSpinEdit(gbFelbontas, "seFuggoleges", 115);
  Label3 = NewLabel(gbFelbontas, "Label3", QStringLiteral("Max. felbontás:"), 152);
  lbFelbontas = NewLabel(gbFelbontas, "lbFelbontas", QStringLiteral("0x0"), 176);
  // A screen reader names each spin edit after its own label, not after the group box.
  Label1->setBuddy(seVizszintes);
  Label2->setBuddy(seFuggoleges);
  // Connected after NewSpinEdit has set its starting values, so building the edits calls no
  // handler.
  for (TSpinEdit *spin : {seVizszintes, seFuggoleges})
    ConnectHandler(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this, spin] { seFelbontasChange(spin); });

  Image1->setGeometry(112, 8, 185, 201);
  Image1->setAccessibleName(QStringLiteral("Előnézet"));
  Image1->setAccessibleDescription(QStringLiteral("A kép a választott felbontás szerint feldarabolva"));
  btOk->move(180, 388);
  btOk->setEnabled(false);

  btMegse = new TButton(QStringLiteral("Mégse"), this);
  btMegse->setObjectName(QStringLiteral("btMegse"));
  btMegse->setGeometry(QRect(QPoint(397, 388), ButtonSize));
  btMegse->SetCancel(true);
  btMegse->SetModalResult(mrCancel);

  // Each call puts its second widget right after its first, so the chain has to be built from
  // front to back.
  setTabOrder(btMegnyitas, seVizszintes);
  setTabOrder(seVizszintes, seFuggoleges);
  setTabOrder(seFuggoleges, btOk);
  setTabOrder(btOk, btMegse);
  btMegnyitas->setFocus();

  FormCreate();
}

void TFormUj::FormCreate() {
  FGameDivision = NoGame;
  FMaxDivision = NoLimits;
}

// Only stores the values; FormShow carries them into the controls. Call it after construction,
// since FormCreate resets both fields as the constructor's last step.
void TFormUj::SetDivision(const TDivision &ADivision, const TDivision &ALimits) {
  FGameDivision = ADivision;
  FMaxDivision = ALimits;
}

void TFormUj::FormShow() {
  TFormEredeti::FormShow();
  FPreviewRect = PreviewArea();
  if (FMaxDivision == NoLimits)
    return; // no picture yet
  // Runs before the values are set, so the maximum is already the picture's and no longer the
  // designed 3. It also clears FReady, so the SetValue calls below draw nothing and UpdatePreview
  // draws once at the end.
  ApplyLimits();
  // The running game's division, within the picture's limits; else the designed values.
  if (FGameDivision != NoGame) {
    seVizszintes->SetValue(FGameDivision.Columns);
    seFuggoleges->SetValue(FGameDivision.Rows);
  }
  FReady = true;
  UpdatePreview();
}

// With the group box at 0 and 95 wide, a client width of 660 and Ok at 388, this gives left 105,
// top 10, right 650 and bottom 378.
TRect TFormUj::PreviewArea() const {
  return {gbKep->x() + gbKep->width() + 10, 10, ClientWidth() - 10, btOk->Top() - 10};
}

// Before a picture is there, only the rectangle is renewed; the first UpdatePreview then draws
// into it.
void TFormUj::FormResize() {
  FPreviewRect = PreviewArea();
  // The preview shown, drawn again for the new area (also while a typed value is out of
  // its limits, which keeps the last valid division).
  if (FReady && FPreviewDivision.Columns >= MinDivision)
    Vezerlo()->DrawPreview(Image1, FPreviewDivision, FPreviewRect);
}

// Leaves FReady false when it has applied limits. The caller must set it again once its own
// changes are done, or seFelbontasChange goes on ignoring the user's input.
void TFormUj::ApplyLimits() {
  if (FMaxDivision == NoLimits)
    return; // no picture was accepted
  // Changes made here by code do not redraw the preview.
  FReady = false;
  SetSpinLimit(seVizszintes, FMaxDivision.Columns);
  SetSpinLimit(seFuggoleges, FMaxDivision.Rows);
  // A picture that allows 7x1 has limits but cannot make a board, so Ok stays disabled.
  btOk->setEnabled(FMaxDivision.Columns > 1 && FMaxDivision.Rows > 1);
  lbFelbontas->setText(QString::asprintf("%dx%d", FMaxDivision.Columns, FMaxDivision.Rows));
  // The label was sized for "0x0" and no layout resizes it; a longer text such as "12x10" would be
  // cut off.
  lbFelbontas->adjustSize();
}

// If either value is out of range, both the drawn preview and FPreviewDivision stay as they were,
// which FormResize relies on.
void TFormUj::UpdatePreview() {
  if (SpinValueValid(seVizszintes) && SpinValueValid(seFuggoleges)) {
    FPreviewDivision = {seVizszintes->Value(), seFuggoleges->Value()};
    Vezerlo()->DrawPreview(Image1, FPreviewDivision, FPreviewRect);
  }
}

void TFormUj::btMegnyitasClick() {
  Screen::SetCursor(crHourGlass);
  Vezerlo()->OpenPicture(FMaxDivision);
  // Set again so that the hourglass shows during the drawing below, whatever cursor OpenPicture
  // left behind.
  Screen::SetCursor(crHourGlass);
  if (FMaxDivision != NoLimits) {
    ApplyLimits();
    FReady = true;
    UpdatePreview();
  }
  TApplication::ProcessMessages();
  Screen::SetCursor(crDefault);
}

// The sender is not needed, because UpdatePreview reads both edits anew.
void TFormUj::seFelbontasChange(QObject *) {
  if (!FReady)
    return;
  Screen::SetCursor(crHourGlass);
  UpdatePreview();
  TApplication::ProcessMessages();
  Screen::SetCursor(crDefault);
}

// With the minimum at 2, a limit of 2 leaves nothing to choose, hence the disabled edit. A limit
// of 5 turns a value of 7 into 5; that change can fire valueChanged, which ApplyLimits silences
// through FReady.
void SetSpinLimit(TSpinEdit *ASpinEdit, int ALimit) {
  ASpinEdit->setEnabled(ALimit > 2);
  ASpinEdit->SetMaxValue(ALimit);
  if (ASpinEdit->Value() > ASpinEdit->MaxValue())
    ASpinEdit->SetValue(ASpinEdit->MaxValue());
}

bool SpinValueValid(const TSpinEdit *ASpinEdit) {
  return ASpinEdit->Value() <= ASpinEdit->MaxValue() && ASpinEdit->Value() >= ASpinEdit->MinValue();
}
