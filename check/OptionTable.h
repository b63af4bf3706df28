// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What an option's value is, so that a shell completes it: a file, a folder, one of a few
// words, or something only the person knows (a number, a glob).
enum class OptionValue
{
    None, // a switch
    File,
    Folder,
    Choice,
    Other
};

// One option of quillmark-check. The parser, --help and the shell completions are all made
// from the one table, so that none of them can miss an option.
struct COptionRow
{
    QStringList names; // the short name first when there is one; the long name last
    OptionValue value = OptionValue::None;
    QString valueName; // FILE, N, ...
    QString help;
    QStringList choices; // OptionValue::Choice: the words the value may be
    bool repeatable = false;

    QString LongName() const { return names.constLast(); }
};

// Every option, in the order --help lists them (--help and --version among them).
const QList<COptionRow>& CheckOptionTable();

// A completion script for the shell named ("bash", "zsh" or "fish"); empty for another name.
QByteArray CompletionScript(const QString& shell);
const QStringList& CompletionShells();
