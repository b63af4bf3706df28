#pragma once

#include <QDialog>

class CMainDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CMainDialog(QWidget* parent = nullptr);
};
