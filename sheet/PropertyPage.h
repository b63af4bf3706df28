// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QWidget>
#include <tidy/tidy.h>

class CTidyPropertySheet;
class QSpinBox;

// One tab of the configuration sheet. The controls and the sheet's Tidy document are
// the only state: a page reads its options from the document each time it becomes
// the visible page and writes them back each time it is left (or OK is pressed).
class CPropertyPage : public QWidget
{
    Q_OBJECT
public:
    CPropertyPage(CTidyPropertySheet& sheet, const char* caption);

    QString Caption() const { return m_Caption; }

    // Runs once, before the page is first shown.
    virtual bool OnInitDialog() { return true; }
    // The page became the visible page: show the document's options.
    virtual bool OnSetActive() { return true; }
    // The page is being left: write the controls into the document. False keeps the
    // page visible (and the sheet open).
    virtual bool OnKillActive() { return true; }

protected:
    TidyDoc Doc() const;

    bool GetBool(TidyOptionId option) const;
    void SetBool(TidyOptionId option, bool value);
    ulong GetInt(TidyOptionId option) const;
    void SetInt(TidyOptionId option, ulong value);

    // Limits the value to the spin box's range before showing it.
    static void SetSpinPosition(QSpinBox& spin, ulong value);
    // Takes the typed number first; a number out of range or an empty field leaves
    // the earlier position, which is what is returned.
    static int SpinPosition(QSpinBox& spin);
    // Writes the spin position unless it is still what SetSpinPosition showed for `shown`:
    // a value the spin box cannot show (wrap 0, a margin of 2000) keeps its value until
    // the person changes it.
    void WriteSpinPosition(TidyOptionId option, QSpinBox& spin, ulong shown);

private:
    friend class CTidyPropertySheet;
    void EnsureInitialised();

    CTidyPropertySheet& m_Sheet;
    QString m_Caption;
    bool m_Initialised = false;
};
