# SPDX-License-Identifier: MIT
# Scintilla 5 with its own Qt widget (qt/ScintillaEditBase) and the one Lexilla lexer module the
# editor uses (HTML, which holds the XML lexer too), built static from the unchanged copies in
# third_party/. Their code is built with its own settings: none of our warnings or -Werror, and
# clang-tidy and clang-format never see it.
set(SCINTILLA_DIR ${PROJECT_SOURCE_DIR}/third_party/scintilla)
set(LEXILLA_DIR ${PROJECT_SOURCE_DIR}/third_party/lexilla)

find_package(Qt6 REQUIRED COMPONENTS Core5Compat) # Scintilla's Qt layer converts text with QTextCodec

set(SCINTILLA_CORE
    AutoComplete CallTip CaseConvert CaseFolder CellBuffer ChangeHistory CharClassify
    CharacterCategoryMap CharacterType ContractionState DBCS Decoration Document EditModel EditView
    Editor Geometry Indicator KeyMap LineMarker MarginView PerLine PositionCache RESearch RunStyles
    ScintillaBase Selection Style UndoHistory UniConversion UniqueString ViewStyle XPM)
list(TRANSFORM SCINTILLA_CORE PREPEND ${SCINTILLA_DIR}/src/ OUTPUT_VARIABLE SCINTILLA_SOURCES)
list(TRANSFORM SCINTILLA_SOURCES APPEND .cxx)
set(SCINTILLA_QT_DIR ${SCINTILLA_DIR}/qt/ScintillaEditBase)
add_library(scintilla_qt STATIC ${SCINTILLA_SOURCES} ${SCINTILLA_QT_DIR}/PlatQt.cpp ${SCINTILLA_QT_DIR}/PlatQt.h
                                ${SCINTILLA_QT_DIR}/ScintillaQt.cpp ${SCINTILLA_QT_DIR}/ScintillaQt.h
                                ${SCINTILLA_QT_DIR}/ScintillaEditBase.cpp ${SCINTILLA_QT_DIR}/ScintillaEditBase.h)
target_include_directories(scintilla_qt SYSTEM PUBLIC ${SCINTILLA_DIR}/include ${SCINTILLA_DIR}/src ${SCINTILLA_QT_DIR})
target_compile_definitions(scintilla_qt PUBLIC SCINTILLA_QT=1 PRIVATE MAKING_LIBRARY=1)
target_compile_options(scintilla_qt PRIVATE -w)
set_target_properties(scintilla_qt PROPERTIES AUTOMOC ON)
target_link_libraries(scintilla_qt PUBLIC Qt6::Widgets PRIVATE Qt6::Core5Compat)

add_library(lexilla_html STATIC ${LEXILLA_DIR}/lexers/LexHTML.cxx ${LEXILLA_DIR}/lexlib/Accessor.cxx
                                ${LEXILLA_DIR}/lexlib/CharacterCategory.cxx ${LEXILLA_DIR}/lexlib/CharacterSet.cxx
                                ${LEXILLA_DIR}/lexlib/DefaultLexer.cxx ${LEXILLA_DIR}/lexlib/InList.cxx
                                ${LEXILLA_DIR}/lexlib/LexAccessor.cxx ${LEXILLA_DIR}/lexlib/LexerBase.cxx
                                ${LEXILLA_DIR}/lexlib/LexerModule.cxx ${LEXILLA_DIR}/lexlib/LexerSimple.cxx
                                ${LEXILLA_DIR}/lexlib/PropSetSimple.cxx ${LEXILLA_DIR}/lexlib/StyleContext.cxx
                                ${LEXILLA_DIR}/lexlib/WordList.cxx)
target_include_directories(lexilla_html SYSTEM PUBLIC ${LEXILLA_DIR}/include ${LEXILLA_DIR}/lexlib
                           ${SCINTILLA_DIR}/include)
target_compile_options(lexilla_html PRIVATE -w)
