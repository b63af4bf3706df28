// SPDX-License-Identifier: MIT
#include "icons/Images.h"

#include <QString>
#include <array>

namespace {
QIcon Load(const char* name)
{
    return QIcon(QStringLiteral(":/icons/images/%1.svg").arg(QLatin1String(name)));
}

template <size_t N> QIcon Pick(const std::array<const char*, N>& names, int index)
{
    if (index < 0 || index >= int(N))
        index = 0;
    static std::array<QIcon, N> cache;
    if (cache[index].isNull())
        cache[index] = Load(names[index]);
    return cache[index];
}
} // namespace

QIcon Images::NodeImage(int index)
{
    static const std::array<const char*, 7> names = {
        "node_blank",          "node_folder_closed", "node_folder_open",  "node_drive",
        "node_drive_selected", "node_file",          "node_file_selected"};
    return Pick(names, index);
}

QIcon Images::StateImage(int index)
{
    static const std::array<const char*, 6> names = {"state_blank", "state_question", "state_clean",
                                                     "state_info",  "state_warning",  "state_error"};
    return Pick(names, index);
}

QIcon Images::CloseButton()
{
    return Load("close_button");
}
QIcon Images::TagAdd()
{
    return Load("tag_add");
}
QIcon Images::TagRemove()
{
    return Load("tag_remove");
}
QIcon Images::AppIcon()
{
    return Load("quillmark");
}
