// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the window asks and tells its user, answered by the test in advance.
// Each question takes the next answer scripted for its kind; everything asked
// or told is noted in order. A question with no answer left goes on to the
// dialogs named in passOn (the window's own boxes, which a test then answers
// as a user does), or else fails the test and is answered as by a user who
// cancels, so that nothing waits.
#pragma once

#include "windowdialogs.h"

#include <QStringList>
#include <QTest>

#include <functional>

class ScriptedDialogs : public TFormDialogs {
public:
    // The answers, each taken by the next question of its kind.
    QList<TSaveAnswer> saveAnswers;
    QList<bool> replaceAnswers;
    QStringList openNames, saveNames, exportNames, graphExportNames;
    // What prints when the window asks to: the test sets the printer up and
    // runs the job, or returns false as a user who cancels.
    std::function<bool(QPrinter &printer, bool preview, const TPrintJob &job)> print;

    // Every message, warning, question and dialog, in order, as "KIND: TEXT":
    // "message", "warning", "question" (Save changes?), "replace" (the file's
    // name), "open dialog" (its folder), "save dialog" and "export dialog"
    // (the name proposed), "graph export dialog" (the name proposed), "print"
    // ("dialog" or "preview").
    QStringList log;
    QStringList messages, warnings;
    // Where what has no answer here goes, as well as every message; none: nowhere.
    TFormDialogs *passOn = nullptr;
    // Called as each entry is noted, for a test that looks at the window then.
    std::function<void(const QString &entry)> watch;

    // The texts of one kind, in order.
    QStringList of(const QString &kind) const
    {
        QStringList texts;
        const QString prefix = kind + QStringLiteral(": ");
        for (const QString &entry : log)
            if (entry.startsWith(prefix))
                texts << entry.mid(prefix.size());
        return texts;
    }

    void showMessage(const QString &text) override
    {
        note("message", text);
        messages << text;
        if (passOn)
            passOn->showMessage(text);
    }
    void showWarning(const QString &text) override
    {
        note("warning", text);
        warnings << text;
        if (passOn)
            passOn->showWarning(text);
    }
    TSaveAnswer askSaveChanges(const QString &text) override
    {
        note("question", text);
        return answer(saveAnswers, TSaveAnswer::Cancel, text, &TUserDialogs::askSaveChanges);
    }
    bool askReplaceFile(const QString &fileName) override
    {
        note("replace", fileName);
        return answer(replaceAnswers, false, fileName, &TUserDialogs::askReplaceFile);
    }
    QString askOpenName(const QString &folder) override
    {
        note("open dialog", folder);
        return answer(openNames, QString(), folder, &TUserDialogs::askOpenName);
    }
    QString askSaveName(const QString &proposed) override
    {
        note("save dialog", proposed);
        return answer(saveNames, QString(), proposed, &TUserDialogs::askSaveName);
    }
    QString askExportName(const QString &proposed) override
    {
        note("export dialog", proposed);
        return answer(exportNames, QString(), proposed, &TUserDialogs::askExportName);
    }

    QString askGraphExportName(const QString &proposed) override
    {
        note("graph export dialog", proposed);
        return answer(graphExportNames, QString(), proposed, &TFormDialogs::askGraphExportName);
    }
    bool askPrint(QPrinter &printer, bool preview, const TPrintJob &job) override
    {
        note("print", preview ? QStringLiteral("preview") : QStringLiteral("dialog"));
        if (print)
            return print(printer, preview, job);
        if (passOn)
            return passOn->askPrint(printer, preview, job);
        QTest::qFail("the test gave no answer to the print dialog", __FILE__, __LINE__);
        return false;
    }

private:
    void note(const char *kind, const QString &text)
    {
        log << QLatin1String(kind) + QStringLiteral(": ") + text;
        if (watch)
            watch(log.constLast());
    }

    template <class Answers, class Answer, class Dialogs>
    Answer answer(Answers &answers, Answer cancel, const QString &text, Answer (Dialogs::*ask)(const QString &))
    {
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (passOn)
            return (passOn->*ask)(text);
        QTest::qFail(
            qPrintable(QStringLiteral("the test gave no answer to \"%1\"").arg(log.constLast())), __FILE__, __LINE__);
        return cancel;
    }
};
