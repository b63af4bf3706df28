// SPDX-License-Identifier: MIT
#pragma once

#include "core/Prompts.h"

#include <QQueue>

// Answers questions and file requests from a script, in place of a person. Every message
// and file request is recorded; anything asked without a scripted answer is recorded as
// unexpected and answered with Cancel (or nothing). A template so that the window's
// prompts (which add its own dialogs) share it without tests of the base layer linking
// any widget.
template <class Interface> class CScriptedAnswers : public Interface
{
public:
    struct Shown
    {
        QString text;
        Prompt::Icon icon;
        Prompt::Buttons buttons;
        Prompt::Answer defaultAnswer;
    };

    void QueueAnswer(Prompt::Answer answer) { m_Answers.enqueue(answer); }
    void QueueFiles(const QStringList& files) { m_Files.enqueue(files); } // empty list: cancel
    void QueueFile(const QString& file)
    {
        m_Files.enqueue(file.isEmpty() ? QStringList() : QStringList{file});
    }

    Prompt::Answer Message(const QString& text, Prompt::Icon icon, Prompt::Buttons buttons,
                           Prompt::Answer defaultAnswer) override
    {
        m_Messages.append({text, icon, buttons, defaultAnswer});
        if (buttons == Prompt::Buttons::Ok)
            return Prompt::Answer::Ok;
        if (m_Answers.isEmpty()) {
            m_Unexpected << QStringLiteral("question: ") + text;
            return Prompt::Answer::Cancel;
        }
        return m_Answers.dequeue();
    }

    QList<Shown> m_Messages;
    QList<Prompt::FileRequest> m_FileRequests;
    QStringList m_Unexpected;

    // True when every scripted answer was used.
    bool AllUsed() const { return m_Answers.isEmpty() && m_Files.isEmpty(); }
    void Clear()
    {
        m_Messages.clear();
        m_FileRequests.clear();
        m_Unexpected.clear();
        m_Answers.clear();
        m_Files.clear();
    }

protected:
    // The queued names stand for what the file dialog gives, resolved like its names.
    QStringList ShowFileDialog(const Prompt::FileRequest& request) override
    {
        m_FileRequests.append(request);
        if (m_Files.isEmpty()) {
            m_Unexpected << QStringLiteral("file dialog");
            return {};
        }
        return m_Files.dequeue();
    }

private:
    QQueue<Prompt::Answer> m_Answers;
    QQueue<QStringList> m_Files;
};

// For the base layer: questions and file names only.
using CScriptedQuestions = CScriptedAnswers<IPrompts>;
