// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class CSourceEditor;

// Keys that leave the editor: Tab stays a tab character in the text, so Ctrl+Tab and
// Ctrl+Shift+Tab move the focus on to the window's next or previous control.
class CEditorKeys : public QObject
{
    Q_OBJECT
public:
    explicit CEditorKeys(CSourceEditor& editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSourceEditor& m_Editor;
};
