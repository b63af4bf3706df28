// SPDX-License-Identifier: MIT
#include "core/ExternalCommand.h"

#include <array>

namespace {
struct CPlace
{
    QStringView name;
    QString value;
};

// The word with its placeholders replaced in one pass from the left, so that a value (a path
// holding "$LINE") is never read for placeholders itself; fileNamed tells whether $FILE was one.
QString FillPlaceholders(QStringView word, const std::array<CPlace, 3>& places, bool& fileNamed)
{
    QString filled;
    qsizetype i = 0;
    while (i < word.size()) {
        bool matched = false;
        if (word[i] == u'$') {
            const bool braced = i + 1 < word.size() && word[i + 1] == u'{';
            const QStringView rest = word.mid(i + (braced ? 2 : 1));
            for (const CPlace& place : places) {
                // $FILENAME is another name, not $FILE and "NAME".
                const QStringView after = rest.mid(place.name.size());
                const bool ends = braced
                                      ? after.startsWith(u'}')
                                      : after.isEmpty() || !(after[0].isLetterOrNumber() || after[0] == u'_');
                if (!rest.startsWith(place.name) || !ends)
                    continue;
                filled += place.value;
                fileNamed = fileNamed || &place == &places[0];
                i += (braced ? 3 : 1) + place.name.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            filled += word[i++];
    }
    return filled;
}
// Splits a command line into words as a POSIX shell does, without expanding anything: blanks
// part words; '...' is literal; in "..." a backslash keeps only \", \\, \$ and \`; elsewhere
// a backslash keeps the next character. An unclosed quote runs to the end.
QStringList SplitWords(QStringView line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                words << std::exchange(word, QString());
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == u'\\' && i + 1 < line.size()) {
            word += line[++i];
        } else if (c == u'\'') {
            while (++i < line.size() && line[i] != u'\'')
                word += line[i];
        } else if (c == u'"') {
            while (++i < line.size() && line[i] != u'"') {
                const bool escape =
                    line[i] == u'\\' && i + 1 < line.size() && QStringView(u"\"\\$`").contains(line[i + 1]);
                word += line[escape ? ++i : i];
            }
        } else {
            word += c;
        }
    }
    if (inWord)
        words << word;
    return words;
}
} // namespace

std::optional<CExternalCommand> ExternalCommandFor(const QString& commandLine, const QString& file, int line,
                                                   int column)
{
    QStringList words = SplitWords(commandLine);
    if (words.isEmpty() || words.first().isEmpty())
        return std::nullopt;
    const std::array<CPlace, 3> places{
        {{u"FILE", file}, {u"LINE", QString::number(line)}, {u"COLUMN", QString::number(column)}}};
    bool fileNamed = false;
    // The program's own word is taken as written: a placeholder there would let a file's name
    // choose what runs.
    for (qsizetype i = 1; i < words.size(); ++i)
        words[i] = FillPlaceholders(words[i], places, fileNamed);
    if (!fileNamed)
        words << file;
    CExternalCommand command;
    command.program = words.takeFirst();
    command.arguments = words;
    return command;
}
