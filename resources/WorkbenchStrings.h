// SPDX-License-Identifier: MIT
#pragma once

// The texts of the Problems view, of files watched on disk, of remembered results and of
// reports opened in the window.
namespace Str {
inline constexpr const char* ProblemsTitle = "Problems";
inline constexpr const char* MenuShowProblems = "&Problems";
inline constexpr const char* ProblemsFile = "File";
inline constexpr const char* ProblemsLine = "Line";
inline constexpr const char* ProblemsColumn = "Column";
inline constexpr const char* ProblemsKind = "Kind";
inline constexpr const char* ProblemsKey = "Key";
inline constexpr const char* ProblemsText = "Message";
inline constexpr const char* ProblemsSearch = "Search file, key or message";
inline constexpr const char* ProblemsErrorsOnly = "&Errors only";
inline constexpr const char* ProblemsThisFile = "This &file only";
inline constexpr const char* ProblemsAnyKey = "Any key";
inline constexpr const char* ProblemsNoKey = "(no key)";
inline constexpr const char* ProblemsKeyCount = "%s (%s)";
// Shown rows of all: "12 errors, 40 warnings, 3 notes (55 of 60)".
inline constexpr const char* ProblemsCounts = "%s errors, %s warnings, %s notes (%s of %s)";
inline constexpr const char* KindErrorWord = "Error";
inline constexpr const char* KindWarningWord = "Warning";
inline constexpr const char* KindInfoWord = "Info";

// A file whose text on disk is no longer the one its messages were found in.
inline constexpr const char* ChangedOnDisk = "changed on disk since checked";
inline constexpr const char* FromLastRun = "from the last run";
inline constexpr const char* FromReport = "from a report";
inline constexpr const char* MenuTidyStale = "Tidy C&hanged Files";
inline constexpr const char* NoStaleFiles = "No file has changed on disk since it was checked.";

// Remembered results that could not be read: the window starts without them.
inline constexpr const char* CacheUnreadable =
    "The results of the last run could not be read (%s); they were left out.";
inline constexpr const char* CacheNotSaved = "The results of this run could not be kept in %s: %s";

// File > Open Report...
inline constexpr const char* MenuOpenReport = "Open &Report...";
inline constexpr const char* ReportFileTypes = "Reports (*.json)|*.json|All files (*.*)|*.*||";
inline constexpr const char* ReportFolderTitle = "Folder the report's paths are relative to";
inline constexpr const char* ReportUnreadable = "The report\n%s\ncould not be read:\n%s";
// Why a report could not be read (the second line of ReportUnreadable).
inline constexpr const char* ReportTooLarge = "it is larger than %s MiB";
inline constexpr const char* ReportNotJson = "it is not JSON (the text stops making sense at byte %s)";
inline constexpr const char* ReportNotOurs = "it is not a quillmark-check report";
inline constexpr const char* ReportOtherVersion = "it has format version %s; this program reads version %s";
inline constexpr const char* ReportBadEntry = "a file entry without a valid index or path";
inline constexpr const char* ReportBadFile = "file %s: the field %s does not follow the report's form";
inline constexpr const char* ReportOutsideFolder = "the file %s lies outside the folder %s";
inline constexpr const char* ReportOpened = "%s files from the report, %s of them changed on disk since.";
} // namespace Str
