// SPDX-License-Identifier: MIT
#pragma once

#include <QComboBox>

// The height of a dropped list, including room for the closed field and the list's
// borders: (n + 2) item heights for n items (at least 2, or visibleItemCount when that is
// positive). Only with visibleItemCount < 0, and only when the list fits the screen
// neither above nor below the control, it is cut to the larger free side in whole items.
// top and bottom are the control's edges measured from the screen's top.
int DropdownListHeight(int itemCount, int itemHeight, int top, int bottom, int screenHeight,
                       int visibleItemCount);

// A drop-down list that, each time it drops down, is made tall enough for all its items.
class CSmartDropdown : public QComboBox
{
    Q_OBJECT
public:
    explicit CSmartDropdown(QWidget* parent = nullptr);

    void showPopup() override;

    // -1: all items, limited by the screen; 0: all items; n > 0: n items.
    int m_VisibleItemCount = -1;

protected:
    // The dropped list's width; the default keeps the one the toolkit chose.
    virtual int DropdownWidth(int suggested) const { return suggested; }
    // The height of one list item, as the list reports it for item 0.
    int ItemHeight() const;
};
