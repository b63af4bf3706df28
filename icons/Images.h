// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// The node images and state images of the results tree (also the error summary's
// icons), indexed as the tree and the message kinds number them.
namespace Images {
QIcon NodeImage(int index);  // 0 blank, 1/2 folder closed/open, 3/4 drive, 5/6 file
QIcon StateImage(int index); // 0 blank, 1 question, 2 clean, 3 info, 4 warning, 5 error
QIcon CloseButton();
QIcon TagAdd();
QIcon TagRemove();
QIcon AppIcon();
} // namespace Images
