#include "app/MainDialog.h"

CMainDialog::CMainDialog(QWidget* parent) : QDialog(parent) {}
