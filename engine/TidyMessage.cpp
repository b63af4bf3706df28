// SPDX-License-Identifier: MIT
#include "engine/TidyMessage.h"

QString CTidyMessage::DisplayText() const
{
    if (Line == 0 && Column == 0)
        return Text;
    return QString::asprintf("[%03d,%03d] ", int(Line), int(Column)) + Text;
}

int MessageKind(const QString& displayText)
{
    if (displayText.contains(QLatin1String("Warning:")))
        return Kind::Warning;
    if (displayText.contains(QLatin1String("Error:")))
        return Kind::Error;
    if (displayText.contains(QLatin1String("Info")))
        return Kind::Info;
    return Kind::None;
}
