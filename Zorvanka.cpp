// Zorvanka: a sliding picture puzzle. Starts the application with its main window.
#include "forms/FrmFo.h"
#include "platform/windowing/Application.h"

int main(int argc, char *argv[]) {
  TApplication application(argc, argv);
  TFormFo mainForm;
  mainForm.show(); // maximised
  return application.exec();
}
