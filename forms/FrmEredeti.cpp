// The "Eredeti" viewer, and the base of the game dialogs.
#include "forms/FrmEredeti.h"

// Adds a stretched picture to the inherited Ok dialog and frames its appearance with the cursor:
// the hourglass from FormShow stays until FormActivate has let the queued events run.
TFormEredeti::TFormEredeti(QObject *AOwner) : TFormOk(AOwner) {
  setObjectName(QStringLiteral("FormEredeti"));
  SetCaption(QStringLiteral("Eredeti"));
  SetWidth(600);
  SetHeight(450);
  SetPosition(poDesigned);
  btOk->move(258, 388);

  Image1 = new TImage(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(16, 16, 489, 273);
  Image1->SetStretch(true);
}

void TFormEredeti::FormShow() { Screen::SetCursor(crHourGlass); }

void TFormEredeti::FormActivate() {
  TApplication::ProcessMessages();
  Screen::SetCursor(crDefault);
}
