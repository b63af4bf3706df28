// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

// JSON written as it is made, for reports with a record per message: building a whole
// QJsonDocument first costs several times the checking's own time on pages with many
// messages. Writes compact JSON (as QJsonDocument::Compact does) into a byte array the caller
// drains; commas and nesting are kept here, strings escaped as JSON wants.
class CJsonStream
{
public:
    explicit CJsonStream(QByteArray& out) : m_Out(out) {}

    CJsonStream& BeginObject() { return Open('{'); }
    CJsonStream& BeginArray() { return Open('['); }
    CJsonStream& End();
    // The name of the next value in an object.
    CJsonStream& Key(const char* name);
    CJsonStream& Value(const QString& text);
    CJsonStream& Value(const char* text); // UTF-8
    CJsonStream& Value(qint64 number);
    CJsonStream& Value(int number) { return Value(qint64(number)); }
    CJsonStream& Value(bool value);
    // A small piece made with Qt's classes (a rule, the tool), written as it is.
    CJsonStream& Value(const QJsonObject& object);
    // A value written as JSON already (by another stream), put in as it is.
    CJsonStream& Raw(QByteArrayView json);
    // A line end before the next value (after its comma) or closing bracket, so that the
    // report reads a record a line.
    CJsonStream& NewLine();

private:
    CJsonStream& Open(char bracket);
    void BeforeValue();

    QByteArray& m_Out;
    struct CLevel
    {
        char close;        // '}' or ']'
        bool empty = true; // no value written in it yet
    };
    QList<CLevel> m_Levels;
    bool m_AfterKey = false;
    bool m_NewLine = false; // a line end before the next value or bracket
};

// A JSON string: quotes, backslashes and control characters escaped.
void AppendJsonString(QByteArray& out, const QString& text);
void AppendJsonString(QByteArray& out, QByteArrayView utf8);
