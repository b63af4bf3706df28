// SPDX-License-Identifier: MIT
#include "app/QuillmarkApp.h"

int main(int argc, char** argv)
{
    CQuillmarkApp app;
    return app.InitInstance(argc, argv);
}
