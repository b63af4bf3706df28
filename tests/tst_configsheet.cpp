// SPDX-License-Identifier: MIT
#include "config/TagNames.h"
#include "core/TextFormat.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"
#include "engine/TidyOptions.h"
#include "engine/TidyRun.h"
#include "resources/Strings.h"
#include "sheet/AllOptions.h"
#include "sheet/Indentation.h"
#include "sheet/LineWrap.h"
#include "sheet/Misc.h"
#include "sheet/Tags.h"
#include "sheet/TidyPropertySheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

namespace {
// A Tidy document loaded from the given configuration text ("" loads nothing).
struct LoadedDoc
{
    // Starts from a new document at libtidy's defaults and, for non-empty text, goes through a
    // real file, since LoadConfiguration takes a path. Its result lands in m_Loaded, which a test
    // checks where a failed load would otherwise blur the outcome.
    explicit LoadedDoc(const QByteArray& config)
    {
        // The early return leaves m_Loaded at its initial true, so a document with nothing to load
        // counts as loaded.
        if (config.isEmpty())
            return;
        const QString path = m_Dir.filePath(QStringLiteral("loaded.cfg"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(config);
        // QFile buffers what it writes, so the file has to be closed before LoadConfiguration
        // opens the same path. Otherwise the text might not be on disk yet.
        file.close();
        m_Loaded = LoadConfiguration(m_Doc.Get(), path);
    }
    // Collects what libtidy would write to a configuration file. libtidy saves just the options
    // that differ from their defaults, so an empty result means that the whole document is at its
    // defaults. Several tests rely on this to show that nothing was changed.
    QByteArray Saved() const
    {
        CTidyBuffer text;
        TidyOutputSink sink;
        // The sink has to be tied to the buffer before the save, as tidyOptSaveSink writes its
        // bytes through it.
        tidyInitOutputBuffer(&sink, text.Get());
        tidyOptSaveSink(m_Doc.Get(), &sink);
        return text.ToByteArray();
    }
    // Owns the folder of loaded.cfg and deletes it, file included, when the struct is destroyed.
    QTemporaryDir m_Dir;
    CTidyDocument m_Doc;
    bool m_Loaded = true;
};

// Goes through the real button, so the sheet's own checks run. The sheet may refuse and stay open,
// as with "1bad" in refusedValueKeepsThePageOpen, so callers look at result() or at the document
// afterwards.
void PressOk(CTidyPropertySheet& sheet)
{
    sheet.Buttons().button(QDialogButtonBox::Ok)->click();
}
void PressCancel(CTidyPropertySheet& sheet)
{
    sheet.Buttons().button(QDialogButtonBox::Cancel)->click();
}

// Replaces the box's content by key presses instead of setValue(), so that the box's validation
// acts on each key as it would for a person. With a range of 10 to 1024, typing "2000" gives 2,
// 20, 200, and the last key is turned down. Empty text deletes the selected content and leaves the
// field blank.
void Type(QSpinBox* spin, const QString& text)
{
    spin->selectAll();
    if (text.isEmpty())
        QTest::keyClick(spin, Qt::Key_Backspace);
    else
        QTest::keyClicks(spin, text);
}

// The values are tab indexes counted from 0, handed to SetActivePage and compared with
// ActiveIndex. Their order must match the captions checked in sheetHasItsPagesInOrder; a page
// inserted in one place only would send the tests to the wrong tab.
enum Page
{
    LineWrapTab,
    IndentationTab,
    TagsTab,
    MiscTab,
    AllOptionsTab
};

// A sheet shown over a document loaded from the configuration text, on the given page.
struct ShownSheet
{
    // The document is set before show(), because the first page has its values as soon as the
    // sheet appears: defaultsWithoutConfigurationFile reads them without having called
    // SetActivePage.
    explicit ShownSheet(const QByteArray& config, int page) : doc(config)
    {
        sheet.m_TidyDoc = doc.m_Doc.Get();
        sheet.show();
        sheet.SetActivePage(page);
    }
    // Declared before the sheet, so it is built first and destroyed last. The sheet holds a handle
    // to this document and must not outlive it. Tests also unpack the struct as [doc, sheet],
    // which depends on this order.
    LoadedDoc doc;
    CTidyPropertySheet sheet{nullptr};
};
} // namespace

// QtTest runs the private slots one by one. A slot whose name ends in _data fills the table of
// rows for the slot of the same name without that ending, which then runs once per row. The class
// has no members, so a test sets up whatever document and sheet it needs.
class TestConfigSheet : public QObject
{
    Q_OBJECT
private slots:
    void sheetHasItsPagesInOrder()
    {
        // The sheet gets no document and is never shown here; captions and page order are in place
        // from construction on.
        CTidyPropertySheet sheet(nullptr);
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Configuration"));
        const auto* tabs = sheet.findChild<QTabWidget*>();
        QVERIFY(tabs != nullptr);
        QCOMPARE(tabs->count(), 5);
        // The ampersands mark the keyboard shortcuts and are part of the text that tabText()
        // returns, so they have to be in the expected captions too.
        const QStringList captions = {QStringLiteral("Line &Wrap"), QStringLiteral("&Indentation"),
                                      QStringLiteral("&Tags"), QStringLiteral("&Misc"),
                                      QStringLiteral("&All options")};
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(tabs->tabText(i), captions[i]);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(sheet.LineWrapPage().m_WrapSections->text(),
                 QStringLiteral("Wrap lines in s&ection tags  (<![...]>)"));
    }

    void defaultsWithoutConfigurationFile()
    {
        LoadedDoc doc("");
        CTidyPropertySheet sheet(nullptr);
        sheet.m_TidyDoc = doc.m_Doc.Get();
        sheet.show();
        QCOMPARE(sheet.ActiveIndex(), int(LineWrapTab));
        const CLineWrap& wrap = sheet.LineWrapPage();
        // 68 is libtidy's own default for wrap, and it lies inside the box's range of 10 to 1024,
        // so it is shown unclamped.
        QCOMPARE(wrap.m_WrapMargin->value(), 68);
        QCOMPARE(wrap.m_WrapMargin->minimum(), 10);
        QCOMPARE(wrap.m_WrapMargin->maximum(), 1024);
        // libtidy 5.8 no longer wraps PHP by default.
        for (QCheckBox* ticked : {wrap.m_WrapAsp, wrap.m_WrapJste, wrap.m_WrapSections})
            QVERIFY2(ticked->isChecked(), qPrintable(ticked->text()));
        // QVERIFY2 prints the caption of the box, so a failure inside the loop tells which one was
        // wrong.
        for (QCheckBox* cleared :
             {wrap.m_WrapPhp, wrap.m_WrapAttributes, wrap.m_WrapScriptLiterals, wrap.m_BreakBeforeBr})
            QVERIFY2(!cleared->isChecked(), qPrintable(cleared->text()));

        QVERIFY(sheet.SetActivePage(IndentationTab));
        const CIndentation& indent = sheet.IndentationPage();
        QVERIFY(indent.m_No->isChecked());
        QCOMPARE(indent.m_IndentSpaces->value(), 2);
        QCOMPARE(indent.m_IndentSpaces->maximum(), 16);
        QVERIFY(!indent.m_IndentAttributes->isChecked());
        QVERIFY(!indent.m_IndentCdata->isChecked());

        QVERIFY(sheet.SetActivePage(TagsTab));
        const CTags& tags = sheet.TagsPage();
        QVERIFY(!tags.m_EncloseText->isChecked());
        QVERIFY(!tags.m_EncloseBlockText->isChecked());
        // The lists show tags declared in the configuration, and a document at its defaults
        // declares none.
        for (const QComboBox* list : tags.m_Lists)
            QCOMPARE(list->count(), 0);

        QVERIFY(sheet.SetActivePage(MiscTab));
        const CMisc& misc = sheet.MiscPage();
        QVERIFY(misc.m_ShowWarnings->isChecked());
        QVERIFY(misc.m_TidyMark->isChecked());
        QVERIFY(!misc.m_ReplaceColor->isChecked());

        PressOk(sheet);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        // Visiting every page and pressing OK changes nothing.
        QCOMPARE(doc.Saved(), QByteArray());
    }

    // A value the spin box cannot show is shown as its nearest bound, and keeps its value
    // unless the person changes it.
    void outOfRangeValuesAreClampedWhenShownAndKept_data()
    {
        // "shown" is the clamped number in the spin box, while "kept" is the option's text after
        // OK when the box was left alone.
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("wrap 0") << QByteArray("wrap: 0\n") << int(LineWrapTab) << 10 << QByteArray("0");
        QTest::newRow("wrap 2000") << QByteArray("wrap: 2000\n") << int(LineWrapTab) << 1024
                                   << QByteArray("2000");
        QTest::newRow("indent-spaces 20") << QByteArray("indent: yes\nindent-spaces: 20\n")
                                          << int(IndentationTab) << 16 << QByteArray("20");
    }
    // Each row runs twice, first untouched and then with one key step. For "wrap: 0" the box shows
    // 10: untouched, the option stays "0", and after Up it becomes "11". For "wrap: 2000" the box
    // shows 1024: untouched it stays "2000", and after Down it is "1023". A page that simply wrote
    // back its controls would turn 0 into 10.
    void outOfRangeValuesAreClampedWhenShownAndKept()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, page);
        QFETCH(int, shown);
        QFETCH(QByteArray, kept);
        // Picks the option behind the spin box of the row's page. The rows use these two pages
        // only, so a row for another page would need another case here.
        const TidyOptionId option = page == LineWrapTab ? TidyWrapLen : TidyIndentSpaces;
        for (const bool changed : {false, true}) {
            // Loaded anew for each pass, so the OK of the untouched pass cannot influence the
            // changed one.
            LoadedDoc doc(config);
            QVERIFY(doc.m_Loaded);
            CTidyPropertySheet sheet(nullptr);
            sheet.m_TidyDoc = doc.m_Doc.Get();
            sheet.show();
            QVERIFY(sheet.SetActivePage(page));
            QSpinBox* spin = page == LineWrapTab ? sheet.LineWrapPage().m_WrapMargin
                                                 : sheet.IndentationPage().m_IndentSpaces;
            QCOMPARE(spin->value(), shown);
            // Leaving the page and coming back shows the same, and keeps the value.
            QVERIFY(sheet.SetActivePage(MiscTab));
            QVERIFY(sheet.SetActivePage(page));
            QCOMPARE(spin->value(), shown);
            // One step into the range is the person's change, and is written.
            const bool atMinimum = shown == spin->minimum();
            // At the minimum a step down would have no effect, so the key goes up there and down
            // at the maximum. Either way the new value is inside the range and differs from the
            // clamped one.
            if (changed)
                QTest::keyClick(spin, atMinimum ? Qt::Key_Up : Qt::Key_Down);
            PressOk(sheet);
            QCOMPARE(TidyOptions::ValueText(doc.m_Doc.Get(), option),
                     changed ? QByteArray::number(atMinimum ? shown + 1 : shown - 1) : kept);
        }
    }

    // Only the first page is opened, and none of the options in the text belong to it. OK must
    // therefore leave alone the pages that were never filled; writing their controls would lose
    // values such as "foo" or the 20 that is above the indent box's maximum of 16.
    void pagesNeverShownKeepLoadedValues()
    {
        const QByteArray config = "indent: yes\nindent-spaces: 20\nreplace-color: yes\nshow-warnings: no\n"
                                  "tab-size: 4\nnew-inline-tags: foo\nenclose-text: yes\n";
        LoadedDoc doc(config);
        const QByteArray before = doc.Saved();
        CTidyPropertySheet sheet(nullptr);
        sheet.m_TidyDoc = doc.m_Doc.Get();
        sheet.show();
        PressOk(sheet);
        QCOMPARE(doc.Saved(), before);
        // Had the load failed, both texts would be empty and equal. These checks prove that there
        // were values to keep.
        QVERIFY(before.contains("indent-spaces: 20\n"));
        QVERIFY(before.contains("tab-size: 4\n"));
    }

    void typedNumberOutOfRangeKeepsEarlierPosition_data()
    {
        // "typed" replaces the content of the box and "written" is the option after OK. A number
        // that never gets into the range leaves the earlier value: 5 is below the minimum of 10,
        // so wrap stays at 68.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("written");
        QTest::newRow("wrap 5") << int(LineWrapTab) << QStringLiteral("5") << 68;
        QTest::newRow("wrap empty") << int(LineWrapTab) << QString() << 68;
        QTest::newRow("wrap 2000") << int(LineWrapTab) << QStringLiteral("2000") << 200; // the 0 is refused
        // The digits pass through 1, which is below the minimum, so the box has to accept it as
        // unfinished input on the way to 100.
        QTest::newRow("wrap 100") << int(LineWrapTab) << QStringLiteral("100") << 100;
        QTest::newRow("indent empty") << int(IndentationTab) << QString() << 2;
        QTest::newRow("indent 9") << int(IndentationTab) << QStringLiteral("9") << 9;
    }
    // Unlike the clamping test, the value starts inside the range here and the typing is what may
    // leave it. OK is pressed while the field still has the unfinished text, so the sheet must
    // fall back to the last valid number.
    void typedNumberOutOfRangeKeepsEarlierPosition()
    {
        QFETCH(int, page);
        QFETCH(QString, typed);
        QFETCH(int, written);
        LoadedDoc doc(page == IndentationTab ? "indent: yes\n" : "");
        CTidyPropertySheet sheet(nullptr);
        sheet.m_TidyDoc = doc.m_Doc.Get();
        sheet.show();
        QVERIFY(sheet.SetActivePage(page));
        Type(page == LineWrapTab ? sheet.LineWrapPage().m_WrapMargin : sheet.IndentationPage().m_IndentSpaces,
             typed);
        PressOk(sheet);
        const TidyOptionId option = page == LineWrapTab ? TidyWrapLen : TidyIndentSpaces;
        // tidyOptGetInt returns an unsigned long and QCOMPARE wants both sides of one type, hence
        // the cast.
        QCOMPARE(tidyOptGetInt(doc.m_Doc.Get(), option), ulong(written));
    }

    // Uses one document for two sheets in turn. The first is cancelled and must leave no trace in
    // the document; the second changes two pages and must write both on OK.
    void changeSurvivesTabSwitchButNotCancel()
    {
        LoadedDoc doc("");
        {
            // The inner block destroys this sheet before the second one is opened on the same
            // document.
            CTidyPropertySheet sheet(nullptr);
            sheet.m_TidyDoc = doc.m_Doc.Get();
            sheet.show();
            QVERIFY(sheet.SetActivePage(IndentationTab));
            sheet.IndentationPage().m_IndentCdata->setChecked(true);
            sheet.IndentationPage().m_Yes->setChecked(true);
            PressCancel(sheet);
            QCOMPARE(sheet.result(), int(QDialog::Rejected));
        }
        QCOMPARE(doc.Saved(), QByteArray());

        CTidyPropertySheet sheet(nullptr);
        sheet.m_TidyDoc = doc.m_Doc.Get();
        sheet.show();
        QVERIFY(sheet.SetActivePage(IndentationTab));
        // The box was ticked in the cancelled sheet. Being clear here shows that the new sheet
        // took its state from the document.
        QVERIFY(!sheet.IndentationPage().m_IndentCdata->isChecked());
        sheet.IndentationPage().m_IndentCdata->setChecked(true);
        QVERIFY(sheet.SetActivePage(MiscTab));
        sheet.MiscPage().m_TidyMark->setChecked(false);
        PressOk(sheet);
        // The whole text is compared, so an additional option written by either page would fail
        // the test as well.
        QCOMPARE(doc.Saved(), QByteArray("indent-cdata: yes\ntidy-mark: no\n"));
    }

    // The option has a third state besides yes and no. A page that stored it as a plain on or off
    // would lose "auto" on the way out or back.
    void indentAutoSurvivesSwitchingAwayAndBack()
    {
        LoadedDoc doc("indent: auto\n");
        CTidyPropertySheet sheet(nullptr);
        sheet.m_TidyDoc = doc.m_Doc.Get();
        sheet.show();
        QVERIFY(sheet.SetActivePage(IndentationTab));
        QVERIFY(sheet.IndentationPage().m_Auto->isChecked());
        QVERIFY(sheet.SetActivePage(MiscTab));
        QVERIFY(sheet.SetActivePage(IndentationTab));
        QVERIFY(sheet.IndentationPage().m_Auto->isChecked());
        PressOk(sheet);
        QCOMPARE(tidyOptGetInt(doc.m_Doc.Get(), TidyIndentContent), ulong(TidyAutoState));
    }

    void tagsPageShowsAndEditsTheLists()
    {
        // The names are separated by a comma in one place and by a space in the other, and are out
        // of order. The page must split at both and sort without regard to case, giving Alpha,
        // beta, zeta.
        LoadedDoc doc("new-inline-tags: zeta, Alpha beta\nenclose-text: yes\n");
        CTidyPropertySheet sheet(nullptr);
        sheet.m_TidyDoc = doc.m_Doc.Get();
        sheet.show();
        QVERIFY(sheet.SetActivePage(TagsTab));
        CTags& tags = sheet.TagsPage();
        QVERIFY(tags.m_EncloseText->isChecked());
        QVERIFY(!tags.m_EncloseBlockText->isChecked());
        QCOMPARE(tags.Tags(CTags::Inline), (QStringList{"Alpha", "beta", "zeta"}));
        QVERIFY(tags.m_Lists[CTags::Inline]->isEditable());
        QVERIFY(!tags.m_AddButtons[CTags::Inline]->icon().isNull());
        QVERIFY(!tags.m_RemoveButtons[CTags::Inline]->icon().isNull());

        // "+" takes the New tag field; an empty name or one already listed adds nothing.
        tags.m_NewTag->setText(QStringLiteral("gamma"));
        tags.m_AddButtons[CTags::Inline]->click();
        QCOMPARE(tags.Tags(CTags::Inline), (QStringList{"Alpha", "beta", "gamma", "zeta"}));
        tags.m_NewTag->setText(QStringLiteral("beta"));
        // Called directly instead of through the button, because the returned bool tells a refused
        // name from an added one.
        QVERIFY(!tags.AddTag(CTags::Inline));
        tags.m_NewTag->setText(QStringLiteral("  "));
        // The list's own field is a second source for the name, so it is emptied as well.
        // Otherwise a leftover text there could be added in place of the blank New tag.
        tags.m_Lists[CTags::Block]->setEditText(QString());
        QVERIFY(!tags.AddTag(CTags::Block));
        // With New tag empty, the list's own field supplies the name.
        tags.m_NewTag->clear();
        tags.m_Lists[CTags::Block]->setEditText(QStringLiteral("section2"));
        tags.m_AddButtons[CTags::Block]->click();
        QCOMPARE(tags.Tags(CTags::Block), QStringList{"section2"});
        // "x" removes the current tag; a name not listed removes nothing.
        tags.m_Lists[CTags::Inline]->setCurrentIndex(tags.m_Lists[CTags::Inline]->findText("zeta"));
        tags.m_RemoveButtons[CTags::Inline]->click();
        QCOMPARE(tags.Tags(CTags::Inline), (QStringList{"Alpha", "beta", "gamma"}));
        tags.m_Lists[CTags::Inline]->setEditText(QStringLiteral("omega"));
        QVERIFY(!tags.RemoveTag(CTags::Inline));
        tags.m_EncloseBlockText->setChecked(true);

        // Leaving and coming back shows what was written.
        QVERIFY(sheet.SetActivePage(MiscTab));
        QVERIFY(sheet.SetActivePage(TagsTab));
        QCOMPARE(tags.Tags(CTags::Inline), (QStringList{"Alpha", "beta", "gamma"}));
        QCOMPARE(tags.Tags(CTags::Block), QStringList{"section2"});
        PressOk(sheet);
        const QByteArray saved = doc.Saved();
        QVERIFY2(saved.contains("new-inline-tags: Alpha, beta, gamma\n"), saved.constData());
        QVERIFY2(saved.contains("new-blocklevel-tags: section2\n"), saved.constData());
        QVERIFY2(saved.contains("enclose-block-text: yes\n"), saved.constData());
        // A list that was never given a tag stays at its default and so is not saved at all.
        QVERIFY2(!saved.contains("new-empty-tags"), saved.constData());
    }

    void removingTheLastTagEmptiesTheOption()
    {
        // With its only tag removed, the option has to go back to an empty value, which equals the
        // default. The saved text is then empty, not a line with no names.
        LoadedDoc doc("new-pre-tags: listing\n");
        CTidyPropertySheet sheet(nullptr);
        sheet.m_TidyDoc = doc.m_Doc.Get();
        sheet.show();
        QVERIFY(sheet.SetActivePage(TagsTab));
        CTags& tags = sheet.TagsPage();
        tags.m_Lists[CTags::Pre]->setCurrentIndex(0);
        QVERIFY(tags.RemoveTag(CTags::Pre));
        PressOk(sheet);
        QCOMPARE(doc.Saved(), QByteArray());
    }

    // Every option libtidy has, each with the control of its kind, its default, its
    // current value and libtidy's description.
    void allOptionsListsEveryOption()
    {
        // The byte E9 is "é" in Latin-1. The field must show that letter, and OK must write back
        // the same single byte; encoding the text as UTF-8 would store two bytes instead.
        ShownSheet shown("alt-text: caf\xe9\nindent: auto\n", AllOptionsTab);
        auto& [doc, sheet] = shown;
        CAllOptions& page = sheet.AllOptionsPage();
        QCOMPARE(page.m_Table->rowCount(), int(TidyOptions::All().size()));
        // The row count is compared with the same list that the loop below walks, so a short or
        // empty list would pass unnoticed without this lower bound.
        QVERIFY(page.m_Table->rowCount() > 100);
        // A second, untouched document supplies the expected defaults. The one being edited has
        // indent and alt-text set, so its values cannot serve for the Default column.
        CTidyDocument defaults;
        for (TidyOptionId option : TidyOptions::All()) {
            const TidyOption handle = tidyGetOption(defaults.Get(), option);
            const QString name = QString::fromUtf8(tidyOptGetName(handle));
            const int row = page.RowOf(option);
            QCOMPARE(page.m_Table->item(row, CAllOptions::NameColumn)->text(), name);
            QCOMPARE(page.m_Table->item(row, CAllOptions::DefaultColumn)->text(),
                     QString::fromLatin1(TidyOptions::ValueText(defaults.Get(), option)));
            QWidget* editor = page.Editor(option);
            QCOMPARE(page.m_Table->cellWidget(row, CAllOptions::ValueColumn), editor);
            // The order of the questions matters. A Boolean option gets a check box even if it has
            // a pick list, and "indent" is an integer to libtidy but has named values, so the pick
            // list has to be asked about before the integer type.
            const char* kind = tidyOptGetType(handle) == TidyBoolean   ? "QCheckBox"
                               : tidyOptGetPickList(handle) != nullptr ? "QComboBox"
                               : tidyOptGetType(handle) == TidyInteger ? "QSpinBox"
                                                                       : "QLineEdit";
            QVERIFY2(editor->inherits(kind), qPrintable(name));
            // Options that libtidy reports as read-only are still listed, but their control is
            // disabled.
            QCOMPARE(editor->isEnabled(), tidyOptIsReadOnly(handle) != yes);
            QVERIFY2(!editor->toolTip().isEmpty(), qPrintable(name));
        }
        QCOMPARE(qobject_cast<QSpinBox*>(page.Editor(TidyWrapLen))->value(), 68);
        QVERIFY(qobject_cast<QCheckBox*>(page.Editor(TidyShowWarnings))->isChecked());
        auto* indent = qobject_cast<QComboBox*>(page.Editor(TidyIndentContent));
        QCOMPARE(indent->currentText(), QStringLiteral("auto"));
        QCOMPARE(indent->count(), 3);
        // doctype accepts free text besides its named values, so its combo box must allow typing.
        QVERIFY(qobject_cast<QComboBox*>(page.Editor(TidyDoctype))->isEditable());
        QCOMPARE(qobject_cast<QLineEdit*>(page.Editor(TidyAltText))->text(), QStringLiteral("caf\u00e9"));
        QCOMPARE(page.m_Table->item(page.RowOf(TidyWrapLen), CAllOptions::TypeColumn)->text(),
                 QStringLiteral("Number"));

        // The selected option's description is shown below the list.
        page.m_Table->setCurrentCell(page.RowOf(TidyWrapLen), CAllOptions::NameColumn);
        QVERIFY(page.m_Help->toPlainText().contains(QStringLiteral("right margin")));
        page.m_Table->setCurrentCell(page.RowOf(TidyErrFile), CAllOptions::NameColumn);
        QVERIFY(page.m_Help->toPlainText().contains(QStringLiteral("no effect on Quillmark's runs")));
        PressOk(sheet);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(TidyOptions::ValueText(doc.m_Doc.Get(), TidyAltText), QByteArray("caf\xe9"));
    }

    void allOptionsSearchByNameOrDescription()
    {
        ShownSheet shown("", AllOptionsTab);
        auto& [doc, sheet] = shown;
        CAllOptions& page = sheet.AllOptionsPage();
        // Rows that do not match are hidden and not removed, so RowOf still finds them and the
        // test can ask about their state.
        const auto visible = [&page](TidyOptionId option) {
            return !page.m_Table->isRowHidden(page.RowOf(option));
        };
        // Typed in mixed case to show that case is ignored. It matches as part of a name too, so
        // gnu-emacs-file is found along with gnu-emacs.
        QTest::keyClicks(page.m_Search, QStringLiteral("GNU-emacs"));
        QVERIFY(visible(TidyEmacs));
        QVERIFY(visible(TidyEmacsFile));
        QVERIFY(!visible(TidyWrapLen));
        page.m_Search->clear();
        // These words are in the description of wrap and not in its name, so a hit proves that
        // descriptions are searched.
        QTest::keyClicks(page.m_Search, QStringLiteral("right margin"));
        QVERIFY(visible(TidyWrapLen));
        QVERIFY(!visible(TidyEmacs));
        page.m_Search->clear();
        for (TidyOptionId option : TidyOptions::All())
            QVERIFY(visible(option));
    }

    // One option shown on two pages: what one page writes, the other shows when entered.
    void pagesAgreeOnAnOption()
    {
        ShownSheet shown("wrap: 100\n", LineWrapTab);
        auto& [doc, sheet] = shown;
        Type(sheet.LineWrapPage().m_WrapMargin, QStringLiteral("90"));
        QVERIFY(sheet.SetActivePage(AllOptionsTab));
        CAllOptions& page = sheet.AllOptionsPage();
        // The three controls are fetched once and used again after the page has been left and
        // re-entered, so the page must refill its editors and not replace them.
        auto* wrap = qobject_cast<QSpinBox*>(page.Editor(TidyWrapLen));
        auto* wrapAsp = qobject_cast<QCheckBox*>(page.Editor(TidyWrapAsp));
        auto* inlineTags = qobject_cast<QLineEdit*>(page.Editor(TidyInlineTags));
        QCOMPARE(wrap->value(), 90);
        QVERIFY(wrapAsp->isChecked());

        Type(wrap, QStringLiteral("120"));
        // Space toggles the box as a person would. setChecked() would not emit clicked(), so a
        // page listening for that signal could miss the change.
        QTest::keyClick(wrapAsp, Qt::Key_Space);
        QTest::keyClick(page.Editor(TidyShowWarnings), Qt::Key_Space);
        QTest::keyClicks(inlineTags, QStringLiteral("foo"));
        QVERIFY(sheet.SetActivePage(LineWrapTab));
        QCOMPARE(sheet.LineWrapPage().m_WrapMargin->value(), 120);
        QVERIFY(!sheet.LineWrapPage().m_WrapAsp->isChecked());
        QVERIFY(sheet.SetActivePage(MiscTab));
        QVERIFY(!sheet.MiscPage().m_ShowWarnings->isChecked());
        QVERIFY(sheet.SetActivePage(TagsTab));
        CTags& tags = sheet.TagsPage();
        QCOMPARE(tags.Tags(CTags::Inline), QStringList{"foo"});
        tags.m_NewTag->setText(QStringLiteral("bar"));
        tags.m_AddButtons[CTags::Inline]->click();
        QVERIFY(sheet.SetActivePage(AllOptionsTab));
        // The Tags page writes its list sorted and joined by a comma and a space, so adding "bar"
        // to "foo" gives "bar, foo" here.
        QCOMPARE(inlineTags->text(), QStringLiteral("bar, foo"));
        QCOMPARE(wrap->value(), 120);
        PressOk(sheet);
        QCOMPARE(TidyOptions::ValueText(doc.m_Doc.Get(), TidyWrapLen), QByteArray("120"));
        QCOMPARE(TidyOptions::ValueText(doc.m_Doc.Get(), TidyInlineTags), QByteArray("bar, foo"));
    }

    // A value Tidy refuses keeps the page (and the sheet) open and says why.
    void refusedValueKeepsThePageOpen()
    {
        // A CSS prefix may not start with a digit, so libtidy turns down "1bad". The test tries
        // both ways out of the page, another tab and OK, and then corrects the value to show that
        // the sheet can be left again.
        ShownSheet shown("", AllOptionsTab);
        auto& [doc, sheet] = shown;
        CAllOptions& page = sheet.AllOptionsPage();
        auto* prefix = qobject_cast<QLineEdit*>(page.Editor(TidyCSSPrefix));
        // The field starts with the default "c". Without the selection, the typed text would be
        // added to it instead of replacing it.
        prefix->selectAll();
        QTest::keyClicks(prefix, QStringLiteral("1bad"));
        QVERIFY(!sheet.SetActivePage(LineWrapTab));
        QCOMPARE(sheet.ActiveIndex(), int(AllOptionsTab));
        QVERIFY(!page.m_Problem->isHidden());
        QCOMPARE(page.m_Problem->text(), FormatText(Str::OptionRefused, {"1bad", "css-prefix"}));
        PressOk(sheet);
        QVERIFY(sheet.isVisible());
        // The refused text must not disturb the option, which still has its default.
        QCOMPARE(TidyOptions::ValueText(doc.m_Doc.Get(), TidyCSSPrefix), QByteArray("c"));

        prefix->selectAll();
        QTest::keyClicks(prefix, QStringLiteral("site"));
        PressOk(sheet);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(TidyOptions::ValueText(doc.m_Doc.Get(), TidyCSSPrefix), QByteArray("site"));
    }

    // Enter on a row of All options goes into its value, Enter in the value comes back to the
    // rows; neither closes the sheet, and what was typed is kept for OK.
    void enterInAllOptionsEditsTheCell_data()
    {
        // The option travels as an int, a type QFETCH knows, and is cast back to TidyOptionId
        // where it is used.
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("typed");
        QTest::newRow("text") << int(TidyCSSPrefix) << "site";
        QTest::newRow("number") << int(TidyWrapLen) << "120";
    }

    void enterInAllOptionsEditsTheCell()
    {
        QFETCH(int, option);
        QFETCH(QString, typed);
        ShownSheet shown("", AllOptionsTab);
        auto& [doc, sheet] = shown;
        // focusWidget() returns null unless a window of the application is active, so the focus
        // checks below would fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&sheet));
        CAllOptions& page = sheet.AllOptionsPage();
        QWidget* editor = page.Editor(TidyOptionId(option));
        page.m_Table->setCurrentCell(page.RowOf(TidyOptionId(option)), CAllOptions::NameColumn);
        page.m_Table->setFocus();
        // In a QDialog, an Enter key that no widget consumes presses the default button. The table
        // and the editor must therefore both handle it themselves, or the sheet would close here.
        QTest::keyClick(page.m_Table, Qt::Key_Return);
        QVERIFY(sheet.isVisible());
        QCOMPARE(QApplication::focusWidget(), editor);
        QTest::keyClicks(editor, typed); // over the value, selected on the way in
        // The keypad's Enter is a different key code from Return, which was used on the row, so
        // the two presses cover both keys.
        QTest::keyClick(editor, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(sheet.isVisible());
        QCOMPARE(QApplication::focusWidget(), page.m_Table);
        PressOk(sheet);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(TidyOptions::ValueText(doc.m_Doc.Get(), TidyOptionId(option)), typed.toUtf8());
    }

    void tagNamesSplitAndSort()
    {
        // Commas, spaces and tabs all separate names, and the empty pieces from ",," and from the
        // outer spaces are dropped.
        QCOMPARE(TagNames::Split(QStringLiteral(" a, b\tc,,d ")), (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(TagNames::Split(QString()), QStringList());
        const QStringList sorted = {"Alpha", "beta", "zeta"};
        // The result is the index at which the name would be inserted. "gamma" falls between beta
        // and zeta and gives 2; "a" is shorter than "Alpha" and gives 0.
        QCOMPARE(TagNames::SortedPosition(sorted, QStringLiteral("Beta")), 1);
        QCOMPARE(TagNames::SortedPosition(sorted, QStringLiteral("gamma")), 2);
        QCOMPARE(TagNames::SortedPosition(sorted, QStringLiteral("a")), 0);
        // Case breaks ties: the upper-case name goes first.
        QCOMPARE(TagNames::SortedPosition(sorted, QStringLiteral("alpha")), 1);
        QCOMPARE(TagNames::SortedPosition(sorted, QStringLiteral("ZETA")), 2);
        // A name after all others gives 3, the size of the list, so the result is a valid place to
        // insert but not always a valid index to read.
        QCOMPARE(TagNames::SortedPosition(sorted, QStringLiteral("zz")), 3);
        QCOMPARE(TagNames::SortedPosition(QStringList(), QStringLiteral("a")), 0);
        // Each name once, exactly: case variants are two names.
        QCOMPARE(TagNames::Sorted({"b", "B", "a", "b", "A"}), (QStringList{"A", "a", "B", "b"}));
    }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so its moc output has to be included below it.
QTEST_MAIN(TestConfigSheet)
#include "tst_configsheet.moc"
