// SPDX-License-Identifier: MIT
#pragma once

#include "core/Prompts.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace Fuzz {

// The fuzzer's bytes, copied (QByteArray adds the closing zero byte).
QByteArray Bytes(const uint8_t* data, size_t size);

// The offscreen application that widgets need; made on the first call.
void EnsureApplication();

// A folder of this process for files the targets write; made on the first call.
QString ScratchDir();

// Stops the run with a message when a property does not hold, so the fuzzer keeps the input.
void Check(bool condition, const char* what);

} // namespace Fuzz

// Answers every question with Yes and every file request with nothing.
class CYesPrompts : public IPrompts
{
public:
    Prompt::Answer Message(const QString&, Prompt::Icon, Prompt::Buttons buttons, Prompt::Answer) override
    {
        ++m_Asked;
        return buttons == Prompt::Buttons::Ok ? Prompt::Answer::Ok : Prompt::Answer::Yes;
    }
    int m_Asked = 0;

protected:
    QStringList ShowFileDialog(const Prompt::FileRequest&) override { return {}; }
};
