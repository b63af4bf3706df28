// SPDX-License-Identifier: MIT
// Shell completion scripts, made from the option table.
#include "check/OptionTable.h"

namespace {

QString Dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The first sentence of the help, which is all a completion menu has room for.
QString Brief(const QString& help)
{
    const qsizetype end = help.indexOf(QLatin1String(". "));
    QString brief = end < 0 ? help : help.left(end + 1);
    if (brief.endsWith(u'.'))
        brief.chop(1);
    return brief;
}

// Within single quotes of a shell: ' ends the quote, so it is written as '\''.
QString SingleQuoted(QString text)
{
    return u'\'' + text.replace(QLatin1String("'"), QLatin1String("'\\''")) + u'\'';
}

QByteArray Bash()
{
    QStringList all, files, folders, others;
    QString choices;
    for (const COptionRow& row : CheckOptionTable()) {
        QStringList dashed;
        for (const QString& name : row.names)
            dashed << Dashed(name);
        all << dashed;
        const QString pattern = dashed.join(u'|');
        switch (row.value) {
        case OptionValue::None:
            break;
        case OptionValue::File:
            files << pattern;
            break;
        case OptionValue::Folder:
            folders << pattern;
            break;
        case OptionValue::Choice:
            choices += QStringLiteral("        %1) COMPREPLY=($(compgen -W %2 -- \"$cur\")); return ;;\n")
                           .arg(pattern, SingleQuoted(row.choices.join(u' ')));
            break;
        case OptionValue::Other:
            others << pattern;
            break;
        }
    }
    QString script =
        QStringLiteral("# bash completion for quillmark-check (made by quillmark-check --completion bash)\n"
                       "_quillmark_check() {\n"
                       "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                       "    # --option=value: bash splits the word at \"=\".\n"
                       "    if [[ $cur == = ]]; then\n"
                       "        cur=\n"
                       "    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
                       "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
                       "    fi\n"
                       "    case $prev in\n");
    script += choices;
    const auto branch = [&script](const QStringList& patterns, const char* reply) {
        if (!patterns.isEmpty())
            script += QStringLiteral("        %1) COMPREPLY=(%2); return ;;\n")
                          .arg(patterns.join(u'|'), QLatin1String(reply));
    };
    branch(files, "$(compgen -f -- \"$cur\")");
    branch(folders, "$(compgen -d -- \"$cur\")");
    branch(others, ""); // only the person knows: offer nothing
    script += QStringLiteral("    esac\n"
                             "    if [[ $cur == -* ]]; then\n"
                             "        COMPREPLY=($(compgen -W %1 -- \"$cur\"))\n"
                             "        return\n"
                             "    fi\n"
                             "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
                             "}\n"
                             "complete -o filenames -o bashdefault -F _quillmark_check quillmark-check\n")
                  .arg(SingleQuoted(all.join(u' ')));
    return script.toUtf8();
}

// In an _arguments item a description sits in [...]: "]" and "\" are escaped, ":" is kept.
QString ZshDescription(QString text)
{
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(QLatin1String("["), QLatin1String("\\["));
    text.replace(QLatin1String("]"), QLatin1String("\\]"));
    return text;
}

QString ZshAction(const COptionRow& row)
{
    switch (row.value) {
    case OptionValue::File:
        return QStringLiteral("_files");
    case OptionValue::Folder:
        return QStringLiteral("_files -/");
    case OptionValue::Choice:
        return u'(' + row.choices.join(u' ') + u')';
    default:
        return QStringLiteral(" ");
    }
}

QByteArray Zsh()
{
    QString script =
        QStringLiteral("#compdef quillmark-check\n"
                       "# zsh completion for quillmark-check (made by quillmark-check --completion zsh)\n"
                       "_arguments -s -S \\\n");
    for (const COptionRow& row : CheckOptionTable()) {
        QStringList forms;
        for (const QString& name : row.names) {
            QString form = Dashed(name);
            if (row.value != OptionValue::None)
                form += name.size() == 1 ? QStringLiteral("+") : QStringLiteral("=");
            forms << form;
        }
        QString item;
        if (row.repeatable)
            item += u'*';
        else if (forms.size() > 1)
            item += u'(' + QStringList{Dashed(row.names.first()), Dashed(row.LongName())}.join(u' ') + u')';
        const QString description = u'[' + ZshDescription(Brief(row.help)) + u']';
        if (forms.size() > 1)
            item += u'{' + forms.join(u',') + u'}';
        else
            item += forms.first();
        QString rest = description;
        if (row.value != OptionValue::None)
            rest += u':' + row.valueName + u':' + ZshAction(row);
        script += QStringLiteral("    %1%2 \\\n").arg(item, SingleQuoted(rest));
    }
    script += QStringLiteral("    '*:PATH:_files'\n");
    return script.toUtf8();
}

QByteArray Fish()
{
    QString script =
        QStringLiteral("# fish completion for quillmark-check (made by quillmark-check --completion fish)\n");
    for (const COptionRow& row : CheckOptionTable()) {
        QString line = QStringLiteral("complete -c quillmark-check");
        for (const QString& name : row.names)
            line += (name.size() == 1 ? QStringLiteral(" -s ") : QStringLiteral(" -l ")) + name;
        switch (row.value) {
        case OptionValue::None:
            break;
        case OptionValue::File:
            line += QStringLiteral(" -r -F");
            break;
        case OptionValue::Folder:
            line += QStringLiteral(" -x -a '(__fish_complete_directories)'");
            break;
        case OptionValue::Choice:
            line += QStringLiteral(" -x -a ") + SingleQuoted(row.choices.join(u' '));
            break;
        case OptionValue::Other:
            line += QStringLiteral(" -x");
            break;
        }
        // In fish's single quotes only \ and ' are special.
        QString description = Brief(row.help);
        description.replace(QLatin1String("\\"), QLatin1String("\\\\"))
            .replace(QLatin1String("'"), QLatin1String("\\'"));
        script += line + QStringLiteral(" -d '") + description + QStringLiteral("'\n");
    }
    return script.toUtf8();
}

} // namespace

const QStringList& CompletionShells()
{
    static const QStringList shells{QStringLiteral("bash"), QStringLiteral("zsh"), QStringLiteral("fish")};
    return shells;
}

QByteArray CompletionScript(const QString& shell)
{
    if (shell == QLatin1String("bash"))
        return Bash();
    if (shell == QLatin1String("zsh"))
        return Zsh();
    if (shell == QLatin1String("fish"))
        return Fish();
    return {};
}
