// The "Jelenlegi" viewer: the current arrangement as one picture, which can be saved.
#pragma once

#include "forms/FrmEredeti.h"

class TFormJelenlegi : public TFormEredeti {
  Q_OBJECT
public:
  explicit TFormJelenlegi(QObject *AOwner);

  TButton *btMentes;

  // Saves the picture shown, at its own resolution; the viewer stays open.
  void btMentesClick();
};
