// SPDX-License-Identifier: MIT
#include "app/DialogPrompts.h"

#include "app/AboutDialog.h"
#include "core/PathCodec.h"
#include "resources/Strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
// Qt reads the patterns between the last parentheses, separated by blanks, and "*.*"
// would only match names with a dot: the description stays, the patterns are rewritten.
QString QtFilter(const Prompt::FileType& type)
{
    QStringList patterns;
    for (const QString& p : type.patterns)
        patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    QString description = type.description;
    const qsizetype paren = description.indexOf(u'(');
    if (paren > 0)
        description = description.left(paren).trimmed();
    return QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
}

QMessageBox::StandardButton ToButton(Prompt::Answer answer)
{
    switch (answer) {
    case Prompt::Answer::Yes:
        return QMessageBox::Yes;
    case Prompt::Answer::No:
        return QMessageBox::No;
    case Prompt::Answer::Cancel:
        return QMessageBox::Cancel;
    case Prompt::Answer::Ok:
        break;
    }
    return QMessageBox::Ok;
}
} // namespace

CDialogPrompts::CDialogPrompts(QWidget* parent) : m_Parent(parent) {}

Prompt::Answer CDialogPrompts::Message(const QString& text, Prompt::Icon icon, Prompt::Buttons buttons,
                                       Prompt::Answer defaultAnswer)
{
    QMessageBox box(m_Parent);
    box.setWindowTitle(QString::fromUtf8(Str::AppName));
    box.setText(text);
    box.setIcon(icon == Prompt::Icon::Error      ? QMessageBox::Critical
                : icon == Prompt::Icon::Question ? QMessageBox::Question
                                                 : QMessageBox::Information);
    switch (buttons) {
    case Prompt::Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Prompt::Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Prompt::Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(ToButton(defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Prompt::Answer::Yes;
    case QMessageBox::No:
        return Prompt::Answer::No;
    case QMessageBox::Ok:
        return Prompt::Answer::Ok;
    default:
        break;
    }
    return buttons == Prompt::Buttons::YesNo ? Prompt::Answer::No : Prompt::Answer::Cancel;
}

QStringList CDialogPrompts::ShowFileDialog(const Prompt::FileRequest& request)
{
    QFileDialog dialog(m_Parent);
    QStringList filters;
    for (const Prompt::FileType& type : request.types)
        filters << QtFilter(type);
    dialog.setNameFilters(filters);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    // The dialog shows a name that is not UTF-8 with U+FFFD; given that form it finds the
    // file, and the choice is resolved back to the exact name afterwards.
    if (!request.directory.isEmpty())
        dialog.setDirectory(DisplayPath(request.directory));
    if (!request.fileName.isEmpty())
        dialog.selectFile(DisplayPath(request.fileName));
    QString suffix = request.defaultSuffix;
    suffix = suffix.section(u';', 0, 0);
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    switch (request.mode) {
    case Prompt::FileRequest::Mode::OpenMany:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case Prompt::FileRequest::Mode::OpenOne:
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case Prompt::FileRequest::Mode::Save:
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case Prompt::FileRequest::Mode::OpenFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        break;
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

bool CDialogPrompts::ChoosePrinter(QPrinter& printer)
{
    // A PDF file is offered beside the printers, so that a machine without one prints too.
    // With no printer it is the only choice: made already, named after the document (the
    // printer's document name) in the home folder, where Qt's dialog places it too.
    if (QPrinterInfo::availablePrinterNames().isEmpty() && printer.outputFileName().isEmpty()) {
        const QString base = QFileInfo(printer.docName()).completeBaseName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::home().filePath((base.isEmpty() ? QStringLiteral("print") : base) +
                                                        QStringLiteral(".pdf")));
    }
    QPrintDialog dialog(&printer, m_Parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    printer.setPrintRange(QPrinter::AllPages);
    return dialog.exec() == QDialog::Accepted;
}

void CDialogPrompts::ShowAbout()
{
    CAboutDialog about(m_Parent);
    about.exec();
}

int CDialogPrompts::RunDialog(QDialog& dialog)
{
    return dialog.exec();
}
