// SPDX-License-Identifier: MIT
#pragma once

#include "core/Prompts.h"

class QDialog;
class QPrinter;

// The window's own dialogs, beside the questions and file names every layer may ask.
// Tests answer these too, so no dialog of the window waits for a person.
class IWindowPrompts : public IPrompts
{
public:
    // Lets the person pick and set up a printer; false when cancelled.
    virtual bool ChoosePrinter(QPrinter& printer) = 0;
    // Shows the About box.
    virtual void ShowAbout() = 0;
    // Runs a dialog the window made (the Filters dialog, the configuration sheet) modally
    // and returns its result code.
    virtual int RunDialog(QDialog& dialog) = 0;
};
