// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <tidy/tidy.h>

// libtidy's options as a configuration file names and writes them.
namespace TidyOptions {

// Every option libtidy has, in libtidy's own order.
const QList<TidyOptionId>& All();

struct Named
{
    TidyOptionId id = N_TIDY_OPTIONS; // N_TIDY_OPTIONS when libtidy knows no such option
    bool unreadable = false;          // libtidy has no reader for it, and crashes on loading it
};
// The option a configuration file line names: without regard to case, as libtidy looks it up.
Named Find(const QByteArray& name);
// The name as libtidy spells it.
QByteArray Name(TidyOptionId option);
// True for an option that follows from others and cannot be set ("doctype-mode").
bool IsReadOnly(TidyOptionId option);

// The option's value in doc as a configuration line gives it: "yes", "auto", "72", a text
// (quoted where libtidy would otherwise drop its first characters). Two values are the same
// setting exactly when these texts are equal: "wrap" 0 and the largest int that libtidy
// keeps for it are both "0".
QByteArray ValueText(TidyDoc doc, TidyOptionId option);

// Sets the option as a configuration line with this value would; false when libtidy
// refuses the text (and leaves the option as it was).
bool SetFromText(TidyDoc doc, TidyOptionId option, const QByteArray& text);

} // namespace TidyOptions
