// SPDX-FileCopyrightText: 2026 The Petri net simulator authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window: the net area, the controls beneath it, and the handlers
// that forward what the user does to the document (the net, its history and
// its file) and show what it holds, export a picture of the net and print it.
#pragma once

#include "chance.h"
#include "fileworkflow.h"
#include "graphwindow.h"
#include "helpwindow.h"
#include "historywindow.h"
#include "netdocument.h"
#include "printdialogs.h"
#include "ui_tform1.h"
#include "windowdialogs.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

class TForm1 : public QWidget, private Ui_TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // First, so that it outlives everything else the window holds.
    TNetDocument document;
    const TNet &net() const { return document.net(); }
    QTimer Timer1;

    // The firing rule, each firing a step of the history.
    void colorTransitions(bool B);
    void fire(int I, int J);
    // Fires one marked transition chosen at random, and says which; false
    // when none is marked.
    bool autoStep(NodePos *fired = nullptr);

    // Where the automatic step's chance comes from.
    TChance chance;

    // The picture of an arrow code's glyph; none for no arc.
    static QPixmap glyphFor(int code);

    // What a click on the net does now.
    TNetMode mode() const;
    // Tells a screen reader what just happened, without moving the keyboard.
    void announce(const QString &text);

    // Opens a net file (PNML) in edit mode, as a dropped file opens
    // (TFileWorkflow::openFile).
    bool openFile(const QString &path);
    // The file the net was last opened from or saved to, absolute; empty
    // while the net has met no file.
    const QString &fileName() const { return document.fileName(); }
    // The window that lists the history's steps, once it has been opened.
    THistoryWindow *historyWindow() const { return m_historyView; }
    // The window that shows the manual, once F1 has opened it.
    THelpWindow *helpWindow() const { return m_helpView; }
    // The keys the window handles itself rather than by a shortcut: Enter,
    // on the main keys and the keypad.
    static constexpr std::array<Qt::Key, 2> EnterKeys{Qt::Key_Return, Qt::Key_Enter};
    // The reachability graph's window, once it has been opened.
    TGraphWindow *graphWindow() const { return m_graphView; }

    // Opening, saving and the questions on the way, for every entry point.
    TFileWorkflow &workflow() { return m_workflow; }

    // Who is asked and told: the window's own boxes and dialogs, or the
    // dialogs given (nullptr: the window's own again), which must outlive it.
    TFormDialogs &dialogs() const { return *m_dialogs; }
    void useDialogs(TFormDialogs *dialogs);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormCreate();
    void setUpKeys();
    void ShowGridBoxChange();
    void Shape1MouseUp(const TItem &node, Qt::MouseButton button);
    void Image1Click(CellPos cell);
    void RunButtonClick();
    void backToEditbuttonClick();
    void Button1Click();
    void Timer1Timer();
    void BitBtn1Click();

    // Files: Ctrl+O, Ctrl+S, Ctrl+Shift+S and Ctrl+Shift+E.
    void FileOpenClick();
    void FileSaveClick();
    void FileSaveAsClick();
    // Ctrl+Shift+E: a picture of the net, which stays as it is.
    void FileExportClick();
    // Ctrl+P, and Ctrl+Shift+P through the preview: the net on paper, under
    // its file's name; it stays as it is.
    void FilePrintClick();
    void FilePrintPreviewClick();
    void printOnPaper(bool preview);
    // Whether the net may be let go as the window closes.
    bool FormCloseQuery();
    // The title names the file, marked while the net has changes no file holds.
    void showFileName();

    // The history: Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y, Ctrl+R back to the start
    // of a run, and Ctrl+H for its window.
    void EditUndoClick();
    void EditRedoClick();
    void EditRunStartClick();
    void ViewHistoryClick();
    // Goes to a step of the history, as far as the run lets it, and says what changed.
    void goToStep(int index);

    // Help: F1 shows the manual, Shift+F1 what the control that has the
    // keyboard does.
    void HelpClick();
    void WhatsThisClick();
    // Ctrl+G: the reachability graph's window, exploring the net as it stands
    // unless it shows its graph already.
    void ViewGraphClick();
    // Go there: fires these transitions in run mode, each a step of the history.
    void goThere(const std::vector<NodePos> &firings);

    bool inRunMode() const { return !runPanel->isHidden(); }
    QRect netOnScreen() const;
    // The run panel and the controls it covers: only one of them can be seen and reached.
    void showRunPanel(bool shown);
    // The view, and whoever listens, learn of a new mode.
    void modeChanged();
    // The net's tooltip and What's This say what a click does in the mode.
    void describeNet();
    std::optional<TNet> netBeforeChange() const;

    QString m_title; // the title while no file is open
    QPointer<THistoryWindow> m_historyView;
    QPointer<THelpWindow> m_helpView;
    std::unique_ptr<QPrinter> m_printer; // the printer and paper chosen last
    QPointer<TGraphWindow> m_graphView;
    TWindowDialogs m_windowDialogs{this};
    TFormDialogs *m_dialogs = &m_windowDialogs;
    TFileWorkflow m_workflow;
};
