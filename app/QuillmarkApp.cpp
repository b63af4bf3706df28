#include "app/QuillmarkApp.h"

#include "app/MainDialog.h"
#include "resources/Images.h"
#include "resources/Strings.h"

#include <QApplication>

int CQuillmarkApp::InitInstance(int& argc, char** argv)
{
    QApplication app(argc, argv); // arguments are not read: files enter through the dialog
    QApplication::setApplicationName(QString::fromUtf8(Str::AppName));
    QApplication::setWindowIcon(Images::AppIcon());
    CMainDialog dialog;
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
