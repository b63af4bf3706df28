#pragma once

// Makes the application object, runs the main window modally and returns its result.
class CQuillmarkApp
{
public:
    int InitInstance(int& argc, char** argv);
};
