// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QStringList>

// What the window remembers for its next start, beside the three values of the string
// table: its size and place, the tree's width, the file list, and two choices of the
// person's (colouring, and comparing before a replacement). Missing or unreadable values
// read as the defaults.
struct CWindowSession
{
    QByteArray geometry; // QWidget::saveGeometry
    int treeWidth = -1;  // -1: the first layout's
    QStringList files;
    bool colouring = true;
    bool compareBeforeReplacing = false;
    bool htmlProfile = true; // the HTML profile leaves out what the HTML Living Standard allows

    static CWindowSession Load();
    bool Store() const;
};
