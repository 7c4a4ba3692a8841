// The base of every dialog: a form with one "Ok" button that closes it.
#pragma once

#include "platform/Platform.h"

class TVezerlo;

class TFormOk : public TFormBase {
  Q_OBJECT
public:
  // AOwner is the component that owns the dialog (the game controller for game dialogs).
  explicit TFormOk(QObject *AOwner);

  TButton *btOk;

  // The owner as the game controller; raises an error for an owner of another class.
  TVezerlo *Vezerlo() const;

private:
  QObject *FOwner;
};
