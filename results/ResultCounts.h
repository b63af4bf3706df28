// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <array>

// The store's figures for the window's status line: files by state, shown messages by kind.
struct CResultCounts
{
    int files = 0;
    std::array<int, 6> filesInState{};   // by state image: 0 not yet tidied, 2 clean, 3 to 5 the worst kind
    std::array<int, 6> messagesOfKind{}; // shown rows by kind; a file's error node counts as an error
    int hiddenMessages = 0;              // by the filters or otherwise, not deleted
    int profileMessages = 0;             // the HTML profile allows (hidden while profileOn), not deleted
    bool profileOn = true;

    int FilesWithErrors() const { return filesInState[5]; }
    int FilesWithWarnings() const { return filesInState[4]; }
    int FilesWithNotes() const { return filesInState[3]; }
    int CleanFiles() const { return filesInState[2]; }
    int UntidiedFiles() const { return filesInState[0]; }
    int Errors() const { return messagesOfKind[5]; }
    int Warnings() const { return messagesOfKind[4]; }
    int Notes() const { return messagesOfKind[3]; }

    QString Text() const;
    friend bool operator==(const CResultCounts&, const CResultCounts&) = default;
};
